// Sub-monitoring through world changes: profiles for new monitors, colour-
// mode changes, profile and signal matching, and the schedule of the checks.
#include "agent/agent_test_support.h"

#include "netagent/tasks.h"

namespace tw::netagent::testing {
namespace {

using task::SubPollingTask;

std::string const kStored =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorInfo Version=\"2\" MinorVersion=\"2\"><UUID>a1</UUID>"
    "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\"><ColorModeSettings Version=\"2\" MinorVersion=\"0\">"
    "</ColorModeSettings></MonitorConfiguration></MonitorInfo>\n";

class Watching : public AgentTest {};

TEST_F(Watching, ColourModeChangeIsReportedAfterTheFirstSighting) {
  SubPollingTask watch;
  watch.checkColorModes();
  EXPECT_EQ(callCount("MonitorColorModeChange"), 0u);
  world::set(world::kG5PlusFlat, "mode", {2});
  watch.checkColorModes();
  EXPECT_EQ(*calls, std::vector<std::string>{"MonitorColorModeChange G5F00001 TW2750F 2"});
  EXPECT_TRUE(catcher->has("<Monitor> TW2750F(G5F00001) did change color mode: 0 > 2.",
                           Poco::Message::PRIO_INFORMATION));
  watch.checkColorModes();
  EXPECT_EQ(calls->size(), 1u);
}

TEST_F(Watching, ProfilesOfNewMonitorsOnceAndAfterPixelCleaning) {
  auto flat = device::CreateMonitorControl(world::kG5PlusFlat.serial, world::kG5PlusFlat.product);
  ASSERT_EQ(flat->saveMonitorInfoModeData(kStored), 0);
  tws_set_supported(world::kG5Plus.serial, world::kG5Plus.product, "PixelCleaning", 1);
  world::set(world::kG5Plus, "pixelCleaningState", {2});
  SubPollingTask watch;
  watch.createProfilesForNewMonitors();
  watch.createProfilesForNewMonitors();
  EXPECT_EQ(catcher->count("<Profile> TW2750F(G5F00001) Create profiles."), 1u);
  EXPECT_EQ(catcher->count("<Profile> TW2450G(G5000001) Create profiles."), 0u);  // nothing stored
  EXPECT_EQ(catcher->count("<Profile> TW2450P(G5P00001) Skip create profiles: Pixel Cleaning is running."), 2u);
  EXPECT_EQ(watch.knownMonitors.size(), 3u);
  world::set(world::kG5Plus, "pixelCleaningState", {0});
  watch.createProfilesForNewMonitors();
  EXPECT_EQ(watch.knownMonitors.size(), 4u);
  EXPECT_EQ(catcher->count("Skip create profiles"), 2u);
}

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
  auto const plain = entry("SyncSignal", "2.2", "PQ");
  EXPECT_EQ(task::ColorModeCurveKind(pq), "PQ");
  EXPECT_EQ(task::ColorModeCurveKind(hlgTarget), "HLG");
  EXPECT_EQ(task::ColorModeCurveKind(plain), "2.2");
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
  ASSERT_EQ(flat->saveMonitorInfoModeData("not a document"), 0);
  EXPECT_FALSE(task::ReadMonitorInfo(flat.get()).monitorConfiguration.value.colorModeSettings.present);
}

}  // namespace
}  // namespace tw::netagent::testing
