// Status, target checks, pre-process and cancel on one world monitor of each
// self-calibrating generation; what the stand-in keeps afterwards.
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "netagent/device/generations.h"
#include "netagent/mm_error.h"
#include "test_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;
using Target = MmCtrlSelfCalibrationTargetV3;
using Result = MmCtrlSelfCalibrationResultV4;
using Time = MmSelfCalibrationResultTime;

// Asks for the record with a capacity of 0, so the one-byte buffer is just a valid pointer and
// existence is judged from the returned count. A failed call and a count of 0 both read as absent.
bool hasRecord(Monitor m, std::string const& name) {
  uint8_t byte = 0;
  uint32_t count = 0;
  return tws_get_record(m.serial, m.product, name.c_str(), &byte, 0, &count) == 0 && count > 0;
}

// Compares down to the minute. The record name goes into each message because several slots are
// checked through this one helper.
void expectTime(Monitor m, std::string const& name, Time expected) {
  Time const t = readRecord<Time>(m, name);
  EXPECT_EQ(t.year, expected.year) << name;
  EXPECT_EQ(t.month, expected.month) << name;
  EXPECT_EQ(t.day, expected.day) << name;
  EXPECT_EQ(t.hour, expected.hour) << name;
  EXPECT_EQ(t.minute, expected.minute) << name;
}

// Filled by position, so it depends on the year, month, day, hour, minute order of the struct: 5
// April 2026, 06:07.
constexpr Time kForced{2026, 4, 5, 6, 7};
constexpr double kAll = 4294967295.0;  // -1 as the stand-in keeps it

// Replaces the whole record, leaving everything but error at zero. The slot must be spelled as the
// generation spells it: index and sub-index ("28.0") on G5 and G5Plus, a single index ("3") on the
// flat and V5 ones.
void putResult(Monitor m, std::string const& slot, uint16_t error) {
  Result r{};
  r.error = error;
  tws_set_record(m.serial, m.product, ("selfCalibrationResult@" + slot).c_str(), reinterpret_cast<uint8_t*>(&r),
                 sizeof r);
}

// Overwrites the complete target, so a luminance, gamma or enable written by an earlier
// pre-process is zero afterwards. Use it where the id alone matters.
void putTargetId(Monitor m, std::string const& slot, uint16_t id) {
  Target t{};
  t.id = id;
  tws_set_record(m.serial, m.product, ("selfCalibrationTarget@" + slot).c_str(), reinterpret_cast<uint8_t*>(&t),
                 sizeof t);
}

class SelfCalibration : public WorldTest {
protected:
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. A
  // null pointer is therefore reported here but still handed to the caller.
  MonitorControlPtr control(Monitor m) {
    MonitorControlPtr c = CreateMonitorControl(m.serial, m.product);
    EXPECT_NE(c, nullptr);
    return c;
  }
  // Runs after every test, so a path that leaves a V5 object alive fails here even when the test
  // body does not look for it. SelfV5FailureReleasesItsObjects relies on this check for its main
  // point.
  void TearDown() override {
    EXPECT_EQ(tws_mmc_live_selfcal_objects(), 0u);
    WorldTest::TearDown();
  }
};

// The stages share one monitor and build on each other's records: pre-process, status, cancel, a
// second cancel, then a pre-process over a tagged target. Moving a stage changes what the later
// ones find.
TEST_F(SelfCalibration, G5PreProcessStatusAndCancel) {
  MonitorControlPtr c = control(kG5);
  ASSERT_EQ(c->getTypeName(), "SelfCalibrationG5");
  // Starts at -1 so that the 0 expected below shows preProcess wrote it.
  int32_t warning = -1;
  // Modes 2 and 3 land in slots 28.0 and 29.0, the mode number plus 26. Mode 3 passes 0 as third
  // argument: it still gets a target and a pending result, but no result time and no enable flag.
  auto const record = command({entry("Calibration", 2, 1, true), entry("Calibration", 3, 0, true),
                               entry("calibration", 4, 1, true), entry("Standard", 0, 1, true)},
                              kG5);
  ASSERT_EQ(c->preProcess(record, warning), 0);
  EXPECT_EQ(warning, 0);

  Target const enabled = readRecord<Target>(kG5, "selfCalibrationTarget@28.0");
  EXPECT_EQ(enabled.id, kIdPreProcess);
  // The target's own enable stays 0 on this generation; mode 2 is switched on through element 0 of
  // selfQCEnable, checked below.
  EXPECT_EQ(enabled.enable, 0);
  EXPECT_DOUBLE_EQ(enabled.luminance, 102);
  EXPECT_EQ(enabled.gamma, 9u);
  EXPECT_EQ(readRecord<Target>(kG5, "selfCalibrationTarget@29.0").id, kIdPreProcess);
  EXPECT_FALSE(hasRecord(kG5, "selfCalibrationTarget@30.0"));  // lower-case type: skipped
  // 0xFFFF is what the status call below reports as not executed, so an old result cannot pass for
  // one of the new run.
  EXPECT_EQ(readRecord<Result>(kG5, "selfCalibrationResult@28.0").error, 0xFFFF);
  EXPECT_EQ(readRecord<Result>(kG5, "selfCalibrationResult@29.0").error, 0xFFFF);
  EXPECT_EQ(readRecord<Result>(kG5, "selfCalibrationResult@-1.0").error, 0xFFFF);
  expectTime(kG5, "selfCalibrationResultTime@28.0", kForced);
  expectTime(kG5, "selfCalibrationResultTime@-1.0", kForced);
  EXPECT_FALSE(hasRecord(kG5, "selfCalibrationResultTime@29.0"));
  std::vector<double> flags(16, 0);
  // Element 0 belongs to value 28, so element 1, value 29, stays 0. Element 15 does not come from
  // an entry: it is set for an empty command too, as the mode-zero test shows.
  flags[0] = flags[15] = 1;
  EXPECT_EQ(setting(kG5, "selfQCEnable"), flags);
  EXPECT_EQ(setting(kG5, "calibrationAlertTime"), std::vector<double>{0});
  EXPECT_EQ(tws_call_count("MmCtrlReset"), 1u);  // the mode's matrix carries no gains
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{10});  // colour mode restored
  // The selection is left on index -1, sub-index 0, the same pair that names the "-1.0" records.
  EXPECT_EQ(setting(kG5, "selfIndex"), (std::vector<double>{kAll, 0}));
  auto const schedule = readRecord<MmSelfCalibrationSchedule>(kG5, "selfCalibrationScheduleV1");
  // Reading raw bytes pins the layout of the schedule as well as its values: a field that moves to
  // another offset fails here.
  uint8_t const* b = reinterpret_cast<uint8_t const*>(&schedule);
  EXPECT_EQ(b[0], 1);  // PowerSave
  EXPECT_EQ(b[4], 1);  // weekly
  EXPECT_EQ(b[6], 3);
  EXPECT_EQ(b[7], 4);
  EXPECT_EQ(b[8], 5);
  EXPECT_EQ(b[9], 6);

  int32_t status = -1, selfError = -1, agentError = -1;
  EXPECT_EQ(c->getSelfCalibrationStatus(status, selfError, agentError), 0);
  EXPECT_EQ(status, kStatusNotExecuted);
  // 0 means done and other codes are passed on as the error. 0x8001 must arrive as 32769;
  // sign-extending the 16-bit value would give -32767.
  for (auto const& [code, expected, error] : std::vector<std::tuple<uint16_t, int32_t, int32_t>>{
           {0, kStatusExecuted, 0}, {5, kStatusError, 5}, {0x8001, kStatusError, 32769}}) {
    putResult(kG5, "-1.0", code);
    EXPECT_EQ(c->getSelfCalibrationStatus(status, selfError, agentError), 0);
    EXPECT_EQ(status, expected) << code;
    EXPECT_EQ(selfError, error) << code;
  }
  EXPECT_EQ(c->getSelfCalibrationStatusV5(status, selfError, agentError), kMmUnsupported);

  // The loop left 0x8001 in this slot. Putting the pending value back means the 0 read after the
  // cancel was written by the cancel.
  putResult(kG5, "-1.0", 0xFFFF);
  ASSERT_EQ(c->cancel(record, warning), 0);
  EXPECT_EQ(warning, 0);
  // 30.0 is included although the pre-process skipped it: the cancel tags that target as well.
  for (char const* slot : {"28.0", "29.0", "30.0"})
    EXPECT_EQ(readRecord<Target>(kG5, std::string("selfCalibrationTarget@") + slot).id, kIdCancel) << slot;
  EXPECT_EQ(readRecord<Result>(kG5, "selfCalibrationResult@-1.0").error, 0);
  EXPECT_EQ(setting(kG5, "selfQCEnable"), std::vector<double>(16, 0));
  auto const cancelled = readRecord<MmSelfCalibrationSchedule>(kG5, "selfCalibrationScheduleV1");
  EXPECT_EQ(reinterpret_cast<uint8_t const*>(&cancelled)[0], 0);
  EXPECT_EQ(reinterpret_cast<uint8_t const*>(&cancelled)[4], 1);  // the rest as read

  // Also restarts the call counts; otherwise the target writes of the pre-process and the first
  // cancel would show up in the zero check below.
  tws_clear_faults();
  EXPECT_EQ(c->cancel(record, warning), 0);
  EXPECT_EQ(warning, kWarningNothingToCancel);
  EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationTargetV3"), 0u);

  // A target already tagged by a pre-process and a finished run: 70001, and on.
  putTargetId(kG5, "29.0", kIdPreProcess);
  EXPECT_EQ(c->preProcess(record, warning), 0);
  EXPECT_EQ(warning, kWarningTargetInUse);
}

TEST_F(SelfCalibration, G5FailureMidWayLogsAndRestoresTheMode) {
  MonitorControlPtr c = control(kG5);
  // The schedule is written after the targets, so this fails with slot 28.0 already tagged.
  // 0x8000000A is -2147483638 as a signed 32-bit value, the number expected in the log line.
  tws_inject("MmCtrlSetSelfCalibrationSchedule", int32_t(0x8000000Au), 1);
  int32_t warning = 0;
  EXPECT_EQ(c->preProcess(command({entry("Calibration", 2, 1, true)}, kG5), warning), int32_t(0x8000000Au));
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{10});
  EXPECT_EQ(readRecord<Target>(kG5, "selfCalibrationTarget@28.0").id, kIdPreProcess);  // not undone
  ReleaseLogger();
  EXPECT_EQ(logCount("[Error]\tTW2450G(G5000001) Failed to execute pre process -2147483638.\n"), 1u) << log();
  EXPECT_EQ(logCount("[Debug]\tError at: "), 1u);
}

// An unreadable colour mode does not stop the pre-process. With no mode to go back to, it ends on
// index 0, stored as 5, instead of the 10 the other G5 tests see restored.
TEST_F(SelfCalibration, G5ModeUnreadableAtTheStartEndsOnModeZero) {
  MonitorControlPtr c = control(kG5);
  tws_inject("MmCtrlGetClaritone", kMmFailed, 1);
  int32_t warning = 0;
  EXPECT_EQ(c->preProcess(command({}, kG5), warning), 0);
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{5});  // colour-mode index 0
  EXPECT_EQ(readRecord<Result>(kG5, "selfCalibrationResult@-1.0").error, 0xFFFF);
  // The command is empty, yet the -1.0 result and flag 15 are still written.
  std::vector<double> flags(16, 0);
  flags[15] = 1;
  EXPECT_EQ(setting(kG5, "selfQCEnable"), flags);
}

// Brackets the tolerance for a gain: 1.000002 is off by 2e-6 and counts as one, 1.0000005 is off
// by 5e-7 and does not. The call count runs across both pre-processes, so the final 1 belongs to
// the second.
TEST_F(SelfCalibration, G5NoResetWhenTheMatrixCarriesGains) {
  MonitorControlPtr c = control(kG5);
  set(kG5, "colorMatrix", {1.000002, 0, 0, 0, 1, 0, 0, 0, 1}, 1);
  int32_t warning = 0;
  EXPECT_EQ(c->preProcess(command({entry("Calibration", 2, 1, true)}, kG5), warning), 0);
  EXPECT_EQ(tws_call_count("MmCtrlReset"), 0u);
  set(kG5, "colorMatrix", {1.0000005, 0, 0, 0, 1, 0, 0, 0, 1}, 1);
  EXPECT_EQ(c->preProcess(command({entry("Calibration", 2, 1, true)}, kG5), warning), 0);
  EXPECT_EQ(tws_call_count("MmCtrlReset"), 1u);
}

TEST_F(SelfCalibration, G5PlusWritesEverySubIndex) {
  MonitorControlPtr c = control(kG5Plus);
  ASSERT_EQ(c->getTypeName(), "SelfCalibrationG5Plus");
  // Reporting this feature is what keeps the pre-process from resetting or switching the colour
  // mode, checked by the zero call count below.
  tws_set_supported(kG5Plus.serial, kG5Plus.product, "MediaEmu", 1);
  int32_t warning = 0;
  // The second entry has no target, as its last argument is false. Its slots are tagged all the
  // same, but stay disabled.
  auto const record = command({entry("Calibration", 2, 1, true), entry("Calibration", 3, 1, false)}, kG5Plus);
  ASSERT_EQ(c->preProcess(record, warning), 0);
  Target const server = readRecord<Target>(kG5Plus, "selfCalibrationTarget@28.1");
  EXPECT_EQ(server.enable, 1);
  EXPECT_EQ(server.id, kIdPreProcess);
  EXPECT_DOUBLE_EQ(server.luminance, 102);
  // Of the sub-indexes checked for value 28, 1 alone is enabled. The others carry the id, so a
  // later check finds them in use too.
  for (char const* slot : {"28.0", "28.2", "28.4", "29.1"}) {
    Target const t = readRecord<Target>(kG5Plus, std::string("selfCalibrationTarget@") + slot);
    EXPECT_EQ(t.enable, 0) << slot;
    EXPECT_EQ(t.id, kIdPreProcess) << slot;
  }
  EXPECT_FALSE(hasRecord(kG5Plus, "selfCalibrationResult@28.1"));  // no per-mode result
  EXPECT_EQ(readRecord<Result>(kG5Plus, "selfCalibrationResult@-1.0").error, 0xFFFF);
  expectTime(kG5Plus, "selfCalibrationResultTime@28.1", kForced);
  EXPECT_EQ(tws_call_count("MmCtrlReset") + tws_call_count("MmCtrlSetClaritone"), 0u);  // media emulation
  std::vector<double> flags(16, 0);
  flags[0] = flags[15] = 1;  // value 29 without a target is not enabled
  EXPECT_EQ(setting(kG5Plus, "selfQCEnable"), flags);

  ASSERT_EQ(c->cancel(record, warning), 0);
  EXPECT_EQ(warning, 0);
  // Covers 3 values by 5 sub-indexes, 15 targets, including those of value 30, which the command
  // does not mention.
  for (int value = 28; value <= 30; ++value)
    for (int j = 0; j < 5; ++j) {
      Target const t =
          readRecord<Target>(kG5Plus, "selfCalibrationTarget@" + std::to_string(value) + "." + std::to_string(j));
      EXPECT_EQ(t.id, kIdCancel);
      EXPECT_EQ(t.enable, 0);
    }
  tws_clear_faults();
  ASSERT_EQ(c->cancel(record, warning), 0);  // again: targets left alone, the rest written again
  EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationTargetV3"), 0u);
  EXPECT_EQ(tws_call_count("MmCtrlSetSelfCalibrationResultV4"), 1u);
}

TEST_F(SelfCalibration, G5PlusFlatPairsAndTagsTargetsBeyondTheModes) {
  MonitorControlPtr c = control(kG5PlusFlat);
  ASSERT_EQ(c->getTypeName(), "SelfCalibrationG5PlusFlat");
  // Three modes against five targets: 3 and 4 have no mode behind them, so they get the tag but no
  // result record.
  tws_inject("MmCtrlGetModeCount", 3, 1);
  int32_t warning = 0;
  auto const record = command({entry("Calibration", 0, 1, true), entry("Calibration", 1, 0, true),
                               entry("Standard", 2, 1, false)},
                              kG5PlusFlat);
  ASSERT_EQ(c->preProcess(record, warning), 0);
  // Every pairing is -1 during the run; the cancel puts back the identity, each target paired with
  // its own index.
  EXPECT_EQ(setting(kG5PlusFlat, "selfTargetPairing"), std::vector<double>(5, kAll));
  struct Expect {
    char const* slot;
    int32_t enable;
    double luminance;
  };
  // Target 0 is on with luminance 100. Target 1 has a third argument of 0, so it keeps its 101 but
  // is disabled. Target 2 has no target in its entry, hence 0.
  for (Expect const& e : std::vector<Expect>{{"0", 1, 100}, {"1", 0, 101}, {"2", 0, 0}, {"3", 0, 0}, {"4", 0, 0}}) {
    Target const t = readRecord<Target>(kG5PlusFlat, std::string("selfCalibrationTarget@") + e.slot);
    EXPECT_EQ(t.enable, e.enable) << e.slot;
    EXPECT_EQ(t.id, kIdPreProcess) << e.slot;
    EXPECT_DOUBLE_EQ(t.luminance, e.luminance) << e.slot;
  }
  EXPECT_FALSE(hasRecord(kG5PlusFlat, "selfCalibrationResult@3"));
  EXPECT_EQ(readRecord<Result>(kG5PlusFlat, "selfCalibrationResult@1").error, 0xFFFF);
  EXPECT_EQ(readRecord<Result>(kG5PlusFlat, "selfCalibrationResult@-1").error, 0xFFFF);
  expectTime(kG5PlusFlat, "selfCalibrationResultTime@0", kForced);
  expectTime(kG5PlusFlat, "selfCalibrationResultTime@-1", kForced);
  EXPECT_FALSE(hasRecord(kG5PlusFlat, "selfCalibrationResultTime@1"));
  std::vector<double> flags(16, 0);
  // Unlike on G5 and G5Plus, the enabled mode sets no flag here; its state sits in the target's
  // own enable.
  flags[15] = 1;
  EXPECT_EQ(setting(kG5PlusFlat, "selfQCEnable"), flags);
  EXPECT_EQ(setting(kG5PlusFlat, "selfTargetIndex"), std::vector<double>{kAll});
  auto const schedule = readRecord<MmCtrlSelfCalibrationScheduleV2>(kG5PlusFlat, "selfCalibrationSchedule");
  EXPECT_EQ(schedule.timing, 1u);
  EXPECT_EQ(schedule.type, 1u);
  EXPECT_EQ(schedule.week, 3);
  EXPECT_EQ(schedule.dayOfWeek, 4);

  int32_t status = 0, selfError = 0, agentError = 0;
  EXPECT_EQ(c->getSelfCalibrationStatus(status, selfError, agentError), 0);
  EXPECT_EQ(status, kStatusNotExecuted);

  ASSERT_EQ(c->cancel(record, warning), 0);
  EXPECT_EQ(setting(kG5PlusFlat, "selfTargetPairing"), (std::vector<double>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 5; ++i) {
    Target const t = readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@" + std::to_string(i));
    EXPECT_EQ(t.id, kIdCancel);
    EXPECT_EQ(t.enable, 0);
  }
  EXPECT_EQ(readRecord<Result>(kG5PlusFlat, "selfCalibrationResult@-1").error, 0);
  EXPECT_EQ(setting(kG5PlusFlat, "selfQCEnable"), std::vector<double>(16, 0));
  EXPECT_EQ(readRecord<MmCtrlSelfCalibrationScheduleV2>(kG5PlusFlat, "selfCalibrationSchedule").timing, 0u);
}

TEST_F(SelfCalibration, SelfV5PreProcessStatusAndCancel) {
  MonitorControlPtr c = control(kSelfV5);
  ASSERT_EQ(c->getTypeName(), "SelfCalibrationSelfV5");
  int32_t warning = 0;
  // Mode 12 is beyond the ten targets, 0 to 9. It is logged and passed over, and preProcess still
  // returns 0.
  auto const record = command({entry("Calibration", 0, 1, true), entry("Calibration", 3, 1, true),
                               entry("Standard", 12, 1, true), entry("Standard", 5, 1, false)},
                              kSelfV5);
  ASSERT_EQ(c->preProcess(record, warning), 0);
  // 0x8009 is bits 0, 3 and 15: the two calibration modes plus the bit that matches flag 15
  // elsewhere. Mode 5 is tagged but has no target, so bit 5 stays clear.
  EXPECT_EQ(setting(kSelfV5, "selfTargetEnable"), std::vector<double>{0x8009});
  EXPECT_EQ(setting(kSelfV5, "selfTargetPairing"), std::vector<double>(10, kAll));
  for (char const* slot : {"0", "3", "5"}) {
    EXPECT_EQ(readRecord<Target>(kSelfV5, std::string("selfCalibrationTarget@") + slot).id, kIdPreProcess) << slot;
    EXPECT_EQ(readRecord<Result>(kSelfV5, std::string("selfCalibrationResult@") + slot).error, 0xFFFF) << slot;
  }
  EXPECT_DOUBLE_EQ(readRecord<Target>(kSelfV5, "selfCalibrationTarget@3").luminance, 103);
  expectTime(kSelfV5, "selfCalibrationResultTime@-1", kForced);
  EXPECT_FALSE(hasRecord(kSelfV5, "selfCalibrationResultTime@5"));
  ReleaseLogger();
  EXPECT_EQ(logCount("[Warning]\tTW2750V(V5000001) Color mode 12 lies outside"), 1u) << log();

  int32_t status = 0, selfError = 0, agentError = 0;
  EXPECT_EQ(c->getSelfCalibrationStatusV5(status, selfError, agentError), 0);
  EXPECT_EQ(status, kStatusNotExecuted);
  EXPECT_EQ(c->getSelfCalibrationStatus(status, selfError, agentError), kMmUnsupported);

  // first and second are the results of enabled targets 0 and 3; standard is the result in slot
  // -1.
  struct Case {
    uint16_t first, second, standard;
    int32_t status, error;
  };
  // The second case fixes the precedence: a pending slot -1 wins over the error 3 of target 0, and
  // that error is not reported.
  for (Case const& k : std::vector<Case>{{0, 7, 0, kStatusError, 7},
                                         {3, 0, 0xFFFF, kStatusNotExecuted, 0},
                                         {0, 0, 0, kStatusExecuted, 0}}) {
    putResult(kSelfV5, "0", k.first);
    putResult(kSelfV5, "3", k.second);
    putResult(kSelfV5, "-1", k.standard);
    EXPECT_EQ(c->getSelfCalibrationStatusV5(status, selfError, agentError), 0);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(selfError, k.error);
  }
  // An injected 0 stands for a null result object, which must come back as a failure and not as a
  // status.
  tws_inject("MmCtrlGetCurrentSelfCalResultV5", 0, 1);
  EXPECT_EQ(c->getSelfCalibrationStatusV5(status, selfError, agentError), kMmFailed);
  set(kSelfV5, "selfTargetEnable", {0});
  tws_clear_faults();
  // With no target enabled there is no per-target result to fetch, and slot -1 still holds the 0
  // of the last case, so the run reads as executed.
  EXPECT_EQ(c->getSelfCalibrationStatusV5(status, selfError, agentError), 0);
  EXPECT_EQ(status, kStatusExecuted);
  EXPECT_EQ(tws_call_count("MmCtrlGetCurrentSelfCalResultV5"), 0u);

  set(kSelfV5, "selfTargetEnable", {0x8009});
  // Restores the enable bits and the pending result, so the zeros checked after the cancel are its
  // own writes.
  putResult(kSelfV5, "-1", 0xFFFF);
  ASSERT_EQ(c->cancel(record, warning), 0);
  EXPECT_EQ(warning, 0);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(readRecord<Target>(kSelfV5, "selfCalibrationTarget@" + std::to_string(i)).id, kIdCancel) << i;
  EXPECT_EQ(readRecord<Result>(kSelfV5, "selfCalibrationResult@-1").error, 0);
  EXPECT_EQ(setting(kSelfV5, "selfTargetEnable"), std::vector<double>{0});
  EXPECT_EQ(setting(kSelfV5, "selfTargetPairing"), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(readRecord<MmCtrlSelfCalibrationScheduleV2>(kSelfV5, "selfCalibrationSchedule").timing, 0u);
}

TEST_F(SelfCalibration, SelfV5FailureReleasesItsObjects) {
  MonitorControlPtr c = control(kSelfV5);
  tws_inject("MmCtrlSetCurrentSelfCalResultV5", int32_t(0x80000003u), 1);
  int32_t warning = 0;
  EXPECT_EQ(c->preProcess(command({entry("Calibration", 0, 1, true)}, kSelfV5), warning), int32_t(0x80000003u));
  // A null target object becomes kMmFailed, logged as -2147483648. The first failure logs
  // -2147483645, so the count of 1 below matches this one alone.
  tws_inject("MmCtrlCreateSelfCalTargetV5", 0, 1);
  EXPECT_EQ(c->preProcess(command({entry("Calibration", 0, 1, true)}, kSelfV5), warning), kMmFailed);
  ReleaseLogger();
  EXPECT_EQ(logCount("Failed to execute pre process -2147483648."), 1u) << log();
}

// One post-processed target is enough to stop a cancel before it writes anything. The call still
// returns 0 and tells the caller through the warning.
TEST_F(SelfCalibration, PostProcessedTargetsStopTheCancelAndShowAsCancelled) {
  struct Case {
    Monitor monitor;
    char const* slot;   // a target the cancel's check visits
    char const* first;  // the first self target
  };
  for (Case const& k : std::vector<Case>{{kG5, "29.0", "28.0"},
                                         {kG5Plus, "30.4", "28.0"},
                                         {kG5PlusFlat, "3", "0"},
                                         {kSelfV5, "7", "0"}}) {
    SCOPED_TRACE(k.monitor.product);
    MonitorControlPtr c = control(k.monitor);
    putResult(k.monitor, "-1.0", 0xFFFF);
    putTargetId(k.monitor, k.slot, kIdPostProcess);
    tws_clear_faults();
    int32_t warning = 0;
    EXPECT_EQ(c->cancel({}, warning), 0);
    EXPECT_EQ(warning, kWarningPostProcessed);
    std::string const calls = sequence();
    // One list serves all four generations: a setter that a generation does not use is simply
    // absent from its calls.
    for (char const* write : {"MmCtrlSetSelfCalibrationTargetV3", "MmCtrlSetSelfCalibrationResultV4",
                              "MmCtrlSetEnableSelfCalibrationMode", "MmCtrlSetSelfTargetEnable",
                              "MmCtrlSetCurrentSelfCalTargetV5", "MmCtrlSetSelfCalibrationResultTime"})
      EXPECT_EQ(calls.find(write), std::string::npos) << write;
    // With false, one matching target is enough; with true, every target must match. A single
    // tagged target therefore gives true, then false.
    EXPECT_TRUE(c->checkSelfCalibrationTarget(kIdPostProcess, false));
    EXPECT_FALSE(c->checkSelfCalibrationTarget(kIdPostProcess, true));

    // The status looks at the first self target, so the tag on k.slot would not do here.
    putTargetId(k.monitor, k.first, kIdPostProcess);
    int32_t status = 0, selfError = 0, agentError = 0;
    // Compares text through std::string, since comparing the product pointers would test
    // addresses. V5 needs its own status call because the general one returns kMmUnsupported
    // there.
    int32_t const r = std::string(k.monitor.product) == kSelfV5.product
                          ? c->getSelfCalibrationStatusV5(status, selfError, agentError)
                          : c->getSelfCalibrationStatus(status, selfError, agentError);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(status, kStatusCancelled);
    EXPECT_EQ(agentError, kWarningPostProcessed);
    EXPECT_EQ(selfError, 0);
  }
}

TEST_F(SelfCalibration, ChecksFailQuietly) {
  MonitorControlPtr c = control(kG5);
  // The fault lasts for one call: the same check fails first and passes next, which shows that a
  // device error reads as false.
  tws_inject("MmCtrlSetSelfIndex", kMmFailed, 1);
  EXPECT_FALSE(c->checkSelfCalibrationTarget(0, true));
  EXPECT_TRUE(c->checkSelfCalibrationTarget(0, true));  // three targets never written read 0
  set(kG5PlusFlat, "selfTargetPairing", {});
  MonitorControlPtr flat = control(kG5PlusFlat);
  // With an empty pairing, "every target matches" holds trivially and "some target matches"
  // cannot, whatever the id.
  EXPECT_TRUE(flat->checkSelfCalibrationTarget(5, true));  // no targets
  EXPECT_FALSE(flat->checkSelfCalibrationTarget(5, false));
  int32_t status = 0, selfError = 0, agentError = 0;
  tws_inject("MmCtrlGetSelfCalibrationResultV4", kMmUnsupported, 1);
  EXPECT_EQ(c->getSelfCalibrationStatus(status, selfError, agentError), kMmUnsupported);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace tw::netagent::device
