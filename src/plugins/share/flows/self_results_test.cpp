// Results the monitor made itself, as the page stores them.
#include <cmath>

#include "flows/flows_test.h"
#include "flows/self_results.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Each test starts from a fifth-generation monitor, and build passes null for both calibration
// results, so what comes back depends only on the self result and the monitor's state.
class SelfResults : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        writeCapabilities(R"({"TW3240H": {}})");
    }
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value build(char const* selfResult) {
        Value out;
        noError([&] { out = tw7::createSelfCalibrationResult(s, p, parse(selfResult), Value(), Value()); });
        return out;
    }
};

TEST_F(SelfResults, CalibrationResultMembers) {
    // A non-zero error leaves nothing but the type: the brightness beside it is dropped.
    EXPECT_EQ(text(build(R"({"error": 7, "brightness": 3})")), R"({"type":"Calibration"})");

    // 4294967295 has all 32 bits set and is expected back as -1, its signed reading. The lightness
    // 5 is left out because it is a number; the object further down is kept.
    Value r = build(R"({"black": {"X": 0, "Y": 0, "Z": 0}, "limited109Setting": 4294967295, "lightness": 5})");
    // The default passed is the opposite of the expected value, so a missing member fails the test
    // too.
    EXPECT_FALSE(r["hasValidMeasuredBlackValue"].toBool(true));
    EXPECT_EQ(r["monitorParameter"]["limited109Setting"], Value(-1));
    EXPECT_FALSE(r["monitorParameter"].hasKey("lightness"));
    // There are five entries although only black was given, and black is the last, at index 4.
    EXPECT_EQ(r["measurementData"].size(), 5u);
    EXPECT_EQ(r["measurementData"][4]["RGB"], parse(R"({"R": 0.0, "G": 0.0, "B": 0.0})"));

    r = build(R"({"hasMeasuredBlack": true, "lightness": {"red": 1}})");
    EXPECT_TRUE(r["hasValidMeasuredBlackValue"].toBool(false));
    EXPECT_TRUE(r["monitorParameter"]["lightness"].isObject());
}

TEST_F(SelfResults, LutByGenerationAndGammaIndex) {
    // With both tables present resultLUT wins; once the fifth interface is switched off below, lut
    // is taken instead.
    Value r = build(R"({"resultLUT": {"red": [0, 1]}, "lut": {"red": [0, 0.5]}})");
    EXPECT_EQ(text(r["monitorParameter"]["lut"]), R"({"red":[0,1]})");
    support(s, p, {"SelfCalibrationV5"}, 0);
    r = build(R"({"gammaIndex": 255, "lut": {"red": [0, 0.5]}})");
    EXPECT_EQ(text(r["monitorParameter"]["lut"]), R"({"red":[0,0.5]})");
    // No table is given here, so the curve has to be computed from the gamma index and the five
    // colours.
    r = build(R"({"gammaIndex": 22, "white": {"X": 95, "Y": 100, "Z": 108, "x": 0.3127, "y": 0.329},
        "red": {"X": 41, "Y": 21, "Z": 2, "x": 0.64, "y": 0.33}, "green": {"X": 36, "Y": 72, "Z": 12, "x": 0.3, "y": 0.6},
        "blue": {"X": 18, "Y": 7, "Z": 95, "x": 0.15, "y": 0.06},
        "black": {"X": 0.1, "Y": 0.1, "Z": 0.1, "x": 0.3127, "y": 0.329}})");
    Value const& red = r["monitorParameter"]["lut"]["red"];
    ASSERT_EQ(red.size(), size_t(tw7::monitor::getFrontLutSize(s, p)));
    // Entry 1 of n lies at input 1/(n-1), for example 1/255 in a table of 256. The exponent
    // expected for index 22 is 3.5, so the index is not simply ten times the gamma.
    double const x = 1.0 / double(red.size() - 1);
    EXPECT_NEAR(red[1].toDouble(0), std::pow(x, 3.5), 1e-9);
}

TEST_F(SelfResults, CorrectionResultHasOnePQREntry) {
    selfCorrectionOnly();
    Value out;
    noError([&] {
        out = tw7::createSelfCalibrationResult(kCorrectionSerial, kCorrectionProduct,
                                               parse(R"({"PQR": {"P": 0.9, "Q": 1, "R": 1.1}, "lut": {}})"), Value(),
                                               Value());
    });
    EXPECT_EQ(out["type"].toString(""), "Correction");
    ASSERT_EQ(out["measurementData"].size(), 1u);
    EXPECT_EQ(out["measurementData"][0]["PQR"]["P"].toDouble(0), 0.9);
}

TEST_F(SelfResults, StandardModeResult) {
    support(s, p, {"SystemChromaticity"});
    // Eight numbers make one set: x and y of red, green, blue and white. The result puts white
    // first, so red's 0.64 is looked for in entry 1.
    setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    Value out;
    noError([&] { out = tw7::createSelfStandardModeCalibrationResult(s, p, parse(R"({"error": 65535})")); });
    EXPECT_EQ(text(out), R"({"type":"Calibration"})");  // an error with the fifth interface
    support(s, p, {"SelfCalibrationV5"}, 0);
    noError([&] { out = tw7::createSelfStandardModeCalibrationResult(s, p, parse(R"({"error": 65535})")); });
    ASSERT_EQ(out["measurementData"].size(), 4u);
    EXPECT_NEAR(out["measurementData"][1]["XYZ"]["x"].toDouble(0), 0.64, 1e-9);
    // Presence is tested apart from null, because the member has to exist even when there is no
    // second measurement.
    EXPECT_TRUE(std::as_const(out).hasKey("measurementDataSecondary"));
    EXPECT_TRUE(out["measurementDataSecondary"].isNull());
}

}  // namespace
