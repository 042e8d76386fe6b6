// Gray balance against a sensor that cannot read the darkest tones, and the
// LUT between the tones it has corrected.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration_check.h"
#include "logic.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

TEST(GrayBalance, TonesTooDarkForTheSensorAreDroppedAndTheRunGoesOn) {
  tws_load_default();
  ASSERT_EQ(tws_remove_sensor("colorimeter"), 0);
  // Reads nothing below 3 cd/m2: the black and the lowest gray tones come
  // back marked low.
  char error[256] = {};
  ASSERT_EQ(tws_add_sensor(R"({"id": "colorimeter", "deviceID": 20, "individualID": "00000000a1c00001",
      "name": "TW Colorimeter", "serial": "C0012345", "darkFloor": 3.0,
      "on": {"serial": "71203001", "product": "TW2740X"}})",
                           error, sizeof error),
            0)
      << error;
  GDHandle sensor = nullptr;
  ASSERT_EQ(GDOpen(20, &sensor), 0);
  MCCalibratorHandle cal = MCCreateCalibrator(kSerial, kProduct, sensor, 0);
  MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, nullptr);
  MCBrightness b{2, 120.0};
  MCSetTargetBrightness(cal, &b);
  unsigned tones[] = {20, 38, 64, 128, 192};  // 20 and 38 read below 3 cd/m2
  MCSetGrayBalanceTones(cal, tones, 5);
  EXPECT_EQ(MCExecuteCalibration(cal), MC_OK);

  MCCalibrationResult r{};
  ASSERT_EQ(MCGetCalibrationResult(cal, &r), MC_OK);
  calcheck::Target t{calcheck::xyY(0.3127, 0.3290, 120.0), 0.25, MCGamut{}, 2.2};
  calcheck::Report report = calcheck::check(kSerial, kProduct, sensor, t, {0.25, 0.5, 0.75});
  for (double dE : report.grayDE) EXPECT_LT(dE, 1.0);
  MCReleaseCalibrator(cal);
  GDClose(&sensor);
  tws_load_default();
}

// Between done tones a channel follows the target curve: a channel that
// needs LUT = o + s x curve^p (its own response 1/p) gets that shape back
// from its done tones alone, below the first tone too; p = 1 is the plain
// stretch along the curve.
TEST(GrayBalance, RebuildBetweenDoneTonesFollowsEachChannelsOwnPower) {
  unsigned const n = 256;
  std::vector<double> red(n);
  for (unsigned i = 0; i < n; ++i) red[i] = std::pow(i / 255.0, 2.2);
  std::vector<unsigned> const done{0, 31, 51, 128, 255};
  struct Case {
    double offset, scale, power;
  };
  for (Case c : {Case{0.004, 0.996, 1.0}, Case{0, 1, 1 / 1.08}, Case{0.003, 0.95, 1 / 0.95}}) {
    SCOPED_TRACE(c.power);
    auto wanted = [&](unsigned k) { return c.offset + c.scale * std::pow(red[k], c.power); };
    std::vector<double> lut(n, 0.5);  // what is between the tones must not matter
    for (unsigned t : done) lut[t] = wanted(t);
    Logic::rebuildBetweenDone(lut, red, done);
    for (unsigned k : {1u, 8u, 16u, 30u, 40u, 90u, 200u, 254u}) EXPECT_NEAR(lut[k], wanted(k), 1e-9) << k;
  }
}

}  // namespace
