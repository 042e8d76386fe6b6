// The target fit through the resource: the converted setting with its
// changes, the mode name cut to the monitor's capacity on a character
// boundary, and the refusals.
#include "resources/target_conversion_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "monitor/capability_test.h"
#include "monitor/monitor_test.h"
#include "monitor/target_changes.h"
#include "monitor/target_conversion.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace monitor_test;
namespace bridge = tw7::bridge;

class TargetConvert : public MonitorWorld {
protected:
    void SetUp() override {
        MonitorWorld::SetUp();
        writeCapability(folder.path(), R"({"TW3240H": {}})");
    }
    void TearDown() override {
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        MonitorWorld::TearDown();
    }
    twtest::TempDir folder;
    static Answer post(std::string const& data) {
        return core_test::request<bridge::Monitor_Target_Convert>("POST", core_test::monitorParams(kSerial, kProduct), "",
                                                                  data);
    }
    static pocketjson::Value target(std::string const& modeName) {
        pocketjson::Value t = parse(R"({"name": "Office", "profileUpdateRule": "Concrete", "protection": true,
            "targetSetting": {"modeType": "Standard", "brightness": {"type": "Candela", "value": 120},
            "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}}})");
        if (!modeName.empty()) t["modeName"] = modeName;
        return t;
    }
};

TEST_F(TargetConvert, AnswersTheConvertedTargetAndCutsTheModeName) {
    pocketjson::Value data(pocketjson::Type::Object);
    data["target"] = target("Office");
    Answer const a = post(text(data));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/Target/Convert");
    pocketjson::Value const expected = tw7::monitor::convertTargetSetting(kSerial, kProduct, target("")["targetSetting"],
                                                                          "modeType", "");
    EXPECT_EQ(text(a.value["target"]["targetSetting"]), text(expected["targetSetting"]));
    EXPECT_EQ(text(a.value["changes"]), text(expected["changes"]));
    EXPECT_EQ(a.value["target"]["modeName"].toString(""), "Office");
    EXPECT_EQ(a.value["target"]["name"].toString(""), "Office");

    uint32_t const capacity = MmCtrlGetModeNameSize(kSerial.c_str(), kProduct.c_str());
    ASSERT_GT(capacity, 2u);
    struct Case {
        std::string name, kept;
    };
    std::string const fits(capacity - 1, 'a');
    // A two-byte character across the limit is dropped whole.
    std::string const split = std::string(capacity - 2, 'b') + "\xC3\xA9";
    for (Case const& c : {Case{fits + "xyz", fits}, Case{split, std::string(capacity - 2, 'b')}, Case{"", ""}}) {
        pocketjson::Value t = target("");
        t["modeName"] = c.name;
        pocketjson::Value const out = tw7::monitor::convertTarget(kSerial, kProduct, t, "modeType", "");
        EXPECT_EQ(out["target"].hasKey("modeName"), !c.kept.empty()) << c.name;
        EXPECT_EQ(out["target"]["modeName"].toString(""), c.kept) << c.name;
    }
    // No "modeName": the capacity is not asked.
    tws_clear_faults();
    tw7::monitor::convertTarget(kSerial, kProduct, target(""), "modeType", "");
    EXPECT_EQ(tws_call_count("MmCtrlGetModeNameSize"), 0u);
}

TEST_F(TargetConvert, RefusesWhatIsNoValidTarget) {
    struct Case {
        std::string data;
        int32_t status;
    };
    for (Case const& c : {Case{"{}", 400}, Case{R"({"target": 5})", 400}, Case{"[1]", 400},
                          Case{R"({"target": {"name": "x"}})", 500}}) {
        Answer const a = post(c.data);
        EXPECT_EQ(a.status, c.status) << c.data;
        if (c.status == 400) {
            EXPECT_EQ(a.message, "target object is not found.") << c.data;
        }
    }
}

}  // namespace
