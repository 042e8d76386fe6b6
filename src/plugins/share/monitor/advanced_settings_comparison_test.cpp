/*
 * Exercises the comparison that tells whether two sets of advanced settings come to the same thing
 * on a given monitor. The two helpers beneath it are checked first on plain numbers and objects.
 * The full comparison then runs against a simulated monitor, whose offered adjustments and ranges
 * must be set before the call because they decide what is compared. A value counts as changed only
 * if its rounded device step changes.
 */
#include "monitor/advanced_settings_comparison.h"

#include <cmath>

#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;

class AdvancedSettingsComparison : public MonitorWorld {};

TEST(AdvancedSettingsRanges, MapToRangeAndSixColours) {
    struct Case {
        double value;
        int32_t high, low, out;
    };
    Case const cases[] = {
        {0.25, 200, 100, 125}, {0.5, 100, 0, 50}, {0.005, 100, 0, 1},  // 0.5 away from zero
        {-0.005, 100, 0, -1},  {1e300, 255, 0, INT32_MAX},             // saturated, not wrapped
        {-1e300, 255, 0, INT32_MIN},
    };
    // The ends are passed as high then low. 0.25 of the way from 100 to 200 is 125.
    for (Case const& c : cases) EXPECT_EQ(tw7::mapToRange(c.value, 1, 0, c.high, c.low), c.out) << c.value;
    EXPECT_EQ(tw7::mapToRange(std::nan(""), 1, 0, 255, 10), 10);
    EXPECT_EQ(tw7::mapToRange(0.5, 1, 1, 255, 10), 10);  // a range with equal ends

    // A missing colour counts as 0, so yellow 0 matches its absence, and 1 equals 1.2.
    EXPECT_TRUE(tw7::sixColorsEqual(parse(R"({"red": 1, "yellow": 0})"), parse(R"({"red": 1.2})")));
    EXPECT_FALSE(tw7::sixColorsEqual(parse(R"({"magenta": 1})"), parse("{}")));
}

TEST_F(AdvancedSettingsComparison, ComparesTheMonitorValuesOfOfferedAdjustments) {
    support(kSerial, kProduct, {"Hue", "Saturation"});
    // With black levels on 0..100, 0.5 and 0.502 both come to 50, while 0.51 comes to 51.
    setSetting(kSerial, kProduct, "blackLevelRange", {100, 0});
    struct Case {
        char const *a, *b;
        bool same;
    };
    Case const cases[] = {
        {R"({"hue": 0.5})", R"({"hue": 0.52})", false},   // 25 and 26 on (50, -50)
        {R"({"hue": 0.5})", R"({"hue": 0.505})", true},   // 25 and 25.25
        {R"({"saturation": -1})", R"({"saturation": -0.99})", true},
        {R"({"saturation": -1})", R"({"saturation": -0.9})", false},
        {R"({"blackLevel": {"red": 0.5}})", R"({"blackLevel": {"red": 0.502}})", true},
        {R"({"blackLevel": {"blue": 0.5}})", R"({"blackLevel": {"blue": 0.51}})", false},
        {R"({})", R"({"sixColors": {"hue": {"red": 0, "cyan": 0}}})", true},  // missing reads as zeros
        {R"({"sixColors": {"hue": {"red": 0.5}}})", R"({"sixColors": {"hue": {"red": -0.5}}})", false},
        {R"({"sixColors": {"lightness": {"blue": 0.5}}})", R"({"sixColors": {"lightness": {"blue": 0.4}}})", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(tw7::isSameAdvancedSettings(kSerial, kProduct, parse(c.a), parse(c.b)), c.same) << c.a << " " << c.b;

    // Even two empty objects need the range, so the injected failure surfaces.
    tws_inject("MmCtrlGetRangeBlackLevel", kFailed, 1);
    auto const f = failure([&] { tw7::isSameAdvancedSettings(kSerial, kProduct, parse("{}"), parse("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->reason, "Get red black level range.");
}

TEST_F(AdvancedSettingsComparison, AModeOfferingNothingMakesAnyTwoEqual) {
    // The Claritone monitor's mode in force offers no adjustment.
    EXPECT_TRUE(tw7::isSameAdvancedSettings(kClaritoneSerial, kClaritoneProduct,
                                            parse(R"({"hue": 1, "blackLevel": {"red": 1}})"),
                                            parse(R"({"hue": -1, "sixColors": {"hue": {"red": 1}}})")));
    // No range is read when nothing is offered.
    EXPECT_TRUE(callsOf({"MmCtrlGetRange6ColorsHue", "MmCtrlGetRangeBlackLevel", "MmCtrlGetRange6ColorsHue2"}).empty());
}

}  // namespace
