// The change list of the advanced settings and the gamma codes the reads
// refuse, on the share's world.
#include "monitor/picture_settings.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/colour_settings.h"
#include "monitor/monitor_test.h"

namespace {

using core_test::parse;
using core_test::text;
using namespace monitor_test;

TEST(AdvancedSettingChanges, ListsWhatDiffersFromNeutral) {
    struct Case {
        char const* settings;
        char const* changed;
    };
    std::vector<Case> const cases = {
        {R"({"hue": 0, "saturation": 0.2, "blackLevel": {"red": 0, "green": 1}, "sixColors": {"hue": {"yellow": 1}}})",
         R"(["saturation","blackLevel","6colors.hue"])"},
        {"{}", "null"},
        {R"({"hue": 0.3, "blackLevel": {"red": 0.3}})", R"(["hue"])"},
        {R"({"hue": "-0.5", "sixColors": {"saturation": {"red": 0}, "lightness": {"cyan": -1}}})",
         R"(["hue","6colors.lightness"])"},
        {"7", "null"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(text(tw7::monitor::changedAdvancedSettings(parse(c.settings))), c.changed) << c.settings;
    EXPECT_TRUE(tw7::monitor::sixColorsAllZero(parse(R"({"red": 0.4, "magenta": -0.4})")));
    EXPECT_FALSE(tw7::monitor::sixColorsAllZero(parse(R"({"yellow": 0.6})")));
}

class ColourSettingReads : public MonitorWorld {};

TEST_F(ColourSettingReads, GammaCodesWithoutAPlainForm) {
    struct Case {
        double code;
        char const* answer;  // or the error message
        bool fails;
    };
    for (Case const& c : std::vector<Case>{{9, "2.2000000000000002", false},
                                           {270, "\"PQ\"", false},
                                           {257, "\"sRGB\"", false},
                                           {240, "Invalid gamma index.", true}}) {
        setSetting(kSerial, kProduct, "gammaIndex", {c.code}, TWS_MODE_SELECTED);
        auto const failed = failure([&] { tw7::monitor::getGamma(kSerial, kProduct); });
        if (c.fails) {
            ASSERT_TRUE(failed) << c.code;
            EXPECT_EQ(failed->message, c.answer);
            continue;
        }
        ASSERT_FALSE(failed) << c.code << " " << failed->message;
        EXPECT_EQ(text(tw7::monitor::getGamma(kSerial, kProduct)), c.answer) << c.code;
    }
    // A failing read names its operation.
    tws_inject("MmCtrlGetGammaIndex", static_cast<int32_t>(0x80000000u), 1);
    auto const failed = failure([] { tw7::monitor::getGamma(kSerial, kProduct); });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->name, "MonitorMmError");
    EXPECT_EQ(failed->reason, "Get gamma index.");
}

}  // namespace
