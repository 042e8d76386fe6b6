// Standard-mode runs on the default simulated monitor: what they measure,
// what they write into the monitor and what they put back, by flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "calibration_check.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// Returns an empty vector when the setting cannot be read, so a test can use empty() to show that
// a value was not stored. Up to 64 values fit, and the vector is then cut to the number delivered.
std::vector<double> setting(char const* key, int mode = TWS_MODE_SELECTED) {
  std::vector<double> v(64);
  uint32_t n = 0;
  if (tws_get_setting(kSerial, kProduct, key, mode, v.data(), uint32_t(v.size()), &n) != 0) return {};
  v.resize(n);
  return v;
}

class StandardMode : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    ASSERT_EQ(GDOpen(20, &sensor), 0);
  }
  // The calibrator was created with the sensor, so it is released before the sensor is closed.
  // Reloading the default keeps one test's changes out of the next.
  void TearDown() override {
    if (cal) MCReleaseCalibrator(cal);
    if (sensor) GDClose(&sensor);
    tws_load_default();
  }
  // Reloading the monitor here gives each call the same starting state, so a test can loop over
  // flags. It also discards anything a test set beforehand. An ASSERT in this helper ends only the
  // helper, not the test calling it. The calibrator stays open afterwards so that its results can
  // be asked for.
  void run(uint32_t flags, std::vector<double> const& ratios) {
    if (cal) MCReleaseCalibrator(cal);
    tws_load_default();
    cal = MCCreateStandardModeCalibrator(kSerial, kProduct, sensor, flags);
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, nullptr);
    MCSetCandelaMapTargetForStandardModeCalibration(cal, ratios.data(), uint32_t(ratios.size()));
    ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  }

  GDHandle sensor = nullptr;
  MCCalibratorHandle cal = nullptr;
};

TEST_F(StandardMode, WritesSystemChromaticityMaxCandelaAndCandelaMap) {
  std::vector<double> const before = setting("systemChromaticity");
  run(0, {0.2, 0.7});
  MCStandardModeCalibrationResult r{};
  ASSERT_EQ(MCGetStandardModeCalibrationResult(cal, &r), MC_OK);
  // The native panel, measured (the black adds a little white light).
  EXPECT_NEAR(r.red.x, 0.680, 5e-3);
  EXPECT_NEAR(r.green.y, 0.690, 5e-3);
  EXPECT_NEAR(r.blue.x, 0.150, 5e-3);
  EXPECT_NEAR(r.white.x, 0.3127, 1e-3);
  EXPECT_EQ(r.unused.Y, 0.0);
  // The same line as for the map points below, at full brightness: 35 + 385 + 0.25.
  EXPECT_NEAR(r.maxCandelaWhite.Y, 420.25, 0.5);  // full brightness plus the black
  EXPECT_NEAR(r.maxCandelaWhite.x, 0.3127, 1e-3);

  std::vector<double> system = setting("systemChromaticity");
  // Four x, y pairs in the order red, green, blue, white, so index 3 is green y and index 7 is
  // white y.
  ASSERT_EQ(system.size(), 8u);
  EXPECT_NE(system, before);
  EXPECT_DOUBLE_EQ(system[0], r.red.x);
  EXPECT_DOUBLE_EQ(system[3], r.green.y);
  EXPECT_DOUBLE_EQ(system[7], r.white.y);
  // Compared exactly, because the very value in the result is what the run writes.
  EXPECT_EQ(setting("storedMaxCandela", TWS_MODE_MONITOR), std::vector<double>{r.maxCandelaWhite.Y});

  uint32_t count = 0;
  // A null array asks only for the number of points; the second call then fills an array of that
  // size.
  ASSERT_EQ(MCGetCandelaMapResultForStandardModeCalibration(cal, nullptr, &count), MC_OK);
  ASSERT_EQ(count, 2u);
  MCCandelaMapResult map[2];
  ASSERT_EQ(MCGetCandelaMapResultForStandardModeCalibration(cal, map, &count), MC_OK);
  // Luminance rises linearly with the ratio, plus the black: 0.2 expects 77 + 35.25 = 112.25 and
  // 0.7 expects 269.5 + 35.25 = 304.75.
  for (MCCandelaMapResult const& m : map) EXPECT_NEAR(m.white.Y, 35 + 385 * m.ratio + 0.25, 0.5) << m.ratio;
  EXPECT_EQ(map[0].ratio, 0.2);

  // The monitor's own brightness is back where the run found it.
  EXPECT_EQ(setting("brightness"), std::vector<double>{904});
}

TEST_F(StandardMode, FlagsLeaveOutTheirParts) {
  // The booleans are what each flag should leave behind: a measured maximum, written results, and
  // the starting brightness.
  struct Case {
    uint32_t flags;
    bool maxCandela, written, brightnessBack;
  };
  // Read once from the default monitor. It stays valid as the reference for each case because
  // run() reloads that same monitor.
  std::vector<double> const system = setting("systemChromaticity");
  // Without writing, the brightness still returns, because the finish restores it independently of
  // the write. Keeping the settings skips that restore, so the brightness stays at the step the
  // colour measurement began with, which is expected to differ from 904.
  for (Case c : {Case{MC_FLAG_SKIP_MAX_CANDELA, false, true, true}, Case{MC_FLAG_NO_WRITE, true, false, true},
                 Case{MC_FLAG_KEEP_SETTINGS, true, true, false}}) {
    SCOPED_TRACE(c.flags);
    run(c.flags, {});
    MCStandardModeCalibrationResult r{};
    ASSERT_EQ(MCGetStandardModeCalibrationResult(cal, &r), MC_OK);
    EXPECT_EQ(r.maxCandelaWhite.Y != 0, c.maxCandela);
    // The maximum is stored only when it was both measured and allowed to be written.
    EXPECT_EQ(!setting("storedMaxCandela", TWS_MODE_MONITOR).empty(), c.maxCandela && c.written);
    EXPECT_EQ(setting("systemChromaticity") != system, c.written);
    EXPECT_EQ(setting("brightness") == std::vector<double>{904}, c.brightnessBack);
    uint32_t count = 0;
    // No ratios were given, so there is no map, and asking for it is an error rather than a count
    // of zero.
    EXPECT_EQ(MCGetCandelaMapResultForStandardModeCalibration(cal, nullptr, &count), MC_E_PRECONDITION);
  }
}

TEST_F(StandardMode, SetUpSwitchesOffAndFinishRestores) {
  // Set-up and finish touch these settings only where they are supported, so each must be switched
  // on for its branch to run. The fixture's run() is avoided here because its reload would undo
  // this preparation.
  for (char const* f : {"LuminanceWarning", "HLGSystemGamma", "SyncSignal", "BlackLevelLift", "BlueOnly", "ColorDisable"})
    tws_set_supported(kSerial, kProduct, f, 1);
  struct Kept {
    char const* key;
    double value;
  };
  Kept const kept[] = {{"luminanceWarning", 1}, {"hlgSystemGammaEnable", 1}, {"syncSignalEnable", 1},
                       {"blackLevelLift", 1}, {"blueOnly", 1}};
  // Each starts at 1, so both the clearing to 0 and the return to 1 can be seen.
  for (Kept const& k : kept) tws_set_setting(kSerial, kProduct, k.key, TWS_MODE_MONITOR, &k.value, 1);
  double off = 0;
  tws_set_setting(kSerial, kProduct, "colorDisable", TWS_MODE_MONITOR, &off, 1);

  cal = MCCreateStandardModeCalibrator(kSerial, kProduct, sensor, 0);
  struct Seen {
    // Must stay the first member, so that a pointer to the whole struct is also a pointer to the
    // counter.
    calcheck::Counter counter;  // the patch callback counts through the same pointer
    std::vector<std::vector<double>> values;
    std::vector<double> colorDisable;
  } seen;
  MCSetBaseCallback(
      cal, &calcheck::showPatch,
      [](void* s, colour p, colour* out, void* user) -> int32_t {
        auto* seen = static_cast<Seen*>(user);
        // Sampled once, at the first measurement, when the set-up has already run and the finish
        // has not.
        if (seen->values.empty()) {
          for (char const* key : {"luminanceWarning", "hlgSystemGammaEnable", "syncSignalEnable", "blackLevelLift", "blueOnly"})
            seen->values.push_back(setting(key));
          seen->colorDisable = setting("colorDisable");
        }
        return calcheck::measure(s, p, out, nullptr);
      },
      nullptr, &seen);
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  // Without this count the loop below would pass on an empty list if the callback had never been
  // called.
  ASSERT_EQ(seen.values.size(), 5u);
  for (auto const& v : seen.values) EXPECT_EQ(v, std::vector<double>{0});
  EXPECT_EQ(seen.colorDisable, std::vector<double>{1});
  for (Kept const& k : kept) EXPECT_EQ(setting(k.key), std::vector<double>{k.value}) << k.key;
  // The finish writes 0 rather than a saved value, which matches the 0 set at the start.
  EXPECT_EQ(setting("colorDisable"), std::vector<double>{0});
  // Zero here shows that the finish handed back the token taken for the maximum luminance.
  EXPECT_EQ(setting("candelaUpdateToken", TWS_MODE_MONITOR), std::vector<double>{0});
}

}  // namespace

namespace {

// A high-luminance model: its maximum is measured by bringing the white to
// the model's 900 cd/m2 through the luminance setting, then scaled to the
// monitor's own maximum.
TEST(StandardModeHighLuminance, MaxCandelaIsReachedThroughTheLuminanceSetting) {
  tws_load_default();
  char error[256] = {};
  // The product name selects the 900 target, and the Candela support lets the search use the
  // luminance setting. The panel's range of 100 to 1000 leaves that target within reach.
  ASSERT_EQ(tws_add_monitor(R"({
    "product": "TWP27HX", "serial": "90000001", "firmware": "1.0.0",
    "panel": {"red": {"x": 0.68, "y": 0.32}, "green": {"x": 0.265, "y": 0.69}, "blue": {"x": 0.15, "y": 0.06},
              "white": {"x": 0.3127, "y": 0.329}, "black": {"Y": 0.05}, "luminance": {"min": 100, "max": 1000}},
    "supports": {"Brightness": 1, "Candela": 1, "MaxCandela": 1, "SystemChromaticity": 1, "ColorMatrix": 1},
    "settings": {"brightnessRange": [4095, 0],
                 "systemChromaticity": [0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329]},
    "modes": [{"name": "User", "settings": {"brightness": 2000, "colorMatrix": [[1,0,0, 0,1,0, 0,0,1]],
               "colorMatrixInUse": 0, "frontLUT": {"gamma": 2.2, "size": 1024}}}]})",
                            error, sizeof error),
            0)
      << error;
  ASSERT_EQ(tws_place_sensor("colorimeter", "90000001", "TWP27HX"), 0);
  GDHandle sensor = nullptr;
  ASSERT_EQ(GDOpen(20, &sensor), 0);
  MCCalibratorHandle cal = MCCreateStandardModeCalibrator("90000001", "TWP27HX", sensor, 0);
  MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, nullptr);
  // Counted before the run, so calls from earlier tests cannot satisfy the comparison.
  uint64_t sets = tws_call_count("MmCtrlSetCandela");
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  EXPECT_GT(tws_call_count("MmCtrlSetCandela"), sets);
  MCStandardModeCalibrationResult r{};
  ASSERT_EQ(MCGetStandardModeCalibrationResult(cal, &r), MC_OK);
  // 900 at the setting that showed it (within 7 cd/m2), times maximum over setting.
  EXPECT_NEAR(r.maxCandelaWhite.Y, 1000.0, 10.0);
  EXPECT_NEAR(r.maxCandelaWhite.x, 0.3127, 1e-3);
  std::vector<double> stored(1);
  uint32_t n = 0;
  ASSERT_EQ(tws_get_setting("90000001", "TWP27HX", "storedMaxCandela", TWS_MODE_MONITOR, stored.data(), 1, &n), 0);
  EXPECT_EQ(stored[0], r.maxCandelaWhite.Y);
  // The brightness step found for the 900 cd/m2 default target is kept, then
  // the run's own start value is put back.
  std::vector<double> b(1);
  ASSERT_EQ(tws_get_setting("90000001", "TWP27HX", "brightness", TWS_MODE_SELECTED, b.data(), 1, &n), 0);
  EXPECT_EQ(b[0], 2000);
  MCReleaseCalibrator(cal);
  GDClose(&sensor);
  tws_load_default();
}

}  // namespace
