/*
 * Checks that power saving is switched off and restored, by reading the state back from a private
 * X server or from the calls that a fake session-bus service records. The X tests start from a
 * known timeout of 600 seconds, so 0 means switched off and 600 means restored. The held record is
 * process-wide, so each X test gives it back on teardown. The last two tests run without a
 * display, to reach the bus path and the failure answers.
 */
#include "power.h"

#include "dbus_test.h"
#include "semolina_test.h"
// Xlib's macros after the test framework's headers.
#include "x_test.h"

#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

using namespace semolina_test;
using brioche::bridge::PowerManagementSettings;
using brioche::bridge::SystemScreenSaver;

namespace {

int screenSaverTimeout(Display* d) {
  // Starts at -1 so that a value which was never filled in is not mistaken for 0, the "off"
  // setting.
  int timeout = -1, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
  return timeout;
}

class PowerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the tests can use the display
    // unchecked.
    if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
    XSetScreenSaver(x.display(), 600, 600, DefaultBlanking, DefaultExposures);
    // Waits until the server has handled the request, since the code under test may look at the
    // server over a connection of its own.
    XSync(x.display(), False);
  }
  // Runs before the member x is destroyed, so a record left by a failed test is restored while its
  // server still exists.
  void TearDown() override { brioche::power::RestoreHeldState(); }
  PrivateX x;
};

TEST_F(PowerTest, PostTurnsTheScreenSaverOffAndDeleteRestoresIt) {
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 0);
  // The two lowest bits are set while the settings are held and cleared again by DELETE; the top
  // bit stays.
  EXPECT_EQ(brioche::power::ExecutionState(), 0x80000003u);
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
  EXPECT_EQ(brioche::power::ExecutionState(), 0x80000000u);
  // An empty slot: nothing changes.
  EXPECT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
}

// Had the second POST saved again, it would have stored the timeout of 0, and DELETE would bring
// back 0 instead of 600.
TEST_F(PowerTest, SecondPostKeepsTheFirstSavedState) {
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
}

TEST_F(PowerTest, TearDownRestoresAHeldState) {
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  brioche::power::RestoreHeldState();
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
}

TEST_F(PowerTest, PlainFunctionsDisableAndRestore) {
  int dummy = 0;
  // DPMS can be missing on the server, so its checks run only where it is offered. The screen
  // saver checks run in either case.
  bool const dpms = DPMSQueryExtension(x.display(), &dummy, &dummy) && DPMSCapable(x.display());
  if (dpms) DPMSEnable(x.display());
  auto* saved = brioche::power::DisablePowerManagementSettings();
  EXPECT_EQ(screenSaverTimeout(x.display()), 0);
  CARD16 level = 0;
  BOOL enabled = True;
  if (dpms) {
    DPMSInfo(x.display(), &level, &enabled);
    EXPECT_FALSE(enabled);
  }
  EXPECT_NE(brioche::power::ResetSystemIdleTimer(), 0);
  brioche::power::RestorePowerManagementSettings(saved);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
  if (dpms) {
    DPMSInfo(x.display(), &level, &enabled);
    EXPECT_TRUE(enabled);
  }
  // Restoring null must be harmless, because RestoreHeldState passes null on when the slot is
  // empty.
  brioche::power::RestorePowerManagementSettings(nullptr);
}

TEST_F(PowerTest, ScreenSaverIsDetectedAndClosed) {
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":false})");
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(x.display(), &event, &error)) GTEST_SKIP() << "no screen-saver extension";
  // Starts the saver at once instead of waiting for the 600 second timeout.
  XForceScreenSaver(x.display(), ScreenSaverActive);
  XSync(x.display(), False);
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":true})");
  EXPECT_EQ(run<SystemScreenSaver>("DELETE").statusCode, 200);
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":false})");
}

// The handler's replies have to match these signatures: "(u)" for Inhibit, "(b)" for SetActive and
// nothing for the other two.
constexpr char kScreenSaverXml[] = R"xml(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="u" direction="out"/></method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
    <method name="SimulateActivity"/>
    <method name="SetActive"><arg type="b" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>)xml";

TEST(PowerOnTheSessionBus, PostInhibitsTheScreenSaverUntilDelete) {
  // Without an X display, the effects can only show up as calls on the bus.
  twtest::ScopedEnv noDisplay("DISPLAY", nullptr);
  PrivateBus bus;
  ASSERT_TRUE(bus.ready());
  twtest::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
  std::mutex mutex;
  std::vector<std::string> calls;
  FakeService saver(bus.address(), "org.freedesktop.ScreenSaver", kScreenSaverXml,
                    {{"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"}},
                    [&](std::string const&, std::string const& method, GVariant*) -> GVariant* {
                      // The list is written by the service's handler and read by the test through
                      // seen(), so both take the mutex.
                      std::lock_guard g(mutex);
                      calls.push_back(method);
                      if (method == "Inhibit") return g_variant_new("(u)", 42u);
                      if (method == "SetActive") return g_variant_new("(b)", FALSE);
                      return nullptr;
                    },
                    [](std::string const&, std::string const&) -> GVariant* { return nullptr; });
  ASSERT_TRUE(saver.ok());
  auto seen = [&] {
    std::lock_guard g(mutex);
    std::string out;
    for (auto const& c : calls) out += c + " ";
    return out;
  };
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  EXPECT_EQ(seen(), "Inhibit SimulateActivity ");
  ASSERT_EQ(run<PowerManagementSettings>("PUT").statusCode, 200);
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  // POST gives Inhibit and then SimulateActivity from the idle reset, PUT adds one more
  // SimulateActivity, and DELETE ends with UnInhibit. The order is part of the check.
  EXPECT_EQ(seen(), "Inhibit SimulateActivity SimulateActivity UnInhibit ");
}

// Closing the screen saver reports the missing display, while asking for its state answers false.
// POST, PUT and DELETE of the power settings answer 200 because they do not look at the results of
// their calls.
TEST(PowerWithoutDisplay, ScreenSaverDeleteFailsAndTheRestAnswers200) {
  twtest::ScopedEnv noDisplay("DISPLAY", nullptr);
  auto r = run<SystemScreenSaver>("DELETE");
  EXPECT_EQ(r.statusCode, 500);
  EXPECT_EQ(r.error.name, "InternalError");
  EXPECT_EQ(r.error.message, "Failed to open desktop.");
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":false})");
  EXPECT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  EXPECT_EQ(run<PowerManagementSettings>("PUT").statusCode, 200);
  EXPECT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  // PowerManagementSettings does not override Get, so the method is refused.
  EXPECT_EQ(run<PowerManagementSettings>("GET").statusCode, 405);
  EXPECT_EQ(brioche::power::ResetSystemIdleTimer(), 0);
}

}  // namespace
