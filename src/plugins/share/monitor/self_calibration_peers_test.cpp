// What the self-calibration wrappers write reads back through the monitor
// bridge's self-calibration and self-correction resources, and what the
// bridge writes reads back here, for the fields both carry: the monitor
// keeps one target, result, result setting and schedule, of which the
// fifth-generation objects and the bridge's fixed records are two views.
#include "monitor/measured_primaries.h"
#include "monitor/self_calibration_lists.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_result_settings.h"
#include "monitor/self_calibration_results.h"
#include "monitor/self_calibration_schedules.h"
#include "monitor/self_calibration_targets.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Sets up one monitor reached from two sides, the wrappers and the bridge. Tests start with a
// fifth-generation self-calibration monitor, and those that need an older or a self-correction
// monitor switch capabilities in the middle, so the order of their steps matters.
class SelfCalibrationPeers : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;  // mode interface, HLG clipping, limited 109 %
    Pepper pepper;

    // No fifth-generation object outlives a test, whatever it threw.
    void TearDown() override {
        // Checked before the base teardown runs, so an object left behind is reported against the
        // test that left it.
        EXPECT_EQ(liveObjects(), 0u);
        MonitorWorld::TearDown();
    }
    void SetUp() override {
        MonitorWorld::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // without a bridge.
        ASSERT_TRUE(pepper.ok());
        support(s, p, {"SelfCalibration", "SelfCalibrationV5", "SelfCalibrationScheduleV2"});
        // Three entries, the length of the lookup tables these tests write.
        setSetting(s, p, "selfCalLUTSize", {3});
    }
    // Asks the bridge anew on each call, so a test sees the state after its latest write.
    pocketjson::Value bridge(char const* resource) { return pepper.get(resource, s, p); }
    // Compared as text after a parse, so doubles print alike on both sides.
    static void expectSame(pocketjson::Value const& actual, std::string const& expected) {
        // The whole text is compared, so a missing or an extra key fails as well as a wrong value.
        EXPECT_EQ(text(actual), text(parse(expected)));
    }
    // Goes through the expected keys, so extra keys in actual pass unnoticed. A value that cannot
    // be read as a number falls back to -1e9, far from the values expected here, and fails.
    static void expectNear(pocketjson::Value const& actual, pocketjson::Value const& expected, char const* what) {
        for (auto const& [key, value] : expected.object())
            EXPECT_NEAR(actual[key].toDouble(-1e9), value.toDouble(0), 1e-9) << what << " " << key;
    }
    // Only the gamma index varies, so two writes that differ in it show the effect of that field
    // alone.
    static std::string bridgeTarget(int gamma) {
        return R"({"id": 33, "enable": false, "clipping": false, "luminance": 80, "colorTemperature": 5000,
                   "gamma": )" +
               std::to_string(gamma) + R"(, "gamut": 1, "white": {"x": 0.31, "y": 0.32},
                   "red": {"x": 0.6, "y": 0.3}, "green": {"x": 0.2, "y": 0.7}, "blue": {"x": 0.1, "y": 0.05}})";
    }
};

TEST_F(SelfCalibrationPeers, TargetWrittenEitherSideReadsOnTheOther) {
    // Sets more than the bridge's record can carry, such as blackLuminance and
    // calibrationPriority, so that the later bridge write can show whether those fields survive.
    mon::setSelfCalibrationTarget(s, p, parse(R"({
        "enable": true, "id": 12, "luminance": 120.5, "colorTemperatureIndex": 6500,
        "white": {"x": 0.3127, "y": 0.329}, "gamutIndex": 2, "red": {"x": 0.64, "y": 0.33},
        "green": {"x": 0.3, "y": 0.6}, "blue": {"x": 0.15, "y": 0.06}, "gammaIndex": 254,
        "targetLUT": [0, 0.5, 1], "clipping": true, "blackLuminance": 0.2, "calibrationPriority": 3,
        "hlgSystemGamma": 1.2, "hlgClipping": true, "optimizeForLimited109": true})"));
    // The bridge gives the same values under shorter names: gammaIndex reads as gamma, gamutIndex
    // as gamut and colorTemperatureIndex as colorTemperature.
    expectSame(bridge("SelfCalibrationTarget"),
               R"({"blue": {"x": 0.15, "y": 0.06}, "clipping": true, "colorTemperature": 6500, "enable": true,
                   "gamma": 254, "gamut": 2, "green": {"x": 0.3, "y": 0.6}, "id": 12, "luminance": 120.5,
                   "red": {"x": 0.64, "y": 0.33}, "white": {"x": 0.3127, "y": 0.329}})");

    // The bridge's record replaces the fields it carries; the others stay.
    ASSERT_EQ(pepperPut("SelfCalibrationTarget", s, p, bridgeTarget(9)), 200);
    // The expected text has no targetLUT, although one was written with gamma index 254: the index
    // is now 9.
    expectSame(mon::getSelfCalibrationTarget(s, p),
               R"({"enable": false, "id": 33, "luminance": 80.0, "colorTemperatureIndex": 5000,
                   "white": {"x": 0.31, "y": 0.32}, "gamutIndex": 1, "red": {"x": 0.6, "y": 0.3},
                   "green": {"x": 0.2, "y": 0.7}, "blue": {"x": 0.1, "y": 0.05}, "gammaIndex": 9,
                   "clipping": false, "blackLuminance": 0.2, "calibrationPriority": 3, "hlgSystemGamma": 1.2,
                   "hlgClipping": true, "optimizeForLimited109": true})");
}

TEST_F(SelfCalibrationPeers, PlainGammaValueLastsWhileTheBridgeKeepsNoIndex) {
    mon::setSelfCalibrationTarget(s, p, parse(R"({"id": 1, "gammaIndex": 0, "gamma": 2.4})"));
    // The bridge's gamma is the index, so it shows 0 and not the plain value 2.4.
    EXPECT_EQ(bridge("SelfCalibrationTarget")["gamma"].toInt(-1), 0);
    // Index 0 over index 0 leaves the plain value in force, so 2.4 must still be there afterwards.
    ASSERT_EQ(pepperPut("SelfCalibrationTarget", s, p, bridgeTarget(0)), 200);
    pocketjson::Value back = mon::getSelfCalibrationTarget(s, p);
    EXPECT_EQ(back["gammaIndex"].toInt(-1), 0);
    EXPECT_EQ(back["gamma"].toDouble(0), 2.4);
    // A nonzero index takes the place of the plain value. The key is then absent, not present with
    // 0.
    ASSERT_EQ(pepperPut("SelfCalibrationTarget", s, p, bridgeTarget(11)), 200);
    back = mon::getSelfCalibrationTarget(s, p);
    EXPECT_EQ(back["gammaIndex"].toInt(-1), 11);
    EXPECT_FALSE(back.hasKey("gamma"));

    // An older self-calibration monitor: the index both ways.
    support(s, p, {"SelfCalibrationV5"}, 0);
    mon::setSelfCalibrationTarget(s, p, parse(R"({"id": 2, "gammaIndex": 0})"));
    EXPECT_EQ(bridge("SelfCalibrationTarget")["gamma"].toInt(-1), 0);
    // Without V5 a nonzero index from the bridge comes back unchanged as gammaIndex.
    ASSERT_EQ(pepperPut("SelfCalibrationTarget", s, p, bridgeTarget(240)), 200);
    EXPECT_EQ(mon::getSelfCalibrationTarget(s, p)["gammaIndex"].toInt(-1), 240);
}

TEST_F(SelfCalibrationPeers, ResultWrittenEitherSideReadsOnTheOther) {
    char const* const result = R"({"error": 3, "luminance": 150.25,
        "white": {"X": 95.047, "Y": 100, "Z": 108.883}, "red": {"X": 41.24, "Y": 21.26, "Z": 1.93},
        "green": {"X": 35.76, "Y": 71.52, "Z": 11.92}, "blue": {"X": 18.05, "Y": 7.22, "Z": 95.05},
        "black": {"X": 0.11, "Y": 0.12345, "Z": 0.13}, "gammaIndex": 9})";
    // The gammaIndex of 9 in this input is what tells the two kinds of monitor apart: the bridge
    // shows 0 after this write and 9 once V5 is off.
    mon::setSelfCalibrationResult(s, p, parse(result));
    pocketjson::Value const read = bridge("SelfCalibrationResult");
    EXPECT_EQ(read["error"].toInt(-1), 3);
    EXPECT_EQ(read["luminance"].toDouble(0), 150.25);
    EXPECT_EQ(read["gamma"].toInt(-1), 0);  // a V5 monitor writes no gamma index
    for (char const* key : {"white", "red", "green", "blue"}) expectNear(read[key], parse(result)[key], key);
    // Black Y was written as 0.12345 and comes back as 0.123. With a tolerance of 1e-9 the uncut
    // value would fail.
    expectNear(read["black"], parse(R"({"X": 0.11, "Y": 0.123, "Z": 0.13})"), "black");  // the cut Y

    // The same result is written again with only this capability changed, so the different gamma
    // index can come from nothing else.
    support(s, p, {"SelfCalibrationV5"}, 0);
    mon::setSelfCalibrationResult(s, p, parse(result));
    EXPECT_EQ(bridge("SelfCalibrationResult")["gamma"].toInt(-1), 9);

    // V5 is still off here. The bridge's gamma of 5 is read back below as gammaIndex 5.
    ASSERT_EQ(pepperPut("SelfCalibrationResult", s, p,
                        R"({"error": 7, "luminance": 99.5, "gamma": 5, "white": {"X": 90, "Y": 95, "Z": 100},
                            "red": {"X": 40, "Y": 20, "Z": 2}, "green": {"X": 35, "Y": 70, "Z": 12},
                            "blue": {"X": 18, "Y": 7, "Z": 95}, "black": {"X": 0.2, "Y": 0.25, "Z": 0.3}})"),
              200);
    pocketjson::Value const back = mon::getSelfCalibrationResult(s, p);
    EXPECT_EQ(back["error"].toInt(-1), 7);
    EXPECT_EQ(back["luminance"].toDouble(0), 99.5);
    EXPECT_EQ(back["gammaIndex"].toInt(-1), 5);
    expectNear(back["white"], parse(R"({"X": 90, "Y": 95, "Z": 100})"), "white");
    expectNear(back["black"], parse(R"({"X": 0.2, "Y": 0.25, "Z": 0.3})"), "black");
}

TEST_F(SelfCalibrationPeers, ClearedErrorKeepsItsWidthUntilTheBridgeWritesAnother) {
    mon::clearSelfCalibrationResult(s, p);
    // 65535 is the low 16 bits of 4294967295, the value the wrapper reads from the same cleared
    // result.
    EXPECT_EQ(bridge("SelfCalibrationResult")["error"].toInt(-1), 65535);
    // toInt64 is needed because 4294967295 does not fit a signed 32-bit integer.
    EXPECT_EQ(mon::getSelfCalibrationResult(s, p)["error"].toInt64(-1), 4294967295);
    // After this write the wrapper must read plain 7, with no upper bits left over from the
    // cleared value.
    ASSERT_EQ(pepperPut("SelfCalibrationResult", s, p, R"({"error": 7})"), 200);
    EXPECT_EQ(mon::getSelfCalibrationResult(s, p)["error"].toInt64(-1), 7);
}

TEST_F(SelfCalibrationPeers, ResultSettingWrittenEitherSideReadsOnTheOther) {
    mon::setSelfCalibrationResultSetting(s, p, parse(R"({
        "brightness": 900, "contrast": 95, "gainMatrix": [1.0, 0.1, 0, 0, 0.9, 0, 0, 0, 0.8],
        "emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0, 1], "gammaArea": 2, "targetGammaIndex": 273,
        "hlgSystemGamma": 1.2, "resultLUT": {"red": [0, 0.5, 1], "green": [0, 0.5, 1], "blue": [0, 0.5, 1]}})"));
    // Gamma area, target gamma index and lookup table have no place in the bridge's record, so
    // four fields are expected.
    expectSame(bridge("SelfCalibrationResultSetting"),
               R"({"brightness": 900, "contrast": 95, "gainMatrix": [1.0, 0.1, 0.0, 0.0, 0.9, 0.0, 0.0, 0.0, 0.8],
                   "emulationMatrix": [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0]})");

    ASSERT_EQ(pepperPut("SelfCalibrationResultSetting", s, p,
                        R"({"brightness": 300, "contrast": 50, "gainMatrix": [0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5],
                            "emulationMatrix": [0, 1, 0, 1, 0, 0, 0, 0, 1]})"),
              200);
    // The mode index of -1 has no effect here, since the reader uses it only for G5 models.
    pocketjson::Value const back = mon::getSelfCalibrationResultSetting(s, p, -1);
    EXPECT_EQ(back["brightness"].toInt(-1), 300);
    EXPECT_EQ(back["contrast"].toInt(-1), 50);
    // Gain is the sum of a matrix row: 0 + 0.5 + 0 for green.
    EXPECT_EQ(back["gain"]["green"].toDouble(0), 0.5);
    // The emulation matrix written before was the identity, with 0 at this place, so a 1 proves
    // that the bridge's matrix arrived.
    EXPECT_EQ(back["emulationMatrix"][1].toDouble(0), 1.0);
    EXPECT_EQ(back["gammaArea"].toInt(-1), 2);  // fields the bridge does not carry stay
    EXPECT_EQ(back["targetGammaIndex"].toInt(-1), 273);
    EXPECT_EQ(back["resultLUT"]["blue"][2].toDouble(0), 1.0);

    // Follows a write that left nonzero values, so the zeros below come from the reset.
    mon::resetSelfCalibrationResultSetting(s, p);
    expectSame(bridge("SelfCalibrationResultSetting"),
               R"({"brightness": 0, "contrast": 0, "gainMatrix": [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0],
                   "emulationMatrix": [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]})");
}

TEST_F(SelfCalibrationPeers, SelfCorrectionTargetAndResult) {
    // With self-calibration off and self-correction on, the same wrapper functions carry P, Q and
    // R in place of luminance and colours.
    support(s, p, {"SelfCalibration"}, 0);
    support(s, p, {"SelfCorrection"});
    mon::setSelfCalibrationTarget(s, p, parse(R"({"enable": true, "id": 7, "PQR": {"P": 1.5, "Q": -2, "R": 3}})"));
    // The wrappers nest the three values under PQR, while the bridge keeps them flat beside enable
    // and id.
    expectSame(bridge("SelfCorrectionTarget"), R"({"P": 1.5, "Q": -2.0, "R": 3.0, "enable": true, "id": 7})");
    ASSERT_EQ(pepperPut("SelfCorrectionTarget", s, p, R"({"id": 9, "enable": false, "P": 0.25, "Q": 0.5, "R": 0.75})"),
              200);
    expectSame(mon::getSelfCalibrationTarget(s, p),
               R"({"PQR": {"P": 0.25, "Q": 0.5, "R": 0.75}, "enable": false, "id": 9})");

    mon::setSelfCalibrationResult(s, p, parse(R"({"error": 12, "PQR": {"P": 0.5, "Q": 1.5, "R": -1}})"));
    expectSame(bridge("SelfCorrectionResult"), R"({"P": 0.5, "Q": 1.5, "R": -1.0, "error": 12})");
    mon::clearSelfCalibrationResult(s, p);
    // Clearing sets P, Q and R to zero, and the bridge shows the error as 65535, as it does for
    // self-calibration results.
    expectSame(bridge("SelfCorrectionResult"), R"({"P": 0.0, "Q": 0.0, "R": 0.0, "error": 65535})");
}

TEST_F(SelfCalibrationPeers, ScheduleTheBridgeWroteIsSwitchedOffWholeHere) {
    // Every field is nonzero, so a field lost when the schedule is switched off would show up as a
    // difference.
    char const* const kept = R"({"day": 4, "dayOfWeek": 5, "hour": 6, "minute": 7, "month": 3, "timing": 2,
                                 "type": 33, "usageTime": 8, "week": 1, "year": 2026})";
    ASSERT_EQ(pepperPut("SelfCalibrationSchedule", s, p, kept), 200);
    mon::disableSelfCalibrationSchedule(s, p);
    pocketjson::Value expected = parse(kept);
    // Timing alone changes, from 2 to 0; the type and the date fields keep what the bridge wrote.
    expected["timing"] = 0;
    expectSame(bridge("SelfCalibrationSchedule"), text(expected));

    mon::setSelfCalibrationSchedule(
        s, p, parse(R"({"executeTiming": "Immediately", "type": "EveryUsageTime", "intervalHour": 300})"));
    // Immediately becomes timing 2, EveryUsageTime type 31 and intervalHour the usage time. Fields
    // the input does not name are 0, so nothing stays of the year 2026 or the hour 6 stored
    // before.
    expectSame(bridge("SelfCalibrationSchedule"),
               R"({"day": 0, "dayOfWeek": 0, "hour": 0, "minute": 0, "month": 0, "timing": 2, "type": 31,
                   "usageTime": 300, "week": 0, "year": 0})");
}

TEST_F(SelfCalibrationPeers, PairingAndIndexBothWays) {
    setSetting(s, p, "selfTargetPairing", {0, 1, 2, 3});
    setSetting(s, p, "selfTargetIndex", {0});
    // 4294967295 is -1 in unsigned 32-bit form, so target 1 serves no mode.
    ASSERT_EQ(pepperPut("SelfCalibrationPairing", s, p, "[2, 4294967295, 0, 3]"), 200);
    EXPECT_EQ(mon::getSelfTargetPairing(s, p), (std::vector<int32_t>{2, -1, 0, 3}));
    EXPECT_TRUE(mon::isSelfCalibrationEnabledAtMode(s, p, 2));
    EXPECT_FALSE(mon::isSelfCalibrationEnabledAtMode(s, p, 1));

    ASSERT_EQ(pepperPut("SelfCalibrationIndex", s, p, "3"), 200);
    EXPECT_EQ(mon::getSelfIndex(s, p), 3);
    mon::setSelfIndex(s, p, 1);
    EXPECT_EQ(bridge("SelfCalibrationIndex").toInt(-1), 1);

    std::string const cs = kClaritoneSerial, cp = kClaritoneProduct;
    setSetting(cs, cp, "selfIndexCount", {5});
    setSetting(cs, cp, "selfIndex", {28, 0});
    ASSERT_EQ(pepperPut("SelfCalibrationIndex", cs, cp, R"({"claritone": 30, "index": 2})"), 200);
    // Value 30 with sub-index 2 folds to (30 - 28) x 5 + 2 = 12.
    EXPECT_EQ(mon::getSelfIndex(cs, cp), 12);
}

TEST_F(SelfCalibrationPeers, MeasuredPrimariesBecomeTheSystemChromaticity) {
    support(s, p, {"SystemChromaticity"});
    // Starting from zeros makes sure that the chromaticities read below come from this test's
    // write.
    setSetting(s, p, "systemChromaticity", {0, 0, 0, 0, 0, 0, 0, 0});
    // The grey entry comes first so that equal channels alone are not taken for white; white needs
    // all three at 1. Its channels are strings here, which must be understood as numbers too.
    pocketjson::Value const list = parse(R"([
        {"RGB": {"R": 0.5, "G": 0.5, "B": 0.5}, "XYZ": {"X": 20, "Y": 21, "Z": 22}},
        {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"X": 41.24, "Y": 21.26, "Z": 1.93}},
        {"RGB": {"R": 0, "G": 1, "B": 0}, "XYZ": {"X": 35.76, "Y": 71.52, "Z": 11.92}},
        {"RGB": {"R": 0, "G": 0, "B": 1}, "XYZ": {"X": 18.05, "Y": 7.22, "Z": 95.05}},
        {"RGB": {"R": "1", "G": "1", "B": "1"}, "XYZ": {"X": 95.047, "Y": 100, "Z": 108.883}}])");
    MmCtrlPrimaryColours const record = mon::systemChromaticityFromJson(mon::primariesFromMeasurements(list));
    // The conversion only yields a record, so the test passes it to the library itself before
    // asking the bridge.
    ASSERT_EQ(MmCtrlSetSystemChromaticity(s.c_str(), p.c_str(), record), 0);
    pocketjson::Value const read = bridge("SystemChromaticity");
    // The numbers are positions in the list above; 0, the grey entry, is left out because it must
    // not contribute.
    for (auto const& [key, at] : std::vector<std::pair<char const*, size_t>>{
             {"red", 1}, {"green", 2}, {"blue", 3}, {"white", 4}}) {
        pocketjson::Value const& xyz = list[at]["XYZ"];
        double const X = xyz["X"].toDouble(0), Y = xyz["Y"].toDouble(0), Z = xyz["Z"].toDouble(0);
        // Chromaticity is each part over the sum. For white the sum is 303.93, so x is about
        // 0.3127 and y about 0.3290.
        EXPECT_NEAR(read[key]["x"].toDouble(-1), X / (X + Y + Z), 1e-12) << key;
        EXPECT_NEAR(read[key]["y"].toDouble(-1), Y / (X + Y + Z), 1e-12) << key;
    }
}

}  // namespace
