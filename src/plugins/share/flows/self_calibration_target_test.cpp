/*
 * Checks how toMonitorSelfCalibrationTarget turns a JSON target setting into the members a monitor
 * accepts. Cases build the setting and the calibration result from JSON text, call the function
 * through the fixture and read the returned object. Capabilities are granted with support before
 * the call, so one fixture serves both the newer and the older generation. The cases go from the
 * self-correction form to members that depend on the generation, then to corrected colours and the
 * luminance range.
 */
#include "flows/self_calibration_target.h"

#include "flows/flows_test.h"
#include "monitor/candela_map.h"

namespace {

using namespace flows_test;

// Result and PQR target default to JSON null, so a case names only the inputs it depends on. The
// latest result is always a default-constructed value, so sensor data in these cases comes only
// from the calibration result.
class SelfCalibrationTarget : public FlowsWorld {
protected:
    std::string const s = kV5Serial, p = kV5Product;
    pocketjson::Value target(char const* setting, char const* result = "null", char const* pqr = "null") {
        return tw7::toMonitorSelfCalibrationTarget(s, p, parse(setting), parse(result), parse(pqr),
                                                   pocketjson::Value());
    }
};

TEST_F(SelfCalibrationTarget, SelfCorrectionTargetsAreThePQRAlone) {
    char const* measured = R"({"measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1}, "PQR": {"P": 1, "Q": 2, "R": 3}}]})";
    // The measured PQR displaces the luminance that the brightness would otherwise give. The next
    // call shows the PQR target used when the result holds none, copied even though it has only P.
    EXPECT_EQ(text(target(R"({"brightness": {"type": "Max"}})", measured, "{}")), R"({"PQR":{"P":1,"Q":2,"R":3}})");
    EXPECT_EQ(text(target("{}", "{}", R"({"PQR": {"P": 4}})")), R"({"PQR":{"P":4}})");

    EXPECT_TRUE(tw7::json::hasWhiteMeasurementPQR(parse(measured)));
    EXPECT_FALSE(tw7::json::hasWhiteMeasurementPQR(
        parse(R"({"measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1}, "PQR": {"P": 1, "Q": "2", "R": 3}}]})")));
    EXPECT_FALSE(tw7::json::hasWhiteMeasurementPQR(parse("[]")));
}

TEST_F(SelfCalibrationTarget, FifthGenerationMembers) {
    // Without this grant the fixture's monitor behaves as the older generation, whatever its
    // serial constant is called.
    support(s, p, {"SelfCalibrationV5"});
    pocketjson::Value t = target(R"({"brightness": {"type": "Max"}, "whitePoint": {"type": "Temperature", "value": 6500},
        "blackLevel": {"type": "XYZ"}, "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native",
        "clipping": true}, "calibrationPolicy": "GrayBalance"})");
    EXPECT_EQ(t["luminance"].toInt(-1), 65535);
    EXPECT_EQ(t["colorTemperatureIndex"].toInt(-1), 6500);  // kind 0: the kelvin value itself
    EXPECT_FALSE(t.hasKey("white"));
    EXPECT_EQ(t["blackLuminance"].toDouble(-1), 0);
    EXPECT_EQ(t["gammaIndex"].toInt(-1), 255);  // an XYZ black level, whatever the gamma
    EXPECT_EQ(t["calibrationPriority"].toInt(-1), 2);
    EXPECT_EQ(t["hlgSystemGamma"].toDouble(-1), 0);
    EXPECT_EQ(t["hlgClipping"].toBool(true), false);  // the monitor has HLG clipping
    EXPECT_EQ(t["optimizeForLimited109"].toBool(true), false);
    EXPECT_EQ(t["gamutIndex"].toInt(-1), 1);
    EXPECT_TRUE(t["clipping"].toBool(false));

    t = target(R"({"brightness": {"type": "Min"}, "gamma": {"type": "LUT", "value": [0, "0.5", true]},
        "calibrationPolicy": "FixedGamma"})");
    EXPECT_EQ(t["luminance"].toInt(-1), 0);
    EXPECT_EQ(t["gammaIndex"].toInt(-1), 254);
    // The LUT mixes a number, a numeric string and a boolean: 0, "0.5" and true come out as 0, 0.5
    // and 1. The next check makes sure the boolean was stored as a double and not passed on as it
    // was.
    EXPECT_EQ(tw7::json::toDoubleVector(t["targetLUT"]), (std::vector<double>{0, 0.5, 1}));
    EXPECT_TRUE(t["targetLUT"][2ul].isDouble());
    EXPECT_EQ(t["calibrationPriority"].toInt(-1), 0);

    // A black level in cd/m2 stays within 0.2 .. 3.5.
    for (auto [value, out] : {std::pair{5.0, 3.5}, std::pair{0.1, 0.2}, std::pair{1.0, 1.0}}) {
        std::string const setting = R"({"whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127,
            "y": 0.329}}}, "blackLevel": {"type": "Candela", "value": )" + std::to_string(value) + "}}";
        EXPECT_NEAR(target(setting.c_str())["blackLuminance"].toDouble(-1), out, 1e-9) << value;
    }
}

TEST_F(SelfCalibrationTarget, OlderGenerationLeavesTheNewerMembersOut) {
    // FixedGamma lets the older generation look at the gamma, but a LUT has no index there, hence
    // 255 below.
    pocketjson::Value const t = target(R"({"brightness": {"type": "Max"}, "blackLevel": {"type": "Candela",
        "value": 1}, "gamma": {"type": "LUT", "value": [0, 1]}, "calibrationPolicy": "FixedGamma",
        "whitePoint": {"type": "Native"}})",
                                       R"({"measurementData": [{"RGB": {"R": 1, "G": 1, "B": 1},
        "XYZ": {"X": 95, "Y": 120, "Z": 100}}]})");
    for (char const* key : {"blackLuminance", "calibrationPriority", "hlgSystemGamma", "hlgClipping", "targetLUT"})
        EXPECT_FALSE(t.hasKey(key)) << key;
    EXPECT_EQ(t["luminance"].toDouble(-1), 120);  // the measured white, uncorrected for kind 0
    EXPECT_EQ(t["colorTemperatureIndex"].toInt64(-1), 0x10000000);
    EXPECT_EQ(t["gammaIndex"].toInt(-1), 255);
}

TEST_F(SelfCalibrationTarget, CorrectedWhitesAndPrimariesForOtherExecutors) {
    char const* matching = R"({"basicData": {"sensorInformation": {"colorSensorCorrection": "MultiMonitorMatching",
        "colorSensorID": 20}}})";
    pocketjson::Value t = target(R"({"whitePoint": {"type": "Temperature", "value": 6500}})", matching);
    // The same 6500 that came back as the index itself in the fifth-generation case now gives a
    // code, with the corrected white sent beside it as coordinates.
    EXPECT_EQ(t["colorTemperatureIndex"].toInt64(-1), 0x1000FFFD);
    EXPECT_GT(t["white"]["x"].toDouble(0), 0.3);

    char const* plain = R"({"basicData": {"sensorInformation": {"colorSensorCorrection": "NoCorrection",
        "colorSensorID": 20}}})";
    t = target(R"({"gamut": {"type": "Coordinate", "value": {"red": {"XYZ": {"x": 0.64, "y": 0.33}},
        "green": {"XYZ": {"x": 0.3, "y": 0.6}}, "blue": {"XYZ": {"x": 0.15, "y": 0.06}}}}})", plain);
    EXPECT_EQ(t["gamutIndex"].toInt(-1), 255);
    EXPECT_NE(t["red"]["x"].toDouble(0), 0.64);  // converted toward the plain sensor
    // The two checks bracket the correction: the red x has to move, but by no more than 0.02.
    EXPECT_NEAR(t["red"]["x"].toDouble(0), 0.64, 0.02);

    EXPECT_EQ(tw7::calibrationPriorityFromPolicy("Standard"), 1u);
    EXPECT_EQ(tw7::calibrationPriorityFromPolicy(""), 2u);
}

TEST_F(SelfCalibrationTarget, CandelaTargetsAreBoundedOnlyWithinTheMonitorsRange) {
    support(s, p, {"SelfCalibrationV5"});
    double maximum = 0, minimum = 0;
    // The settings below are built from these limits, so a failed query must stop the test here.
    ASSERT_GE(tw7::monitor::getCandelaRange(s, p, &maximum, &minimum), 0);
    char const* white = R"("whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127, "y": 0.329}}})";
    std::string const outside = R"({"brightness": {"type": "Candela", "value": )" + std::to_string(maximum + 100) +
                                "}, " + white + "}";
    // A request above the maximum goes through uncapped. std::to_string writes six decimals, so
    // the parsed value can be off by up to 5e-7, which the 1e-6 tolerance covers.
    EXPECT_NEAR(target(outside.c_str())["luminance"].toDouble(0), maximum + 100, 1e-6);
    std::string const inside = R"({"brightness": {"type": "Candela", "value": )" +
                               std::to_string((maximum + minimum) / 2) + "}, " + white + "}";
    EXPECT_NEAR(target(inside.c_str())["luminance"].toDouble(0), (maximum + minimum) / 2, 1e-6);
}

}  // namespace
