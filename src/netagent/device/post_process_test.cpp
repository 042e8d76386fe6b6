// The post-process first stage on a world monitor of every generation.
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/device/generations.h"
#include "netagent/mm_error.h"
#include "stage_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;
using Target = MmCtrlSelfCalibrationTargetV3;
using Result = MmCtrlSelfCalibrationResultV4;
using Time = MmSelfCalibrationResultTime;

// Builds a calibration target whose other fields are zero. The luminance of 150 is a marker: a
// test that finds 150 under another sub-index knows the whole target was copied there, not just
// its id and enable flag.
Target targetWith(uint16_t id, int32_t enable) {
  Target t{};
  t.id = id;
  t.enable = enable;
  t.luminance = 150;
  return t;
}

// Reads the mode through a new control object rather than the one under test. The return code of
// getColorMode is ignored, so the starting value of -1 is there to stand out from a real mode
// index if nothing is written to it.
int32_t currentMode(Monitor m) {
  int32_t mode = -1;
  CreateMonitorControl(m.serial, m.product)->getColorMode(mode);
  return mode;
}

// Adds nothing to StageTest; it only gives these tests a suite name of their own.
class PostProcess : public StageTest {};

// One run over three modes of different types, with mode 1 not offered. The checks then follow
// each kind of output separately: names, skip table, flavour per mode, parameters, key lock and
// the mode left active.
TEST_F(PostProcess, FlatModesNamesSkipFlagsFlavoursParametersAndHiddenMode) {
  auto const record = recordOf(kFlatV1,
                               modeXml("Standard", 0, "Office", 1, kPercentParameters) +
                                   modeXml("Calibration", 1, "Cal", 0) +
                                   modeXml("SyncSignal", 2, "Video", 1, kPercentParameters),
                               "<KeyLock>3</KeyLock>");
  MonitorControlPtr c = CreateMonitorControl(kFlatV1.serial, kFlatV1.product);
  ASSERT_EQ(c->getTypeName(), "CSFlat");
  ASSERT_EQ(c->postProcess(record), 0) << log();
  EXPECT_EQ(modeName(kFlatV1, 0), "Office");
  EXPECT_EQ(modeName(kFlatV1, 1), "Cal");
  // The table holds two runs of three entries, and a hidden mode is marked in both. Mode 1 is the
  // only one with enable 0, so entries 1 and 1 + 3 = 4 become 1.
  EXPECT_EQ(setting(kFlatV1, "modeSkipAll"), (std::vector<double>{0, 1, 0, 0, 1, 0}));
  // The flavour follows the type in the record: Standard and SyncSignal give 1, Calibration gives
  // 2.
  EXPECT_EQ(setting(kFlatV1, "flavor", 0), std::vector<double>{1});
  EXPECT_EQ(setting(kFlatV1, "flavor", 1), std::vector<double>{2});
  EXPECT_EQ(setting(kFlatV1, "flavor", 2), std::vector<double>{1});
  EXPECT_EQ(setting(kFlatV1, "gammaValue"), std::vector<double>{2.2});
  EXPECT_EQ(setting(kFlatV1, "brightness"), std::vector<double>{128});
  // The record asks for KeyLock 3, yet the state is expected to read 0 and the stage still
  // succeeds. The later tests with KeyLock 2 and 1 do see their value arrive.
  EXPECT_EQ(setting(kFlatV1, "keyLockState"), std::vector<double>{0});
  EXPECT_EQ(currentMode(kFlatV1), 2);  // mode 1 was hidden: the next offered one

  // Everything hidden: back to the saved mode.
  ASSERT_EQ(c->setColorMode(1), 0);
  // Mode 1 is selected first because the run above left mode 2 active. Ending on 1 therefore shows
  // that the saved mode came back, and not that the monitor stayed where the previous run had put
  // it.
  auto const hidden = recordOf(kFlatV1, modeXml("Standard", 0, "A", 0) + modeXml("Standard", 1, "B", 0) +
                                            modeXml("Standard", 2, "C", 0));
  ASSERT_EQ(c->postProcess(hidden), 0);
  EXPECT_EQ(currentMode(kFlatV1), 1);
}

TEST_F(PostProcess, FailureGivesTheLineAndRestoresTheMode) {
  set(kFlatV1, "flavor", {2}, 2);
  // Mode 2 was seeded with flavour 2 while a Standard entry calls for 1, so its flavour has to
  // change during this run. That gives the failing MmCtrlSetFlavor call something to break.
  auto const record = recordOf(kFlatV1, modeXml("Standard", 0, "A", 1) + modeXml("Standard", 1, "B", 1) +
                                            modeXml("Standard", 2, "C", 1));
  tws_inject("MmCtrlSetFlavor", int32_t(0x80000007u), 1);
  MonitorControlPtr c = CreateMonitorControl(kFlatV1.serial, kFlatV1.product);
  EXPECT_EQ(c->postProcess(record), int32_t(0x80000007u));
  // The log prints the code as a signed number: 0x80000007 is -2147483648 + 7 = -2147483641.
  EXPECT_EQ(logCount("TW24FL1(F1000001) Failed to execute post process -2147483641."), 1u);
  EXPECT_EQ(modeName(kFlatV1, 1), "B");  // written before the failure
  EXPECT_EQ(currentMode(kFlatV1), 1);

  // An empty skip table fails before anything is written.
  set(kFlatV1, "claritones", {});
  EXPECT_EQ(c->postProcess(record), kMmFailed);
  // An index outside the lists is passed over with a warning.
  giveSkipTable(kFlatV1, 3);
  set(kFlatV1, "claritones", {0, 1, 2});
  // The injected flavour error must be gone here, otherwise it could hide the error that the
  // unknown mode index is meant to cause.
  tws_clear_faults();
  auto const outside = recordOf(kFlatV1, modeXml("Standard", 1, "B", 0) + modeXml("Standard", 7, "X", 0));
  EXPECT_EQ(c->postProcess(outside), int32_t(0x8000000Au));  // the monitor has no mode 7 to switch to
  // No warning is expected on this generation, because the run ends with the error from switching
  // to mode 7. The warning for such an index is checked on kFlatV2, which does not switch modes.
  EXPECT_EQ(logCount("TW24FL1(F1000001) Colour mode 7 lies outside the skip list; passed over."), 0u);
}

// The first record fails on purpose at its last mode, so the clean-up can be checked on the error
// path; the second one succeeds and shows the skip table and key lock being written.
TEST_F(PostProcess, FlatV2WritesThroughTargetSelectionInsideTheCriticalSection) {
  std::string const params = kPercentParameters;
  // A mode type the monitor has no flavour for ends the stage at that mode.
  auto const record = recordOf(kFlatV2, modeXml("Standard", 0, "Std", 1, params) +
                                            modeXml("Calibration", 1, "Cal", 1) + modeXml("Other", 2, "Oth", 0, params),
                               "<KeyLock>2</KeyLock>");
  MonitorControlPtr c = CreateMonitorControl(kFlatV2.serial, kFlatV2.product);
  ASSERT_EQ(c->getTypeName(), "CSFlatV2");
  EXPECT_EQ(c->postProcess(record), int32_t(0x80000001u));
  EXPECT_EQ(logCount("TW32FL3(F2000001) Failed to execute post process -2147483647."), 1u);
  // Leaving early must still undo both kinds of state: the critical section is back at depth 0 and
  // no target stays selected, which reads as -1. A leak in either would affect whatever uses the
  // monitor next.
  EXPECT_EQ(tws_critical_section_depth(kFlatV2.serial, kFlatV2.product), 0);
  EXPECT_EQ(tws_target_selection(kFlatV2.serial, kFlatV2.product), -1);
  EXPECT_EQ(setting(kFlatV2, "flavor", 1), std::vector<double>{2});
  EXPECT_EQ(modeName(kFlatV2, 1), "Cal");
  // The name still has its initial value, so an unsupported type is detected before the name of
  // that mode is written. Modes 0 and 1 keep what they were given; nothing is rolled back.
  EXPECT_EQ(modeName(kFlatV2, 2), "M2");
  EXPECT_EQ(setting(kFlatV2, "brightness", 0), std::vector<double>{128});
  EXPECT_EQ(setting(kFlatV2, "mode"), std::vector<double>{0});  // no mode switch on this generation

  auto const fine = recordOf(kFlatV2, modeXml("Standard", 0, "Std", 1, params) + modeXml("Calibration", 1, "Cal", 0),
                             "<KeyLock>2</KeyLock>");
  ASSERT_EQ(c->postProcess(fine), 0);
  // Mode 1 is hidden, giving entries 1 and 4. Mode 2 does not appear in this record and its
  // entries, 2 and 5, stay 0.
  EXPECT_EQ(setting(kFlatV2, "modeSkipAll"), (std::vector<double>{0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(setting(kFlatV2, "keyLockState"), std::vector<double>{2});
}

// Passing over applies to the skip table only. The run goes on after the warning and then fails
// when it has to address mode 9 itself, hence one warning together with a non-zero result. All six
// table entries must stay 0, so the bad index has not landed on another mode.
TEST_F(PostProcess, AnIndexOutsideTheSkipListIsPassedOver) {
  auto const record = recordOf(kFlatV2, modeXml("Standard", 9, "Far", 0));
  MonitorControlPtr c = CreateMonitorControl(kFlatV2.serial, kFlatV2.product);
  EXPECT_NE(c->postProcess(record), 0);  // the monitor has no mode 9 to address
  EXPECT_EQ(logCount("TW32FL3(F2000001) Colour mode 9 lies outside the skip list; passed over."), 1u);
  EXPECT_EQ(setting(kFlatV2, "modeSkipAll"), std::vector<double>(6, 0));
}

// The two calibration entries, modes 2 and 3, are the ones whose targets sit under Claritones 28
// and 29.
std::string const kCalibrationModes =
    modeXml("Calibration", 2, "CalA", 1) + modeXml("Calibration", 3, "CalB", 1) + modeXml("Standard", 0, "Std", 1) +
    modeXml("Standard", 9, "None", 1);

TEST_F(PostProcess, FirstGenerationSettlesPreparedTargetsOnly) {
  // The prepared target is disabled and the cancelled one enabled, so the result shows that the id
  // decides which target is settled, not the enable flag.
  put(kG5, "selfCalibrationTarget@28.0", targetWith(kIdPreProcess, 0));
  put(kG5, "selfCalibrationTarget@29.0", targetWith(kIdCancel, 1));
  auto const record = recordOf(kG5, kCalibrationModes, "<StandardModeCalibration>1</StandardModeCalibration>");
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  ASSERT_EQ(c->postProcess(record), 0) << log();
  EXPECT_EQ(readRecord<Target>(kG5, "selfCalibrationTarget@28.0").id, kIdPostProcess);
  EXPECT_EQ(readRecord<Target>(kG5, "selfCalibrationTarget@29.0").id, kIdCancel);
  EXPECT_EQ(modeName(kG5, 2), "CalA");
  // Entry 15 follows StandardModeCalibration in the record. The G5Plus test leaves that element
  // out and expects 0.
  EXPECT_EQ(setting(kG5, "selfQCEnable")[15], 1);
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{10});  // the saved mode
  auto const schedule = readRecord<MmSelfCalibrationSchedule>(kG5, "selfCalibrationScheduleV1");
  EXPECT_NE(schedule.kind, 0xFF);

  // Every target settled: nothing more is written.
  put(kG5, "selfCalibrationTarget@29.0", targetWith(kIdPostProcess, 1));
  put(kG5, "selfCalibrationTarget@30.0", targetWith(kIdPostProcess, 1));
  // The call count is compared because the same record would write the same names again; checking
  // the names could not tell a skipped run from a repeated one.
  uint64_t const names = tws_call_count("MmCtrlSetClaritoneName");
  ASSERT_EQ(c->postProcess(record), 0);
  EXPECT_EQ(tws_call_count("MmCtrlSetClaritoneName"), names);
}

// Covers an available mode (2, Claritone 28) and an unavailable one (3, Claritone 29), each with a
// prepared and a cancelled sub-target, since the two modes treat the cancelled one differently.
TEST_F(PostProcess, G5PlusMovesThePreparedTargetToSubIndexZero) {
  set(kG5Plus, "calibrationExecutionTime", {77});
  put(kG5Plus, "selfCalibrationTarget@28.1", targetWith(kIdPreProcess, 1));
  Result r{};
  // Gamma 9 and the year 2024 below are markers that let the result and its time be recognised
  // after the move to sub-index 0.
  r.gamma = 9;
  put(kG5Plus, "selfCalibrationResult@28.1", r);
  put(kG5Plus, "selfCalibrationResultTime@28.1", Time{2024, 5, 6, 7, 8});
  put(kG5Plus, "selfCalibrationTarget@28.3", targetWith(kIdCancel, 1));
  // Mode 3 (Claritone 29) is not available: only its 61000 sub-target is kept enabled.
  put(kG5Plus, "selfCalibrationTarget@29.3", targetWith(kIdPreProcess, 1));
  put(kG5Plus, "selfCalibrationTarget@29.2", targetWith(kIdCancel, 1));
  auto const record =
      recordOf(kG5Plus, modeXml("Calibration", 2, "CalA", 1) + modeXml("Calibration", 3, "CalB", 0));
  set(kG5Plus, "selfQCEnable", std::vector<double>(16, 1));
  MonitorControlPtr c = CreateMonitorControl(kG5Plus.serial, kG5Plus.product);
  ASSERT_EQ(c->postProcess(record), 0) << log();
  Target const zero = readRecord<Target>(kG5Plus, "selfCalibrationTarget@28.0");
  EXPECT_EQ(zero.id, kIdPostProcess);
  EXPECT_EQ(zero.enable, 1);
  EXPECT_DOUBLE_EQ(zero.luminance, 150);
  EXPECT_EQ(readRecord<Result>(kG5Plus, "selfCalibrationResult@28.0").gamma, 9u);
  EXPECT_EQ(readRecord<Time>(kG5Plus, "selfCalibrationResultTime@28.0").year, 2024);
  // The source of the move is not erased: it gets the post-process id as well but is switched off,
  // so only the copy at sub-index 0 stays enabled.
  Target const one = readRecord<Target>(kG5Plus, "selfCalibrationTarget@28.1");
  EXPECT_EQ(one.id, kIdPostProcess);
  EXPECT_EQ(one.enable, 0);
  // This sub-target carried the cancel id, yet it is tagged and stays enabled because its mode is
  // available. The cancelled one under Claritone 29 keeps its id and is disabled.
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@28.3").id, kIdPostProcess);
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@28.3").enable, 1);
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@29.3").id, kIdPostProcess);
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@29.3").enable, 1);
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@29.2").id, kIdCancel);
  EXPECT_EQ(readRecord<Target>(kG5Plus, "selfCalibrationTarget@29.2").enable, 0);
  // All 16 flags started at 1, so each 0 below was written by the stage. Flag 0 goes with the
  // available mode 2, flag 1 with the unavailable mode 3.
  std::vector<double> const flags = setting(kG5Plus, "selfQCEnable");
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[15], 0);  // no standard-mode calibration
}

TEST_F(PostProcess, G5PlusFlatTwoPasses) {
  // Here targets are numbered by mode and have no sub-index. All five start enabled with an id
  // that is not the prepared one, and mode 2 is then overwritten as the only prepared target.
  for (int i = 0; i < 5; ++i) put(kG5PlusFlat, "selfCalibrationTarget@" + std::to_string(i), targetWith(62000, 1));
  put(kG5PlusFlat, "selfCalibrationTarget@2", targetWith(kIdPreProcess, 1));
  MmCtrlSelfCalibrationResultSetting rs{};
  rs.brightness = 321;
  rs.contrast = 0;
  // Indices 0, 4 and 8 are the diagonal of a 3 x 3 matrix, so both matrices become the identity.
  for (int i : {0, 4, 8}) rs.gainMatrix[i] = rs.emulationMatrix[i] = 1;
  put(kG5PlusFlat, "selfCalibrationResultSetting@2", rs);  // the target the stored result is applied from
  set(kG5PlusFlat, "brightness", {0}, 2);
  set(kG5PlusFlat, "selfQCEnable", std::vector<double>(16, 1));
  auto const record = recordOf(kG5PlusFlat, modeXml("Standard", 0, "Std", 1) + modeXml("Calibration", 2, "CalA", 1) +
                                                modeXml("Calibration", 3, "CalB", 1),
                               "<StandardModeCalibration>1</StandardModeCalibration>");
  MonitorControlPtr c = CreateMonitorControl(kG5PlusFlat.serial, kG5PlusFlat.product);
  ASSERT_EQ(c->postProcess(record), 0) << log();
  EXPECT_EQ(readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@2").id, kIdPostProcess);
  EXPECT_EQ(readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@3").enable, 0);
  EXPECT_EQ(readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@0").enable, 0);  // not prepared
  EXPECT_EQ(readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@4").enable, 1);  // not in the configuration
  std::vector<double> const flags = setting(kG5PlusFlat, "selfQCEnable");
  // Only mode 3 loses its flag: it is a calibration mode whose target was not prepared. Mode 0
  // keeps its flag although its target was disabled, because it is a Standard mode; modes 1 and 4
  // are not in the record.
  EXPECT_EQ(std::vector<double>(flags.begin(), flags.begin() + 6), (std::vector<double>{1, 1, 1, 0, 1, 1}));
  EXPECT_EQ(flags[15], 1);
  // Brightness of mode 2 was set to 0 beforehand, so 321 can only come from the stored result. The
  // contrast of 0 in the same result is refused with a log line, without failing the stage or
  // holding back the brightness.
  EXPECT_EQ(setting(kG5PlusFlat, "brightness", 2), std::vector<double>{321});  // stored result applied
  EXPECT_EQ(logCount("Try to set contrast, but parameter is invalid (0)."), 1u);
  EXPECT_EQ(setting(kG5PlusFlat, "selfTargetPairing"), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(setting(kG5PlusFlat, "flavor", 0), std::vector<double>{1});
  EXPECT_EQ(setting(kG5PlusFlat, "flavor", 2), std::vector<double>{2});
}

TEST_F(PostProcess, SelfV5WalksFromTheModeAfterTheCurrentOne) {
  set(kSelfV5, "mode", {1});
  set(kSelfV5, "selfTargetEnable", {0x3FF});
  // Mode 2 was prepared; mode 3 carries another identifier.
  for (uint32_t i : {2u, 3u}) {
    // The index selects which target the following calls work on, so it has to be set before the
    // new target is made current. The handle belongs to the caller and is released in each round.
    ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, i), 0);
    MmCtrlSelfCalHandle t = MmCtrlCreateSelfCalTargetV5(kSelfV5.serial, kSelfV5.product);
    MmCtrlSelfCalTargetV5SetIDInt16(t, i == 2 ? kIdPreProcess : 62000);
    ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(kSelfV5.serial, kSelfV5.product, t), 0);
    MmCtrlReleaseSelfCalTargetV5(t);
  }
  std::string modes;
  // Builds entries for modes 0 to 9 but leaves out 6, so the walk that starts after current mode 1
  // has a gap to run into.
  for (uint32_t i = 0; i < 10; ++i)
    if (i != 6) modes += modeXml(i == 2 || i == 3 ? "Calibration" : "Standard", i, ("N" + std::to_string(i)).c_str(), 1);
  auto const record =
      recordOf(kSelfV5, modes,
               "<StandardModeCalibration>1</StandardModeCalibration><KeyLock>1</KeyLock><OffModeTimer>12</OffModeTimer>"
               R"(<SyncSignalV2 Version="1" MinorVersion="0"><Enable>1</Enable><ColorModeMapping>)"
               "<SdrBt709>4</SdrBt709><HlgOther>7</HlgOther></ColorModeMapping></SyncSignalV2>");
  MonitorControlPtr c = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  // Mode 6 has no entry: the walk 2, 3, 4, 5 stops there.
  EXPECT_EQ(c->postProcess(record), kMmFailed);
  for (uint32_t i : {2u, 3u, 4u, 5u}) EXPECT_EQ(modeName(kSelfV5, i), "N" + std::to_string(i));
  // Modes 0 and 1 would come only after the walk wraps round, and 7 lies behind the gap, so all
  // three keep their initial names.
  for (uint32_t i : {0u, 1u, 7u}) EXPECT_EQ(modeName(kSelfV5, i), "M" + std::to_string(i));
  EXPECT_EQ(setting(kSelfV5, "mode"), std::vector<double>{1});
  EXPECT_EQ(tws_critical_section_depth(kSelfV5.serial, kSelfV5.product), 0);

  // The missing entry is appended at the end, after mode 9. The run succeeds all the same, so
  // entries are found by their index and not by their position in the record.
  modes += modeXml("Standard", 6, "N6", 1);
  auto const complete = recordOf(
      kSelfV5, modes,
      "<StandardModeCalibration>1</StandardModeCalibration><KeyLock>1</KeyLock><OffModeTimer>12</OffModeTimer>"
      R"(<SyncSignalV2 Version="1" MinorVersion="0"><Enable>1</Enable><ColorModeMapping>)"
      "<SdrBt709>4</SdrBt709><SdrOther>0</SdrOther><PqBt2020>0</PqBt2020><PqOther>0</PqOther><HlgBt2020>0</HlgBt2020>"
      "<HlgOther>7</HlgOther><OtherOther>0</OtherOther></ColorModeMapping></SyncSignalV2>");
  ASSERT_EQ(c->postProcess(complete), 0) << log();
  // Mode 0 comes before the starting point, so its new name shows that the walk wraps round after
  // mode 9.
  EXPECT_EQ(modeName(kSelfV5, 0), "N0");
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, 2), 0);
  uint16_t id = 0;
  MmCtrlSelfCalHandle t = MmCtrlGetCurrentSelfCalTargetV5(kSelfV5.serial, kSelfV5.product);
  MmCtrlSelfCalTargetV5GetIDInt16(t, &id);
  MmCtrlReleaseSelfCalTargetV5(t);
  EXPECT_EQ(id, kIdPostProcess);  // committed
  // Only the prepared mode keeps its bit: the others carry neither mark.
  EXPECT_EQ(setting(kSelfV5, "selfTargetEnable"), std::vector<double>{0x8004});
  EXPECT_EQ(setting(kSelfV5, "keyLockState"), std::vector<double>{1});
  // The record says 12 and the monitor holds 3, so the timer value is converted on the way and not
  // copied.
  EXPECT_EQ(setting(kSelfV5, "offModeTimer"), std::vector<double>{3});
  EXPECT_EQ(setting(kSelfV5, "syncSignalV2Status"), std::vector<double>{1});
  // The list is made of pairs, signal number then mode, numbered in the order of the mapping
  // elements: 0,4 is SdrBt709 on mode 4 and 5,7 is HlgOther on mode 7. The other five signals map
  // to mode 0.
  EXPECT_EQ(setting(kSelfV5, "syncSignalV2"), (std::vector<double>{0, 4, 1, 0, 2, 0, 3, 0, 4, 0, 5, 7, 6, 0}));
  EXPECT_EQ(setting(kSelfV5, "flavor", 2), std::vector<double>{2});

  // Every target settled now? Not all: the others never carried 60000.
  EXPECT_FALSE(c->checkSelfCalibrationTarget(kIdPostProcess, true));
}

// These monitors hold a single correction target with no index. Settling it means giving it the
// post-process id and switching it off, unlike the calibration targets above, which can stay
// enabled.
TEST_F(PostProcess, SelfCorrectionTargetsAreDisabledAndTagged) {
  MmCtrlSelfCorrectionTarget t{};
  t.enable = 1;
  t.id = kIdPreProcess;
  put(kCorrection, "selfCorrectionTarget", t);
  auto const record = recordOf(kCorrection, modeXml("Calibration", 1, "CalA", 1) + modeXml("Standard", 0, "Std", 1));
  MonitorControlPtr c = CreateMonitorControl(kCorrection.serial, kCorrection.product);
  ASSERT_EQ(c->getTypeName(), "SelfCorrectionG5Plus");
  ASSERT_EQ(c->postProcess(record), 0) << log();
  auto const after = readRecord<MmCtrlSelfCorrectionTarget>(kCorrection, "selfCorrectionTarget");
  EXPECT_EQ(after.id, kIdPostProcess);
  EXPECT_EQ(after.enable, 0);
  EXPECT_EQ(setting(kCorrection, "selfQCEnable")[0], 0);
  EXPECT_EQ(modeName(kCorrection, 1), "CalA");

  // The same local target can be used again: the first run changed the copy held by the other
  // monitor, and that was read back into a separate variable.
  put(kCorrectionFlat, "selfCorrectionTarget", t);
  auto const flat = recordOf(kCorrectionFlat, modeXml("Calibration", 1, "CalA", 1) + modeXml("Standard", 0, "Std", 1) +
                                                  modeXml("Standard", 2, "Off", 0));
  MonitorControlPtr f = CreateMonitorControl(kCorrectionFlat.serial, kCorrectionFlat.product);
  ASSERT_EQ(f->getTypeName(), "SelfCorrectionG5PlusFlat");
  ASSERT_EQ(f->postProcess(flat), 0) << log();
  EXPECT_EQ(readRecord<MmCtrlSelfCorrectionTarget>(kCorrectionFlat, "selfCorrectionTarget").enable, 0);
  std::vector<double> const flags = setting(kCorrectionFlat, "selfQCEnable");
  // Flag 1 belongs to the calibration mode and flag 2 to the hidden mode; both read 0. The offered
  // Standard mode 0 and mode 3, which is not in the record, read 1.
  EXPECT_EQ(std::vector<double>(flags.begin(), flags.begin() + 4), (std::vector<double>{1, 0, 0, 1}));
  EXPECT_EQ(setting(kCorrectionFlat, "calibrationExecutionTime"), std::vector<double>{321});
  // Mode 2 is hidden, so entries 2 and 2 + 3 = 5 are set, the same layout as on the other flat
  // monitors.
  EXPECT_EQ(setting(kCorrectionFlat, "modeSkipAll"), (std::vector<double>{0, 0, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace tw::netagent::device
