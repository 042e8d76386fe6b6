// Whole runs on the benchmark's uneven panel (channels on curves of their
// own, a tinted black; sensor noise off): every adjusting step, read on the
// panel right after it, ends within its own tolerance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration_check.h"
#include "twtest/twtest.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

struct Case {
  char const* name;
  bool srgb;      // 120 cd/m2, gray balance, black 0.5 cd/m2, sRGB primaries
  bool clipping;
  std::vector<std::string> steps;  // the checks the run must book
};

TEST(UnevenPanel, EveryStepEndsWithinItsOwnTolerance) {
  std::string const world = twtest::read_file(std::string(PANELCAL2_WORLDS) + "/uneven_panel.json");
  std::vector<std::string> const common{"brightness",     "white",          "gray above N/4",
                                        "gray up to N/4", "ramp above N/4", "ramp up to N/4"};
  std::vector<std::string> gamut{"black balance", "gamut red", "gamut green", "gamut white"};
  Case const cases[] = {{"default target", false, false, {}},
                        {"sRGB with clipping", true, true, gamut},
                        {"sRGB without clipping", true, false, gamut}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    char error[512] = {};
    ASSERT_EQ(tws_load_text(world.c_str(), error, sizeof error), 0) << error;
    GDHandle sensor = nullptr;
    ASSERT_EQ(GDOpen(20, &sensor), 0);
    MCCalibratorHandle cal = MCCreateCalibrator(kSerial, kProduct, sensor, 0);
    calcheck::Watch watch;
    watch.serial = kSerial;
    watch.product = kProduct;
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, &calcheck::Watch::progress, &watch);
    if (c.srgb) {
      watch.aim = calcheck::srgbAim(c.clipping);
      calcheck::setTarget(cal, watch.aim);
    }
    EXPECT_EQ(MCExecuteCalibration(cal), MC_OK);

    std::vector<std::string> expected = common;
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    for (std::string const& name : expected) EXPECT_NE(watch.find(name), nullptr) << name;
    for (calcheck::StepCheck const& s : watch.steps) {
      if (s.tolerance > 0) {
        EXPECT_LT(s.difference, s.tolerance) << s.name;
      }
    }
    MCReleaseCalibrator(cal);
    GDClose(&sensor);
  }
  tws_load_default();
}

}  // namespace
