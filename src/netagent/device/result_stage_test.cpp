// The post-process result stage on the world monitors, and the whole remote
// post-process road on a flat and a fifth-generation monitor.
#include <cmath>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/xml.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "stage_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;
using Target = MmCtrlSelfCalibrationTargetV3;
using Result = MmCtrlSelfCalibrationResultV4;
using Time = MmSelfCalibrationResultTime;

// Checks collectModeResults of several monitor classes against simulated monitors whose stored
// targets, results and times the tests put in place. Each stage test builds a configuration with
// modeXml and configOf, runs the stage, and compares the records, the warning and the restored
// settings. Injected failures show which records survive an error. One test plays the whole
// sequence from preProcess to the collected results, and the last one checks the monitor parameter
// by itself.
constexpr Time kRun{2026, 3, 14, 15, 9};

// The chromaticities are taken as given and not computed from X, Y and Z; left out, they are zero.
colour xyz(double X, double Y, double Z, double x = 0, double y = 0) {
  colour c{};
  c.X = X;
  c.Y = Y;
  c.Z = Z;
  c.x = x;
  c.y = y;
  return c;
}

// Only the gamma code varies between tests. The red X of 41 differs on purpose from the 40.73 that
// the clipped target yields, so the two sources of primaries can be told apart, and the black is
// above zero so that the flat form reports it as valid.
Result storedResult(uint32_t gamma) {
  Result r{};
  r.gamma = gamma;
  r.white = xyz(95, 100, 108, 0.3127, 0.329);
  r.red = xyz(41, 21, 2, 0.64, 0.33);
  r.green = xyz(36, 72, 12, 0.30, 0.60);
  r.blue = xyz(18, 7, 95, 0.15, 0.06);
  r.black = xyz(0.1, 0.1, 0.1);
  r.luminance = 100;
  return r;
}

// The id is what the stage looks at: with kIdPostProcess the mode is reported, with another id it
// is skipped with a warning.
Target settled(uint32_t gamma = 9) {
  Target t{};
  t.id = kIdPostProcess;
  t.enable = 1;
  t.luminance = 120;
  t.white.x = 0.3127;
  t.white.y = 0.329;
  t.colorTemperature = 0;
  t.gamma = gamma;
  return t;
}

class ResultStage : public StageTest {
protected:
  tw::MonitorConfiguration configOf(Monitor m, std::string const& modes) {
    return recordOf(m, modes).MonitorConfiguration.value;
  }
  // An empty correlation, for tests in which no correlation data should take part.
  tw::CorrelationInfo const none;
};

TEST_F(ResultStage, FlatRecordsRulesAndToneCurves) {
  // Index 1 is left out because its entry is hidden, so its target is never read.
  for (uint32_t i : {2u, 3u, 4u}) {
    ASSERT_EQ(MmCtrlSetSelfTargetIndex(kG5PlusFlat.serial, kG5PlusFlat.product, i), 0);
    put(kG5PlusFlat, "selfCalibrationTarget@" + std::to_string(i), settled());
    put(kG5PlusFlat, "selfCalibrationResultTime@" + std::to_string(i), kRun);
  }
  put(kG5PlusFlat, "selfCalibrationResult@2", storedResult(240));
  put(kG5PlusFlat, "selfCalibrationResult@4", storedResult(257));
  Target unsettled = settled();
  // Makes mode 3 the one that must give the warning and no record.
  unsettled.id = kIdPreProcess;
  put(kG5PlusFlat, "selfCalibrationTarget@3", unsettled);
  // Chromaticities are in ten-thousandths, so 6400 is 0.64. All six are given and clipping is 1,
  // which is what primaries needs to use the target.
  std::string const clipped =
      R"(<Target Type="Tintwise"><TargetSetting Version="3" MinorVersion="4"><Gamut Type="Value">)"
      R"(<Red><x>6400</x><y>3300</y></Red><Green><x>3000</x><y>6000</y></Green><Blue><x>1500</x><y>600</y></Blue>)"
      R"(<GamutClipping><Value>1</Value></GamutClipping></Gamut></TargetSetting></Target>)";
  // Index 0 is listed twice to show that the last entry wins, index 1 is hidden, and of modes 2
  // and 4 only mode 2 has a clipped target. With mode 3 unsettled, records remain for 0, 2 and 4.
  auto cfg = configOf(kG5PlusFlat, modeXml("Calibration", 0, "Old", 1) + modeXml("Standard", 0, "Std", 1) +
                                       modeXml("Standard", 1, "Hidden", 0) + modeXml("Calibration", 2, "CalA", 1, clipped) +
                                       modeXml("Calibration", 3, "CalB", 1) + modeXml("Calibration", 4, "CalC", 1));
  tw::CalibrationModeResult results;
  int32_t agentError = 0;
  MonitorControlPtr c = CreateMonitorControl(kG5PlusFlat.serial, kG5PlusFlat.product);
  ASSERT_EQ(c->collectModeResults(cfg, none, results, agentError), 0) << log();
  EXPECT_EQ(agentError, kWarningTargetNotApplied);
  ASSERT_EQ(results.entries.size(), 3u);
  auto const& standard = results.entries[0];
  EXPECT_EQ(standard.type.value, "Standard");  // the last entry of index 0 decides
  // The monitor's own name for the mode, not the "Std" of the configuration entry.
  EXPECT_EQ(standard.name.value, "Standard");
  auto const& cal = results.entries[1];
  EXPECT_EQ(cal.type.value, "Calibration");
  EXPECT_EQ(cal.index.value, 2u);
  EXPECT_EQ(cal.calibratedTime.value, "2026-03-14 15:09:00");
  EXPECT_EQ(cal.basicData.value.executedDate.value, "2026-03-14 15:09:00");
  ASSERT_EQ(cal.measurementData.value.entries.size(), 5u);
  EXPECT_EQ(cal.measurementData.value.entries[0].rgb, (std::vector<uint32_t>{0, 0, 0}));
  // Values are stored in millionths: 95 becomes 95000000.
  EXPECT_EQ(cal.measurementData.value.entries[4].xyz, (std::vector<int32_t>{95000000, 100000000, 108000000}));
  // True because the flat form takes over the stored black of 0.1.
  EXPECT_TRUE(cal.hasValidMeasuredBlackValue.value);
  auto const& profile = cal.profileData.value;
  EXPECT_EQ(profile.description.value, "TW2750F(G5F00001)_TW_CAL1");
  EXPECT_EQ(profile.redTargetCurve.type, "LStar");
  EXPECT_EQ(profile.redTargetCurve.lut.size(), 256u);
  // Red at the target's chromaticity with its measured luminance.
  EXPECT_EQ(profile.measured.red[1], 21000000u);
  // The target road gives 21 / 0.33 * 0.64, about 40.73, where the measured X would have given
  // 41000000.
  EXPECT_EQ(profile.measured.red[0], uint32_t(21.0 / 0.33 * 0.64 * 1e6 + 0.5));
  EXPECT_EQ(results.entries[2].profileData.value.redTargetCurve.type, "Lut");
  EXPECT_EQ(results.entries[2].profileData.value.measured.red[0], 41000000u);  // no clipping: as measured
  EXPECT_EQ(setting(kG5PlusFlat, "mode"), std::vector<double>{0});           // restored

  // The record as the data objects write it.
  tw::CalibrationModeResult one;
  // Compares a complete record with a stored file, so a change to a field or its formatting that
  // alters the output must be matched in that file.
  one.entries.push_back(cal);
  std::string const expected = twtest::read_file(std::string(TW_NETAGENT_TESTDATA) + "/flat_calibration_record.xml");
  EXPECT_EQ(one.toXMLString(false), expected);

  // A gamma code without a curve of its own or a usable value ends the stage.
  put(kG5PlusFlat, "selfCalibrationResult@4", storedResult(0));
  tw::CalibrationModeResult again;
  EXPECT_EQ(c->collectModeResults(cfg, none, again, agentError), kMmFailed);
  // Modes 0 and 2 were appended before mode 4 raised, and they stay in the results.
  EXPECT_EQ(again.entries.size(), 2u);
}

TEST_F(ResultStage, ClaritoneGenerationsCalibrationRecordsFirst) {
  put(kG5, "selfCalibrationTarget@28.0", settled(7));
  put(kG5, "selfCalibrationResult@28.0", storedResult(7));
  put(kG5, "selfCalibrationResultTime@28.0", kRun);
  // Mode 3 gets a target and a time but no result, because its entry is hidden and the stage skips
  // it before reading any of them.
  put(kG5, "selfCalibrationTarget@29.0", settled());
  put(kG5, "selfCalibrationResultTime@29.0", kRun);
  // An empty target, so its id does not carry the post-process mark.
  put(kG5, "selfCalibrationTarget@30.0", Target{});
  set(kG5, "calibrationExecutionTimeG5", {1, 2, 3});
  // Index 2 is listed as Calibration and again as Standard. This generation takes the first entry,
  // so the mode must be reported once, as a calibration.
  auto cfg = configOf(kG5, modeXml("Standard", 0, "Std", 1) + modeXml("SyncSignal", 1, "Sync", 1) +
                               modeXml("Calibration", 2, "CalA", 1) + modeXml("Calibration", 3, "CalB", 0) +
                               modeXml("Calibration", 4, "CalC", 1) + modeXml("Standard", 2, "Twice", 1));
  tw::CalibrationModeResult results;
  int32_t agentError = 0;
  MonitorControlPtr c = CreateMonitorControl(kG5.serial, kG5.product);
  ASSERT_EQ(c->collectModeResults(cfg, none, results, agentError), 0) << log();
  EXPECT_EQ(agentError, kWarningTargetNotApplied);  // mode 4's target carries no mark
  // One record from code 28, then modes 0 and 1: code 29 is hidden and code 30 is unsettled.
  ASSERT_EQ(results.entries.size(), 3u);
  auto const& cal = results.entries[0];
  EXPECT_EQ(cal.type.value, "Calibration");
  EXPECT_EQ(cal.index.value, 2u);
  // The stored black is 0.1, but the non-flat forms report zero, and so the flag below is false.
  EXPECT_EQ(cal.measurementData.value.entries[0].xyz, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_FALSE(cal.hasValidMeasuredBlackValue.value);
  EXPECT_EQ(cal.profileData.value.redTargetCurve.type, "Formula");
  // Gamma code 7 stands for 2.0, written in millionths.
  EXPECT_EQ(cal.profileData.value.redTargetCurve.formula, 2000000u);
  // The white's luminance drives the derived primaries.
  EXPECT_EQ(cal.measurementData.value.entries[4].xyz[1], 100000000);
  EXPECT_EQ(results.entries[1].type.value, "Standard");
  EXPECT_EQ(results.entries[1].index.value, 0u);
  EXPECT_EQ(results.entries[2].type.value, "Standard");  // a sync-signal entry reported as standard
  // The stage set the claritone to 28 for the calibration record, and it must not stay there.
  EXPECT_EQ(setting(kG5, "claritone"), std::vector<double>{10});

  // A failure on the way keeps what was built.
  tws_inject("MmCtrlGetSelfCalibrationResultV4", int32_t(0x80000007u), 1);
  tw::CalibrationModeResult failed;
  EXPECT_EQ(c->collectModeResults(cfg, none, failed, agentError), int32_t(0x80000007u));
  // The calibration pass runs first, so a failure while reading its first result comes before any
  // standard record.
  EXPECT_TRUE(failed.entries.empty());
}

TEST_F(ResultStage, FlatGenerationsReportTheirStandardModes) {
  // The hidden Standard entry comes first for index 0 and the available Calibration entry second;
  // the type Other is neither of the two this class reports.
  auto cfg = configOf(kFlatV2, modeXml("Standard", 0, "A", 0) + modeXml("Calibration", 0, "Later", 1) +
                                   modeXml("SyncSignal", 1, "Sync", 1) + modeXml("Other", 2, "O", 1));
  tw::CalibrationModeResult results;
  int32_t agentError = 0;
  ASSERT_EQ(CreateMonitorControl(kFlatV2.serial, kFlatV2.product)->collectModeResults(cfg, none, results, agentError), 0);
  ASSERT_EQ(results.entries.size(), 2u);  // the first entry of index 0 counts, hidden or not
  EXPECT_EQ(results.entries[0].type.value, "Standard");
  EXPECT_EQ(results.entries[1].type.value, "SyncSignal");

  // The older class takes the last entry, so index 2 counts as Standard, and it leaves out
  // sync-signal modes. Indexes 0 and 2 remain.
  auto flat = configOf(kFlatV1, modeXml("Standard", 0, "A", 1) + modeXml("SyncSignal", 1, "S", 1) +
                                    modeXml("Calibration", 2, "C", 1) + modeXml("Standard", 2, "Last", 1));
  tw::CalibrationModeResult flatResults;
  ASSERT_EQ(CreateMonitorControl(kFlatV1.serial, kFlatV1.product)->collectModeResults(flat, none, flatResults, agentError),
            0);
  ASSERT_EQ(flatResults.entries.size(), 2u);
  EXPECT_EQ(flatResults.entries[1].index.value, 2u);

  // Makes the name read of the first record fail. Unlike the runStage classes, this one also
  // writes a log line, with the code as a signed number.
  tws_inject("MmCtrlGetModeName", int32_t(0x80000001u), 1);
  tw::CalibrationModeResult failed;
  EXPECT_EQ(CreateMonitorControl(kFlatV2.serial, kFlatV2.product)->collectModeResults(cfg, none, failed, agentError),
            int32_t(0x80000001u));
  EXPECT_EQ(logCount("TW32FL3(F2000001) Failed to get calibration result -2147483647."), 1u);
}

// The order of the calls matters: preProcess prepares the monitor, the simulated self-calibration
// stores a result, and postProcess marks the target, without which the stage would skip the mode.
TEST_F(ResultStage, EndToEndOnTheFlatGeneration) {
  std::string const modes = modeXml("Standard", 0, "Office", 1) + modeXml("Calibration", 2, "Studio", 1, kCalibrationTarget);
  auto const record = recordOf(kG5PlusFlat, modes, "<StandardModeCalibration>1</StandardModeCalibration>");
  MonitorControlPtr c = CreateMonitorControl(kG5PlusFlat.serial, kG5PlusFlat.product);
  int32_t warning = -1;
  ASSERT_EQ(c->preProcess(record, warning), 0) << log();
  playFlatSelfCalibration(kG5PlusFlat, 2, kRun);
  Result const measured = readRecord<Result>(kG5PlusFlat, "selfCalibrationResult@2");
  // Guards the comparison below, which would prove nothing if the simulated run had left a white
  // of zero.
  ASSERT_GT(measured.white.Y, 0);
  ASSERT_EQ(c->postProcess(record), 0) << log();
  // This mark is written by postProcess, and it is what lets the stage report mode 2.
  EXPECT_EQ(readRecord<Target>(kG5PlusFlat, "selfCalibrationTarget@2").id, kIdPostProcess);
  tw::CalibrationModeResult results;
  int32_t agentError = 0;
  ASSERT_EQ(c->collectModeResults(record.MonitorConfiguration.value, none, results, agentError), 0) << log();
  EXPECT_EQ(agentError, 0);
  ASSERT_EQ(results.entries.size(), 2u);
  auto const& cal = results.entries[1];
  EXPECT_EQ(cal.name.value, "Studio");
  EXPECT_EQ(cal.calibratedTime.value, "2026-03-14 15:09:00");
  auto const& white = cal.measurementData.value.entries[4].xyz;
  // Adding 0.5 before the cast rounds to the nearest millionth, as the record does.
  EXPECT_EQ(white[1], int32_t(measured.white.Y * 1e6 + 0.5));
  EXPECT_EQ(cal.profileData.value.redTargetCurve.formula, 2200000u);  // the target's 2.2
  EXPECT_EQ(cal.profileData.value.description.value, "TW2750F(G5F00001)_TW_Studio");
  // The target luminance of 120, in millionths.
  EXPECT_EQ(cal.basicData.value.correlationTargetWhite.value[1], 120000000u);
}

// The same matrix diagonal of 0.5, 0.4 and 0.25 is read on both monitors, with different expected
// results.
TEST_F(ResultStage, FirstGenerationGainsRelativeToTheLargest) {
  for (Monitor m : {kG5, kG5Plus}) {
    set(m, "colorMatrix", {0.5, 0, 0, 0, 0.4, 0, 0, 0, 0.25}, TWS_MODE_SELECTED);
    set(m, "contrast", {100}, TWS_MODE_SELECTED);
    tw::MonitorParameter p;
    ASSERT_EQ(CreateMonitorControl(m.serial, m.product)->readResultMonitorParameter(p, 7, 0, 0), 0);
    bool const first = m.product == kG5.product;
    // On the first monitor the largest gain moves into the contrast: 100 * 0.5 = 50, and the gains
    // become 0.5 / 0.5 = 1, 0.4 / 0.5 = 0.8 and 0.25 / 0.5 = 0.5. The other monitor keeps both as
    // read.
    EXPECT_EQ(p.contrast.value, first ? 50u : 100u) << m.product;
    EXPECT_EQ(p.redGain.value, first ? 1000000u : 500000u) << m.product;
    EXPECT_EQ(p.greenGain.value, first ? 800000u : 400000u) << m.product;
    EXPECT_EQ(p.blueGain.value, first ? 500000u : 250000u) << m.product;
    ASSERT_EQ(p.redLUT.value.size(), 256u);
    EXPECT_EQ(p.redLUT.value.front(), 0u);
    EXPECT_EQ(p.redLUT.value.back(), 1000000u);
    // The diagonal is reported through the gains, so the matrix itself comes out as the identity.
    EXPECT_EQ(p.emulationMatrix.value, (std::vector<int32_t>{1000000, 0, 0, 0, 1000000, 0, 0, 0, 1000000}));
  }
  tw::MonitorParameter none;
  // With code 257 the LUT is present but holds no values, which is not the same as a LUT that was
  // never set.
  ASSERT_EQ(CreateMonitorControl(kG5.serial, kG5.product)->readResultMonitorParameter(none, 257, 0, 0), 0);
  EXPECT_TRUE(none.redLUT.present);
  EXPECT_TRUE(none.redLUT.value.empty());
}

}  // namespace
}  // namespace tw::netagent::device
