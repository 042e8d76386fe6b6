#include "power.h"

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
  int timeout = -1, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(d, &timeout, &interval, &blanking, &exposures);
  return timeout;
}

class PowerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
    XSetScreenSaver(x.display(), 600, 600, DefaultBlanking, DefaultExposures);
    XSync(x.display(), False);
  }
  void TearDown() override { brioche::power::RestoreHeldState(); }
  PrivateX x;
};

TEST_F(PowerTest, PostTurnsTheScreenSaverOffAndDeleteRestoresIt) {
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 0);
  EXPECT_EQ(brioche::power::ExecutionState(), 0x80000003u);
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
  EXPECT_EQ(brioche::power::ExecutionState(), 0x80000000u);
  // An empty slot: nothing changes.
  EXPECT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(screenSaverTimeout(x.display()), 600);
}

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
  brioche::power::RestorePowerManagementSettings(nullptr);
}

TEST_F(PowerTest, ScreenSaverIsDetectedAndClosed) {
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":false})");
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(x.display(), &event, &error)) GTEST_SKIP() << "no screen-saver extension";
  XForceScreenSaver(x.display(), ScreenSaverActive);
  XSync(x.display(), False);
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":true})");
  EXPECT_EQ(run<SystemScreenSaver>("DELETE").statusCode, 200);
  EXPECT_EQ(text(run<SystemScreenSaver>("GET").value), R"({"isRunning":false})");
}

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
  EXPECT_EQ(run<PowerManagementSettings>("GET").statusCode, 405);
  EXPECT_EQ(brioche::power::ResetSystemIdleTimer(), 0);
}

}  // namespace
