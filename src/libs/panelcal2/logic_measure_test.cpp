// Whole calibration-mode runs on the default simulated monitor, checked
// afterwards by measuring the monitor directly with the sensor, apart from
// the library's own readings: a run that answers success without reaching
// its target fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration_check.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// Reads one setting straight from the simulated monitor. The buffer has room for three channels of
// 4096 entries and is cut to the count returned. A failed read gives an empty vector, which the
// callers' size or value comparisons then catch.
std::vector<double> setting(char const* key, int mode = TWS_MODE_SELECTED) {
  std::vector<double> v(4096 * 3);
  uint32_t n = 0;
  if (tws_get_setting(kSerial, kProduct, key, mode, v.data(), uint32_t(v.size()), &n) != 0) return {};
  v.resize(n);
  return v;
}

// Starts from a zeroed struct, so only x and y of each primary are set and the other fields stay
// zero.
MCGamut gamut(double rx, double ry, double gx, double gy, double bx, double by) {
  MCGamut g{};
  g.red.x = rx;
  g.red.y = ry;
  g.green.x = gx;
  g.green.y = gy;
  g.blue.x = bx;
  g.blue.y = by;
  return g;
}

class CalibratedMonitor : public ::testing::Test {
 protected:
  // The defaults are loaded before the sensor is opened, so each test starts from the same
  // simulated monitor whatever an earlier one changed.
  void SetUp() override {
    tws_load_default();
    ASSERT_EQ(GDOpen(20, &sensor), 0);
  }
  // Also runs after a failed ASSERT, so it must cope with a half-finished test. The calibrator
  // goes first because it was created with the sensor handle.
  void TearDown() override {
    if (cal) MCReleaseCalibrator(cal);
    if (sensor) GDClose(&sensor);
    tws_load_default();
  }
  // Stores the handle in the fixture so that TearDown can release it. A test that calls this
  // repeatedly must release the previous calibrator itself, since the handle is simply
  // overwritten.
  MCCalibratorHandle make(uint32_t flags) {
    cal = MCCreateCalibrator(kSerial, kProduct, sensor, flags);
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, &counter);
    return cal;
  }

  GDHandle sensor = nullptr;
  MCCalibratorHandle cal = nullptr;
  calcheck::Counter counter;
};

struct Case {
  char const* name;
  uint32_t flags;
  int policy;
  MCBlackLevel black;
  MCGamut gamut;
  int clipping;
  MCGamut expected;  // where the primaries must land (zero: not checked)
};

// The panel's green lies inside (0.21, 0.71): without clipping that target
// moves onto the panel's red-green edge.
TEST_F(CalibratedMonitor, MeetsWhiteBlackPrimariesAndGrayTargets) {
  MCGamut const srgb = gamut(0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
  MCGamut const wide = gamut(0.64, 0.33, 0.21, 0.71, 0.15, 0.06);
  // The expected green comes from the library's own function, given the panel's primaries, so the
  // test checks that the monitor lands on the moved point and not how that point is calculated.
  colour moved = MCRecalcGamutTargetPoint(wide.green, gamut(0.680, 0.320, 0.265, 0.690, 0.150, 0.060));
  MCGamut wideExpected = wide;
  wideExpected.green = moved;
  Case const cases[] = {
      {"sRGB clipped, gray balance, black balance", 0, 2, {1, 0.5, {}}, srgb, 1, srgb},
      {"wide unclipped, standard, black level", 0, 1, {1, 0.4, {}}, wide, 0, wideExpected},
      {"native gamut, 10-bit, black minimum", MC_FLAG_10BIT, 1, {0, 0, {}}, MCGamut{}, 0, MCGamut{}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from defaults again, or the settings and the save count of the case before
    // would carry over.
    tws_load_default();
    make(c.flags);
    MCBrightness b{2, 120.0};
    MCSetTargetBrightness(cal, &b);
    MCSetTargetPolicy(cal, c.policy);
    MCSetTargetBlackLevel(cal, &c.black);
    MCSetTargetGamut(cal, &c.gamut, c.clipping);
    ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);

    MCCalibrationResult result{};
    ASSERT_EQ(MCGetCalibrationResult(cal, &result), MC_OK);
    // With black type 0 there is no requested level, so the black that the run measured becomes
    // the reference for the gray curve. The other types use the requested value, for example 0.5.
    double blackY = c.black.type == 0 ? result.colours.black.Y : c.black.value;
    calcheck::Target t{calcheck::xyY(0.3127, 0.3290, 120.0), blackY, c.expected, 2.2};
    std::vector<double> grays;
    // Fifteen grays from 1/16 to 15/16. Black and white are left out because they have checks of
    // their own.
    for (int i = 1; i < 16; ++i) grays.push_back(i / 16.0);
    calcheck::Report r = calcheck::check(kSerial, kProduct, sensor, t, grays);

    EXPECT_NEAR(r.white.Y, 120.0, 1.0);
    EXPECT_LT(r.whiteDE, 0.5) << "white xy " << r.white.x << " " << r.white.y;
    // A minimum black has no number to meet, so only a requested level is compared.
    if (c.black.type != 0) {
      EXPECT_NEAR(r.black.Y, c.black.value, 0.06);
    }
    EXPECT_LT(r.redDE, 1.0);
    EXPECT_LT(r.greenDE, 1.0) << "green xy " << r.green.x << " " << r.green.y;
    EXPECT_LT(r.blueDE, 1.0);
    for (size_t i = 0; i < grays.size(); ++i) EXPECT_LT(r.grayDE[i], 1.0) << "gray " << grays[i];

    // The result holds what the monitor now holds.
    unsigned n = c.flags & MC_FLAG_10BIT ? 1024 : 256;
    ASSERT_EQ(MCLUTGetSize(result.red), n);
    std::vector<double> lut = setting("frontLUT");
    ASSERT_EQ(lut.size(), 3 * n);
    // The setting holds red, green and blue one after the other, so green starts at n. A stride of
    // 17 also reaches the last entry of the 256 table, since 15 x 17 = 255.
    for (unsigned i = 0; i < n; i += 17) EXPECT_DOUBLE_EQ(MCLUTGetData(result.green)[i], lut[n + i]) << i;
    std::vector<double> m = setting("colorMatrix");
    // 27 values are three 3x3 matrices in a row. The gains are compared with the second one, which
    // starts at 9: its first row is 9 to 11 and its last row 15 to 17.
    ASSERT_EQ(m.size(), 27u);
    EXPECT_NEAR(result.redGain, m[9] + m[10] + m[11], 1e-3);
    EXPECT_NEAR(result.blueGain, m[15] + m[16] + m[17], 1e-3);
    bool identity = true;
    // Indices 0, 4 and 8 are the diagonal, where i % 4 is 0 and the value must be 1; elsewhere it
    // must be 0.
    for (int i = 0; i < 9; ++i) identity &= std::fabs(result.emulationMatrix[i] - (i % 4 == 0)) < 1e-12;
    // Only the native-gamut case has a zero red x. There the emulation matrix must be the
    // identity, and in the others it must not be.
    EXPECT_EQ(identity, c.gamut.red.x == 0);
    EXPECT_NEAR(result.colours.white.Y, r.white.Y, 0.5);
    EXPECT_NEAR(result.colours.red.x, r.red.x, 1e-3);
    // Exactly one save per run, counted from the defaults loaded at the top of the loop.
    EXPECT_EQ(setting("saveCount", TWS_MODE_MONITOR), std::vector<double>{1});
    int32_t limited = -1;
    EXPECT_EQ(MCGetLimited109PercentSettings(cal, &limited), MC_OK);
    EXPECT_EQ(limited, 0);
    PrimaryColours none{};
    // Without the limited flag nothing was measured at that level, so asking for it must be
    // refused instead of answered with zeros.
    EXPECT_EQ(MCGetLimited109PercentCalibrationResult(cal, &none), MC_E_PRECONDITION);
    MCReleaseCalibrator(cal);
    // Cleared so that TearDown does not release the same calibrator again.
    cal = nullptr;
  }
}

}  // namespace

namespace {

// The measure callback shares the user pointer: its counter comes first.
struct Progress {
  calcheck::Counter counter;
  std::vector<uint32_t> codes;
  static int32_t on(MCProgress code, colour const*, colour const*, void* user) {
    // Code 0 is not recorded, so the order checks below see only real step codes.
    if (code) static_cast<Progress*>(user)->codes.push_back(code);
    return 1;
  }
};

// What the last step commits to the monitor, and what its flags add.
TEST_F(CalibratedMonitor, CommitsHlgAdvancedAndLimitedSettingsAndMeasuresTwice) {
  tws_set_supported(kSerial, kProduct, "HLGSystemGamma", 1);
  tws_set_supported(kSerial, kProduct, "Limited109Setting", 1);
  // The hue range of 100 to -100 has its midpoint at 0, so set-up writes zeros and the six values
  // found at the end can only come from the last step.
  double zero = 0, range[2] = {100, -100}, six[6] = {};
  tws_set_setting(kSerial, kProduct, "limited109Setting", TWS_MODE_MONITOR, &zero, 1);
  tws_set_setting(kSerial, kProduct, "sixColorsHue2", TWS_MODE_MONITOR, six, 6);
  tws_set_setting(kSerial, kProduct, "sixColorsHue2Range", TWS_MODE_MONITOR, range, 2);

  Progress progress;
  cal = MCCreateCalibrator(kSerial, kProduct, sensor, MC_FLAG_LIMITED_109 | MC_FLAG_MEASURE_TWICE);
  // One pointer serves both callbacks. It can stand for the counter as well because the first
  // member of this struct shares its address.
  MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, &Progress::on, &progress);
  MCSetTargetPolicy(cal, 0);
  int32_t hlg = 3;
  MCSetTargetHLGSystemGamma(cal, &hlg);
  // Six different values with alternating signs, so a swapped colour or a lost sign would show.
  MC6ColorValue hue{1, -2, 3, -4, 5, -6};
  MCSetAdvancedSettings6ColorHue(cal, &hue);
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);

  EXPECT_EQ(setting("hlgSystemGamma"), std::vector<double>{3});
  EXPECT_EQ(setting("hlgSystemGammaEnable"), std::vector<double>{1});  // applied, so not restored
  EXPECT_EQ(setting("sixColorsHue2"), (std::vector<double>{1, -2, 3, -4, 5, -6}));
  int32_t limited = 0;
  ASSERT_EQ(MCGetLimited109PercentSettings(cal, &limited), MC_OK);
  EXPECT_EQ(limited, 2);
  EXPECT_EQ(setting("limited109Setting"), std::vector<double>{2});

  MCCalibrationResult full{};
  PrimaryColours at109{}, second{}, second109{};
  ASSERT_EQ(MCGetCalibrationResult(cal, &full), MC_OK);
  ASSERT_EQ(MCGetLimited109PercentCalibrationResult(cal, &at109), MC_OK);
  EXPECT_LT(at109.white.Y, full.colours.white.Y);
  // Black is not measured at the limited level and must still be the initial zero.
  EXPECT_EQ(at109.black.Y, 0.0);
  ASSERT_EQ(MCGetCalibrationResultSecond(cal, &second), MC_OK);
  // Nothing is written to the monitor between the two measurements, so the simulated readings must
  // agree almost exactly.
  EXPECT_NEAR(second.white.Y, full.colours.white.Y, 1e-9);
  ASSERT_EQ(MCGetLimited109PercentCalibrationResultSecond(cal, &second109), MC_OK);
  auto at = [&](uint32_t code) { return std::find(progress.codes.begin(), progress.codes.end(), code); };
  // This must be an ASSERT: the next line steps one past the iterator, which is not allowed at the
  // end of the vector.
  ASSERT_NE(at(0x8004), progress.codes.end());
  // The second measurement reports its end right after its begin, and both fall between codes 20
  // and 21 of the surrounding step.
  EXPECT_EQ(at(0x8004) + 1, at(0x8005));
  EXPECT_LT(at(20), at(0x8004));
  EXPECT_LT(at(0x8005), at(21));
}

TEST_F(CalibratedMonitor, UnsetHlgGammaAppliesNothingAndLeavesTheEnableOff) {
  tws_set_supported(kSerial, kProduct, "HLGSystemGamma", 1);
  // The enable starts at 1, so the 0 expected at the end shows that set-up switched it off and the
  // finish step did not put it back.
  double on = 1;
  tws_set_setting(kSerial, kProduct, "hlgSystemGammaEnable", TWS_MODE_SELECTED, &on, 1);
  std::vector<double> gamma = setting("hlgSystemGamma");
  make(0);
  // The value that stands for "no gamma chosen". The last step writes nothing for it but still
  // marks the target as applied, which keeps the finish step from restoring the enable.
  int32_t none = int32_t(0xFFFFFFFF);
  MCSetTargetHLGSystemGamma(cal, &none);
  ASSERT_EQ(MCExecuteCalibration(cal), MC_OK);
  EXPECT_EQ(setting("hlgSystemGamma"), gamma);
  EXPECT_EQ(setting("hlgSystemGammaEnable"), std::vector<double>{0});
}

}  // namespace
