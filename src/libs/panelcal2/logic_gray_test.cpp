// Gray balance against a sensor that cannot read the darkest tones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration_check.h"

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

}  // namespace
