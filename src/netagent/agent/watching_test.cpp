// Sub-monitoring through world changes: profiles for new monitors, colour-
// mode changes, profile and signal matching, and the schedule of the checks.
#include "agent/agent_test_support.h"

#include <filesystem>
#include <tuple>

#include "libdispinfo2.h"
#include "twsim/twsim_devices.h"
#include "netagent/device/caldata_blocks.h"
#include "netagent/device/conversions.h"
#include "netagent/device/results.h"
#include "netagent/profile/screens.h"
#include "netagent/tasks.h"
#include "netagent/testing/profile_data.h"

namespace tw::netagent::testing {
namespace {

using task::SubPollingTask;

// The tests call the checks of a SubPollingTask by hand, change the simulated monitors between
// calls, and read the outcome from recorded notifications and the log. Time plays no part: one
// call is one pass, and what a second call does differently comes from the state the task kept.
// The first fixture covers reporting and matching rules, the second the making and applying of
// real profile files. Documents reach the code either as text saved in a monitor, like this one
// with its empty mode list, or straight through the MonitorInfoCache.
std::string const kStored =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>a1</UUID>"
    "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\"><ColorModeSettings Version=\"2\" MinorVersion=\"0\">"
    "</ColorModeSettings></MonitorConfiguration></MonitorInfo>\n";

class Watching : public AgentTest {};

// The first pass finds mode 0 and only remembers it, the second finds 2 and reports it, and the
// third finds 2 again and stays silent.
TEST_F(Watching, ColourModeChangeIsReportedAfterTheFirstSighting) {
  SubPollingTask watch;
  watch.checkColorModes();
  EXPECT_EQ(callCount("MonitorColorModeChange"), 0u);
  world::set(world::kG5PlusFlat, "mode", {2});
  watch.checkColorModes();
  // Comparing the whole list also shows that no profile change was posted along with the mode
  // change.
  EXPECT_EQ(*calls, std::vector<std::string>{"MonitorColorModeChange G5F00001 TW2750F 2"});
  EXPECT_TRUE(catcher->has("<Monitor> TW2750F(G5F00001) did change color mode: 0 > 2.",
                           Poco::Message::PRIO_INFORMATION));
  watch.checkColorModes();
  EXPECT_EQ(calls->size(), 1u);
}

// Three monitors take three ways here: one has a document and is handled once, one has nothing
// stored and becomes known without a log line, and one is cleaning and is put off until it has
// finished.
TEST_F(Watching, ProfilesOfNewMonitorsOnceAndAfterPixelCleaning) {
  auto flat = device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  ASSERT_EQ(flat->saveMonitorInfoModeData(kStored), 0);
  tws_set_supported(world::kG5Plus.serial, world::kG5Plus.product, "PixelCleaning", 1);
  // The state 2 makes the monitor report that cleaning is running; 0 further down ends it.
  world::set(world::kG5Plus, "pixelCleaningState", {2});
  SubPollingTask watch;
  watch.createProfilesForNewMonitors();
  watch.createProfilesForNewMonitors();
  // Two passes, one line: the second pass finds the monitor in knownMonitors and leaves it alone.
  EXPECT_EQ(catcher->count("<Profile> TW2750F(G5F00001) Create profiles."), 1u);
  EXPECT_EQ(catcher->count("<Profile> TW2450G(G5000001) Create profiles."), 0u);  // nothing stored
  // Logged by both passes, because a skipped monitor is not entered in the known list. That is
  // also why the list below holds 3 of the 4 monitors.
  EXPECT_EQ(catcher->count("<Profile> TW2450P(G5P00001) Skip create profiles: Pixel Cleaning is running."), 2u);
  EXPECT_EQ(watch.knownMonitors.size(), 3u);
  world::set(world::kG5Plus, "pixelCleaningState", {0});
  watch.createProfilesForNewMonitors();
  EXPECT_EQ(watch.knownMonitors.size(), 4u);
  // Still the 2 lines from before: the third pass took the monitor in instead of skipping it.
  EXPECT_EQ(catcher->count("Skip create profiles"), 2u);
}

// A screen change makes the next pass handle every connected monitor again,
// known or not, and clears the flag; the pass after it is quiet again.
TEST_F(Watching, ScreenChangeMakesTheProfilesOfKnownMonitorsAgain) {
  auto flat = device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  ASSERT_EQ(flat->saveMonitorInfoModeData(kStored), 0);
  ScreenRegistry& screens = GetScreenRegistry();
  SubPollingTask watch;
  // The first pass handles the monitors and clears the flag if it was set; the second shows that
  // the quiet state has been reached before the screens change.
  watch.createProfilesForNewMonitors();
  watch.createProfilesForNewMonitors();
  std::string const line = "<Profile> TW2750F(G5F00001) Create profiles.";
  EXPECT_EQ(catcher->count(line), 1u);
  ASSERT_EQ(watch.knownMonitors.size(), 4u);

  screens.release();  // as a display reconfiguration does
  // Without the flag the next pass would skip the known monitors, and the count of 2 below would
  // say nothing about forcing.
  ASSERT_TRUE(screens.updated());
  watch.createProfilesForNewMonitors();
  EXPECT_EQ(catcher->count(line), 2u) << "a known monitor, handled again";
  EXPECT_FALSE(screens.updated());
  // The list is replaced, not appended to, so handling all 4 monitors again leaves 4 entries and
  // not 8.
  EXPECT_EQ(watch.knownMonitors.size(), 4u);
  watch.createProfilesForNewMonitors();
  EXPECT_EQ(catcher->count(line), 2u);
}

// The signal check of a single-port monitor against the InfoFrame of its
// port, under the current mode's curve kind (here PQ).
TEST_F(Watching, SignalCheckOfASinglePortMonitorAgainstItsInfoFrame) {
  world::Monitor const m = world::kG5PlusFlat;
  ASSERT_EQ(tws_set_supported(m.serial, m.product, "SignalInfoFrame", 1), 0);
  ASSERT_EQ(tws_set_supported(m.serial, m.product, "RangeExtension", 1), 0);
  // Port 3 must be the only port, since checkSignals judges single-port monitors only, and the
  // "infoFrame.3" key set in the loop has to name the same port.
  world::set(m, "inputPorts", {3});
  world::set(m, "targetSelectionInputPort", {3});
  world::set(m, "mode", {0});
  tw::MonitorInfo info;
  tw::ColorModeSettings settings;
  tw::ColorModeSettingsObject pq;
  // The name decides where the curve is looked up: "Standard" with a "Fixed" gamma yields the
  // fixed value, here PQ.
  pq.name.set("Standard");
  // Both the index and the place in the list are 0, like the mode set above, so checkSignals picks
  // this entry.
  pq.index.set(0);
  pq.parameterSetting.value.gamma.type = "Fixed";
  pq.parameterSetting.value.gamma.fixed = "PQ";
  settings.entries.push_back(pq);
  info.monitorConfiguration.value.colorModeSettings.set(settings);
  // Filling the nested value does not mark the outer element as present, so that is done by hand.
  info.monitorConfiguration.present = true;
  // ReadMonitorInfo asks the cache first, so this document is used without any text stored in the
  // monitor.
  device::MonitorInfoCache::instance().store(m.serial, m.product, info);

  // In results a 1 means that the part matches. The case {0, 1, 6, 3} gives "100": extension 0
  // accepts any range, 6 bits are refused for PQ, and EOTF 3 is not the 2 that PQ needs.
  struct Case {
    double extension, inputRange, depth, eotf;
    char const* results;  // range, colour depth, EOTF
  } const cases[] = {
      {1, 1, 10, 2, "011"},  // full range sent to a limited-range setting
      {1, 0, 10, 2, "111"},
      {2, 0, 10, 2, "011"},  // limited sent to full
      {2, 1, 8, 2, "101"},   // 8 bits cannot carry PQ
      {0, 1, 6, 3, "100"},   // no extension: any range; HLG under a PQ mode
      {1, 0, 12, 0, "110"},
  };
  SubPollingTask watch;
  for (auto const& c : cases) {
    SCOPED_TRACE(c.results);
    world::set(m, "rangeExtension", {c.extension});
    // The port comes first, then the input range, the colour depth and, as the last value, the
    // EOTF.
    world::set(m, "infoFrame.3", {3, c.inputRange, c.depth, 0, 0, c.eotf});
    // Emptied for each case, so that the single expected notification must come from this pass.
    calls->clear();
    watch.checkSignals();
    EXPECT_EQ(callCount(std::string("SignalMatching ") + m.serial + " " + m.product + " " + c.results), 1u)
        << ::testing::PrintToString(*calls);
  }
  // A second port: nothing is tested.
  world::set(m, "inputPorts", {3, 4});
  // The frame of the last case is still in place and would give "110" because of its EOTF 0.
  // Seeing "111" therefore proves that the second port kept the check from running.
  calls->clear();
  watch.checkSignals();
  EXPECT_EQ(callCount(std::string("SignalMatching ") + m.serial + " " + m.product + " 111"), 1u);
}

// Shows the verdicts for monitors that cannot be judged: no profile in use counts as a mismatch,
// while a signal that cannot be examined counts as matching.
TEST_F(Watching, ProfileAndSignalChecksNotifyEveryMonitor) {
  SubPollingTask watch;
  watch.checkProfiles();
  watch.checkSignals();
  for (auto m : kMonitors) {
    // No screen shows the monitors here, so no profile is in use.
    EXPECT_EQ(callCount(std::string("ProfileMatching ") + m.serial + " " + m.product + " 0"), 1u) << m.serial;
    EXPECT_EQ(callCount(std::string("SignalMatching ") + m.serial + " " + m.product + " 111"), 1u) << m.serial;
  }
}

// Each execute is one tick. An interval of 3 fires on the first tick and then on every third,
// which makes 3 runs in 7, while an interval of 0 fires on all 7.
TEST_F(Watching, ScheduleRunsEachCheckOnItsInterval) {
  DetailConfig& c = DetailConfig::instance();
  c.ColorModeCheckInterval.set(1);
  c.ProfileCheckInterval.set(3);
  c.SignalCheckInterval.set(0);
  SubPollingTask watch;
  for (int i = 0; i < 7; ++i) watch.execute();
  EXPECT_EQ(callCount("ProfileMatching G5F00001"), 3u);  // ticks 1, 4, 7
  EXPECT_EQ(callCount("SignalMatching G5F00001"), 7u);
}

TEST_F(Watching, SignalRulesOfTheColourMode) {
  // Fills both possible sources of the curve kind, so an entry with different values in them shows
  // which one was read.
  auto entry = [](char const* name, char const* fixed, char const* red) {
    tw::ColorModeSettingsObject e;
    e.name.set(name);
    e.parameterSetting.value.gamma.type = "Fixed";
    e.parameterSetting.value.gamma.fixed = fixed;
    e.targetSetting.value.gamma.red.type = red;
    return e;
  };
  auto const pq = entry("Standard", "PQ", "");
  auto const hlgTarget = entry("CAL1", "PQ", "HLG");
  // "SyncSignal" must take the fixed 2.2; reading the target instead would give PQ and turn the
  // depth and EOTF verdicts below around.
  auto const plain = entry("SyncSignal", "2.2", "PQ");
  EXPECT_EQ(task::ColorModeCurveKind(pq), "PQ");
  EXPECT_EQ(task::ColorModeCurveKind(hlgTarget), "HLG");
  EXPECT_EQ(task::ColorModeCurveKind(plain), "2.2");
  // The cases pair each verdict with its opposite: PQ fails at 8 bits and passes at 10, and a 2.2
  // mode takes EOTF 0 but not 2. An EOTF of -1 passes for both HDR modes.
  struct Case {
    tw::ColorModeSettingsObject const* entry;
    uint32_t depth;
    int32_t eotf;
    bool depthMatches, eotfMatches;
  } const cases[] = {
      {&pq, 8, 2, false, true},         {&pq, 10, 3, true, false},       {&hlgTarget, 6, 3, false, true},
      {&hlgTarget, 12, 2, true, false}, {&plain, 8, 0, true, true},      {&plain, 8, 2, true, false},
      {&pq, 10, -1, true, true},        {&hlgTarget, 10, -1, true, true},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(task::IsColorDepthMatched(*c.entry, c.depth), c.depthMatches) << c.entry->name.value << c.depth;
    EXPECT_EQ(task::IsEotfMatched(*c.entry, c.eotf), c.eotfMatches) << c.entry->name.value << c.eotf;
  }
}

TEST_F(Watching, MonitorInformationFallsBackToADefaultDocument) {
  EXPECT_THROW(task::ReadMonitorInfo(nullptr), Poco::NullPointerException);
  auto flat = device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  // Saving succeeds although the text is no document, so the fallback tested here is the one for a
  // failed parse, not for a failed read.
  ASSERT_EQ(flat->saveMonitorInfoModeData("not a document"), 0);
  EXPECT_FALSE(task::ReadMonitorInfo(flat.get()).monitorConfiguration.value.colorModeSettings.present);
}

}  // namespace
}  // namespace tw::netagent::testing

namespace tw::netagent::testing {
namespace {

// The shared world's monitor with a screen: a mode change makes the new
// mode's profile and applies it to the screen.
class WatchingProfiles : public ::testing::Test {
protected:
  static constexpr char S[] = "83240001";
  static constexpr char P[] = "TW3240H";
  void SetUp() override {
    // The environment is pointed into the temporary directory before anything else runs, so the
    // test neither reads nor writes the real home, display or system bus.
    env.set("DISPLAY", "");
    env.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
    env.set("HOME", dir.path());
    env.set("XDG_DATA_HOME", dir / "data");
    env.set("XDG_CONFIG_HOME", dir / "config");
    char error[256] = {};
    ASSERT_EQ(tws_load_file(TW_TEST_WORLD, error, sizeof error), 0) << error;
    tws_clear_screens();
    // Screens are searched again after the old ones were cleared, so that the list matches the
    // world just loaded and a profile has a screen to go to.
    MiFindScreens();
    tws_clear_faults();
    ASSERT_EQ(tws_set_supported(S, P, "SelfCalibration", 1), 0);
    // Four xy pairs, the last of them the D65 white point.
    double const primaries[] = {0.68, 0.31, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.3290};
    ASSERT_EQ(tws_set_setting(S, P, "systemChromaticity", TWS_MODE_MONITOR, primaries, 8), 0);
    // Reset comes first, since it would otherwise undo the profile directory set right after it.
    DetailConfig::instance().reset();
    DetailConfig::instance().ProfileDirectory.set(dir / "profiles");
    SetupLogger(dir / "agent.log", false, false);
    SetLogLevel("debug");
    observers.add(new RecordingObserver(calls));
  }
  // The observers go before the logger, and the logger is released while the directory with its
  // log file still exists; the members are destroyed only after TearDown.
  void TearDown() override {
    observers.clear();
    ReleaseLogger();
    DetailConfig::instance().reset();
  }
  // Standard mode 0 and calibration mode 2, each with a policy and data.
  static tw::MonitorInfo document() {
    tw::MonitorInfo info;
    tw::ColorModeSettings settings;
    tw::CalibrationModeResult results;
    // Only the first element spells out the tuple; it fixes the type for the braced one after it.
    for (auto const& [type, index, name] : {std::tuple{"Standard", 0u, "Standard"}, {"Calibration", 2u, "CAL1"}}) {
      tw::ColorModeSettingsObject e;
      e.type.set(type);
      e.index.set(index);
      e.name.set(name);
      e.availability.set(1);
      tw::ProfilePolicy policy;
      policy.profileVersion.set("2.2");
      policy.toneCurve.set("Gamma value");
      e.profilePolicy.set(policy);
      if (std::string(type) == "Calibration") e.targetSetting.set(tw::TargetSetting());
      else e.parameterSetting.set(tw::ParameterSetting());
      settings.entries.push_back(e);
      // One result for each mode, carrying the same type and index as the mode's entry, so that
      // profile data can be found for both.
      tw::CalibrationModeResultObject r;
      r.type.set(type);
      r.index.set(index);
      r.profileData.set(SrgbGammaProfileData());
      results.entries.push_back(r);
    }
    info.monitorConfiguration.value.colorModeSettings.set(settings);
    info.monitorConfiguration.present = true;
    info.calibrationModeResult.set(results);
    return info;
  }

  twtest::ScopedEnv env;
  twtest::TempDir dir;
  ObserverList observers;
  // Shared with the RecordingObserver, which appends to it; the tests read and clear the same
  // vector.
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

TEST_F(WatchingProfiles, ModeChangeMakesAndAppliesTheNewModesProfile) {
  device::MonitorInfoCache::instance().store(S, P, document());
  SubPollingTask watch;
  // Records mode 0 as the starting point. Without this pass the switch to mode 2 would be a first
  // sighting and would trigger nothing.
  watch.checkColorModes();
  double const cal1 = 2;
  ASSERT_EQ(tws_set_setting(S, P, "mode", TWS_MODE_MONITOR, &cal1, 1), 0);
  watch.checkColorModes();
  // The file is named after product, serial and the name of the mode, so CAL1 shows that the entry
  // with index 2 was used.
  std::string const path = dir / "profiles/TW3240H(83240001)_TW_CAL1.icc";
  EXPECT_TRUE(std::filesystem::exists(path)) << twtest::read_file(dir / "agent.log");
  // The 0 at the end is the result of applying the profile.
  EXPECT_EQ(std::count(calls->begin(), calls->end(), "ApplicationChangeProfile 83240001 TW3240H " + path + " 0"), 1)
      << ::testing::PrintToString(*calls);
  ASSERT_FALSE(calls->empty());
  // The mode change must come last, after the profile has been put in place.
  EXPECT_EQ(calls->back(), "MonitorColorModeChange 83240001 TW3240H 2");

  // The profile in use is now the mode's own.
  calls->clear();
  watch.checkProfiles();
  EXPECT_EQ(std::count(calls->begin(), calls->end(), "ProfileMatching 83240001 TW3240H 1"), 1)
      << ::testing::PrintToString(*calls);

  // A mode the document does not know: reported, no profile.
  calls->clear();
  // The document has entries for modes 0 and 2 only. Mode 3 ends in the quiet out_of_range path,
  // and the exact list shows that nothing but the mode change was posted.
  double const cal2 = 3;
  ASSERT_EQ(tws_set_setting(S, P, "mode", TWS_MODE_MONITOR, &cal2, 1), 0);
  watch.checkColorModes();
  EXPECT_EQ(*calls, std::vector<std::string>{"MonitorColorModeChange 83240001 TW3240H 3"});
}

}  // namespace
}  // namespace tw::netagent::testing
