// USB hot-plug over the test libusb (first on LD_LIBRARY_PATH, over the
// world's devices) and the screen-configuration filter fed through the
// bridge helper as the shell feeds it.
#include "hotplug_linux.h"

#include <dlfcn.h>

#include <thread>

#include "screens.h"
#include "worker.h"
#include "semolina_test.h"
#include "twtest/bridge_call.h"

using namespace semolina_test;
using brioche::DllLibusb;
using brioche::notification::DeviceNotificationManager;
using brioche::notification::NativeEventFilterLinux;
using namespace std::chrono_literals;

namespace {

// Three devices in all, which is where the counts in the tests below start: registration hands on
// 3 arrivals.
constexpr char kTwoMonitorsAndASensor[] = R"({"monitors":[
  {"product":"TW2740X","serial":"71203001"},{"product":"TW2450S","serial":"33000001"}],
  "sensors":[{"id":"probe","deviceID":20,"individualID":"00000000000012ab"}]})";

TEST(Libusb, CandidatesAreTheTwoNamesThenEveryLibraryFolder) {
  // The value mixes an empty entry with single and double trailing slashes. "/a/" gives
  // "/a/libusb-1.0.so.1" without a doubled slash, "/b//" is trimmed the same way, and the empty
  // entry adds no candidate.
  twtest::ScopedEnv path("LD_LIBRARY_PATH", "/a/::/b//");
  EXPECT_EQ(DllLibusb::Candidates(),
            (std::vector<std::string>{"libusb-1.0.so.1", "libusb-1.0.so.0", "/a/libusb-1.0.so.1", "/a/libusb-1.0.so.0",
                                      "/b/libusb-1.0.so.1", "/b/libusb-1.0.so.0"}));
}

// With no usable libusb, registering must start no thread, and unregistering afterwards must cope
// with there being none to end.
TEST(Libusb, WithoutAUsableLibraryNothingIsRegistered) {
  for (auto const& candidates : {std::vector<std::string>{"/nonexistent/libusb-1.0.so.1"},
                                 std::vector<std::string>{TW_LIBUSB_NODESCRIPTOR_DIR "/libusb-1.0.so.1"}}) {
    DeviceNotificationManager watcher(candidates);
    EXPECT_FALSE(watcher.isHotplugSupported()) << candidates[0];
    watcher.registerNotification();
    EXPECT_FALSE(watcher.eventThreadRunning());
    watcher.unregisterNotification();
  }
  // The first candidate does not exist, so this passes only if the search goes on after a failed
  // one.
  DeviceNotificationManager usable({"/nonexistent/libusb-1.0.so.1", TW_LIBUSB_DOUBLE_DIR "/libusb-1.0.so.1"});
  EXPECT_TRUE(usable.isHotplugSupported()) << "a later candidate";
}

// The worker is stopped after each test because a dispatched USB change waits in its queue before
// the update. One left over would otherwise run against the world of the next test.
class HotplugTest : public testing::Test {
 protected:
  void SetUp() override { loadWorld(kTwoMonitorsAndASensor); }
  void TearDown() override { brioche::notification::stopWorker(); }
};

// Follows one counter through the whole life of a watcher: 3 from enumeration, 4 after a sensor is
// added, still 4 after an unheard removal, then 7 when registering again enumerates the 3
// remaining devices.
TEST_F(HotplugTest, RegistrationEnumeratesTheAttachedDevicesOnOneThread) {
  DeviceNotificationManager watcher(DllLibusb::Candidates());
  ASSERT_TRUE(watcher.isHotplugSupported());
  watcher.registerNotification();
  EXPECT_EQ(watcher.dispatchedEvents(), 3u) << "two monitors and a sensor, before the call returns";
  ASSERT_TRUE(watcher.eventThreadRunning());
  auto const thread = watcher.eventThread();
  // Registering while registered must neither replace the thread nor enumerate again, so both the
  // thread id and the count stay as they were.
  watcher.registerNotification();
  EXPECT_EQ(watcher.eventThread(), thread) << "one thread however often it registers";
  EXPECT_EQ(watcher.dispatchedEvents(), 3u);

  char error[256] = {};
  ASSERT_EQ(tws_add_sensor(R"({"id":"second","deviceID":21,"individualID":"0000000000000021"})", error, sizeof error),
            0);
  EXPECT_TRUE(twtest::eventually([&] { return watcher.dispatchedEvents() == 4u; }, 2000)) << "within a poll";

  auto const start = std::chrono::steady_clock::now();
  watcher.unregisterNotification();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the event thread ends within a poll";
  EXPECT_FALSE(watcher.eventThreadRunning());
  // A second unregister in a row has no thread left to join and must simply return.
  watcher.unregisterNotification();
  // Removed while nobody listens. The pause gives a watcher that was still alive time to count it,
  // and the later enumeration finds 3 devices, not 4.
  tws_remove_sensor("second");
  std::this_thread::sleep_for(120ms);
  EXPECT_EQ(watcher.dispatchedEvents(), 4u) << "nothing heard after unregistering";

  watcher.registerNotification();
  EXPECT_TRUE(watcher.eventThreadRunning());
  EXPECT_EQ(watcher.dispatchedEvents(), 7u) << "a new context enumerates again";
}

// Two monitors at one second each, scaled by 0.1, make the 200 ms. Only this lower bound is
// checked, so a slow machine does not fail the test.
TEST_F(HotplugTest, EachMonitorOfTheMakerIsWaitedForAtRegistration) {
  twtest::ScopedEnv scale("TINTWISE_TIME_SCALE", "0.1");
  DeviceNotificationManager watcher(DllLibusb::Candidates());
  auto const start = std::chrono::steady_clock::now();
  watcher.registerNotification();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms) << "a second per monitor, scaled";
}

TEST_F(HotplugTest, TheLoadedLibraryTellsThePageAndTearDownEndsIt) {
  static twtest::BridgeLibrary lib(TW_TEST_LIB_DIR, "libsemolina_x64.so");  // never unloaded mid-run
  ASSERT_TRUE(lib.ok());
  auto supports = lib.call("DeviceNotification", "GET", "", R"({"supports":""})", "");
  ASSERT_TRUE(supports);
  EXPECT_EQ(supports->text.find("true") != std::string::npos, true) << supports->text;
  auto put = lib.call("DeviceNotification", "PUT", "", "", "");
  ASSERT_EQ(put->status, 200);
  EXPECT_NE(put->text.find(R"("supports":true)"), std::string::npos) << put->text;
  // Created after the PUT, whose answer has already taken up the devices attached at the start.
  // The first monitorChanged recorded is therefore the one for the monitor added next.
  EventRecorder events;
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2450S","serial":"33000077"})", error, sizeof error), 0) << error;
  ASSERT_TRUE(events.waitFor("monitorChanged"));
  EXPECT_NE(events.events("monitorChanged")[0].second.find("33000077"), std::string::npos);
  tws_remove_sensor("probe");
  ASSERT_TRUE(events.waitFor("sensorChanged"));
  EXPECT_EQ(events.events("sensorChanged")[0].second,
            R"({"added":[],"removed":[{"deviceID":20,"individualID":"00000000000012ab"}]})");

  reinterpret_cast<void (*)()>(dlsym(lib.handle(), "TearDown"))();
  // Clearing first makes the final count cover only what is raised after TearDown.
  events.clear();
  tws_remove_monitor("33000077", "TW2450S");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(events.count("monitorChanged"), 0u) << "no watcher after TearDown";
}

// --- Screen-configuration filter ----------------------------------------------

constexpr int32_t kBase = 89;

// The filter is one instance for the whole process, so its counter runs on from test to test. The
// tests compare with a value read beforehand, never with a fixed number.
class ScreenFilterTest : public testing::Test {
 protected:
  void SetUp() override {
    loadWorld(kOneMonitor);
    tws_set_x11_screen_event_base(kBase);
  }
  void TearDown() override {
    // Switched off again because the filter outlives the fixture and would otherwise stay enabled
    // for the next test.
    brioche::notification::UnregisterScreenChangeNotification();
    brioche::notification::stopWorker();
  }
  static void send(uint8_t responseType) {
    // Only the first byte, the response type, is set; the other 31 are zero.
    uint8_t event[32] = {responseType};
    BridgeHelperDispatchEvent(brioche::notification::kNativeXcbEvent, reinterpret_cast<char const*>(event));
  }
  static uint64_t accepted() { return NativeEventFilterLinux::Instance().acceptedEvents(); }
  // More than the debounce since anything earlier.
  static void quiet() { std::this_thread::sleep_for(60ms); }
};

// The base has to be learned from whatever event comes first, even while the filter is off. The
// second event does match the base, yet starts no update because the filter is disabled.
TEST_F(ScreenFilterTest, DisabledFilterStillLearnsTheEventBase) {
  brioche::notification::UnregisterScreenChangeNotification();
  uint64_t const before = accepted();
  quiet();
  send(2);  // a key press
  EXPECT_EQ(NativeEventFilterLinux::Instance().screenEventBase(), kBase);
  send(kBase);
  EXPECT_EQ(accepted(), before);
}

TEST_F(ScreenFilterTest, OneUpdatePerBurstAndOnePerSpacedEvent) {
  ASSERT_EQ(run<brioche::bridge::Screens>("GET").statusCode, 200);  // switches the notification on
  quiet();
  uint64_t const before = accepted();
  send(kBase);
  // Base and base + 1 both count as screen events and share one debounce, so these three sends
  // give a single update.
  send(kBase + 1);
  send(kBase);
  EXPECT_EQ(accepted(), before + 1) << "a burst";
  std::this_thread::sleep_for(100ms);
  send(kBase + 1);
  EXPECT_EQ(accepted(), before + 2) << "spaced beyond the debounce";
}

TEST_F(ScreenFilterTest, OtherEventsAreIgnored) {
  brioche::notification::RegisterScreenChangeNotification();
  quiet();
  uint64_t const before = accepted();
  // The neighbours of the accepted pair 89 and 90: 91 and 88. With the high bit set, 89 becomes
  // 217, which must not be masked back to 89.
  send(kBase + 2);
  send(kBase - 1);
  send(kBase | 0x80);  // sent by a client: another response type
  BridgeHelperDispatchEvent("screenChanged", "[]");
  // The byte 0x59 is 89, a matching response type, so only the event name, which lacks the final
  // "_t", keeps this one out.
  BridgeHelperDispatchEvent("_native_xcb_generic_event", "\x59");
  EXPECT_EQ(accepted(), before);
}

TEST_F(ScreenFilterTest, AnAcceptedEventUpdatesTheScreens) {
  EventRecorder events;
  brioche::notification::RegisterScreenChangeNotification();
  // Takes the present screens as the baseline and discards whatever that raises, so the
  // screenChanged awaited below can only come from the new width.
  brioche::screen::ScreenManager::Instance().updateAndDispatchEvent();
  events.clear();
  tws_set_screen_value("71203001", "TW2740X", 0, "width", 1920);
  quiet();
  send(kBase);
  ASSERT_TRUE(events.waitFor("screenChanged"));
  EXPECT_NE(events.events("screenChanged")[0].second.find("1920"), std::string::npos);
}

}  // namespace
