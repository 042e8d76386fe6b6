// The standard-mode calibration settings round-trip on the world's monitor
// with system chromaticities, maximum luminance and a self-correction
// target; bad values are refused before anything is written.
#include "resources/standard_mode_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "flows/flows_test.h"
#include "libmmc_flows.h"
#include "libmmc_selfcal_v5.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace flows_test;
namespace bridge = tw7::bridge;

// Holds x and y alone, the two values the validator demands. Red and green differ from what the
// fixture stores, so reading them back shows that the write took place.
std::string const kSet = R"({"red":{"XYZ":{"x":0.68,"y":0.31}},"green":{"XYZ":{"x":0.265,"y":0.69}},
    "blue":{"XYZ":{"x":0.15,"y":0.06}},"white":{"XYZ":{"x":0.3127,"y":0.329}}})";

// Points at the self-correction monitor by default; s and p are not const because the reset test
// switches to another monitor, and on() then follows them.
class StandardMode : public FlowsWorld {
protected:
    // The self-correction variant, which keeps a standard-mode target.
    std::string s = kCorrectionSerial, p = kCorrectionProduct;
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        selfCorrectionOnly();
        support(s, p, {"SystemChromaticity", "MaxCandela"});
        // Four x, y pairs in the order red, green, blue, white.
        setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
        tws_clear_faults();
    }
    template <class R>
    Answer on(char const* method, std::string const& data = "") const {
        return core_test::request<R>(method, core_test::monitorParams(s, p), "", data);
    }
    // Adds up the setters through which Put writes its values; a new one has to be added here or
    // the refusal test would miss it. Selecting the self index is not counted.
    uint64_t writes() const {
        return tws_call_count("MmCtrlSetSystemChromaticity") + tws_call_count("MmCtrlSetSystemChromaticityAll") +
               tws_call_count("MmCtrlSetMaxCandela") + tws_call_count("MmCtrlSetSelfCorrectionTarget");
    }
};

TEST_F(StandardMode, SettingsRoundTrip) {
    Answer const put = on<bridge::Monitor_StandardModeCalibration_Setting>(
        "PUT", R"({"systemChromaticity":)" + kSet + R"(,"systemChromaticitySecondary":null,"maxCandela":"120",
                 "pqr":{"PQR":{"P":0.5,"Q":0.25,"R":2}}})");
    ASSERT_EQ(put.status, 200) << put.message;
    EXPECT_EQ(put.uri, "/tw7/Monitors/TW3240R/83240002/StandardModeCalibration/Setting");
    // The null secondary leads to the single-record call rather than the one for both sets.
    EXPECT_EQ(tws_call_count("MmCtrlSetSystemChromaticity"), 1u);

    Answer const get = on<bridge::Monitor_StandardModeCalibration_Setting>("GET");
    ASSERT_EQ(get.status, 200) << get.message;
    pocketjson::Value const& v = get.value;
    pocketjson::Value const sent = parse(kSet);
    for (char const* c : {"red", "green", "blue", "white"}) {
        EXPECT_NEAR(v["systemChromaticity"][c]["XYZ"]["x"].toDouble(0), sent[c]["XYZ"]["x"].toDouble(0), 1e-9) << c;
        EXPECT_NEAR(v["systemChromaticity"][c]["XYZ"]["y"].toDouble(0), sent[c]["XYZ"]["y"].toDouble(0), 1e-9) << c;
    }
    // White Y is 1 and the primaries' Y add up to it.
    EXPECT_NEAR(v["systemChromaticity"]["white"]["XYZ"]["Y"].toDouble(0), 1.0, 1e-9);
    EXPECT_NEAR(v["systemChromaticity"]["red"]["XYZ"]["Y"].toDouble(0) + v["systemChromaticity"]["green"]["XYZ"]["Y"].toDouble(0) +
                    v["systemChromaticity"]["blue"]["XYZ"]["Y"].toDouble(0),
                1.0, 1e-9);
    // Put accepted the null, yet Get leaves the key out, as this monitor answers with one set.
    EXPECT_FALSE(v.hasKey("systemChromaticitySecondary"));
    // The monitor answers its own maximum; the written value is the text's number.
    EXPECT_TRUE(v.hasKey("maxCandela"));
    EXPECT_NE(lastArgs("MmCtrlSetMaxCandela").find("120"), std::string::npos) << lastArgs("MmCtrlSetMaxCandela");
    // 0.5, 0.25 and 2 are exact in binary, so the text can be compared without a tolerance. RGB
    // was not sent; Get adds its ones.
    EXPECT_EQ(text(v["pqr"]), R"({"PQR":{"P":0.5,"Q":0.25,"R":2},"RGB":{"B":1,"G":1,"R":1}})");

    // The maximum luminance alone, without chromaticities.
    tws_clear_faults();
    ASSERT_EQ(on<bridge::Monitor_StandardModeCalibration_Setting>("PUT", R"({"maxCandela": 90})").status, 200);
    EXPECT_EQ(tws_call_count("MmCtrlSetSystemChromaticity"), 0u);
    EXPECT_NE(lastArgs("MmCtrlSetMaxCandela").find("90"), std::string::npos);
}

TEST_F(StandardMode, BadValuesAreRefusedBeforeAnyWrite) {
    struct Case {
        std::string data;
        char const* message;
    };
    pocketjson::Value zeroY = parse(kSet);
    // White is checked last and y after x, so this set passes every other check before it fails.
    zeroY["white"]["XYZ"]["y"] = 0;
    // The null set has its key present, so it reaches the validator instead of being skipped. The
    // third case pairs a good primary with a bad secondary, and the PQR case lacks R, which reads
    // as 0.
    std::vector<Case> const cases = {
        {R"({"systemChromaticity":)" + text(zeroY) + "}", "Chromaticity is invalid."},
        {R"({"systemChromaticity":null})", "Chromaticity is invalid."},
        {R"({"systemChromaticity":)" + kSet + R"(,"systemChromaticitySecondary":)" + text(zeroY) + "}",
         "Chromaticity is invalid."},
        {R"({"maxCandela":0})", "maxCandela is invalid."},
        {R"({"maxCandela":"abc"})", "maxCandela is invalid."},
        {R"({"pqr":{"PQR":{"P":1,"Q":1}}})", "Invalid PQR"},
    };
    for (Case const& c : cases) {
        tws_clear_faults();
        Answer const a = on<bridge::Monitor_StandardModeCalibration_Setting>("PUT", c.data);
        EXPECT_EQ(a.status, 400) << c.data;
        EXPECT_EQ(a.message, c.message) << c.data;
        EXPECT_EQ(writes(), 0u) << c.data;
    }
}

TEST_F(StandardMode, ResultResetAndTheCachedExecutionTime) {
    // Moves to the monitor whose reset also writes a result time, the record read back below.
    s = kV5Serial;
    p = kV5Product;
    setSetting(s, p, "usageTime", {4321, 7});
    tws_clear_faults();
    Answer const reset = on<bridge::Monitor_StandardModeCalibrationResult_Setting>("DELETE");
    ASSERT_EQ(reset.status, 200) << reset.message;
    MmSelfCalibrationResultTime const time = recordAs<MmSelfCalibrationResultTime>(s, p, "selfCalibrationResultTime");
    // The reset fills the record with 0xFF bytes: two of them make the year, one makes the minute.
    EXPECT_EQ(time.year, 0xFFFF);
    EXPECT_EQ(time.minute, 0xFF);
    EXPECT_NE(lastArgs("MmCtrlSetCalibrationExecutionTime").find("4321"), std::string::npos);

    // Fetched straight from the function the handler calls, so the comparison shows that the
    // handler adds and drops nothing.
    pocketjson::Value const result = tw7::getStandardModeResult(s, p);
    Answer const cached = on<bridge::Monitor_StandardModeCalibration_ExecutionTime>("GET");
    ASSERT_EQ(cached.status, 200) << cached.message;
    EXPECT_EQ(text(cached.value), text(result));
}

}  // namespace
