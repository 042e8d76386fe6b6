// The pieces the check steps decide with: the flag test, the target setting
// rebuilt from the monitor's self-calibration target, the target and result
// comparisons. Run against the fifth-generation monitor of the world.
#include <cmath>
#include <limits>

#include "flows/check_flow.h"
#include "flows/flows_test.h"
#include "flows/result_comparisons.h"
#include "flows/self_calibration_target.h"
#include "flows/self_target_setting.h"
#include "flows/target_comparison.h"
#include "monitor/advanced_settings.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Prepares the fifth-generation monitor anew for each test, so a test may switch off a support
// answer or leave settings behind. Tests of functions that take no serial or product use plain
// TEST and skip this set-up.
class CheckSteps : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
    }
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
};

// The text rows guard against a looser reading: "True" and "1" look true but are not. A filled
// object or array is false as well, so a flag cannot be replaced by a structure that merely
// exists.
TEST(FlagTest, TruthOfEachKind) {
    struct Row {
        char const* json;
        bool expected;
    } const rows[] = {
        {"true", true},   {"false", false},      {"1", true},          {"0", false},
        {"0.5", true},    {"0.0", false},        {"\"true\"", true},   {"\"True\"", false},
        {"\"1\"", false}, {"{\"a\": 1}", false}, {"[1]", false},       {"null", false},
    };
    for (Row const& r : rows) EXPECT_EQ(tw7::isFlagSet(parse(r.json)), r.expected) << r.json;
    // JSON has no spelling for NaN, so this value cannot go through the table and is built
    // directly.
    EXPECT_TRUE(tw7::isFlagSet(Value(std::numeric_limits<double>::quiet_NaN())));
}

TEST(DeepCopy, SharesNothingAndKeepsNonFiniteNumbers) {
    Value original = parse(R"({"a": {"b": [1, 2]}, "t": "x"})");
    // NaN and infinity are set by hand because JSON text cannot carry them. For the same reason a
    // copy made by serialising and parsing again would not keep them.
    original["n"] = std::numeric_limits<double>::quiet_NaN();
    original["i"] = std::numeric_limits<double>::infinity();
    Value copy = tw7::json::deepCopy(original);
    // push_back changes a shared container in place: the copy must own its own.
    copy["a"]["b"].push_back(Value(3));
    // Read through const access, so that the checks themselves cannot add members or alter either
    // document.
    Value const& inner = std::as_const(copy)["a"]["b"];
    EXPECT_EQ(inner.size(), 3u);
    EXPECT_EQ(std::as_const(original)["a"]["b"].size(), 2u);
    EXPECT_TRUE(std::isnan(std::as_const(copy)["n"].toDouble(0)));
    EXPECT_TRUE(std::isinf(std::as_const(copy)["i"].toDouble(0)));
}

// A luminance of 0.4 becomes "Min" and 65534.6 becomes "Max", the results that rounding to 0 and
// 65535 would give. A value in between stays as it came: 120.2 must not turn into 120.
TEST_F(CheckSteps, SelfTargetBrightnessBlackAndPolicy) {
    struct Row {
        double luminance;
        char const* type;
    } const rows[] = {{0.4, "Min"}, {65534.6, "Max"}, {120.2, "Candela"}};
    for (Row const& r : rows) {
        Value self = parse(R"({"colorTemperatureIndex": 6500, "gammaIndex": 9, "gamutIndex": 1,
                               "calibrationPriority": 3, "blackLuminance": 0})");
        self["luminance"] = r.luminance;
        Value setting;
        noError([&] { setting = tw7::selfTargetToTargetSetting(s, p, self, -1); });
        EXPECT_EQ(setting["brightness"]["type"].toString(""), r.type) << r.luminance;
        if (std::string(r.type) == "Candela") EXPECT_EQ(setting["brightness"]["value"].toDouble(0), 120.2);
        // Compared as serialised text to show that "type" is the only member; a leftover "value"
        // beside "Min" would fail here.
        EXPECT_EQ(setting["blackLevel"].serialize(pocketjson::SerializeOption()), R"({"type":"Min"})");
        EXPECT_TRUE(setting["calibrationPolicy"].isString());
        EXPECT_EQ(setting["calibrationPolicy"].toString("x"), "");
        // The index 6500 is carried over as the temperature itself, while the gamma and gamut
        // indexes are codes that need mapping: 9 becomes 2.2 and 1 becomes "Native".
        EXPECT_EQ(setting["whitePoint"]["value"].toInt(0), 6500);
        EXPECT_NEAR(setting["gamma"]["value"].toDouble(0), 2.2, 1e-9);
        EXPECT_EQ(setting["gamut"]["type"].toString(""), "Native");
    }
}

// With these two codes the colours come from the self target's own members. They are copied whole
// and unchecked: "white" keeps all five numbers, and "green" is accepted with only an x.
TEST_F(CheckSteps, SelfTargetColoursAreCopiedAndAdvancedLevelsZeroed) {
    Value const self = parse(R"({"luminance": 100, "colorTemperatureIndex": 268500989,
        "white": {"X": 95, "Y": 100, "Z": 108, "x": 0.31, "y": 0.33}, "gammaIndex": 9,
        "gamutIndex": 255, "red": {"x": 0.64}, "green": {"x": 0.3}, "blue": {"x": 0.15}, "clipping": true})");
    // JSON has no hexadecimal numbers, so the document above uses the decimal form; this ties it
    // to the code it stands for.
    ASSERT_EQ(0x1000FFFD, 268500989);
    Value setting;
    noError([&] { setting = tw7::selfTargetToTargetSetting(s, p, self, -1); });
    EXPECT_EQ(setting["whitePoint"]["type"].toString(""), "Coordinate");
    EXPECT_EQ(setting["whitePoint"]["value"]["XYZ"], self["white"]);
    EXPECT_EQ(setting["gamut"]["value"]["green"]["XYZ"], self["green"]);
    EXPECT_TRUE(setting["gamut"]["clipping"].toBool(false));
    // The self target says nothing about these settings, yet they have to be present as 0 and not
    // missing from the rebuilt setting.
    for (char const* key : {"hue", "saturation"}) EXPECT_EQ(setting["advancedSettings"][key], Value(0)) << key;
    for (char const* c : {"red", "green", "blue"}) EXPECT_EQ(setting["advancedSettings"]["blackLevel"][c], Value(0));
}

// Each row spoils one code and keeps the other two at values that convert in the tests above, so
// the message shows which conversion gave up. An unknown code has to raise an error and not fall
// back to a default.
TEST_F(CheckSteps, SelfTargetCodesTheLayerCannotMapFail) {
    struct Row {
        char const* self;
        char const* message;
    } const rows[] = {
        {R"({"colorTemperatureIndex": 0, "gammaIndex": 9, "gamutIndex": 1})", "Cannot convert white point."},
        {R"({"colorTemperatureIndex": 6500, "gammaIndex": 250, "gamutIndex": 1})", "Cannot convert gamma."},
        {R"({"colorTemperatureIndex": 6500, "gammaIndex": 9, "gamutIndex": 0})", "Cannot convert gamut."},
    };
    for (auto const& r : rows) {
        auto f = failure([&] { tw7::selfTargetToTargetSetting(s, p, parse(r.self), -1); });
        // Must be an ASSERT: f is dereferenced below, which is not allowed when the call raised no
        // error.
        ASSERT_TRUE(f) << r.self;
        EXPECT_EQ(f->status, 500);
        EXPECT_EQ(f->name, "InternalError");
        EXPECT_EQ(f->message, r.message);
    }
}

// Three equal channels collapse into one "LUT" curve. A single differing point, green 0.4 against
// 0.5, is enough to drop the curves and answer with a gamma of 2.2.
TEST(FrontLutGamma, EqualCurvesKeepTheCurve) {
    Value const same = parse(R"({"red": [0, 0.5, 1], "green": [0, 0.5, 1], "blue": [0, 0.5, 1]})");
    Value const differ = parse(R"({"red": [0, 0.5, 1], "green": [0, 0.4, 1], "blue": [0, 0.5, 1]})");
    EXPECT_EQ(tw7::gammaFromFrontLut(same), parse(R"({"type": "LUT", "value": [0, 0.5, 1]})"));
    EXPECT_EQ(tw7::gammaFromFrontLut(differ), parse(R"({"type": "Gamma", "value": 2.2})"));
}

// Values are tried above and below the stored one, so a comparison that forgot the absolute
// difference would fail. Gamma 2.2 accepts 2.29 and 2.11, which are 0.09 away, but not 2.35, which
// is 0.15 away. A member present on one side only, or a number against a text as in "pqClipping",
// is a difference.
TEST_F(CheckSteps, StandardComparisonTolerancesOnBothSides) {
    Value const base = parse(R"({"brightness": {"type": "Candela", "value": 120},
        "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
        "gamut": {"type": "Native", "clipping": false}})");
    struct Row {
        char const* name;
        // Names the one member that is replaced on both sides; the rest stays equal to base, so
        // the result depends on that member alone.
        char const* path;
        char const* stored;
        char const* monitor;
        bool same;
    } const rows[] = {
        {"gamma 2.29", "gamma", R"({"type": "Gamma", "value": 2.2})", R"({"type": "Gamma", "value": 2.29})", true},
        {"gamma 2.11", "gamma", R"({"type": "Gamma", "value": 2.2})", R"({"type": "Gamma", "value": 2.11})", true},
        {"gamma 2.35", "gamma", R"({"type": "Gamma", "value": 2.2})", R"({"type": "Gamma", "value": 2.35})", false},
        {"hlg 1.205", "gamma", R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2})",
         R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.205})", true},
        {"hlg 1.195", "gamma", R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2})",
         R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.195})", true},
        {"hlg one side", "gamma", R"({"type": "Standard", "value": "HLG", "hlgSystemGamma": 1.2})",
         R"({"type": "Standard", "value": "HLG"})", false},
        {"pq numbers", "gamma", R"({"type": "Standard", "value": "PQ", "pqClipping": 1000})",
         R"({"type": "Standard", "value": "PQ", "pqClipping": "1000"})", false},
        {"brightness 120.4", "brightness", R"({"type": "Candela", "value": 120})",
         R"({"type": "Candela", "value": 120.4})", true},
        {"temperature", "whitePoint", R"({"type": "Temperature", "value": 6500})",
         R"({"type": "Temperature", "value": 5000})", false},
    };
    for (auto const& r : rows) {
        Value a = base, b = base;
        a[r.path] = parse(r.stored);
        b[r.path] = parse(r.monitor);
        EXPECT_EQ(tw7::isSameStandardTarget(s, p, false, a, b), r.same) << r.name;
    }
}

// Comparing "User" white points asks the monitor for its gain range, so the order of the
// comparison matters: a cheaper difference found earlier must end it before the monitor is asked.
TEST_F(CheckSteps, CustomContrastAndGainsAskedOnlyAfterEarlierMembersMatch) {
    Value a = parse(R"({"brightness": {"type": "Candela", "value": 120},
        "whitePoint": {"type": "User", "value": {"red": 1, "green": 0.5, "blue": 0.5}},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native"}})");
    Value b = a;
    // Brightness 120 against 200 already settles the answer, so the gain range must not be
    // requested.
    b["brightness"]["value"] = 200;
    tws_clear_faults();
    EXPECT_FALSE(tw7::isSameStandardTarget(s, p, false, a, b));
    EXPECT_EQ(calls("MmCtrlGetRangeGain"), 0);

    // Takes the brightness difference away again, which lets the comparison reach the white point
    // and its gain request.
    b = a;
    EXPECT_TRUE(tw7::isSameStandardTarget(s, p, false, a, b));
    EXPECT_GT(calls("MmCtrlGetRangeGain"), 0);

    // Even a disabled contrast counts as a difference while the other side has no such member;
    // being off makes two settings equal only when both have one.
    b["customContrast"] = parse(R"({"enable": false, "contrastRatio": 500})");
    EXPECT_FALSE(tw7::isSameStandardTarget(s, p, false, a, b));  // one side only
    a["customContrast"] = parse(R"({"enable": false, "contrastRatio": 1000})");
    EXPECT_TRUE(tw7::isSameStandardTarget(s, p, false, a, b));   // both off: ratios not compared
    a["customContrast"]["enable"] = true;
    b["customContrast"]["enable"] = true;
    // With both sides enabled the ratios count, and 1000 against 500 now differs although the same
    // numbers matched while disabled.
    EXPECT_FALSE(tw7::isSameStandardTarget(s, p, false, a, b));
}

// The last argument is the number of entries compared, which may exceed the length of a list.
TEST_F(CheckSteps, TargetLutValuesAboveOneAreMarked) {
    // 1.5 and 3.0 are both out of range: the same marker on either side.
    EXPECT_TRUE(tw7::isSameTargetLut(s, p, parse("[0, 0.5, 1.5]"), parse("[0, 0.5, 3.0]"), 3));
    // 1.0 is still inside the range, so it keeps its own value and must not be confused with the
    // marker for 3.0.
    EXPECT_FALSE(tw7::isSameTargetLut(s, p, parse("[0, 0.5, 1.0]"), parse("[0, 0.5, 3.0]"), 3));
    // One 16-bit step apart still matches; two do not.
    EXPECT_TRUE(tw7::isSameTargetLut(s, p, parse("[0.5]"), Value(std::vector<Value>{Value(0.5 + 1.0 / 65535)}), 1));
    // Scaled by 65535, the stored 0.5 is 32767.5 and this value 32769.5, a distance of two steps.
    // The value is computed in place because the step has no short decimal form.
    EXPECT_FALSE(tw7::isSameTargetLut(s, p, parse("[0.5]"), Value(std::vector<Value>{Value(0.5 + 2.0 / 65535)}), 1));
    // Missing entries count as 0.
    EXPECT_TRUE(tw7::isSameTargetLut(s, p, parse("[0, 0]"), parse("[0]"), 2));
}

// The stored setting is in page form and the monitor's target in the monitor's form, so the
// comparison converts the setting first. Starting from the converted setting itself gives a
// monitor side that matches until one member is changed.
TEST_F(CheckSteps, CalibrationComparisonAgainstTheMonitorForm) {
    Value const setting = parse(R"({"modeType": "Calibration", "brightness": {"type": "Candela", "value": 119.6},
        "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native"}})");
    Value self;
    noError([&] { self = tw7::toMonitorSelfCalibrationTarget(s, p, setting, Value(), Value(), Value()); });
    // The cases below edit copies of this object; had the conversion returned nothing, they would
    // compare half-built targets.
    ASSERT_TRUE(self.isObject());
    // The noError wrapper gets a callable and is used without a result here, so the answer is
    // carried out through r, which stays false if the call does not complete.
    auto same = [&](Value const& st, Value const& selfTarget) {
        bool r = false;
        noError([&] { r = tw7::isSameCalibrationTarget(s, p, false, st, selfTarget, Value(), Value(), Value()); });
        return r;
    };
    Value monitorSide = self;
    monitorSide["luminance"] = 120;  // 119.6 rounds to 120
    EXPECT_TRUE(same(setting, monitorSide));
    Value shifted = setting;
    // The stored 120.4 rounds down to 120, but the monitor's 120.9 must not be cut down to 120 as
    // well, or the two would match.
    shifted["brightness"]["value"] = 120.4;
    monitorSide["luminance"] = 120.9;  // 120 against 120.9
    EXPECT_FALSE(same(shifted, monitorSide));

    Value withPQR = self;
    withPQR["PQR"] = parse(R"({"P": 0.0001, "Q": 0, "R": 0})");
    EXPECT_TRUE(same(setting, withPQR) == false);  // one side only: the missing values read 0, P differs
    // The missing side reads as 0, and a distance of 0.00005 is within the tolerance where 0.0001
    // was not. So having "PQR" on one side only is not a difference in itself.
    withPQR["PQR"]["P"] = 0.00005;
    EXPECT_TRUE(same(setting, withPQR));

    // Every value still agrees with the monitor; the mode type alone has to rule out the match.
    Value standard = setting;
    standard["modeType"] = "Standard";
    EXPECT_FALSE(same(standard, self));
}

// Absent members are treated one by one. A missing contrast reads as 100 and a missing
// "hlgSystemGamma" as 0, so 0.005 passes and 0.02 does not. "limited109Setting" is ignored when
// the recorded side lacks it, while an "emulationMatrix" on one side is a difference. Gains may
// differ by 0.0009 but not by 0.001.
TEST_F(CheckSteps, MonitorParameterComparison) {
    Value const base = parse(R"({"brightness": 50, "gain": {"red": 1.0, "green": 1.0, "blue": 1.0}})");
    struct Row {
        char const* name;
        char const* recorded;
        char const* current;
        bool same;
    } const rows[] = {
        {"no contrast", "{}", "{}", true},
        {"contrast default", R"({"contrast": 100})", "{}", true},
        {"contrast", R"({"contrast": 90})", "{}", false},
        {"gain 1.0009", R"({"gain": {"red": 1.0009, "green": 1.0, "blue": 1.0}})", "{}", true},
        {"gain 1.001", R"({"gain": {"red": 1.001, "green": 1.0, "blue": 1.0}})", "{}", false},
        {"hlg 0.005", "{}", R"({"hlgSystemGamma": 0.005})", true},
        {"hlg 0.02", "{}", R"({"hlgSystemGamma": 0.02})", false},
        {"limited109 absent", "{}", R"({"limited109Setting": 3})", true},
        {"limited109", R"({"limited109Setting": 1})", R"({"limited109Setting": 3})", false},
        {"matrix", R"({"emulationMatrix": [1, 0, 0, 0, 1, 0, 0, 0, 1]})", "{}", false},
    };
    for (auto const& r : rows) {
        // Both sides start again from base, so a row's changes do not carry over into the next.
        Value a = base, b = base;
        a.merge(parse(r.recorded));
        b.merge(parse(r.current));
        bool same = false;
        noError([&] { same = tw7::monitorParameterMatches(s, p, a, b, true); });
        EXPECT_EQ(same, r.same) << r.name;
    }
}

// The recorded "lut" ends in 1 and its "resultLUT" in 0.5, as does the monitor's current curve.
// The match therefore holds only while "resultLUT" is the one compared, and switching off
// SelfCalibrationV5 brings back the comparison with "lut".
TEST_F(CheckSteps, RecordedResultLutOnlyOnFifthGeneration) {
    Value const recorded = parse(R"({"lut": {"red": [0, 1]}, "resultLUT": {"red": [0, 0.5]}})");
    Value const current = parse(R"({"lut": {"red": [0, 0.5]}})");
    EXPECT_TRUE(tw7::monitorParameterMatches(s, p, recorded, current, false));
    support(s, p, {"SelfCalibrationV5"}, 0);
    EXPECT_FALSE(tw7::monitorParameterMatches(s, p, recorded, current, false));
}

// A date without a time counts as midnight, and a text too short to hold a date, such as "202", is
// equal to a missing one. An empty date is not an error either: it ranks as 2000-01-01 00:00:00,
// so nearly any real date is later.
TEST(ResultOrder, DatesAndUsageHours) {
    struct Row {
        char const* stored;
        char const* monitor;
        // Seen from the stored result: -1 when it is earlier than the monitor's, 1 when it is
        // later, 0 when neither.
        int order;
    } const rows[] = {
        {"2024-03-05 07:08:09", "2024-03-05 07:08:09", 0},
        {"2024-03-05 07:08:09", "2024-03-05 07:08:10", -1},
        {"2024-03-05", "2024-03-05 00:00:00", 0},
        {"", "2000-01-01 00:00:00", 0},
        {"202", "", 0},
        {"2025-01-01", "2024-12-31 23:59:59", 1},
    };
    for (auto const& r : rows) {
        Value basic, self;
        basic["executedDate"] = r.stored;
        self["executionDate"]["dateString"] = r.monitor;
        EXPECT_EQ(tw7::compareExecutionDate(basic, self), r.order) << r.stored << " / " << r.monitor;
    }
    // The largest unsigned 32-bit number. Read as a signed 32-bit integer it would be -1 and rank
    // before 1, so the order would turn round.
    Value basic = parse(R"({"monitorInformation": {"usageHours": 4294967295}})");
    EXPECT_EQ(tw7::compareUsageHours(basic, parse(R"({"executionTime": 1})")), 1);
    // Missing hours rank as 0: earlier than 1, and equal when both sides lack them.
    EXPECT_EQ(tw7::compareUsageHours(parse("{}"), parse(R"({"executionTime": 1})")), -1);
    EXPECT_EQ(tw7::compareUsageHours(parse("{}"), parse("{}")), 0);
}

}  // namespace
