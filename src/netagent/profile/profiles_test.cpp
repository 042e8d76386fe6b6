// Profiles per colour mode in a temporary profile folder, set on the world
// monitor's screens and read back; the sync-signal mode's data from the
// monitor's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "libdispinfo2.h"
#include "libmmc.h"
#include "netagent/detail_config.h"
#include "netagent/device/color_mode_profiles.h"
#include "netagent/device/conversions.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "netagent/profile/sync_signal_data.h"
#include "netagent/testing/profile_data.h"
#include "twsim/twsim.h"
#include "twsim/twsim_devices.h"
#include "twtest/twtest.h"

namespace tw::netagent::device {
namespace {

// Serial and product of the simulated monitor. Its profile files begin with both, as in
// TW3240H(83240001)_TW_, which the tests spell out in full.
constexpr char S[] = "83240001";
constexpr char P[] = "TW3240H";

// Gives each test a newly loaded simulated world, its own temporary folder for profiles and
// settings, and a log file that the tests search for messages.
class Profiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The empty display and the bus path that does not exist keep the tests away from the desktop
    // and system bus of the machine they run on; the home and XDG folders lead into the temporary
    // directory for the same reason.
    env.set("DISPLAY", "");
    env.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
    env.set("HOME", dir.path());
    env.set("XDG_DATA_HOME", dir / "data");
    env.set("XDG_CONFIG_HOME", dir / "config");
    char error[256] = {};
    ASSERT_EQ(tws_load_file(TW_TEST_WORLD, error, sizeof error), 0) << error;
    tws_clear_screens();
    MiFindScreens();  // the world's screens, whatever an earlier test left
    tws_clear_faults();
    ASSERT_EQ(tws_set_supported(S, P, "SelfCalibration", 1), 0);
    // Four x, y pairs, the last of them the white at 0.3127, 0.3290. The green x of 0.265 matters
    // later, where it tells the monitor's own gamut from a standard one.
    double const primaries[] = {0.68, 0.31, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.3290};
    ASSERT_EQ(tws_set_setting(S, P, "systemChromaticity", TWS_MODE_MONITOR, primaries, 8), 0);
    DetailConfig::instance().ProfileDirectory.set(folder);
    SetupLogger(dir / "agent.log", false, false);
    // The tests look for single messages in the log, so the lowest level is let through.
    SetLogLevel("trace");
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the log is released while its
    // folder still exists.
    ReleaseLogger();
    // The configuration is one object for the whole process; a folder left in it would lead the
    // next test into a directory that is gone.
    DetailConfig::instance().ProfileDirectory = {};
  }
  std::string file(std::string const& name) const { return folder + "/" + name; }
  static bool exists(std::string const& path) { return std::filesystem::exists(path); }

  // Builds one colour mode. A Calibration entry carries a target setting, other types a parameter
  // setting. With policy false the profile policy stays absent, the case in which no profile is
  // expected.
  static tw::ColorModeSettingsObject entry(char const* type, uint32_t index, char const* name, uint32_t available,
                                           bool policy = true) {
    tw::ColorModeSettingsObject e;
    e.type.set(type);
    e.index.set(index);
    e.name.set(name);
    e.availability.set(available);
    if (policy) {
      tw::ProfilePolicy p;
      p.profileVersion.set("2.2");
      p.toneCurve.set("Gamma value");
      e.profilePolicy.set(p);
    }
    if (std::string(type) == "Calibration") e.targetSetting.set(tw::TargetSetting());
    else e.parameterSetting.set(tw::ParameterSetting());
    return e;
  }
  // Builds a stored result whose description is "stored " and the type, so a test can tell that
  // profile data came from here and not from the monitor.
  static tw::CalibrationModeResultObject result(char const* type, uint32_t index) {
    tw::CalibrationModeResultObject r;
    r.type.set(type);
    r.index.set(index);
    tw::ProfileData data = tw::netagent::testing::SrgbGammaProfileData();
    data.description.set(std::string("stored ") + type);
    r.profileData.set(data);
    return r;
  }

  // The order matters: folder is built from dir and must follow it, and env, declared first, is
  // destroyed last, after the directory its variables name.
  twtest::ScopedEnv env;
  twtest::TempDir dir;
  std::string const folder = dir / "profiles";
};

TEST_F(Profiles, OneFilePerModeTheCurrentOneAppliedAndStaleFilesRemoved) {
  std::filesystem::create_directories(folder);
  // Only the first name begins with this monitor's prefix and may be removed as stale. The second
  // has the prefix one letter in, the third belongs to another serial, and the last is no profile
  // at all.
  for (char const* name : {"TW3240H(83240001)_TW_Old.icc", "XTW3240H(83240001)_TW_Other.icc",
                           "TW3240H(83240002)_TW_Standard.icc", "notes.txt"})
    std::ofstream(file(name)) << "x";

  tw::ColorModeSettings settings;
  // The entry at index 0 is the current mode and gets a file although its availability is 0, while
  // the calibration mode CAL1 with the same 0 gets none. Together with the entry added below there
  // are six, so index 9 lies past the count.
  settings.entries = {entry("Standard", 0, "Standard", 0), entry("SyncSignal", 1, "HDR", 1),
                      entry("Calibration", 2, "CAL1", 0), entry("Calibration", 3, "CAL2", 1),
                      entry("Standard", 9, "Far", 1)};
  settings.entries.push_back(entry("Calibration", 4, "NoPolicy", 1, false));
  tw::CalibrationModeResult results;
  // NoPolicy and Far get stored results too, so a missing file for them comes from the policy or
  // the index and not from missing data.
  for (auto const& [type, index] : {std::pair{"Standard", 0u}, {"Calibration", 2u}, {"Calibration", 3u},
                                    {"Calibration", 4u}, {"Standard", 9u}})
    results.entries.push_back(result(type, index));

  CreateColorModeProfiles(S, P, settings, results);
  std::string const standard = file("TW3240H(83240001)_TW_Standard.icc");
  EXPECT_TRUE(exists(standard)) << twtest::read_file(dir / "agent.log");
  EXPECT_TRUE(exists(file("TW3240H(83240001)_TW_CAL2.icc")));
  EXPECT_FALSE(exists(file("TW3240H(83240001)_TW_CAL1.icc"))) << "unavailable calibration mode";
  EXPECT_FALSE(exists(file("TW3240H(83240001)_TW_HDR.icc"))) << "not the current mode";
  EXPECT_FALSE(exists(file("TW3240H(83240001)_TW_NoPolicy.icc")));
  EXPECT_FALSE(exists(file("TW3240H(83240001)_TW_Far.icc"))) << "index past the entry count";
  EXPECT_TRUE(exists(file("TW3240H(83240001)_TW_CurrentColorMode.icc")));
  EXPECT_FALSE(exists(file("TW3240H(83240001)_TW_Old.icc")));
  EXPECT_TRUE(exists(file("XTW3240H(83240001)_TW_Other.icc"))) << "contains the prefix, does not begin with it";
  EXPECT_TRUE(exists(file("TW3240H(83240002)_TW_Standard.icc")));
  EXPECT_TRUE(exists(file("notes.txt")));
  EXPECT_EQ(GetCurrentProfilePath(S, P), standard) << "set on the screen and read back";
  std::string const log = twtest::read_file(dir / "agent.log");
  EXPECT_NE(log.find("<Profile> TW3240H(83240001) Apply: " + standard), std::string::npos) << log;

  // The current mode's entry loses its policy: its old file is applied,
  // copied, then removed; the copy stays.
  settings.entries[0].profilePolicy.present = false;
  // Runs again over the files of the first pass, with only the policy of the current entry gone.
  CreateColorModeProfiles(S, P, settings, results);
  EXPECT_FALSE(exists(standard));
  EXPECT_TRUE(exists(file("TW3240H(83240001)_TW_CurrentColorMode.icc")));
}

// Setting a profile reads it back: an empty read is retried every 500 ms,
// at most five times; another profile in use is set once more.
TEST_F(Profiles, ReadBackRetriesAnEmptyAnswerAndSetsAgainOverAnotherProfile) {
  std::filesystem::create_directories(folder);
  std::string const a = file("a.icc"), b = file("b.icc");
  for (auto const& path : {a, b}) twtest::write_file(path, twtest::icc_profile_bytes());
  auto const log = [&] { return twtest::read_file(dir / "agent.log"); };
  std::string const retry = "<Profile> TW3240H(83240001) Failed to get applied profile path. Retry now.";
  std::string const again = "<Profile> TW3240H(83240001) Retry to apply profile because another profile is applied";

  // The injected answer 0 stands for an empty read, and the last argument is the number of calls
  // it lasts: one here, so the first retry already sees the real path.
  tws_inject("MiGetScreenProfile", 0, 1);
  EXPECT_EQ(ApplyProfileToMonitor(S, P, a), 0);
  EXPECT_EQ(twtest::count(log(), retry), 1u);
  EXPECT_EQ(twtest::count(log(), again), 0u);

  tws_clear_faults();
  // With -1 the fault lasts until it is cleared, so the retries run out and the call reports 1.
  tws_inject("MiGetScreenProfile", 0, -1);
  EXPECT_EQ(ApplyProfileToMonitor(S, P, a), 1) << "still empty after five more reads";
  // The log is not emptied between the cases: one line is from the case before, five are from this
  // one.
  EXPECT_EQ(twtest::count(log(), retry), 1u + 5u);

  // The first setting does not take: the read-back shows a, b is set again.
  tws_clear_faults();
  tws_inject("MiSetScreenProfile", 1, 1);
  EXPECT_EQ(ApplyProfileToMonitor(S, P, b), 0);
  // Counts the calls since the faults were last cleared: the one that did not take and the one
  // that set b.
  EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 2u);
  EXPECT_NE(log().find(again + " (apply:" + b + ", current:" + a + ")"), std::string::npos) << log();
  EXPECT_EQ(GetCurrentProfilePath(S, P), b);

  // The same path in another letter case is another profile.
  tws_clear_faults();
  std::string const upper = file("B.icc");
  twtest::write_file(upper, twtest::icc_profile_bytes());
  // The screen still shows b.icc when B.icc is read back. A comparison blind to letter case would
  // take that for success and stop after one call instead of two.
  tws_inject("MiSetScreenProfile", 1, 1);
  EXPECT_EQ(ApplyProfileToMonitor(S, P, upper), 0);
  EXPECT_EQ(tws_call_count("MiSetScreenProfile"), 2u);
  EXPECT_EQ(GetCurrentProfilePath(S, P), upper);
}

// The old file begins with this monitor's prefix and would be removed as stale by a normal pass,
// as the first test shows. That it stays means the pass ended before it touched the folder.
TEST_F(Profiles, PixelCleaningRunningDoesNothing) {
  std::filesystem::create_directories(folder);
  std::ofstream(file("TW3240H(83240001)_TW_Old.icc")) << "x";
  ASSERT_EQ(tws_set_supported(S, P, "PixelCleaning", 1), 0);
  double const running = 2;
  ASSERT_EQ(tws_set_setting(S, P, "pixelCleaningState", TWS_MODE_MONITOR, &running, 1), 0);
  CreateColorModeProfiles(S, P, tw::ColorModeSettings(), tw::CalibrationModeResult());
  EXPECT_TRUE(exists(file("TW3240H(83240001)_TW_Old.icc")));
}

TEST_F(Profiles, NamesThatAreNoFileNameGetNoProfile) {
  EXPECT_EQ(ProfilePath("a/b.icc"), "");
  EXPECT_EQ(ProfilePath(".."), "");
  EXPECT_NE(ProfilePath("a.icc"), "");
  tw::ColorModeSettings settings;
  // The entry is the current mode, has a policy and has a stored result, so its name alone keeps
  // it from getting a profile.
  settings.entries = {entry("Standard", 0, "../../escape", 1)};
  tw::CalibrationModeResult results;
  results.entries.push_back(result("Standard", 0));
  CreateColorModeProfiles(S, P, settings, results);
  EXPECT_FALSE(exists(dir / "escape.icc"));
  EXPECT_FALSE(exists(folder + "/../escape.icc"));
}

// The steps share one simulated monitor and build on each other: a gamut code, bit depth or white
// point set in one step holds until a later step changes it.
TEST_F(Profiles, SyncSignalDataFromTheMonitor) {
  MonitorControlPtr const control = CreateMonitorControl(S, P);
  ASSERT_TRUE(control);
  double const srgb = 3;
  ASSERT_EQ(tws_set_setting(S, P, "gamutIndex", 0, &srgb, 1), 0);
  MmCtrlPrimaryColours const colours = ReadSyncSignalColors(control);
  // The chromaticity x is X / (X + Y + Z). The monitor's own green has 0.265, so 0.3 can only come
  // from the table of standard gamuts.
  EXPECT_NEAR(colours.green.X / (colours.green.X + colours.green.Y + colours.green.Z), 0.3, 1e-9)
      << "the standard gamut's chromaticity";
  EXPECT_EQ(colours.black.X, 0);
  EXPECT_EQ(colours.black.Y, 0);
  EXPECT_GT(colours.white.Y, 1.0) << "the white keeps the monitor's luminance";
  EXPECT_EQ(colours.red.R, 1.0);
  EXPECT_EQ(colours.green.G, 1.0);
  // White keeps its absolute luminance but the primaries are scaled to a white of 1, so their Y
  // values together may not exceed 1 beyond rounding.
  EXPECT_LT(colours.red.Y + colours.green.Y + colours.blue.Y, 1.0 + 1e-6) << "primaries relative to a white of 1";
  EXPECT_EQ(ReadFrontLut(control).size(), 1024u);

  tw::CalibrationModeResult results;
  results.entries.push_back(result("SyncSignal", 1));
  // Index 1 has a stored result, and the description shows that it is the one returned. Index 7
  // below has none and throws.
  tw::ProfileData const data = GetColorModeProfileData(control, 1, results);
  EXPECT_EQ(data.description.value, "stored SyncSignal");
  EXPECT_THROW(GetColorModeProfileData(control, 7, results), std::out_of_range);

  // Codes without a table row end the read.
  double const bad = 10;
  ASSERT_EQ(tws_set_setting(S, P, "gamutIndex", 0, &bad, 1), 0);
  try {
    ReadSyncSignalColors(control);
    ADD_FAILURE() << "no error";
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.message(), "Invalid gamut index.");
  }
  // The gamut code is still the one without a row, so the whole profile read fails as well, with
  // the exception type its header promises.
  EXPECT_THROW(ReadSyncSignalProfileData(control), std::runtime_error);
  EXPECT_THROW(ReadFrontLut(nullptr), Poco::NullPointerException);
  // Remembered so that the check after the loop can show that the refused sizes led to no further
  // read of the LUT.
  uint64_t const reads = tws_call_count("MmCtrlGetFrontLUT");
  // 65537 is one more than 2 to the 16th, and the other is the largest unsigned 32-bit value. Each
  // is injected for a single call.
  for (int64_t size : {int64_t(65537), int64_t(0xFFFFFFFF)}) {
    tws_inject("MmCtrlGetFrontLUTSize", size, 1);
    EXPECT_THROW(ReadFrontLut(control), MmErrorException) << size;
  }
  EXPECT_EQ(tws_call_count("MmCtrlGetFrontLUT"), reads) << "no read sized by a size beyond the bound";

  // An 8-bit front LUT of 256 values becomes a tone curve of 1024.
  ASSERT_EQ(tws_set_setting(S, P, "gamutIndex", 0, &srgb, 1), 0);
  double const eight = 8;
  ASSERT_EQ(tws_set_setting(S, P, "nativeLUTBitDepth", TWS_MODE_MONITOR, &eight, 1), 0);
  std::vector<double> const lut = ReadFrontLut(control);
  ASSERT_EQ(lut.size(), 256u);
  tw::ProfileData const resampled = ReadSyncSignalProfileData(control);
  ASSERT_EQ(resampled.redTargetCurve.lut.size(), 1024u);
  // Stretching 256 values to 1024 must keep both ends: the first and last points of the curve are
  // the first and last LUT values, converted by ToMicro.
  EXPECT_EQ(resampled.redTargetCurve.lut.back(), ToMicro(lut.back()));
  EXPECT_EQ(resampled.redTargetCurve.lut.front(), ToMicro(lut.front()));

  // The white by the monitor's white-point code.
  MmCtrlPrimaryColours native{};
  ASSERT_EQ(MmCtrlGetSystemChromaticity(S, P, &native), 0);
  // This code has a row in the table of white points, so the exact values 0.3127 and 0.329 are
  // expected.
  ASSERT_EQ(MmCtrlSetColorTemperatureIndex(S, P, 0x1000FFD1u), 0);
  colour white = ReadWhiteColor(control, native);
  EXPECT_DOUBLE_EQ(white.x, 0.3127);
  EXPECT_DOUBLE_EQ(white.y, 0.329);
  EXPECT_EQ(white.R, 1.0);
  // A plain number such as 6500 is taken as a colour temperature in kelvin. It comes back in T,
  // and x is computed, hence the tolerance.
  ASSERT_EQ(MmCtrlSetColorTemperatureIndex(S, P, 6500), 0);
  white = ReadWhiteColor(control, native);
  EXPECT_EQ(white.T, 6500u);
  EXPECT_NEAR(white.x, 0.3135, 0.002) << "from the colour temperature";
  // User white: full gains give the native white.
  ASSERT_EQ(MmCtrlSetColorTemperatureIndex(S, P, 0x1000FFFDu), 0);
  // With 1023 on all three channels no primary is reduced, so the mixed white must equal the
  // monitor's native one.
  for (int channel = 0; channel < 3; ++channel) ASSERT_EQ(MmCtrlSetGain(S, P, 1023, channel), 0);
  white = ReadWhiteColor(control, native);
  EXPECT_NEAR(white.x, native.white.x, 1e-6);
  EXPECT_NEAR(white.y, native.white.y, 1e-6);
  EXPECT_EQ(StandardWhitePoints().count(0x1000FFDAu), 0u);
  // Gamut codes 3 and 6 have separate rows with the same green x.
  EXPECT_EQ(StandardGamuts().at(3).green.x, StandardGamuts().at(6).green.x);
}

}  // namespace
}  // namespace tw::netagent::device
