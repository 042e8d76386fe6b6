#include "monitor/self_calibration_targets.h"

#include <cstring>

#include "libmmc_selfqc.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace monitor_test;
namespace mon = tw7::monitor;

// Its six LUT entries are one more than the fixture's LUT size of five, so storing it must cut the
// table. It has no "gamma" key, because a read with this gamma index returns the table instead and
// the texts are compared whole.
char const* const kTarget = R"({
    "enable": true, "id": 12, "luminance": 120.5, "colorTemperatureIndex": 6500,
    "white": {"x": 0.3127, "y": 0.329}, "gamutIndex": 2,
    "red": {"x": 0.64, "y": 0.33}, "green": {"x": 0.3, "y": 0.6}, "blue": {"x": 0.15, "y": 0.06},
    "gammaIndex": 254, "targetLUT": [0, 0.25, 0.5, 0.75, 1, 2], "clipping": true,
    "blackLuminance": 0.2, "calibrationPriority": 3, "hlgSystemGamma": 1.2, "hlgClipping": true,
    "optimizeForLimited109": true})";

class SelfCalibrationTargets : public MonitorWorld {
protected:
    std::string const s = kSerial, p = kProduct;  // HLG clipping and limited 109 % supported
    // No fifth-generation object outlives a test, whatever it threw.
    void TearDown() override {
        EXPECT_EQ(liveObjects(), 0u);
        MonitorWorld::TearDown();
    }
    void SetUp() override {
        MonitorWorld::SetUp();
        support(s, p, {"SelfCalibration", "SelfCalibrationV5"});
        setSetting(s, p, "selfCalLUTSize", {5});
    }
    pocketjson::Value roundTrip(std::string const& json) {
        mon::setSelfCalibrationTarget(s, p, parse(json));
        return mon::getSelfCalibrationTarget(s, p);
    }
    std::string last(char const* function) { return lastArgs(function); }
};

TEST_F(SelfCalibrationTargets, FifthGenerationTargetReadsBackAsWritten) {
    pocketjson::Value const back = roundTrip(kTarget);
    pocketjson::Value expected = parse(kTarget);
    // Written as 0.0 and 1.0 because that is how the table's whole numbers serialize when read
    // back, and the comparison is on text.
    expected["targetLUT"] = parse("[0.0, 0.25, 0.5, 0.75, 1.0]");  // cut to the LUT size
    EXPECT_EQ(text(back), text(expected));
    // The monitor keeps it: a second read through a fresh object.
    EXPECT_EQ(text(mon::getSelfCalibrationTarget(s, p)), text(expected));
    // Each object the library hands out, whether created for a store or fetched for a read, must
    // be released once; one store and two reads have run so far.
    EXPECT_EQ(tws_call_count("MmCtrlCreateSelfCalTargetV5") + tws_call_count("MmCtrlGetCurrentSelfCalTargetV5"),
              tws_call_count("MmCtrlReleaseSelfCalTargetV5"));

    // Two entries for a table of five: the rest is filled with zeros, and the string "0.25" counts
    // as a number.
    pocketjson::Value shorter = parse(kTarget);
    shorter["targetLUT"] = parse(R"([0.5, "0.25"])");
    EXPECT_EQ(text(roundTrip(text(shorter))["targetLUT"]), "[0.5,0.25,0.0,0.0,0.0]");
}

TEST_F(SelfCalibrationTargets, PlainGammaValueWritesNoIndex) {
    pocketjson::Value const back = roundTrip(R"({"gammaIndex": 0, "gamma": 2.4})");
    EXPECT_EQ(back["gammaIndex"].toInt(-1), 0);
    EXPECT_EQ(back["gamma"].toDouble(0), 2.4);
    EXPECT_FALSE(back.hasKey("targetLUT"));
    tws_clear_faults();
    // Storing what was just read must take the same path: index 0 leads to the gamma value setter
    // and leaves the index setter alone.
    mon::setSelfCalibrationTarget(s, p, back);
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetGammaIndex"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetGammaValue"), 1u);

    tws_clear_faults();
    // With neither key the index counts as 0, so a gamma value of 0 is written.
    pocketjson::Value const none = roundTrip("{}");
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetGammaIndex"), 0u);
    EXPECT_EQ(last("MmCtrlSelfCalTargetV5SetGammaValue"), R"(["ptr",0])");
    EXPECT_EQ(none["gamma"].toDouble(-1), 0.0);
    EXPECT_EQ(roundTrip(R"({"gammaIndex": 9})")["gammaIndex"].toInt(0), 9);
}

// An id outside 0 to 65535 becomes 0 rather than wrapping, while a colour temperature index wraps
// modulo 2^32, so 4294967297 arrives as 1. An HLG system gamma of 1.5 is sent as 5, 1.25 as
// 4294967295 and a missing one as 2147483648.
TEST_F(SelfCalibrationTargets, ConversionsOfIdAndHlgSystemGamma) {
    struct Case {
        char const* json;
        char const* function;
        char const* args;
    };
    for (Case const& c : std::vector<Case>{
             {R"({"id": 70000})", "MmCtrlSelfCalTargetV5SetIDInt16", R"(["ptr",0])"},
             {R"({"id": -1})", "MmCtrlSelfCalTargetV5SetIDInt16", R"(["ptr",0])"},
             {R"({"id": "65535"})", "MmCtrlSelfCalTargetV5SetIDInt16", R"(["ptr",65535])"},
             {R"({"hlgSystemGamma": 1.25})", "MmCtrlSelfCalTargetV5SetHLGSystemGamma", R"(["ptr",4294967295])"},
             {R"({"hlgSystemGamma": 1.5})", "MmCtrlSelfCalTargetV5SetHLGSystemGamma", R"(["ptr",5])"},
             {"{}", "MmCtrlSelfCalTargetV5SetHLGSystemGamma", R"(["ptr",2147483648])"},
             {R"({"colorTemperatureIndex": 4294967297})", "MmCtrlSelfCalTargetV5SetColorTemperature",
              R"(["ptr",1])"},
         }) {
        mon::setSelfCalibrationTarget(s, p, parse(c.json));
        EXPECT_EQ(last(c.function), c.args) << c.json;
    }
    // The last case stored no HLG system gamma, which reads back as 0.
    EXPECT_EQ(mon::getSelfCalibrationTarget(s, p)["hlgSystemGamma"].toDouble(-1), 0.0);
}

TEST_F(SelfCalibrationTargets, OlderSelfCalibrationMonitorsKeepTheBaseFields) {
    // Only the V5 support goes; plain self-calibration stays on, so the target object is still
    // used.
    support(s, p, {"SelfCalibrationV5"}, 0);
    tws_clear_faults();
    pocketjson::Value const back = roundTrip(kTarget);
    for (char const* key : {"gamma", "targetLUT", "blackLuminance", "calibrationPriority", "hlgSystemGamma",
                            "hlgClipping"})
        EXPECT_FALSE(back.hasKey(key)) << key;
    EXPECT_EQ(back["gammaIndex"].toInt(0), 254);
    for (char const* call : {"MmCtrlSelfCalTargetV5SetLUTValue", "MmCtrlSelfCalTargetV5SetBlackLuminance",
                             "MmCtrlSelfCalTargetV5SetHLGClipping", "MmCtrlSelfCalTargetV5GetGammaType"})
        EXPECT_EQ(tws_call_count(call), 0u) << call;
    // Without V5 no gamma value is written, so index 0 goes out as an index, unlike in
    // PlainGammaValueWritesNoIndex.
    mon::setSelfCalibrationTarget(s, p, parse(R"({"gammaIndex": 0, "gamma": 2.2})"));
    EXPECT_EQ(last("MmCtrlSelfCalTargetV5SetGammaIndex"), R"(["ptr",0])");
}

TEST_F(SelfCalibrationTargets, OptionalFeaturesSwitchTheirKeys) {
    // The two switches act differently: without limited 109 % the key stays and reads false
    // although true was stored, while without HLG clipping the key disappears.
    support(s, p, {"Limited109Setting", "HLGSystemGammaClipping"}, 0);
    tws_clear_faults();
    pocketjson::Value const back = roundTrip(kTarget);
    EXPECT_FALSE(back["optimizeForLimited109"].toBool(true));
    EXPECT_FALSE(back.hasKey("hlgClipping"));
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetLimited109Optimization"), 0u);
    EXPECT_EQ(tws_call_count("MmCtrlSelfCalTargetV5SetHLGClipping"), 1u);  // written on every V5 monitor
}

TEST_F(SelfCalibrationTargets, DisablingKeepsTheOtherFields) {
    mon::setSelfCalibrationTarget(s, p, parse(kTarget));
    mon::disableSelfCalibrationTarget(s, p);
    pocketjson::Value const back = mon::getSelfCalibrationTarget(s, p);
    EXPECT_FALSE(back["enable"].toBool(true));
    EXPECT_EQ(back["id"].toInt(0), 60000);
    // Disabling stores a whole target again, so a field dropped on the way would be lost from the
    // monitor.
    EXPECT_EQ(back["luminance"].toDouble(0), 120.5);
    EXPECT_EQ(back["targetLUT"].size(), 5u);
}

TEST_F(SelfCalibrationTargets, SelfCorrectionTargetRecord) {
    // The V5 flag from SetUp stays on, which shows that it counts for nothing once plain
    // self-calibration is off.
    support(s, p, {"SelfCalibration"}, 0);
    support(s, p, {"SelfCorrection"});
    mon::setSelfCalibrationTarget(s, p, parse(R"({"enable": true, "id": 7, "PQR": {"P": 1.5, "Q": -2, "R": "3"}})"));
    // Looks at the stored bytes directly, so matching mistakes in reading and writing cannot hide
    // each other; the string "3" has become 3.0.
    auto const kept = recordAs<MmCtrlSelfCorrectionTarget>(s, p, "selfCorrectionTarget");
    EXPECT_EQ(kept.enable, 1);
    EXPECT_EQ(kept.id, 7);
    EXPECT_EQ(kept.R, 3.0);
    EXPECT_EQ(text(mon::getSelfCalibrationTarget(s, p)), R"({"PQR":{"P":1.5,"Q":-2,"R":3},"enable":true,"id":7})");

    mon::disableSelfCalibrationTarget(s, p);
    EXPECT_EQ(text(mon::getSelfCalibrationTarget(s, p)),
              R"({"PQR":{"P":1.5,"Q":-2,"R":3},"enable":false,"id":60000})");

    tws_inject("MmCtrlSetSelfCorrectionTarget", kFailed, 1);
    auto const f = failure([&] { mon::setSelfCalibrationTarget(s, p, parse("{}")); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reason, "Set self correction target.");
    tws_inject("MmCtrlGetSelfCorrectionTarget", kFailed, 1);
    auto const g = failure([&] { mon::getSelfCalibrationTarget(s, p); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->reason, "Get self correction target.");
}

TEST_F(SelfCalibrationTargets, MonitorWithNeitherFormHasNoTarget) {
    support(s, p, {"SelfCalibration"}, 0);
    tws_clear_faults();
    EXPECT_TRUE(mon::getSelfCalibrationTarget(s, p).isNull());
    mon::setSelfCalibrationTarget(s, p, parse(kTarget));
    mon::disableSelfCalibrationTarget(s, p);
    // The whole call log is searched, so a setter other than the target's would fail the test too.
    for (auto const& call : callSequence()) EXPECT_EQ(call.find("MmCtrlSet"), std::string::npos) << call;
}

TEST_F(SelfCalibrationTargets, MissingObjectsAndFailedStores) {
    // A result of 0 is a null object pointer and carries no error code, so the failure is reported
    // as 0x80000000, which is 2147483648 in decimal.
    tws_inject("MmCtrlGetCurrentSelfCalTargetV5", 0, 1);
    auto const f = failure([&] { mon::getSelfCalibrationTarget(s, p); });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->status, 500);
    EXPECT_EQ(f->name, "MonitorMmError");
    EXPECT_EQ(f->message, "Failed.");
    EXPECT_EQ(f->code, 2147483648);
    EXPECT_EQ(f->reason, "Get self calibration target.");

    tws_inject("MmCtrlCreateSelfCalTargetV5", 0, 1);
    auto const g = failure([&] { mon::setSelfCalibrationTarget(s, p, parse(kTarget)); });
    ASSERT_TRUE(g);
    EXPECT_EQ(g->reason, "Create buffer for self calibration target.");

    // Gives the monitor a known target with id 1, so the failed store of id 12 can be seen to
    // change nothing.
    mon::setSelfCalibrationTarget(s, p, parse(R"({"id": 1})"));
    tws_clear_faults();
    tws_inject("MmCtrlSetCurrentSelfCalTargetV5", kUnsupported, 1);
    auto const h = failure([&] { mon::setSelfCalibrationTarget(s, p, parse(kTarget)); });
    ASSERT_TRUE(h);
    EXPECT_EQ(h->reason, "Set self calibration target.");
    EXPECT_EQ(tws_call_count("MmCtrlReleaseSelfCalTargetV5"), 1u);
    EXPECT_EQ(mon::getSelfCalibrationTarget(s, p)["id"].toInt(0), 1);  // the monitor kept its target

    // Ten million entries exceed the size limit, so the store fails on the table size.
    setSetting(s, p, "selfCalLUTSize", {1e7});
    auto const k = failure([&] { mon::setSelfCalibrationTarget(s, p, parse(kTarget)); });
    ASSERT_TRUE(k);
    EXPECT_EQ(k->code, 0x8000001B);
}

}  // namespace
