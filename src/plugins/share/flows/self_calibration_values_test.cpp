/*
 * Pins the gamma indices of both monitor generations and the JSON that the two conversion
 * functions produce. A support call switches on the capabilities a case needs, and later calls in
 * the same test see them, so the order of the blocks within a test matters. Inputs are JSON
 * literals, and results are compared as converted values or as exact text.
 */
#include "flows/self_calibration_values.h"

#include "flows/flows_test.h"

namespace {

using namespace flows_test;
namespace mon = tw7::monitor;

class SelfCalibrationValues : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;
    int32_t index(char const* setting) { return mon::getTargetGammaIndex(s, p, parse(setting)); }
};

TEST_F(SelfCalibrationValues, GammaIndexOfTheOlderGeneration) {
    struct Case {
        char const* setting;
        int32_t index;
    };
    // In the accepted cases the index is ten times the gamma less 13: 1.6 is the lowest and gives
    // 3, 3.0 gives 17. 1.5 is below the range, 2.25 is not a whole tenth, and a Standard policy
    // hides even a valid 2.2.
    Case const cases[] = {
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 2.2}})", 9},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 1.6}})", 3},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 1.5}})", 255},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 2.25}})", 255},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 3.0}})", 17},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": "2.2"}})", 9},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Gamma", "value": 1e300}})", 255},  // saturated
        {R"({"calibrationPolicy": "Standard", "gamma": {"type": "Gamma", "value": 2.2}})", 255},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "LStar"}})", 255},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "LUT"}})", 255},
        {R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "Other"}})", 255},
    };
    for (Case const& c : cases) EXPECT_EQ(index(c.setting), c.index) << c.setting;
    support(s, p, {"SelfCalLStar"});
    EXPECT_EQ(index(R"({"calibrationPolicy": "FixedGamma", "gamma": {"type": "LStar"}})"), 240);
    // Only exactly 1 is the newer generation here.
    support(s, p, {"SelfCalibrationV5"}, 2);
    // GrayBalance tells the generations apart: the newer one would give 0 here, the older one 255
    // because the policy is not FixedGamma.
    EXPECT_EQ(index(R"({"calibrationPolicy": "GrayBalance", "gamma": {"type": "Gamma", "value": 2.2}})"), 255);
}

TEST_F(SelfCalibrationValues, GammaIndexOfTheNewerGeneration) {
    support(s, p, {"SelfCalibrationV5"});
    struct Case {
        char const* setting;
        int32_t index;
    };
    // No policy is given, since the newer generation does not need one, and 2.37, which the older
    // generation would refuse, gives 0.
    Case const cases[] = {
        {R"({"gamma": {"type": "Gamma", "value": 2.37}})", 0},
        {R"({"gamma": {"type": "LUT"}})", 254},
        {R"({"gamma": {"type": "LStar"}})", 240},
        {R"({"gamma": {"type": "Other"}})", 255},
    };
    for (Case const& c : cases) EXPECT_EQ(index(c.setting), c.index) << c.setting;
}

TEST_F(SelfCalibrationValues, MeasuredValuesInTheMonitorsForm) {
    support(s, p, {"Limited109Setting"});
    // The two arrays disagree on the white Y, 100 against 5, to show which one is read. The error
    // code is a string, and the green, blue and black entries are missing.
    pocketjson::Value result = parse(R"({"basicData": {"executor": {"type": "Self", "errorCode": "12"}},
        "measurementDataCMF": [{"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"X": 1, "Y": 100, "Z": 1, "x": 0.3, "y": 0.3}},
                               {"RGB": {"R": 1, "G": 0, "B": 0}, "XYZ": {"Y": 20, "x": 0.64, "y": 0.33}}],
        "measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1}, "XYZ": {"Y": 5, "x": 0.3, "y": 0.3}}]})");
    pocketjson::Value out = mon::selfCalibrationValuesToJson(s, p, parse("{}"), result, pocketjson::Value());
    EXPECT_EQ(out["error"].toInt(-1), 12);
    EXPECT_EQ(out["luminance"].toDouble(0), 100);  // from measurementDataCMF
    EXPECT_NEAR(out["white"]["X"].toDouble(0), 100, 1e-9);  // X recomputed from Y, x, y
    EXPECT_EQ(text(out["black"]), R"({"X":0.0,"Y":0.0,"Z":0.0,"x":0.0,"y":0.0})");
    EXPECT_EQ(out["limited109Luminance"].toDouble(-1), 0.0);
    EXPECT_EQ(text(out["limited109Red"]), R"({"X":0.0,"Y":0.0,"Z":0.0,"x":0.0,"y":0.0})");
    EXPECT_FALSE(out["hasMeasuredBlack"].toBool(true));
    EXPECT_TRUE(out.hasKey("gammaIndex"));  // no fifth-generation interface

    // The errorCode of 12 is still stored; only the executor type changes, and that alone brings
    // the error to 0.
    result["basicData"]["executor"]["type"] = "TW";
    result["measurementDataCMF"][0ul]["PQR"] = parse(R"({"P": 1, "Q": 2, "R": 3})");
    out = mon::selfCalibrationValuesToJson(s, p, parse("{}"), result, pocketjson::Value());
    // The exact text proves that no luminance, colours or limited-109 members accompany a PQR.
    // Keys print sorted, not in order of insertion.
    EXPECT_EQ(text(out), R"({"PQR":{"P":1,"Q":2,"R":3},"error":0})");

    out = mon::selfCalibrationValuesToJson(s, p, parse("{}"), parse("{}"), pocketjson::Value());
    // An empty result still gives a complete white, with X, Y, Z, x and y.
    EXPECT_EQ(out["luminance"].toDouble(-1), 0);
    EXPECT_EQ(out["white"].size(), 5u);
}

TEST_F(SelfCalibrationValues, ParametersInTheResultSettingsForm) {
    pocketjson::Value const result = parse(R"({"monitorParameter": {"brightness": 80, "contrast": 50,
        "lut": {"red": [0, 1]}, "hlgSystemGamma": "1.2"}})");
    pocketjson::Value out = mon::selfCalibrationParameterToJson(s, p, 2, parse("{}"), result);
    // The result has no gain, so the diagonal is null while the other six elements keep 0.0.
    EXPECT_EQ(text(out["gainMatrix"]), "[null,0.0,0.0,0.0,null,0.0,0.0,0.0,null]");
    EXPECT_EQ(out["brightness"].toInt(-1), 80);
    EXPECT_FALSE(out.hasKey("gammaArea"));

    support(s, p, {"SelfCalibrationV5", "PQClippingLuminance"});
    out = mon::selfCalibrationParameterToJson(s, p, 2, parse(R"({"gamma": {"type": "Gamma", "value": 2.4}})"), result);
    // Mode index 2 plus 768.
    EXPECT_EQ(out["gammaArea"].toInt(-1), 770);
    EXPECT_EQ(out["targetGammaIndex"].toInt(-1), 0);
    EXPECT_EQ(out["targetGammaValue"].toDouble(0), 2.4);
    EXPECT_EQ(out["hlgSystemGamma"].toDouble(0), 1.2);
    // Only red was stored; the other two channels are still written, as null.
    EXPECT_EQ(text(out["resultLUT"]), R"({"blue":null,"green":null,"red":[0,1]})");
    EXPECT_TRUE(out.hasKey("pqClippingLuminance"));
}

}  // namespace
