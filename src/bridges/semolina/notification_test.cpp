// The native event filter and the watcher: session, clock and display
// changes, their debouncing, and logind's signals on a private bus.
#include <cctype>

#include "twtest/dbus_test.h"
#include "notification.h"
#include "screens.h"
#include "semolina_test.h"
#include "session.h"
#include "worker.h"

using namespace semolina_test;
using namespace twtest::dbus;
using namespace std::chrono_literals;
using brioche::notification::NativeEventFilterWindows;

namespace {

// 0x02B1 is 689 in decimal, the number that the JSON message in
// HostMessagesArriveAsEventsOfTheirOwnType carries.
constexpr uint32_t kSession = 0x02B1, kTime = 0x001E, kDisplay = 0x007E;

// The filter is one instance for the whole process, so its debounce windows and its screen switch
// outlive a test. SetUp waits for earlier messages to age, and TearDown switches off what the test
// may have left on.
class FilterTest : public testing::Test {
 protected:
  void SetUp() override {
    loadWorld(kOneMonitor);
    filter();  // its windows start when it is made
    std::this_thread::sleep_for(120ms);  // past every debounce window of earlier messages
  }
  void TearDown() override {
    filter().setScreenNotificationEnabled(false);
    // Also covers a test that left early on a failed ASSERT, before its own StopWatcher call.
    brioche::notification::StopWatcher();
  }
  NativeEventFilterWindows& filter() { return NativeEventFilterWindows::Instance(); }
  EventRecorder events;
};

// The messages go out at about 0, 80 and 200 ms. The second falls within 100 ms of the first and
// is dropped. The third comes 120 ms after the dropped one and 200 ms after the accepted one, so
// it passes whichever of the two the window is counted from.
TEST_F(FilterTest, SessionMessagesWithin100msAreDropped) {
  filter().handleMessage(kSession, 7);
  std::this_thread::sleep_for(80ms);
  filter().handleMessage(kSession, 7);
  std::this_thread::sleep_for(120ms);
  filter().handleMessage(kSession, 8);
  auto const sessions = events.events("sessionChanged");
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].second, R"({"type":"locked"})");
  EXPECT_EQ(sessions[1].second, R"({"type":"unlocked"})");
  // Other values give no type, but still count for the window.
  std::this_thread::sleep_for(120ms);
  filter().handleMessage(kSession, 3);
  // Value 1 would raise an event by itself. It follows value 3 at once, so the count stays at the
  // two events from above.
  filter().handleMessage(kSession, 1);
  EXPECT_EQ(events.count("sessionChanged"), 2u);
}

TEST_F(FilterTest, TimeChangesMoreThan50msApartRaiseEach) {
  filter().handleMessage(kTime, 0);
  std::this_thread::sleep_for(60ms);
  filter().handleMessage(kTime, 0);
  // Sent right after the second message, so it is dropped: three messages give two events.
  filter().handleMessage(kTime, 0);
  auto const times = events.events("systemTimeChanged");
  ASSERT_EQ(times.size(), 2u);
  // YYYY-MM-DD hh:mm:ss
  std::string const shape = "dddd-dd-dd dd:dd:dd";
  std::string const& t = times[0].second;
  // Equal lengths are asserted first, because the loop below indexes both strings with the same i.
  ASSERT_EQ(t.size(), shape.size()) << t;
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(t[i])) != 0 : t[i] == shape[i]) << t;
}

TEST_F(FilterTest, HostMessagesArriveAsEventsOfTheirOwnType) {
  BridgeHelperDispatchEvent("_native_windows_generic_MSG", R"({"message":689,"wParam":2})");
  // Read as a message, this payload would give "activated". It arrives under another event name,
  // so no such event may appear.
  BridgeHelperDispatchEvent("sessionChanged", R"({"message":689,"wParam":1})");
  // (Another copy of the library opened by an earlier test may answer too.)
  size_t deactivated = 0, activated = 0;
  for (auto const& e : events.events("sessionChanged")) {
    deactivated += e.second == R"({"type":"deactivated"})";
    activated += e.second == R"({"type":"activated"})";
  }
  EXPECT_GE(deactivated, 1u);
  EXPECT_EQ(activated, 0u);  // events of other types are never read as messages
}

TEST_F(FilterTest, DisplayChangesUpdateScreensOnlyWhenSwitchedOnAndOncePerBurst) {
  // Off: ignored entirely.
  run<brioche::bridge::Screens>("DELETE");
  // The world has to differ before the message is sent. An update that finds the same screen list
  // raises nothing, so a count of zero would prove little without this change.
  tws_set_screen_value("71203001", "TW2740X", 0, "rotation", 90);
  filter().handleMessage(kDisplay, 0);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.count("screenChanged"), 0u);

  // The DELETE above released the screens, so this GET searches again, which stores the list with
  // rotation 90 and registers for changes.
  auto const first = run<brioche::bridge::Screens>("GET");  // switches it on
  ASSERT_TRUE(filter().screenNotificationEnabled());
  twtest::ScopedEnv scale("TINTWISE_TIME_SCALE", "1");
  // Longer than the 200 ms display window, so the next message starts a burst of its own.
  std::this_thread::sleep_for(210ms);
  tws_set_screen_value("71203001", "TW2740X", 0, "rotation", 180);
  auto const start = std::chrono::steady_clock::now();
  filter().handleMessage(kDisplay, 0);
  filter().handleMessage(kDisplay, 0);  // within 200 ms: no second update
  ASSERT_TRUE(events.waitFor("screenChanged", 1, 4000));
  // The update is delayed: the event may not come sooner than about 1.5 s after the first message,
  // which is why start is taken before it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1490ms);
  // Leaves time for a second event to show up, had the second message caused one.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(events.count("screenChanged"), 1u);
}

TEST_F(FilterTest, WatcherTurnsClockAndLayoutChangesIntoEvents) {
  brioche::notification::StartWatcher();
  ASSERT_TRUE(brioche::notification::WatcherRunning());
  brioche::notification::WatcherTestClockChanged();
  EXPECT_TRUE(events.waitFor("systemTimeChanged"));

  // Stores the one-monitor list and switches screen events on; without it the new monitor would
  // raise no event.
  run<brioche::bridge::Screens>("GET");
  std::this_thread::sleep_for(210ms);
  // A layout change of the world: a new monitor.
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2450S","serial":"33000001"})", error, sizeof error), 0) << error;
  ASSERT_TRUE(events.waitFor("screenChanged"));
  // The event carries the whole screen list, not just the new monitor: one from the loaded world
  // and one added.
  EXPECT_EQ(pocketjson::parse(events.events("screenChanged")[0].second, 0).size(), 2u);

  brioche::notification::StopWatcher();
  EXPECT_FALSE(brioche::notification::WatcherRunning());
  // Nothing runs after the watcher stopped.
  std::this_thread::sleep_for(120ms);
  // The 120 ms wait above is past the 50 ms clock window, so silence here comes from the stopped
  // watcher and not from debouncing. The count of 1 is the event from before the stop.
  brioche::notification::WatcherTestClockChanged();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.count("systemTimeChanged"), 1u);
}

TEST_F(FilterTest, LogindSignalsBecomeSessionEvents) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  FakeLogind logind(bus);
  ASSERT_TRUE(logind.service.ok());
  brioche::notification::StartWatcher();
  std::this_thread::sleep_for(300ms);  // the watcher subscribes
  logind.service.emit(kSessionPath, "org.freedesktop.login1.Session", "Lock", nullptr);
  ASSERT_TRUE(events.waitFor("sessionChanged", 1, 3000));
  EXPECT_EQ(events.events("sessionChanged")[0].second, R"({"type":"locked"})");
  // Past the 100 ms session window; otherwise the next signal would be dropped as a repeat of the
  // lock.
  std::this_thread::sleep_for(120ms);
  GVariantBuilder changed;
  g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&changed, "{sv}", "Active", g_variant_new_boolean(FALSE));
  // The "a{sv}" part takes over the builder's contents, so the builder needs no clearing. A null
  // pointer for "as" makes an empty list of invalidated properties.
  logind.service.emit(kSessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                      g_variant_new("(sa{sv}as)", "org.freedesktop.login1.Session", &changed, nullptr));
  ASSERT_TRUE(events.waitFor("sessionChanged", 2, 3000));
  EXPECT_EQ(events.events("sessionChanged")[1].second, R"({"type":"deactivated"})");
  brioche::notification::StopWatcher();
}

// PATH points at an empty folder, so running who fails. The filtered requests still succeed
// because they never need it, an unknown filter gives null, and the request without a filter
// fails.
TEST(SessionState, FiltersSelectTheKeys) {
  twtest::ScopedEnv user("USER", "tester");
  twtest::TempDir tools;  // no who: the state is left out where it is not asked for
  twtest::ScopedEnv path("PATH", tools.path().c_str());
  auto const current = run<brioche::bridge::SystemLoginState>("GET", "", R"({"filter":"currentUser"})").value;
  ASSERT_TRUE(current.isObject());
  EXPECT_EQ(current.size(), 1u);
  EXPECT_TRUE(current.hasKey("currentUser"));
  EXPECT_TRUE(run<brioche::bridge::SystemLoginState>("GET", "", R"({"filter":"nothing"})").value.isNull());
  EXPECT_EQ(run<brioche::bridge::SystemLoginState>("GET").statusCode, 500) << "the state needs who";
}

}  // namespace
