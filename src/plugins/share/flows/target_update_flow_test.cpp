// The target step: keep or rebuild per mode type and monitor kind, and the
// status, applying-status and profile-policy rules of a rebuilt target.
#include "flows/flows_test.h"
#include "flows/self_calibration_target.h"
#include "flows/target_update_flow.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_test.h"
#include "monitor/target_setting.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

class TargetUpdate : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        writeCapabilities(R"({"TW3240H": {}, "TW3240R": {}, "TW2133C": {}})");
    }
    static Value calibrationSetting() {
        return parse(R"({"modeType": "Calibration", "brightness": {"type": "Candela", "value": 120},
            "blackLevel": {"type": "Min"}, "whitePoint": {"type": "Temperature", "value": 6500},
            "gamma": {"type": "Gamma", "value": 2.2}, "gamut": {"type": "Native"}})");
    }
    static Value standardParameter() {
        Value parameter = tw7::monitor::getTargetSetting(kV5Serial, kV5Product);
        parameter["modeType"] = "Standard";
        return parameter;
    }
    static Value run(std::string const& serial, std::string const& product, Value document) {
        noError([&] { tw7::TargetUpdateFlow().run(serial.c_str(), product.c_str(), document); });
        return document;
    }
};

TEST_F(TargetUpdate, KeepOrRebuild) {
    fifthGeneration();
    selfCorrectionOnly();
    Value const calibration = calibrationSetting();
    Value selfTarget;
    noError([&] {
        selfTarget = tw7::toMonitorSelfCalibrationTarget(kV5Serial, kV5Product, calibration, Value(), Value(), Value());
    });
    Value differentSelf = selfTarget;
    differentSelf["luminance"] = 200;
    Value changedStandard = standardParameter();
    changedStandard["brightness"]["value"] = changedStandard["brightness"]["value"].toInt(0) + 7;

    struct Row {
        char const* name;
        std::string serial, product;
        Value document;
        bool keeps;
        char const* status;
        char const* applying;
    };
    auto doc = [](char const* modeType, Value const& target, Value const& extra = Value()) {
        Value d(pocketjson::Type::Object);
        d["modeType"] = modeType;
        if (!target.isNull()) d["target"]["targetSetting"] = target;
        if (extra.isObject()) d.merge(extra);
        return d;
    };
    Value std = standardParameter();
    Value storedCalibration = doc("Standard", calibration, parse(R"({"stdParameter": {}})"));
    storedCalibration["stdParameter"] = std;
    Value protectedCalibration = storedCalibration;
    protectedCalibration["target"]["protection"] = true;
    Value result = parse(R"({"calibrationResult": {"basicData": {}}})");
    Value notSettable = parse(R"({"isSettableToSelf": false, "calibrationResult": {"basicData": {}}})");
    Value withSelf(pocketjson::Type::Object), withOtherSelf(pocketjson::Type::Object);
    withSelf["selfTarget"] = selfTarget;
    withOtherSelf["selfTarget"] = differentSelf;
    Value pqr = parse(R"({"calibrationResult": {"measurementData": [
        {"RGB": {"R": 1, "G": 1, "B": 1}, "PQR": {"P": 1, "Q": 1, "R": 1}}]}})");

    Value noTarget = doc("Standard", Value());
    noTarget["stdParameter"] = std;
    Value sameStandard = doc("Standard", std);
    sameStandard["stdParameter"] = std;
    Value otherStandard = doc("Standard", std);
    otherStandard["stdParameter"] = changedStandard;
    Value sync = parse(R"({"modeType": "SyncSignal", "target": {"targetSetting": {"modeType": "SyncSignal",
        "brightness": {"type": "SyncSignal"}, "gamma": {"type": "SyncSignal"}, "gamut": {"type": "SyncSignal"}}}})");
    sync["syncSignalParameter"] = sync["target"]["targetSetting"];

    std::vector<Row> const rows = {
        {"no stored target", kV5Serial, kV5Product, noTarget, false, "new", "update"},
        {"stored type differs", kV5Serial, kV5Product, storedCalibration, false, "update", "continue"},
        {"stored type differs, protected", kV5Serial, kV5Product, protectedCalibration, false, "new", "update"},
        {"standard same", kV5Serial, kV5Product, sameStandard, true, "continue", "continue"},
        {"standard differs", kV5Serial, kV5Product, otherStandard, false, "update", "continue"},
        {"sync signal same", kV5Serial, kV5Product, sync, true, "continue", "continue"},
        {"self-calibration, no self target, not settable", kV5Serial, kV5Product,
         doc("Calibration", calibration, notSettable), true, "continue", "continue"},
        {"self-calibration, no self target, settable", kV5Serial, kV5Product,
         doc("Calibration", calibration, result), false, "none", "update"},
        {"self-calibration, same self target", kV5Serial, kV5Product, doc("Calibration", calibration, withSelf), true,
         "continue", "continue"},
        {"self-calibration, other self target", kV5Serial, kV5Product,
         doc("Calibration", calibration, withOtherSelf), false, "update", "continue"},
        {"neither feature", kOldSerial, kOldProduct, doc("Calibration", calibration), true, "continue", "continue"},
        {"self-correction, white PQR, no self target", kCorrectionSerial, kCorrectionProduct,
         doc("Calibration", calibration, pqr), false, "none", "update"},
        {"self-correction, no PQR, no self target", kCorrectionSerial, kCorrectionProduct,
         doc("Calibration", calibration, result), true, "continue", "continue"},
    };
    for (Row const& r : rows) {
        Value const out = run(r.serial, r.product, r.document);
        EXPECT_EQ(out["flows"]["targetContinue"].toBool(false), r.keeps) << r.name;
        EXPECT_EQ(out["response"]["status"]["target"].toString(""), r.status) << r.name;
        EXPECT_EQ(out["response"]["status"]["applyingTargets"].toString(""), r.applying) << r.name;
        if (r.keeps) EXPECT_EQ(out["response"]["target"], r.document["target"]) << r.name;
    }
}

TEST_F(TargetUpdate, ARebuiltTargetComesFromTheMonitorAndIsNeverProtected) {
    fifthGeneration();
    Value self;
    noError([&] {
        self = tw7::toMonitorSelfCalibrationTarget(kV5Serial, kV5Product, calibrationSetting(), Value(), Value(),
                                                   Value());
    });
    self["luminance"] = 160;
    Value document = parse(R"({"modeType": "Calibration", "targetMode": 3,
        "target": {"protection": true, "profileUpdateRule": "Concrete", "targetSetting": {"modeType": "Calibration"}}})");
    document["selfTarget"] = self;
    Value const out = run(kV5Serial, kV5Product, document);
    Value const& target = out["response"]["target"];
    EXPECT_EQ(target["targetSetting"]["modeType"].toString(""), "Calibration");
    EXPECT_EQ(target["targetSetting"]["brightness"]["value"].toDouble(0), 160);
    EXPECT_FALSE(target["protection"].toBool(true));
    EXPECT_EQ(target["profileUpdateRule"].toString(""), "Everytime");  // another mode type passes nothing on
    EXPECT_EQ(target["name"].toString("?"), tw7::monitor::getModeName(kV5Serial, kV5Product, 3));
    EXPECT_EQ(out["response"]["status"]["target"].toString(""), "new");
    EXPECT_FALSE(out["response"]["status"].hasKey("warnings"));
}

TEST_F(TargetUpdate, AFrontLutGammaWhoseCurvesDifferIsReplacedWithAWarning) {
    fifthGeneration();
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    uint32_t const size = tw7::monitor::getFrontLutSize(s, p);
    ASSERT_EQ(size, 1024u);
    std::vector<double> red(size), other(size);
    for (uint32_t i = 0; i < size; ++i) {
        red[i] = double(i) / (size - 1);
        other[i] = red[i] * 0.9;
    }
    Value document = parse(R"({"modeType": "Calibration", "targetMode": 3,
        "selfTarget": {"luminance": 120, "colorTemperatureIndex": 6500, "gammaIndex": 255, "gamutIndex": 1}})");
    tw7::monitor::setCurrentMode(s, p, 3);
    struct Row {
        std::vector<double> const& green;
        bool warned;
    } const rows[] = {{other, true}, {red, false}};
    for (Row const& r : rows) {
        ASSERT_EQ(MmCtrlSetFrontLUT(s.c_str(), p.c_str(), 10, red.data(), r.green.data(), red.data(), size), 0);
        Value const out = run(s, p, document);
        EXPECT_EQ(out["response"]["status"]["warnings"]["isGammaChanged"].toBool(false), r.warned);
        EXPECT_EQ(out["response"]["status"].hasKey("warnings"), r.warned);
    }
}

TEST(TargetStatusRules, StepS) {
    struct Row {
        char const* document;
        char const* status;
    } const rows[] = {
        {R"({"response": {}})", "none"},
        {R"({"response": {"target": null}, "flows": {"targetContinue": true}})", "none"},
        {R"({"response": {"target": {}}, "flows": {"targetContinue": true}})", "continue"},
        {R"({"response": {"target": {}}})", "new"},
        {R"({"response": {"target": {}}, "target": {"protection": "true"}})", "new"},
        {R"({"response": {"target": {}}, "target": {"protection": 0}})", "update"},
    };
    for (auto const& r : rows) EXPECT_EQ(tw7::targetStatus(parse(r.document)), r.status) << r.document;
}

TEST(TargetStatusRules, StepA) {
    struct Row {
        char const* document;
        char const* status;
    } const rows[] = {
        {R"({"response": {"status": {"target": "continue"}}})", "continue"},
        {R"({"response": {"status": {"target": "update"}}})", "continue"},
        {R"({"response": {"status": {"target": "new"}}})", "update"},
        {R"({"response": {"status": {"target": "none"}}, "target": {}})", "update"},
        {R"({"response": {"status": {"target": "none"}}})", "continue"},
    };
    for (auto const& r : rows) EXPECT_EQ(tw7::applyingTargetsStatus(parse(r.document)), r.status) << r.document;
}

TEST(TargetStatusRules, StepP) {
    struct Row {
        char const* name;
        char const* stored;
        char const* rebuilt;
        char const* policy;  // expected "profilePolicy", or null for none
        char const* rule;
    } const rows[] = {
        {"standard, gamma curve",
         R"({"targetSetting": {"modeType": "Standard"}, "profilePolicy": {"profileVersion": 4, "toneCurve": "Gamma", "reflectBlackLevels": true}})",
         R"({"targetSetting": {"modeType": "Standard", "gamma": {"type": "Gamma"}}})",
         R"({"profileVersion":4,"reflectBlackLevels":false,"toneCurve":"Gamma"})", nullptr},
        {"standard, other curve",
         R"({"targetSetting": {"modeType": "Standard"}, "profilePolicy": {"profileVersion": 2, "toneCurve": "LUT", "reflectBlackLevels": true}})",
         R"({"targetSetting": {"modeType": "Standard", "gamma": {"type": "Standard"}}})",
         R"({"profileVersion":2,"reflectBlackLevels":true,"toneCurve":"LUT"})", nullptr},
        {"sync signal", R"({"targetSetting": {"modeType": "SyncSignal"}, "profilePolicy": {"toneCurve": "Gamma"}})",
         R"({"targetSetting": {"modeType": "SyncSignal"}})",
         R"({"profileVersion":null,"reflectBlackLevels":false,"toneCurve":"LUT"})", nullptr},
        {"mixed types", R"({"targetSetting": {"modeType": "Calibration"}, "profilePolicy": {"toneCurve": "Gamma"}})",
         R"({"targetSetting": {"modeType": "Standard"}})", nullptr, nullptr},
        {"concrete",
         R"({"targetSetting": {"modeType": "Standard"}, "profileUpdateRule": "Concrete", "profileData": {"id": 7}})",
         R"({"targetSetting": {"modeType": "Standard", "gamma": {"type": "Gamma"}}, "profileUpdateRule": "Everytime"})",
         R"({"profileVersion":null,"reflectBlackLevels":null,"toneCurve":null})", "Concrete"},
    };
    for (auto const& r : rows) {
        Value document(pocketjson::Type::Object);
        document["target"] = parse(r.stored);
        document["response"]["target"] = parse(r.rebuilt);
        tw7::inheritProfilePolicy(document);
        Value const& target = std::as_const(document)["response"]["target"];
        if (r.policy)
            EXPECT_EQ(text(target["profilePolicy"]), r.policy) << r.name;
        else
            EXPECT_FALSE(target.hasKey("profilePolicy")) << r.name;
        if (r.rule) {
            EXPECT_EQ(target["profileUpdateRule"].toString(""), r.rule) << r.name;
            EXPECT_EQ(target["profileData"]["id"].toInt(0), 7) << r.name;
        }
    }
}

}  // namespace
