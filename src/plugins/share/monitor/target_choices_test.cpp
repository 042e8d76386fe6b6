/*
 * Checks the offered lists and the support questions against a simulated monitor of each kind, one
 * with the mode interface and one with Claritone values. Settings are changed between calls to
 * show that the answers follow them at once. Injected faults then separate the calls that must
 * throw from the enumerations that merely come back empty.
 */
#include "monitor/target_choices.h"

#include "monitor_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// The expected texts have members in name order: "standard" precedes "value" although
// emptyChoices() adds it second.
std::string text(pocketjson::Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

class TargetChoices : public MonitorWorld {};

TEST_F(TargetChoices, ModeInterfaceMonitor) {
    EXPECT_EQ(text(mon::getWhitePointChoices(kSerial, kProduct)),
              R"({"standard":["Native","sRGB"],"value":[5000,6500]})");  // the user white point is not listed
    pocketjson::Value const gamma = mon::getGammaChoices(kSerial, kProduct);
    EXPECT_EQ(text(gamma["standard"]), R"(["sRGB","BT.1886","PQ_1000","HLG","PQ_Auto"])");
    ASSERT_EQ(gamma["value"].size(), 3u);  // L* is never listed
    EXPECT_DOUBLE_EQ(gamma["value"][0].toDouble(0), 1.8);
    EXPECT_DOUBLE_EQ(gamma["value"][2].toDouble(0), 2.4);
    EXPECT_EQ(text(mon::getGamutChoices(kSerial, kProduct)),
              R"({"clipping":true,"standard":["","Native","Adobe RGB","sRGB","BT.709","BT.2020"]})");
    EXPECT_TRUE(mon::supportsGamutIndex(kSerial, kProduct, 9));
    EXPECT_FALSE(mon::supportsGamutIndex(kSerial, kProduct, 7));
    EXPECT_TRUE(mon::supportsColorTemperatureIndex(kSerial, kProduct, 6500));
    EXPECT_TRUE(mon::supportsColorTemperatureIndex(kSerial, kProduct, 0x10000000));
    EXPECT_FALSE(mon::supportsColorTemperatureIndex(kSerial, kProduct, 7000));
    // With the mode interface, none of the calls above may read the Claritone value.
    EXPECT_EQ(tws_call_count("MmCtrlGetClaritone"), 0u);
}

TEST_F(TargetChoices, ClaritoneMonitorFollowsItsValue) {
    auto const& s = kClaritoneSerial;
    auto const& p = kClaritoneProduct;
    EXPECT_EQ(text(mon::getWhitePointChoices(s, p)), R"({"standard":["Native"],"value":[5000,6500]})");
    EXPECT_EQ(text(mon::getGammaChoices(s, p)["standard"]), R"(["sRGB"])");
    EXPECT_EQ(mon::getGammaChoices(s, p)["value"].size(), 2u);
    // Still one entry, although the name for this Claritone value is empty.
    EXPECT_EQ(text(mon::getGamutChoices(s, p)), R"({"clipping":false,"standard":[""]})");

    setSetting(s, p, "claritone", {34});
    EXPECT_EQ(text(mon::getGammaChoices(s, p)["standard"]), R"(["Paper","sRGB"])");
    setSetting(s, p, "claritone", {18});
    EXPECT_EQ(text(mon::getWhitePointChoices(s, p)["standard"]), R"(["Native","BT.709"])");
    // 18 has a row in the preset table and is among the clipping values, so both members change
    // together.
    EXPECT_EQ(text(mon::getGamutChoices(s, p)), R"({"clipping":true,"standard":["BT.709"]})");
    setSetting(s, p, "claritone", {5});
    // 5 is not among the clipping values, though the monitor itself supports clipping.
    EXPECT_FALSE(mon::supportsGamutClipping(s, p));

    setSetting(s, p, "claritoneInformation", {0, 0, 0, 0});
    // The fourth number of the record is now 0, which removes the numeric gammas and leaves the
    // standard ones.
    EXPECT_EQ(mon::getGammaChoices(s, p)["value"].size(), 0u);
    EXPECT_EQ(mon::getGammaChoices(s, p)["standard"].size(), 1u);

    // The Claritone reads made so far must not count in the check below.
    tws_clear_faults();
    EXPECT_FALSE(mon::supportsGamutIndex(s, p, 0));
    EXPECT_FALSE(mon::supportsColorTemperatureIndex(s, p, 6500));
    EXPECT_EQ(tws_call_count("MmCtrlGetClaritone"), 0u);
}

TEST_F(TargetChoices, EmptyEnumerationsAndCheckedReads) {
    tws_inject("MmCtrlEnumGamutIndex", kFailed, 1);
    // A failed enumeration is an empty list here, not an exception.
    EXPECT_EQ(text(mon::getGamutChoices(kSerial, kProduct)["standard"]), "[]");
    tws_inject("MmCtrlEnumColorTemperatureIndex", kFailed, 1);
    EXPECT_FALSE(mon::supportsColorTemperatureIndex(kSerial, kProduct, 6500));

    struct Case {
        char const* function;
        char const* reason;
        std::function<void()> call;
    };
    // Each row names the call to fail and the exact reason expected. The white point's reason
    // lacks the full stop that the others have, so the texts cannot be merged.
    Case const cases[] = {
        {"MmCtrlGetClaritone", "Get claritone",
         [] { mon::getWhitePointChoices(kClaritoneSerial, kClaritoneProduct); }},
        {"MmCtrlGetClaritone", "Get claritone.", [] { mon::getGammaChoices(kClaritoneSerial, kClaritoneProduct); }},
        {"MmCtrlGetClaritoneInformation", "Get claritone information.",
         [] { mon::getGammaChoices(kClaritoneSerial, kClaritoneProduct); }},
        {"MmCtrlGetClaritone", "Get claritone.", [] { mon::getGamutChoices(kClaritoneSerial, kClaritoneProduct); }},
    };
    for (Case const& c : cases) {
        tws_inject(c.function, kFailed, 1);
        auto f = failure(c.call);
        ASSERT_TRUE(f) << c.reason;
        EXPECT_EQ(f->reason, c.reason);
        // Cleared after each row so that no fault is left for the next one.
        tws_clear_faults();
    }
}

}  // namespace
