// The steps of an apply of a synchronised monitor information document that
// this room owns, in the order the Apply handler runs them; the cache then
// serves what they wrote.
#include "flows/flows_test.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "flows/standard_mode_apply.h"
#include "monitor/monitor_queries.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Runs the steps one by one against the simulated monitor, without the handler, so their order
// here is part of what is tested.
class ApplySequence : public FlowsWorld {};

TEST_F(ApplySequence, TheCacheServesWhatTheStepsWrote) {
    fifthGeneration();
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    support(s, p, {"SystemChromaticity"});
    // Red starts at x = 0.64, so the 0.6 found after the apply can only come from the measurement
    // data.
    setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    tws_clear_faults();

    // What a check before the apply left in the cache.
    Value before;
    // Fills the cache with the old target. Without this read the test could not show that stale
    // entries are dropped.
    noError([&] { before = tw7::getSelfTarget(s, p, 3); });
    ASSERT_TRUE(before.isObject());
    EXPECT_NE(before["id"].toInt(0), 60000);

    Value const applying = parse(R"({
      "standardModeCalibrationResult": {
        "measurementData": [
          {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 6, "Y": 3, "Z": 1}},
          {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 3, "Y": 6, "Z": 1}},
          {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 1.5, "Y": 0.5, "Z": 8}},
          {"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 95, "Y": 100, "Z": 105}}],
        "basicData": {"executedDate": "2023-02-01 10:20:30", "monitorInformation": {"usageHours": 77},
                      "executor": {"type": "Self", "errorCode": "5"}}},
      "colorModeSettings": [
        {"target": {"targetSetting": {"modeType": "Standard"}}},
        {"target": {"targetSetting": {"modeType": "SyncSignal"}}},
        null,
        {"target": {"targetSetting": {"modeType": "Calibration", "brightness": {"type": "Max"},
                                      "whitePoint": {"type": "Native"}, "gamut": {"type": "Native"},
                                      "gamma": {"type": "Gamma", "value": 2.2}}}}]})");

    // The cache is emptied before the writes; otherwise the later reads would still answer with
    // the target read above. The settings come from the document's "colorModeSettings" member, and
    // a null answer means that applying them met no problem.
    noError([&] {
        tw7::clearSelfCalibrationCache(s, p);
        tw7::applyStandardModeResult(s, p, applying["standardModeCalibrationResult"]);
        Value const settings = settingsFromApplyingData(applying, "colorModeSettings");
        EXPECT_TRUE(tw7::applySelfCalibrationSettings(s, p, settings).isNull());
    });

    // Chromaticity is each component over the sum X + Y + Z. Red gives 6 / (6 + 3 + 1) = 0.6,
    // white gives 100 / (95 + 100 + 105) = 1/3.
    MmCtrlPrimaryColours const system = tw7::monitor::getSystemChromaticity(s, p);
    EXPECT_NEAR(system.red.x, 0.6, 1e-12);
    EXPECT_NEAR(system.white.y, 100.0 / 300, 1e-12);

    // Restarts the call count, so the single read of the target below belongs to getSelfTarget.
    tws_clear_faults();
    Value const target = tw7::getSelfTarget(s, p, 3);
    EXPECT_EQ(target["id"].toInt(0), 60000);
    EXPECT_TRUE(target["enable"].toBool(false));
    // The brightness type "Max" comes back as luminance 65535.
    EXPECT_EQ(target["luminance"].toDouble(0), 65535);
    EXPECT_EQ(calls("MmCtrlGetCurrentSelfCalTargetV5"), 1);  // read again after the clear
    Value const standard = tw7::getStandardModeResult(s, p);
    // The applied time was 10:20:30: the seconds are not kept. The error code "5" was applied as
    // text and is read back as a number.
    EXPECT_EQ(standard["executionDate"]["dateString"].toString(""), "2023-02-01 10:20:00");
    EXPECT_EQ(standard["executionTime"].toInt(-1), 77);
    EXPECT_EQ(standard["error"].toInt(-1), 5);
    EXPECT_TRUE(tw7::getSelfTarget(s, p, 2).isNull());  // the null plan's slot left the pairing
}

}  // namespace
