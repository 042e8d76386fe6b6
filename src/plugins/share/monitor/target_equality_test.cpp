/*
 * Checks the equality of target settings and of profile policies with pairs of short JSON texts,
 * run against the simulated monitor that MonitorWorld sets up. A table covers the rules for the
 * single members, mostly with values on either side of a tolerance. A second test counts monitor
 * calls, switches a feature on and makes a call fail, to show where the verdict depends on the
 * monitor. The profile policies are compared directly from their JSON, with no serial or product
 * involved.
 */
#include "monitor/target_equality.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;

pocketjson::Value json(char const* t) { return pocketjson::parse(t, pocketjson::ParseOption()); }

class TargetEquality : public MonitorWorld {
protected:
    // Both texts are compared for the same serial and product, so a verdict can change when a test
    // alters what that monitor supports.
    bool same(char const* a, char const* b) { return tw7::isSameTargetSetting(kSerial, kProduct, json(a), json(b)); }
};

// Rows with close numbers pin down the tolerances: black levels of 0.30000 and 0.30005 count as
// the same, 0.3000 and 0.3002 do not; gammas of 2.20 and 2.209 agree, 2.20 and 2.211 do not. Two
// brightness members of the unknown type "Other" agree in spite of the values 1 and 9, because no
// rule looks at their value. A member present on one side and missing on the other makes a
// difference, even when it only says false or disabled.
TEST_F(TargetEquality, MemberRules) {
    struct Case {
        char const *a, *b;
        // The expected verdict for the pair, where true means that the two settings come to the
        // same thing.
        bool same;
    } const cases[] = {
        {"{}", "{}", true},
        {R"({"modeType": "Standard"})", R"({"modeType": "Calibration"})", false},
        {R"({"brightness": {"type": "Candela", "value": 120.2}})", R"({"brightness": {"type": "Candela", "value": 120.4}})", true},
        {R"({"brightness": {"type": "Percent", "value": 50}})", R"({"brightness": {"type": "Candela", "value": 50}})", false},
        {R"({"brightness": {"type": "Other", "value": 1}})", R"({"brightness": {"type": "Other", "value": 9}})", true},
        {R"({"blackLevel": {"type": "Candela", "value": 0.30000}})", R"({"blackLevel": {"type": "Candela", "value": 0.30005}})", true},
        {R"({"blackLevel": {"type": "Candela", "value": 0.3000}})", R"({"blackLevel": {"type": "Candela", "value": 0.3002}})", false},
        {R"({"blackLevel": {"type": "XYZ", "value": {"XYZ": {"X": 1, "Y": 1, "Z": 1}}}})",
         R"({"blackLevel": {"type": "XYZ", "value": {"XYZ": {"X": 1, "Y": 1, "Z": 1.01}}}})", false},
        {R"({"whitePoint": {"type": "Temperature", "value": 6500}})", R"({"whitePoint": {"type": "Temperature", "value": 6500.2}})", true},
        {R"({"whitePoint": {"type": "Standard", "value": "D65"}})", R"({"whitePoint": {"type": "Standard", "value": "D50"}})", false},
        {R"({"whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.3127, "y": 0.329}}}})",
         R"({"whitePoint": {"type": "Coordinate", "value": {"XYZ": {"x": 0.31275, "y": 0.329}}}})", true},
        {R"({"gamma": {"type": "Gamma", "value": 2.20}})", R"({"gamma": {"type": "Gamma", "value": 2.209}})", true},
        // 2.21 - 2.20 falls just below 0.01 in doubles; 2.211 is clearly beyond.
        {R"({"gamma": {"type": "Gamma", "value": 2.20}})", R"({"gamma": {"type": "Gamma", "value": 2.211}})", false},
        {R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": 1000}})",
         R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": 1000}})", true},
        {R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": 1000}})",
         R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})", false},
        {R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})",
         R"({"gamma": {"type": "Standard", "value": "PQ", "pqClipping": "Auto"}})", true},
        {R"({"gamma": {"type": "LUT", "value": [0, 0.5, 1]}})", R"({"gamma": {"type": "LUT", "value": [0, 0.5, 1]}})", true},
        {R"({"gamma": {"type": "LUT", "value": [0, 0.5, 1]}})", R"({"gamma": {"type": "LUT", "value": [0, 0.6, 1]}})", false},
        {R"({"gamut": {"type": "Standard", "value": "sRGB", "clipping": true}})",
         R"({"gamut": {"type": "Standard", "value": "sRGB", "clipping": false}})", false},
        {R"({"gamut": {"type": "Coordinate", "value": {"red": {"XYZ": {"x": 0.64, "y": 0.33}}}}})",
         R"({"gamut": {"type": "Coordinate", "value": {"red": {"XYZ": {"x": 0.64, "y": 0.331}}}}})", false},
        {R"({"customContrast": {"enable": false}})", "{}", false},
        {R"({"customContrast": {"enable": false, "contrastRatio": 500}})", R"({"customContrast": {"enable": true}})", true},
        {R"({"calibrationPolicy": "A"})", R"({"calibrationPolicy": "B"})", false},
        {R"({"optimizeForLimited109": false})", "{}", false},
        {R"({"optimizeForLimited109": false})", R"({"optimizeForLimited109": false})", true},
        {R"({"advancedSettings": {"blackLevel": {"red": 0.5}}})", R"({"advancedSettings": {"blackLevel": {"red": 0.501}}})", true},
        {R"({"advancedSettings": {"blackLevel": {"red": 0.5}}})", R"({"advancedSettings": {"blackLevel": {"red": 0.51}}})", false},
        {R"({"advancedSettings": {"sixColors": {"hue": {"red": 0.5}}}})", R"({"advancedSettings": {"sixColors": {"hue": {"red": -0.5}}}})", false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the two texts in
    // the message tell which row it was.
    for (auto const& c : cases) EXPECT_EQ(same(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(TargetEquality, MonitorIsAskedOnlyWhenNeeded) {
    // LUTs of different lengths differ without the monitor.
    EXPECT_FALSE(same(R"({"gamma": {"type": "LUT", "value": [0, 1]}})", R"({"gamma": {"type": "LUT", "value": [0, 0.5, 1]}})"));
    // This count has to be taken before any comparison of LUTs with equal lengths, since it covers
    // the whole test so far.
    EXPECT_EQ(tws_call_count("MmCtrlIsEqualLUT"), 0u);
    // Custom contrast inside is compared only where the monitor offers it.
    EXPECT_TRUE(same(R"({"customContrast": {"enable": true, "contrastRatio": 500}})",
                     R"({"customContrast": {"enable": true, "contrastRatio": 600}})"));
    // The world starts without custom contrast, which is why 500 and 600 agreed just above. With
    // support switched on, the same pair of settings must differ, so the order of these steps
    // matters.
    ASSERT_EQ(tws_set_supported(kSerial.c_str(), kProduct.c_str(), "CustomContrastRatio", 1), 0);
    EXPECT_FALSE(same(R"({"customContrast": {"enable": true, "contrastRatio": 500}})",
                      R"({"customContrast": {"enable": true, "contrastRatio": 600}})"));
    // User whites as gain codes.
    EXPECT_TRUE(same(R"({"whitePoint": {"type": "User", "value": {"red": 1, "green": 0.5, "blue": 0}}})",
                     R"({"whitePoint": {"type": "User", "value": {"red": 1, "green": 0.5001, "blue": 0}}})"));
    // The pair above differs by 0.0001 in green, too little to reach another gain code. On a range
    // of 0 to 255, for example, 0.5 and 0.5001 would be 127.5 and 127.53, while the 0.6 used here
    // would be 153.
    EXPECT_FALSE(same(R"({"whitePoint": {"type": "User", "value": {"red": 1, "green": 0.5, "blue": 0}}})",
                      R"({"whitePoint": {"type": "User", "value": {"red": 1, "green": 0.6, "blue": 0}}})"));
    // Turning user whites into gain codes needs the monitor's gain range. When that query fails,
    // the comparison has to throw instead of giving a verdict, even for two empty values that look
    // identical.
    tws_inject("MmCtrlGetRangeGain", kFailed, 1);
    auto const f = failure([&] {
        same(R"({"whitePoint": {"type": "User", "value": {}}})", R"({"whitePoint": {"type": "User", "value": {}}})");
    });
    EXPECT_TRUE(f);
}

TEST_F(TargetEquality, ProfilePolicies) {
    // The "other" members hold 1 and 2, yet the policies agree, because members outside the three
    // compared ones do not count.
    EXPECT_TRUE(tw7::isSameProfilePolicy(
        json(R"({"profileVersion": "4", "toneCurve": "LUT", "reflectBlackLevels": true, "other": 1})"),
        json(R"({"profileVersion": "4", "toneCurve": "LUT", "reflectBlackLevels": true, "other": 2})")));
    EXPECT_FALSE(tw7::isSameProfilePolicy(json(R"({"profileVersion": "4"})"), json(R"({"profileVersion": "2"})")));
    // A missing member is not taken as equal to true.
    EXPECT_FALSE(tw7::isSameProfilePolicy(json(R"({"reflectBlackLevels": true})"), json("{}")));
}

}  // namespace
