// Both status checks through their resources: the checker's statuses for
// the current mode and for every usable calibration mode of a monitor with
// several, what the resources add to and take from the checker's answers,
// and the standard-mode result check that always runs.
#include "resources/status_check_resources.h"

#include <gtest/gtest.h>

#include "core_test.h"
#include "flows/flows_test.h"
#include "flows/self_calibration_target.h"
#include "flows/target_checker.h"
#include "monitor/colour_modes.h"
#include "selfcalibration/standard_mode_result_checker.h"

namespace {

using core_test::Answer;
using core_test::parse;
using core_test::text;
using namespace flows_test;
using pocketjson::Value;
namespace bridge = tw7::bridge;

// The world's self-calibration monitor: modes 0 Standard, 1 SyncSignal, 2 and
// 3 Calibration.
class StatusChecks : public FlowsWorld {
protected:
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        writeCapabilities(R"({"TW3240H": {}})");
    }
    template <class R>
    Answer post(std::string const& data, std::string const& serial = kV5Serial,
                std::string const& product = kV5Product) const {
        return core_test::request<R>("POST", core_test::monitorParams(serial, product), "", data);
    }
    static Value calibrationTarget() {
        return parse(R"({"name": "Cal", "profileUpdateRule": "Everytime", "protection": false,
            "targetSetting": {"modeType": "Calibration", "brightness": {"type": "Candela", "value": 120},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
            "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native"}}})");
    }
    // The monitor's self target of a calibration mode, as the page's Monitor_Cache
    // PUT leaves it: the stored target's own for mode 2, a brighter one for mode 3.
    void cacheSelfTargets() {
        Value self;
        noError([&] {
            self = tw7::toMonitorSelfCalibrationTarget(s, p, calibrationTarget()["targetSetting"], Value(), Value(),
                                                       Value());
        });
        tw7::storeSelfCalibrationCacheEntry(s, p, "selfTarget", "2", self);
        self["luminance"] = 200;
        tw7::storeSelfCalibrationCacheEntry(s, p, "selfTarget", "3", self);
    }
    static Value withoutMember(Value answer, char const* member) {
        Value own = tw7::json::deepCopy(answer);
        Value status = tw7::json::deepCopy(own["status"]);
        status.erase(member);
        own["status"] = status;
        return own;
    }
};

TEST_F(StatusChecks, ResultCheckAnswersEachCalibrationModesStatuses) {
    cacheSelfTargets();
    Value data = parse(R"({"modes": [{"target": "ignored"}, null]})");
    for (int i : {2, 3}) data["modes"][i]["target"] = calibrationTarget();
    data["standardModeCalibrationResult"] = parse(R"({"basicData": {}})");
    Answer const a = post<bridge::Monitor_ResultStatus_Check>(text(data));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/ResultStatus");

    Value const& modes = a.value["calibrationMode"];
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_TRUE(modes[0].isNull());
    EXPECT_TRUE(modes[1].isNull());
    // Mode 2 holds the stored target, mode 3 a brighter one.
    EXPECT_EQ(modes[2]["status"]["target"].toString(""), "continue");
    EXPECT_EQ(modes[3]["status"]["target"].toString(""), "update");
    for (int i : {2, 3}) {
        Value const& status = modes[i]["status"];
        ASSERT_TRUE(status.isObject()) << i;
        EXPECT_FALSE(status.hasKey("standardModeCalibrationResult")) << i;
        EXPECT_FALSE(status.hasKey("warnings")) << i;
        EXPECT_FALSE(status.hasKey("emulation")) << i;
        // Exactly the checker's answer, advanced settings left unchecked.
        tw7::MonitorTargetChecker checker;
        checker.modeIndex = i;
        checker.checksEmulation = false;
        checker.checksGamutWarning = false;
        Value request = data["modes"][i];
        request["needsAdvancedSettingsChecking"] = false;
        Value direct;
        noError([&] { direct = checker.check(s.c_str(), p.c_str(), request); });
        EXPECT_EQ(text(modes[i]), text(withoutMember(direct, "standardModeCalibrationResult"))) << i;
    }

    Value const& standard = a.value["standardMode"];
    ASSERT_TRUE(standard["status"].isObject());
    EXPECT_TRUE(standard["status"].hasKey("standardModeCalibrationResult"));
    EXPECT_FALSE(standard["status"].hasKey("calibrationResult"));
    Value direct;
    noError([&] {
        direct = tw7::MonitorStandardModeCalibrationResultChecker().check(
            s.c_str(), p.c_str(), parse(R"({"standardModeCalibrationResult": {"basicData": {}},
                                            "needsAdvancedSettingsChecking": false})"));
    });
    EXPECT_EQ(text(standard), text(withoutMember(direct, "calibrationResult")));
}

TEST_F(StatusChecks, ResultCheckWithoutModesChecksEveryCalibrationMode) {
    cacheSelfTargets();
    for (char const* data : {"{}", R"({"modes": {"2": {}}})", "[]", ""}) {
        Answer const a = post<bridge::Monitor_ResultStatus_Check>(data);
        ASSERT_EQ(a.status, 200) << data << " " << a.message;
        Value const& modes = a.value["calibrationMode"];
        ASSERT_EQ(modes.size(), 4u) << data;
        // No stored target: each mode's target is rebuilt from the monitor's.
        for (int i : {2, 3}) EXPECT_EQ(modes[i]["status"]["target"].toString(""), "new") << data << " " << i;
        EXPECT_TRUE(a.value["standardMode"]["status"].isObject()) << data;
    }
}

TEST_F(StatusChecks, ResultCheckSkipsModesTheMonitorCannotUse) {
    // A Claritone monitor whose last three modes share one calibration: only
    // the one it calibrates now is checked.
    std::string const serial = "52431001", product = "TW2431S";
    addVariant(product, serial, 1);
    setSetting(serial, product, "claritones", {1, 2, 28, 29, 30});
    setSetting(serial, product, "currentCalibrationClaritone", {29});
    tws_clear_faults();
    Answer const a = post<bridge::Monitor_ResultStatus_Check>("{}", serial, product);
    ASSERT_EQ(a.status, 200) << a.message;
    Value const& modes = a.value["calibrationMode"];
    ASSERT_EQ(modes.size(), 5u) << text(a.value);
    for (int i : {0, 1, 2, 4}) EXPECT_TRUE(modes[i].isNull()) << i;
    EXPECT_TRUE(modes[3]["status"].isObject()) << text(a.value);
}

TEST_F(StatusChecks, ResultCheckOfAMonitorWithoutModes) {
    // A negative count reads as no modes.
    tws_inject("MmCtrlGetModeCount", kFailed, 1);
    Answer const a = post<bridge::Monitor_ResultStatus_Check>("{}");
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(text(a.value["calibrationMode"]), "[]");
    EXPECT_TRUE(a.value["standardMode"]["status"].isObject());
}

TEST_F(StatusChecks, TargetCheckAlwaysComparesAdvancedSettings) {
    // The current calibration mode holds the stored target; only an advanced
    // setting of the stored target differs.
    cacheSelfTargets();
    noError([&] { tw7::monitor::setCurrentMode(s, p, 2); });
    Value data(pocketjson::Type::Object);
    data["target"] = calibrationTarget();
    data["target"]["targetSetting"]["advancedSettings"]["sixColors"]["lightness"]["red"] = 0.5;
    data["needsAdvancedSettingsChecking"] = false;

    Answer const a = post<bridge::Monitor_TargetStatus_Check>(text(data));
    ASSERT_EQ(a.status, 200) << a.message;
    EXPECT_EQ(a.uri, "/tw7/Monitors/TW3240H/83240001/TargetStatus/Check");
    Value const& status = a.value["status"];
    EXPECT_EQ(status["target"].toString(""), "update");
    for (char const* member : {"applyingTargets", "calibrationResult", "standardModeCalibrationResult", "emulation"})
        EXPECT_TRUE(status[member].isString()) << member;
    EXPECT_TRUE(status["warnings"].isObject());

    // The page's flag would have kept the target; the answer is the
    // checker's with the flag set.
    Value direct;
    noError([&] { direct = tw7::MonitorTargetChecker().check(s.c_str(), p.c_str(), data); });
    EXPECT_EQ(direct["status"]["target"].toString(""), "continue");
    data["needsAdvancedSettingsChecking"] = true;
    noError([&] { direct = tw7::MonitorTargetChecker().check(s.c_str(), p.c_str(), data); });
    EXPECT_EQ(text(a.value), text(direct));
}

TEST_F(StatusChecks, MonitorErrorsAndMethods) {
    cacheSelfTargets();
    tws_inject("MmCtrlGetFlavorAtMode", kFailed, 1);
    Answer const a = post<bridge::Monitor_ResultStatus_Check>("{}");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.name, "MonitorMmError");
    EXPECT_EQ(a.errorValue["reason"].toString(""), "Get flavor at mode.");
    tws_clear_faults();
    for (char const* method : {"GET", "PUT", "DELETE"}) {
        Answer const r = core_test::request<bridge::Monitor_ResultStatus_Check>(method, core_test::monitorParams(s, p));
        EXPECT_EQ(r.status, 405) << method;
        Answer const t = core_test::request<bridge::Monitor_TargetStatus_Check>(method, core_test::monitorParams(s, p));
        EXPECT_EQ(t.status, 405) << method;
        EXPECT_EQ(t.message, std::string(method) + " is not allowed.");
    }
}

}  // namespace
