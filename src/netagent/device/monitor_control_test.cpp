// The monitor-control spine: the factory, the monitor list, the failure
// report, the guards and the colour-mode operations.
#include "netagent/device/monitor_control.h"

#include "libmmc.h"
#include "libmmc_picture.h"
#include "netagent/device/generations.h"
#include "netagent/mm_error.h"
#include "test_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;

// Runs the monitor-control layer against a simulated monitor library. The tws_ calls add monitors,
// inject a failure into a named library call and count the calls made. Most tests create a control
// through CreateMonitorControl, call it, then compare the returned code, the simulated settings
// and the call counts. tws_clear_faults also sets the call counts back to zero, so counts checked
// after it cover only what follows.
class Spine : public WorldTest {};

// Each row gives the capabilities, an index count and a product, with the class name they must
// lead to. With SelfCalibration alone the index count decides: 1 gives SelfCalibrationG5, while 0
// and 2 give SelfCalibrationG5Plus. Without either self capability the product name decides, and a
// product that fits nothing yields a null pointer.
TEST_F(Spine, FactoryPicksTheClassFromCapabilities) {
  struct Case {
    std::vector<std::pair<char const*, int>> supports;
    int selfIndexCount;
    char const* product;
    char const* type;  // "" for none
  };
  std::vector<Case> const cases = {
      {{{"SelfCalibration", 1}, {"SelfCalibrationV5", 1}, {"Mode", 1}}, 1, "TW2450G", "SelfCalibrationSelfV5"},
      {{{"SelfCalibration", 1}, {"Mode", 1}}, 1, "TW2450G", "SelfCalibrationG5PlusFlat"},
      {{{"SelfCalibration", 1}}, 1, "TW2450G", "SelfCalibrationG5"},
      {{{"SelfCalibration", 1}}, 0, "TW2450G", "SelfCalibrationG5Plus"},
      {{{"SelfCalibration", 1}}, 2, "TW2450G", "SelfCalibrationG5Plus"},
      {{{"SelfCorrection", 1}, {"Mode", 1}}, 1, "TW2450G", "SelfCorrectionG5PlusFlat"},
      {{{"SelfCorrection", 1}}, 1, "TW2450G", "SelfCorrectionG5Plus"},
      {{}, 1, "TW19US1", "UnsupportSelf"},
      {{}, 1, "TW24FL1", "CSFlat"},
      {{}, 1, "TW32FL3", "CSFlatV2"},
      {{}, 1, "TW2450G", ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + c.type);
    std::string json = std::string(R"({"product": ")") + c.product + R"(", "serial": "F0000001", "supports": {)";
    for (size_t i = 0; i < c.supports.size(); ++i)
      json += (i ? ", \"" : "\"") + std::string(c.supports[i].first) + "\": " + std::to_string(c.supports[i].second);
    json += R"(}, "settings": {"selfIndexCount": )" + std::to_string(c.selfIndexCount) + "}}";
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(json.c_str(), error, sizeof error), 0) << error;
    MonitorControlPtr control = CreateMonitorControl("F0000001", c.product);
    if (*c.type == 0) {
      EXPECT_EQ(control, nullptr);
    } else {
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->getTypeName(), c.type);
      EXPECT_EQ(control->serial(), "F0000001");
      // The type counts as self calibration only when its name starts with "SelfCalibration", so
      // the SelfCorrection, CSFlat and UnsupportSelf rows expect false.
      EXPECT_EQ(control->isSelfCalibrationType(), std::string(c.type).find("SelfCalibration") == 0);
    }
    // Every row uses the same serial and several share the product, so the monitor must go before
    // the next row adds its own.
    tws_remove_monitor("F0000001", c.product);
  }
}

TEST_F(Spine, ListingSkipsAFailingIndex) {
  auto const all = GetConnectedMonitors(true);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], std::make_pair(std::string(kG5Plus.serial), std::string(kG5Plus.product)));
  // The failure hits one call only, the first. That drops the first of the four monitors, so
  // kG5Plus moves from position 1 to position 0.
  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000000u), 1);
  auto const some = GetConnectedMonitors(false);
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[0].second, kG5Plus.product);
  tws_inject("MmCtrlGetSerialProduct", int32_t(0x80000006u), 1);
  EXPECT_EQ(GetConnectedMonitors(false).size(), 4u);  // "unknown" counts as success
}

TEST_F(Spine, AFailedCheckLogsOnePlaceAndThrowsTheCode) {
  try {
    TW_MM_CHECK(kMmInvalidArgument);
    FAIL();
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.code(), kMmInvalidArgument);
    // The message prints the code as a signed number: 0x80000001 read as int32_t is -2147483647.
    EXPECT_EQ(e.message(), "Error: -2147483647.");
    EXPECT_STREQ(e.name(), "Monitor Exception");
    // Copying and rethrowing through the Poco::Exception base must keep the derived type, or
    // handlers for MmErrorException would miss a rethrown error.
    std::unique_ptr<Poco::Exception> copy(e.clone());
    EXPECT_THROW(copy->rethrow(), MmErrorException);
  }
  // The unknown code and positive values pass the check. The single log entry counted below shows
  // that they also log nothing.
  EXPECT_NO_THROW(TW_MM_CHECK(kMmUnknown));
  EXPECT_NO_THROW(TW_MM_CHECK(3));
  ReleaseLogger();
  EXPECT_EQ(logCount("[Debug]\tError at: "), 1u);
}

TEST_F(Spine, CriticalSectionRetriesUnlessExempt) {
  {
    // An "unknown" answer counts as entered, so the guard makes one attempt and still owes one
    // exit when its scope ends.
    tws_inject("MmCtrlEnterCriticalSection", int32_t(0x80000006u), 1);
    CriticalSectionGuard guard(kG5.serial, kG5.product);
    EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 1u);
  }
  EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 1u);

  tws_clear_faults();
  // A count of -1 keeps the failure in place for every attempt. The guard gives up after 60 tries
  // and throws from its constructor, so its destructor never runs and no exit is sent.
  tws_inject("MmCtrlEnterCriticalSection", int32_t(0x8000000Fu), -1);
  try {
    CriticalSectionGuard guard(kG5.serial, kG5.product);
    FAIL();
  } catch (MmErrorException const& e) {
    EXPECT_EQ(e.code(), int32_t(0x8000000Fu));
  }
  EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection"), 60u);
  EXPECT_EQ(tws_call_count("MmCtrlExitCriticalSection"), 0u);

  tws_clear_faults();
  { CriticalSectionGuard exempt("E0000001", "TW22EX1"); }
  // The exempt product makes neither the enter nor the exit call. The sum also proves that the 60
  // earlier attempts were cleared.
  EXPECT_EQ(tws_call_count("MmCtrlEnterCriticalSection") + tws_call_count("MmCtrlExitCriticalSection"), 0u);
  { TargetSelectionModeGuard none(kG5.serial, kG5.product, -1); }
  // A selection of -1 means no target, so this guard leaves the monitor's selection alone.
  EXPECT_EQ(tws_call_count("MmCtrlSetTargetSelectionMode"), 0u);
}

TEST_F(Spine, ColourModesByClaritoneValue) {
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  int32_t index = -1;
  EXPECT_EQ(c->getColorMode(index), 0);
  EXPECT_EQ(index, 1);  // value 10
  // Index 1 is already the current mode, so the call succeeds without writing to the monitor.
  EXPECT_EQ(c->setColorMode(1), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetClaritone"), 0u);
  EXPECT_EQ(c->setColorMode(3), 0);
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{29});
  for (auto const& [i, value] : std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {4, 30}, {5, -1}, {-1, -1}})
    EXPECT_EQ(c->claritoneCodeOfIndex(i), value) << i;
  EXPECT_EQ(c->claritoneIndexOfCode(28), 2);
  // A code that is not in the list gives 5, one past the last valid index 4. Callers can't take it
  // as a mode.
  EXPECT_EQ(c->claritoneIndexOfCode(31), 5);
  tws_inject("MmCtrlEnumClaritone", int32_t(0x80000006u), 1);
  EXPECT_EQ(c->claritoneIndexOfCode(28), 0);

  // Self correction: only the current calibration's mode may be chosen.
  tws_set_supported(kG5.serial, kG5.product, "SelfCorrection", 1);
  // The refusal has two codes: kMmFailed while the current calibration's value can't be read, and
  // kMmUnsupported once it is 29 (index 3) and index 2 is asked for.
  EXPECT_EQ(c->setColorMode(2), kMmFailed);  // no current calibration value
  set(kG5, "currentCalibrationClaritone", {29});
  EXPECT_EQ(c->setColorMode(2), kMmUnsupported);
  EXPECT_EQ(c->setColorMode(0), 0);
}

TEST_F(Spine, ModeNamesKeepTheOldNameOnFailure) {
  MonitorControlPtr c = CreateMonitorControl(kG5PlusFlat.serial, kG5PlusFlat.product);
  std::string name = "old";
  EXPECT_EQ(c->getColorModeName(name, 2), 0);
  EXPECT_EQ(name, "CAL1");
  // A reported name size of 0 is treated as a failure, and the caller's string keeps "CAL1" from
  // the call before.
  tws_inject("MmCtrlGetModeNameSize", 0, 1);
  EXPECT_EQ(c->getColorModeName(name, 1), kMmFailed);
  EXPECT_EQ(name, "CAL1");
}

// Of three stored 3x3 matrices the middle one is used, and each gain is the sum of one of its
// rows: 0.5 + 0.25 + 0.25 = 1, then 2, then 0. With diag(gains) x matrix, n[4] is 2 x 2 = 4. When
// only one matrix is stored, that one is used.
TEST_F(Spine, GainsFromTheMiddleMatrix) {
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  set(kG5, "colorMatrix", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.25, 0.25, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
      1);
  double r = 0, g = 0, b = 0, n[9] = {};
  EXPECT_EQ(c->readColorMatrixGains(&r, &g, &b, n), 0);
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_DOUBLE_EQ(g, 2.0);
  EXPECT_DOUBLE_EQ(b, 0.0);
  EXPECT_DOUBLE_EQ(n[0], 0.5);  // a zero gain: diag(gains) x matrix
  EXPECT_DOUBLE_EQ(n[4], 4.0);
  set(kG5, "colorMatrix", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1);
  EXPECT_EQ(c->readColorMatrixGains(&r, &g, &b, n), 0);
  EXPECT_DOUBLE_EQ(n[4], 1.0);
  tws_inject("MmCtrlGetColorMatrix", int32_t(0x80000006u), 1);
  EXPECT_EQ(c->readColorMatrixGains(&r, &g, &b, nullptr), kMmUnknown);
  EXPECT_DOUBLE_EQ(r, 0.0);
  r = 7;
  tws_inject("MmCtrlGetColorMatrixCount", kMmUnsupported, 1);
  // Null output pointers are accepted, and a failing count call returns before any output is
  // written, so r keeps 7.
  EXPECT_EQ(c->readColorMatrixGains(&r, nullptr, nullptr, nullptr), kMmUnsupported);
  EXPECT_DOUBLE_EQ(r, 7.0);
}

TEST_F(Spine, KeyLockTimersCountPerMonitor) {
  tws_set_supported(kG5.serial, kG5.product, "RemotePinLockWithTimer", 1);
  set(kG5, "remotePinLockTimer", {0});
  set(kG5Plus, "keyLockTimeout", {0});
  MonitorControlPtr a = CreateMonitorControl(kG5.serial, kG5.product);
  MonitorControlPtr b = CreateMonitorControl(kG5Plus.serial, kG5Plus.product);
  {
    // Two guards on the first monitor and one on the second show that the guards are counted per
    // monitor. The first keeps 180 until its outer guard ends, and then both of its timers return
    // to 0.
    KeyLockTimerGuard outer(*a);
    {
      KeyLockTimerGuard inner(*a);
      KeyLockTimerGuard other(*b);
      EXPECT_EQ(setting(kG5, "keyLockTimeout"), std::vector<double>{180});
      EXPECT_EQ(setting(kG5, "remotePinLockTimer"), std::vector<double>{180});
      EXPECT_EQ(setting(kG5Plus, "keyLockTimeout"), std::vector<double>{180});
    }
    EXPECT_EQ(setting(kG5, "keyLockTimeout"), std::vector<double>{180});
    EXPECT_EQ(setting(kG5Plus, "keyLockTimeout"), std::vector<double>{0});  // its own last guard ended
  }
  EXPECT_EQ(setting(kG5, "keyLockTimeout"), std::vector<double>{0});
  EXPECT_EQ(setting(kG5, "remotePinLockTimer"), std::vector<double>{0});
}

TEST_F(Spine, FlatClassesNeverAskTheMonitor) {
  char error[256] = {};
  ASSERT_EQ(tws_add_monitor(R"({"product": "TW24FL2", "serial": "F0000002"})", error, sizeof error), 0) << error;
  MonitorControlPtr c = CreateMonitorControl("F0000002", "TW24FL2");
  bool running = true;
  // Cleared after the factory has run, so that the empty call sequence at the end covers only the
  // operations below.
  tws_clear_faults();
  EXPECT_EQ(c->getSelfCalibrationState(running), 0);
  EXPECT_FALSE(running);
  EXPECT_EQ(c->setSelfCalibrationClock(), 0);
  EXPECT_EQ(c->lockSelfCalibration(), 0);
  EXPECT_EQ(c->unlockSelfCalibration(), 0);
  int32_t warning = 5;
  EXPECT_EQ(c->preProcess({}, warning), kMmUnsupported);
  EXPECT_EQ(sequence(), "[]");
}

TEST_F(Spine, ClockLockAndState) {
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  EXPECT_EQ(c->setSelfCalibrationClock(), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationClockTime"), 1u);
  EXPECT_EQ(c->lockSelfCalibration(), 0);
  // Locking is seen in the simulated monitor as mutex owner 2.
  EXPECT_EQ(setting(kG5, "selfQCMutexOwner"), std::vector<double>{2});
  EXPECT_EQ(c->unlockSelfCalibration(), 0);
  bool running = true;
  set(kG5, "selfCalibrationState", {3});
  EXPECT_EQ(c->getSelfCalibrationState(running), 0);
  EXPECT_TRUE(running);
  // A failed state read hands back the library's code and must not report a running calibration.
  tws_inject("MmCtrlGetSelfCalibrationState", kMmFailed, 1);
  running = false;
  EXPECT_EQ(c->getSelfCalibrationState(running), kMmFailed);
  EXPECT_FALSE(running);
}

}  // namespace
}  // namespace tw::netagent::device
