// The target format check and the target-setting comparison as the page
// calls them, the comparison against the simulated monitor.
#include "resources/target_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/monitor_test.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

// Parsed once, at the first call, and shared by reference; a test that wants to change it must
// work on a copy.
pocketjson::Value const& standardSetting() {
    static pocketjson::Value const setting = parse(R"({"modeType": "Standard",
        "brightness": {"type": "Candela", "value": 120}, "whitePoint": {"type": "Temperature", "value": 6500},
        "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native", "clipping": false}})");
    return setting;
}

// Builds a target that passes the format check with the policy and lacks nothing but the policy
// without it.
pocketjson::Value target(bool withPolicy) {
    pocketjson::Value t;
    t["name"] = "Office";
    t["targetSetting"] = standardSetting();
    t["profileUpdateRule"] = "Concrete";
    t["protection"] = true;
    if (withPolicy) t["profilePolicy"] = parse(R"({"profileVersion": "2.2", "toneCurve": "GammaValue", "reflectBlackLevels": true})");
    return t;
}

class TargetResources : public MonitorWorld {};

TEST_F(TargetResources, CheckFormatValidatesTheWholeTarget) {
    struct Case {
        std::string data;
        int status;
        char const* message;
    };
    pocketjson::Value wrapped;
    wrapped["target"] = target(true);
    pocketjson::Value noPolicy;
    noPolicy["target"] = target(false);
    // An empty request fails on the name, the first thing checked. The target without a policy
    // gets past the name and fails later, and the complete one passes with an empty message.
    std::vector<Case> const cases = {
        {"{}", 500, "Invalid name format."},
        {text(noPolicy), 500, "Invalid profilePolicy format."},
        {text(wrapped), 200, ""},
    };
    for (Case const& c : cases) {
        Answer const answer = core_test::request<bridge::DB_Target_CheckFormat>("POST", "", "", c.data);
        EXPECT_EQ(answer.status, c.status) << c.data;
        EXPECT_EQ(answer.message, c.message) << c.data;
        EXPECT_EQ(answer.uri, "/tw7/DB/Target/CheckFormat");
        // Holds for refusals and for success alike: the check reports through status and message
        // and has no value to return.
        EXPECT_TRUE(answer.value.isNull());
    }
    Answer const get = core_test::request<bridge::DB_Target_CheckFormat>("GET", "", "", text(wrapped));
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.message, "GET method is not allowed.");
    // The uri stays at its base because the handler, which appends its own path, did not run for
    // GET.
    EXPECT_EQ(get.uri, "/tw7");
}

TEST_F(TargetResources, CompareChecksItsMembersAndComparesOnTheMonitor) {
    // Sends both settings with the serial and product of the simulated monitor, so the comparison
    // has a monitor to work on.
    auto compare = [](pocketjson::Value const& lhs, pocketjson::Value const& rhs) {
        pocketjson::Value data;
        data["serial"] = kSerial;
        data["product"] = kProduct;
        data["lhs"] = lhs;
        data["rhs"] = rhs;
        return core_test::request<bridge::DB_Target_TargetSetting_Compare>("POST", "", "", text(data));
    };
    Answer const same = compare(standardSetting(), standardSetting());
    ASSERT_EQ(same.status, 200) << same.message;
    EXPECT_EQ(text(same.value), R"({"isEqual":true})");
    EXPECT_EQ(same.uri, "/tw7/DB/Target/TargetSetting/Compare");

    // Going through text gives a separate value, so the edits below do not touch the shared
    // setting.
    pocketjson::Value nearly = parse(text(standardSetting()));
    // Off by 0.005 from 2.2 still counts as equal, while 2.22, off by 0.02, does not. The limit
    // lies somewhere between; the test does not fix it.
    nearly["gamma"]["value"] = 2.205;
    EXPECT_EQ(text(compare(standardSetting(), nearly).value), R"({"isEqual":true})");
    nearly["gamma"]["value"] = 2.22;
    EXPECT_EQ(text(compare(standardSetting(), nearly).value), R"({"isEqual":false})");

    pocketjson::Value noType = parse(text(standardSetting()));
    noType.erase("modeType");
    // Both sides are malformed, the left one lacking modeType and the right one being a number;
    // neither gets as far as the comparison.
    Answer const invalid = compare(noType, pocketjson::Value(5));
    EXPECT_EQ(invalid.status, 500);
    EXPECT_EQ(invalid.message, "Invalid targetSetting.modeType format.");

    struct Case {
        char const* data;
        char const* message;
    };
    // Each request lacks lhs and rhs as well, yet the identity is reported, because it is checked
    // before the settings. The first also has no product, which shows that serial comes first.
    for (Case const& c : std::vector<Case>{{R"({"serial": 5})", "serial is not string."},
                                           {R"({"serial": "S", "product": null})", "product is not string."}}) {
        Answer const bad = core_test::request<bridge::DB_Target_TargetSetting_Compare>("POST", "", "", c.data);
        EXPECT_EQ(bad.status, 400) << c.data;
        EXPECT_EQ(bad.message, c.message) << c.data;
    }
}

}  // namespace
