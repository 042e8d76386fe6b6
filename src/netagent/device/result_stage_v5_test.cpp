// The fifth generation's result stage and monitor parameter, and its whole
// remote post-process road.
#include <cmath>

#include "libmmc_selfcal_v5.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "stage_world.h"

namespace tw::netagent::device {
namespace {

using namespace testing;
// Checks how stored fifth-generation self-calibration results are turned into result records, from
// pre-process through the monitor's own run to post-process and collection. The fixture sets up
// the monitor and builds requests of ten modes in which slot 3 is the calibration mode. One test
// walks the whole road, while the others store a target, a result and a result setting directly
// and vary one of them. The last two tests call the LUT encoding and the resampling on their own,
// with no stored result behind them.
constexpr MmSelfCalibrationResultTime kRun{2026, 6, 7, 8, 9};

// The formula is written as 220 here, while the collected profile is expected to carry 2200000, so
// the two sides use scales that differ by ten thousand.
std::string const kV5Target =
    R"(<Target Type="Tintwise"><TargetSetting Version="3" MinorVersion="4"><Brightness Type="Value"><Value>110</Value>)"
    R"(</Brightness><WhitePoint Type="Temperature"><Temperature>6500</Temperature></WhitePoint>)"
    R"(<Gamma><Red Type="Formula"><Formula>220</Formula></Red></Gamma></TargetSetting></Target>)";

class ResultStageV5 : public StageTest {
protected:
  // The base set-up runs first, then the V5 pictures are added, and the faults are cleared last so
  // that a test starts with none pending.
  void SetUp() override {
    StageTest::SetUp();
    giveV5Pictures();
    tws_clear_faults();
  }
  // Builds the XML of ten modes, indices 0 to 9, with the given calibration mode in place of index
  // 3. The others are Standard modes named S0, S1 and so on, which is why a complete collection
  // has ten entries.
  std::string modes(std::string const& calibration) {
    std::string xml;
    for (uint32_t i = 0; i < 10; ++i)
      xml += i == 3 ? calibration : modeXml("Standard", i, ("S" + std::to_string(i)).c_str(), 1);
    return xml;
  }
  tw::CorrelationInfo const none;
};

// Runs pre-process, the monitor's calibration, post-process and collection in the order a remote
// command needs them. Each step works on what the one before stored, hence the ASSERTs, which stop
// the test at the first failing step.
TEST_F(ResultStageV5, EndToEndWithLimited109) {
  auto const record = recordOf(kSelfV5, modes(modeXml("Calibration", 3, "Studio", 1, kV5Target)),
                               "<StandardModeCalibration>1</StandardModeCalibration>");
  MonitorControlPtr c = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  int32_t warning = -1;
  ASSERT_EQ(c->preProcess(record, warning), 0) << log();
  // What the monitor measures on white in that mode before the stored result moves it.
  double xyz[3] = {};
  // White is read in mode 3 before post-process changes that mode's brightness, because the
  // collected values must match the state measured here. The monitor then goes back to mode 0.
  ASSERT_EQ(MmCtrlSetMode(kSelfV5.serial, kSelfV5.product, 3), 0);
  ASSERT_EQ(tws_model_xyz(kSelfV5.serial, kSelfV5.product, 1, 1, 1, xyz), 0);
  ASSERT_EQ(MmCtrlSetMode(kSelfV5.serial, kSelfV5.product, 0), 0);
  playV5SelfCalibration(kSelfV5, 3, kRun, true);
  ASSERT_EQ(c->postProcess(record), 0) << log();
  EXPECT_EQ(setting(kSelfV5, "brightness", 3), std::vector<double>{57});  // the stored result applied
  tw::CalibrationModeResult results;
  int32_t agentError = 0;
  // Cleared again so that the call sequence examined below holds the collection alone and not the
  // earlier stages.
  tws_clear_faults();
  ASSERT_EQ(c->collectModeResults(record.MonitorConfiguration.value, none, results, agentError), 0) << log();
  EXPECT_EQ(agentError, 0);
  // Mode 3's target is released once the target selection it was read under
  // has ended: both selection calls come between taking and releasing it.
  std::string const calls = sequence();
  size_t const taken = calls.find("\"MmCtrlGetCurrentSelfCalTargetV5\"");
  // The search starts at the taking call. Had that call been absent, the start would be npos and
  // this search would fail too, so the one ASSERT below covers both calls.
  size_t const released = calls.find("\"MmCtrlReleaseSelfCalTargetV5\"", taken);
  ASSERT_NE(released, std::string::npos) << calls;
  EXPECT_EQ(twtest::count(calls.substr(taken, released - taken), "\"MmCtrlSetTargetSelectionMode\""), 2u) << calls;
  // Two calls in total and two between taking and releasing mean that no selection call falls
  // outside that span.
  EXPECT_EQ(twtest::count(calls, "\"MmCtrlSetTargetSelectionMode\""), 2u) << calls;
  ASSERT_EQ(results.entries.size(), 10u);
  auto const& cal = results.entries[3];
  EXPECT_EQ(cal.type.value, "Calibration");
  // The stored run time has no seconds, so 2026, 6, 7, 8, 9 is expected back with the seconds as
  // 00.
  EXPECT_EQ(cal.calibratedTime.value, "2026-06-07 08:09:00");
  ASSERT_EQ(cal.measurementData.value.entries.size(), 9u);
  EXPECT_EQ(cal.measurementData.value.entries[5].rgb, (std::vector<uint32_t>{234, 234, 234}));
  // What the monitor measured on white, and the Limited 109 white in the basic data.
  EXPECT_NEAR(cal.measurementData.value.entries[4].xyz[1], xyz[1] * 1e6, 1);
  // Recorded values are the measured ones times a million, within 1 for rounding. A white of Y 100
  // would be 100000000 as measured and 109000000 in the basic data, where the factor 1.09 is
  // applied.
  EXPECT_NEAR(cal.basicData.value.justCalibratedWhite.value[1], xyz[1] * 1.09e6, 1);
  EXPECT_EQ(cal.profileData.value.redTargetCurve.type, "Formula");
  EXPECT_EQ(cal.profileData.value.redTargetCurve.formula, 2200000u);
  EXPECT_TRUE(cal.profileData.value.limited109.present);
  EXPECT_EQ(cal.monitorParameter.value.limited109Setting.value, 2u);
  EXPECT_EQ(cal.monitorParameter.value.redLUT.value.size(), 256u);
  EXPECT_EQ(cal.monitorParameter.value.hlgSystemGamma.value, 0u);
  EXPECT_EQ(results.entries[0].type.value, "Standard");
  // Collection must leave the monitor as it found it, with the critical section fully left and no
  // target selection in force.
  EXPECT_EQ(tws_critical_section_depth(kSelfV5.serial, kSelfV5.product), 0);
  EXPECT_EQ(tws_target_selection(kSelfV5.serial, kSelfV5.product), -1);
}

// A settled calibration mode 3 whose result setting says how its gamma is given.
void settle(double gammaValue, uint32_t gammaIndex, bool pqItem = false, double pq = 0) {
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, 3), 0);
  MmCtrlSelfCalHandle t = MmCtrlCreateSelfCalTargetV5(kSelfV5.serial, kSelfV5.product);
  MmCtrlSelfCalTargetV5SetIDInt16(t, kIdPostProcess);
  MmCtrlSelfCalTargetV5SetLuminance(t, 100);
  MmCtrlSelfCalTargetV5SetColorTemperature(t, 6500);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(kSelfV5.serial, kSelfV5.product, t), 0);
  MmCtrlReleaseSelfCalTargetV5(t);
  MmCtrlSelfCalHandle r = MmCtrlCreateSelfCalResultV5(kSelfV5.serial, kSelfV5.product);
  colour black{}, white{};
  black.Y = 0.002;
  white.Y = 100;
  MmCtrlSelfCalResultV5SetBlack(r, &black);
  MmCtrlSelfCalResultV5SetWhite(r, &white);
  MmCtrlSelfCalResultV5SetHasMeasuredBlack(r, 1);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultV5(kSelfV5.serial, kSelfV5.product, r), 0);
  MmCtrlReleaseSelfCalResultV5(r);
  MmCtrlSelfCalHandle s = MmCtrlCreateSelfCalResultSettingV5(kSelfV5.serial, kSelfV5.product);
  MmCtrlSelfCalResultSettingV5SetTargetGammaValue(s, gammaValue);
  MmCtrlSelfCalResultSettingV5SetTargetGammaIndex(s, gammaIndex);
  // The item is written on request only, so the gamma cases run without a stored PQ clipping
  // luminance.
  if (pqItem) MmCtrlSelfCalResultSettingV5SetPQClippingLuminance(s, pq);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalResultSettingV5(kSelfV5.serial, kSelfV5.product, s), 0);
  MmCtrlReleaseSelfCalResultSettingV5(s);
}

TEST_F(ResultStageV5, GammaRulesAndUnsettledTargets) {
  auto cfg = recordOf(kSelfV5, modes(modeXml("Calibration", 3, "Cal", 1))).MonitorConfiguration.value;
  MonitorControlPtr c = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  struct Case {
    double value;
    uint32_t index;
    int32_t result;
    char const* curve;
  };
  // A non-zero value such as 2.2 gives a formula, but 3.01 is refused. With the value 0.0 the
  // index decides: 240 gives LStar, 257 and 270 give a table, and 259 is refused.
  for (Case const& k : std::vector<Case>{{2.2, 0, 0, "Formula"},
                                          {0.0, 259, kMmFailed, ""},
                                          {3.01, 0, kMmFailed, ""},
                                          {0.0, 240, 0, "LStar"},
                                          {0.0, 270, 0, "Lut"},
                                          {0.0, 257, 0, "Lut"}}) {
    settle(k.value, k.index);
    tw::CalibrationModeResult results;
    int32_t agentError = 0;
    EXPECT_EQ(c->collectModeResults(cfg, none, results, agentError), k.result) << k.index << " " << k.value;
    // Modes are collected in index order, so a failure at mode 3 leaves the records of modes 0, 1
    // and 2 in the output. A caller must therefore go by the returned code and not by whether
    // entries exist.
    EXPECT_EQ(results.entries.size(), k.result == 0 ? 10u : 3u) << k.index;
    if (k.result != 0) continue;
    auto const& profile = results.entries[3].profileData.value;
    EXPECT_EQ(profile.redTargetCurve.type, k.curve) << k.index;
    // Both kinds that are not a formula carry their curve as 1024 points.
    if (std::string(k.curve) != "Formula") EXPECT_EQ(profile.redTargetCurve.lut.size(), 1024u) << k.index;
    EXPECT_TRUE(results.entries[3].hasValidMeasuredBlackValue.value);
  }
  // The PQ clipping luminance the result setting keeps, rounded; negative gives 0.
  int32_t agentError = 0;
  for (auto const& [stored, passed] : std::vector<std::pair<double, uint32_t>>{{999.6, 1000}, {-5, 0}}) {
    settle(0.0, 270, true, stored);
    tw::CalibrationModeResult pq;
    ASSERT_EQ(c->collectModeResults(cfg, none, pq, agentError), 0);
    EXPECT_EQ(pq.entries[3].monitorParameter.value.pqClippingLuminance.value, passed) << stored;
  }

  // A target the first stage did not settle: no record, 70005, no handle asked beyond the target.
  ASSERT_EQ(MmCtrlSetSelfTargetIndex(kSelfV5.serial, kSelfV5.product, 3), 0);
  MmCtrlSelfCalHandle t = MmCtrlCreateSelfCalTargetV5(kSelfV5.serial, kSelfV5.product);
  // The same kind of target as in settle, but with the pre-process identifier, which marks a
  // calibration that was requested and not yet settled.
  MmCtrlSelfCalTargetV5SetIDInt16(t, kIdPreProcess);
  ASSERT_EQ(MmCtrlSetCurrentSelfCalTargetV5(kSelfV5.serial, kSelfV5.product, t), 0);
  MmCtrlReleaseSelfCalTargetV5(t);
  tws_clear_faults();
  tw::CalibrationModeResult unsettled;
  // The call itself succeeds. The skipped mode shows only in agentError and in the count, nine
  // entries in place of ten.
  ASSERT_EQ(c->collectModeResults(cfg, none, unsettled, agentError), 0);
  EXPECT_EQ(agentError, kWarningTargetNotApplied);
  EXPECT_EQ(unsettled.entries.size(), 9u);
  EXPECT_EQ(tws_call_count("MmCtrlGetCurrentSelfCalResultV5"), 0u);
}

TEST_F(ResultStageV5, MonitorParameterPrecisions) {
  auto c = CreateMonitorControl(kSelfV5.serial, kSelfV5.product);
  // The last entry lies just above 1.0 to bring out the marker each precision uses for values out
  // of range.
  double const lut[4] = {0.0, 0.5, 1.0, 1.01};
  struct Case {
    double precision;
    std::vector<uint32_t> expected;
    uint32_t kind;
  };
  // Precision 16 scales by a million and 24 by a thousand million, so 0.5 becomes 500000 or
  // 500000000. Precision 32 scales to 65535, where 0.5 gives 32767.5 and rounds up to 32768. The
  // entry 1.01 becomes 0x7FFFFFFF in the first two and 0xFFFF0000 in the third.
  for (Case const& k : std::vector<Case>{{16, {0, 500000, 1000000, 0x7FFFFFFF}, 0},
                                          {24, {0, 500000000, 1000000000, 0x7FFFFFFF}, 1},
                                          {32, {0, 32768, 65535, 0xFFFF0000u}, 2}}) {
    set(kSelfV5, "frontLutPrecision", {k.precision});
    tw::MonitorParameter p;
    ASSERT_EQ(c->buildMonitorParameterV5(p, lut, lut, lut, 4, 3, 2, 999, 5), 0) << k.precision;
    EXPECT_EQ(p.redLUT.value, k.expected) << k.precision;
    EXPECT_EQ(p.isHDRLUT.value, k.kind);
    EXPECT_EQ(p.hlgSystemGamma.value, 130u);
    EXPECT_EQ(p.hlgClipping.value, 0u);
    EXPECT_EQ(p.limited109Setting.value, 2u);
    EXPECT_EQ(p.pqClippingLuminance.value, 999u);
  }
  set(kSelfV5, "frontLutPrecision", {20});
  tw::MonitorParameter p;
  // Precision 20 matches none of the cases above. The contrast is filled in before the failure and
  // the LUT kind is not, so a failed call leaves a partly filled parameter.
  EXPECT_EQ(c->buildMonitorParameterV5(p, lut, lut, lut, 0, -1, 1, 0, 0), kMmFailed);
  EXPECT_TRUE(p.contrast.present);
  EXPECT_FALSE(p.isHDRLUT.present);
}

TEST(Resample, LinearBetweenEntries) {
  std::vector<double> const two{0.0, 1.0};
  std::vector<double> const out = ResampleTo1024(two);
  ASSERT_EQ(out.size(), 1024u);
  EXPECT_DOUBLE_EQ(out[0], 0.0);
  EXPECT_DOUBLE_EQ(out[1023], 1.0);
  // The first and last entries map onto each other, so output i lies at i / 1023 of the input's
  // length, and 512 gives 512 / 1023.
  EXPECT_NEAR(out[512], 512.0 / 1023.0, 1e-12);
  // An empty input gives zeros, and a single entry is repeated throughout, as there is no second
  // entry to interpolate towards.
  EXPECT_EQ(ResampleTo1024({}), std::vector<double>(1024, 0.0));
  EXPECT_EQ(ResampleTo1024({0.25}), std::vector<double>(1024, 0.25));
  std::vector<double> longer(4096);
  for (size_t i = 0; i < longer.size(); ++i) longer[i] = double(i) / 4095.0;
  // Shrinking interpolates too: output 100 falls at 100 * 4095 / 1023, about 400.29, between input
  // entries 400 and 401.
  EXPECT_NEAR(ResampleTo1024(longer)[100], 100.0 / 1023.0, 1e-12);
}

}  // namespace
}  // namespace tw::netagent::device
