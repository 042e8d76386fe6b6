// The measured data set over the share's monitor: for a table of targets
// the primaries add up to the white, measured colours win over computed
// ones as the rules say, and a calibration target needs a result.
#include "selfcalibration/measured_data.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "selfcalibration/measured_data_test.h"

namespace {

using core_test::parse;
using core_test::text;
using namespace monitor_test;

// Gives the tests a monitor with known chromaticities, plus helpers that pass JSON texts through
// createMeasuredData for that monitor.
class MeasuredData : public measured_data_test::MeasuredDataWorld {
protected:
    // The default "null" text parses to a null value, which stands for a target without a result.
    static pocketjson::Value make(char const* setting, char const* result = "null") {
        return tw7::createMeasuredData(kSerial, kProduct, parse(setting), parse(result));
    }
    // Entry 0 is the white, 1 the black and 2 to 4 are red, green and blue, so the sum skips the
    // black. The size assertion comes first because the loop indexes up to 4.
    static void expectSumsToWhite(pocketjson::Value const& data, char const* what) {
        pocketjson::Value const& list = data["measuredXYZs"];
        ASSERT_EQ(list.size(), 5u) << what << " " << text(data);
        for (char const* axis : {"X", "Y", "Z"}) {
            double sum = 0;
            for (unsigned long i = 2; i < 5; ++i) sum += list[i]["XYZ"][axis].toDouble(0);
            EXPECT_NEAR(sum, list[0ul]["XYZ"][axis].toDouble(0), 1e-9) << what << " " << axis;
        }
    }
};

TEST_F(MeasuredData, PrimariesAddUpToTheWhiteForEveryKindOfTarget) {
    struct Case {
        char const* setting;
        double whiteY;
    };
    // The first target asks for 160 cd and expects a white Y of 160; the other three give no
    // brightness and expect 100.
    std::vector<Case> const cases = {
        {R"({"modeType":"Standard","whitePoint":{"type":"Temperature","value":6500},
            "brightness":{"type":"Candela","value":160},"gamut":{"type":"Native"}})", 160},
        {R"({"modeType":"Standard","whitePoint":{"type":"Coordinate","value":{"XYZ":{"x":0.3127,"y":0.329}}},
            "gamut":{"type":"Standard","value":"sRGB","clipping":true}})", 100},
        {R"({"modeType":"Standard","whitePoint":{"type":"Native"},
            "gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.7,"y":0.29}},"green":{"XYZ":{"x":0.17,"y":0.79}},
            "blue":{"XYZ":{"x":0.13,"y":0.05}}},"clipping":false}})", 100},
        {R"({"modeType":"Standard","whitePoint":{"type":"User","value":{"red":1,"green":1,"blue":1}},
            "gamut":{"type":"Standard","value":"sRGB"}})", 100},
    };
    for (Case const& c : cases) {
        pocketjson::Value data;
        // An error is caught for each case, so a refused target is reported with its setting and
        // the remaining cases still run.
        if (auto f = failure([&] { data = make(c.setting); })) {
            ADD_FAILURE() << f->name << " " << f->message << " " << f->reason << " " << c.setting;
            continue;
        }
        expectSumsToWhite(data, c.setting);
        EXPECT_NEAR(data["measuredXYZs"][0ul]["XYZ"]["Y"].toDouble(0), c.whiteY, 1e-9) << c.setting;
        // Entry 2 must be red at full drive. The comparison is on text, so member order and the
        // integer form of the numbers count too.
        EXPECT_EQ(text(data["measuredXYZs"][2ul]["RGB"]), R"({"B":0,"G":0,"R":1})");
        EXPECT_TRUE(data["src"].hasKey("redXYZ"));
    }
}

// The three primaries share y = 0.3, so their triangle has no area and no amounts of them can be
// solved for a white off that line.
TEST_F(MeasuredData, PrimariesOnOneLineAreRefused) {
    auto f = failure([] {
        make(R"({"modeType":"Standard","whitePoint":{"type":"Native"},
            "gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.6,"y":0.3}},"green":{"XYZ":{"x":0.4,"y":0.3}},
            "blue":{"XYZ":{"x":0.2,"y":0.3}}},"clipping":true}})");
    });
    // Stops here when nothing was thrown, because the next lines dereference the failure.
    ASSERT_TRUE(f) << "no made-up XYZ";
    EXPECT_EQ(f->status, 400);
    EXPECT_EQ(f->message, "Gamut primaries are invalid.");
}

TEST_F(MeasuredData, MeasuredColoursAndTheirLevel) {
    char const* setting = R"({"modeType":"Calibration","whitePoint":{"type":"Temperature","value":6500},
        "brightness":{"type":"Candela","value":160},"blackLevel":{"type":"Candela","value":0.2},
        "gamut":{"type":"Native"},"gamma":{"type":"Gamma","value":2.2,"hlgSystemGamma":1.2}})";
    // A calibration target without a result gives null rather than an error.
    EXPECT_TRUE(make(setting).isNull());

    // A measured white keeps its XYZ; two primaries alone are not used.
    char const* result = R"({"measurementData":[
        {"RGB":{"R":1,"G":1,"B":1},"XYZ":{"X":90,"Y":95,"Z":100},"extra":7},
        {"RGB":{"R":1,"G":0,"B":0},"XYZ":{"X":40,"Y":20,"Z":2}},
        {"RGB":{"R":0,"G":1,"B":0},"XYZ":{"X":30,"Y":60,"Z":10}}]})";
    // The result holds white, red and green but no blue and no black. The white Y is therefore the
    // measured 95, not the target's 160.
    pocketjson::Value const data = make(setting, result);
    pocketjson::Value const& list = data["measuredXYZs"];
    EXPECT_EQ(list[0ul]["XYZ"]["Y"].toDouble(0), 95.0);
    // The measured entry is taken over with its additional members, not rebuilt from RGB and XYZ.
    EXPECT_EQ(list[0ul]["extra"].toInt(0), 7);
    // The black is expected at zero although the target asks for 0.2 cd.
    EXPECT_EQ(text(list[1ul]["XYZ"]), R"({"X":0.0,"Y":0.0,"Z":0.0})");
    expectSumsToWhite(data, "measured white");
    EXPECT_EQ(data["targetCurve"]["type"].toString(""), "Gamma");
    EXPECT_DOUBLE_EQ(data["targetCurve"]["value"].toDouble(0), 2.2);
    EXPECT_EQ(data["hlgSystemGamma"].toDouble(0), 1.2);

    // With the limited-109 optimisation the white is looked up at 938/1023.
    pocketjson::Value limited = parse(setting);
    // 938/1023 is about 0.917, so the measured entry at drive 1 no longer matches and the white is
    // computed from the target's 160 cd. Its RGB is still reported as 1.
    limited["optimizeForLimited109"] = true;
    pocketjson::Value const computed = tw7::createMeasuredData(kSerial, kProduct, limited, parse(result));
    EXPECT_NEAR(computed["measuredXYZs"][0ul]["XYZ"]["Y"].toDouble(0), 160.0, 1e-9);
    EXPECT_EQ(text(computed["measuredXYZs"][0ul]["RGB"]), R"({"B":1,"G":1,"R":1})");
}

}  // namespace
