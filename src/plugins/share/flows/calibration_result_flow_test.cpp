// The calibration-result step: retain or adopt by the order of the stored
// and the monitor's results, the not-comparable and standard-mode paths, and
// the two action tables.
#include "flows/calibration_result_flow.h"
#include "flows/flows_test.h"
#include "flows/self_target_setting.h"
#include "monitor/advanced_settings.h"
#include "monitor/colour_modes.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Runs the whole step against a fifth-generation monitor in mode 3. The request() helper builds
// the document around the parameters the monitor reports for that mode, so "applies" and "matches"
// in the rows mean equal to current_. The run() helper returns the document as the step left it.
class ResultFlow : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        writeCapabilities(R"({"TW3240H": {}, "TW3240R": {}})");
        // Read once for each test. Both the stored result and the self result start from this
        // value, so a difference between them and the monitor exists only where request() adds
        // one.
        noError([&] { current_ = tw7::monitor::getMonitorParameter(s, p, 3); });
        tw7::monitor::setCurrentMode(s, p, 3);
        tws_clear_faults();
    }
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
    Value current_;

    // A continued Calibration target with a stored result dated `stored`
    // and a self result dated `self`.
    Value request(char const* stored, uint32_t storedError, bool applies, char const* self, int64_t selfError,
                  bool matches) const {
        Value r(pocketjson::Type::Object);
        r["modeType"] = "Calibration";
        r["targetMode"] = 3;
        r["target"] = parse(R"({"targetSetting": {"modeType": "Calibration"}})");
        r["selfTarget"] = parse("{}");
        r["flows"]["targetContinue"] = true;
        // The answer already carries the target, as it would when an earlier step has let the
        // target continue; this step then decides about the result alone.
        r["response"]["target"] = r["target"];
        Value result(pocketjson::Type::Object);
        result["basicData"]["executedDate"] = stored;
        result["basicData"]["executor"]["errorCode"] = storedError;
        // A deep copy, so the brightness change on the next line stays in this request. A change
        // that reached current_ would shift the baseline for the rows that follow.
        result["monitorParameter"] = tw7::json::deepCopy(current_);
        // One step of brightness is enough to stop the stored result from applying. The self
        // result is moved by 2 further down, so when neither fits the monitor, the two results
        // also differ from each other.
        if (!applies) result["monitorParameter"]["brightness"] = current_["brightness"].toInt(0) + 1;
        r["calibrationResult"] = result;
        Value selfResult = tw7::json::deepCopy(current_);
        selfResult["error"] = selfError;
        selfResult["executionDate"]["dateString"] = self;
        if (!matches) selfResult["brightness"] = current_["brightness"].toInt(0) + 2;
        r["selfResult"] = selfResult;
        return r;
    }
    // Takes the document by value and hands it back, because the step writes its "response" and
    // "flows" into the document it is given. Its bool answer is ignored here, as the checker does
    // too.
    Value run(Value r) {
        noError([&] { tw7::CalibrationResultUpdateFlow().run(s.c_str(), p.c_str(), r); });
        return r;
    }
};

constexpr char const* kOld = "2024-01-01 10:00:00";
constexpr char const* kNew = "2024-02-01 10:00:00";

// "adopt", "retain" or "nothing", from what the step left.
std::string outcome(Value const& request) {
    // Retained and adopted results both end up as an object in the same place, so only the
    // "resultContinue" flag tells them apart. Without an object there the flag is not looked at
    // and the outcome is "nothing".
    Value const& result = request["response"]["calibrationResult"];
    if (!result.isObject()) return "nothing";
    return request["flows"]["resultContinue"].toBool(false) ? "retain" : "adopt";
}

// A newer self result is adopted, except with V5 when it reports error 0 but differs from the
// monitor. On equal dates a fault-free stored result that applies is kept before adoption is
// considered. Against an older self result only the stored one counts: it stays if it failed or
// still applies, and is otherwise dropped even when the self result matches.
TEST_F(ResultFlow, ContinuedTargetByOrder) {
    struct Row {
        char const* name;
        // Decides between the two adoption rules. With V5 a fault-free self result has to match
        // the monitor; without it a newer one is adopted even when it differs, and one of equal
        // date is not adopted even when it matches.
        bool v5;
        char const* stored;
        uint32_t storedError;
        // Not enough to keep a failed stored result on equal dates with V5: the "not adoptable"
        // row has error 3 and parameters that apply, yet ends in "delete". Without V5 a failed
        // result is kept even when it does not apply.
        bool applies;
        char const* self;
        // On equal dates with a failed stored result, this value alone flips the outcome: 65535
        // retains the stored result, 0 adopts the monitor's. A newer result with error 5 is
        // adopted although it differs.
        int64_t selfError;
        bool matches;
        char const* outcome;
        char const* action;
    } const rows[] = {
        {"newer, V5, adoptable", true, kOld, 0, false, kNew, 0, true, "adopt", "new"},
        {"newer, V5, differing", true, kOld, 0, true, kNew, 0, false, "nothing", "delete"},
        {"newer, V5, self failed", true, kOld, 0, true, kNew, 5, false, "adopt", "new"},
        {"newer, no V5", false, kOld, 0, true, kNew, 0, false, "adopt", "new"},
        {"equal, V5, stored failed, self 65535", true, kOld, 3, false, kOld, 65535, true, "retain", "continue"},
        {"equal, V5, stored failed, self 0", true, kOld, 3, false, kOld, 0, true, "adopt", "new"},
        {"equal, V5, stored failed, not adoptable", true, kOld, 3, true, kOld, 0, false, "nothing", "delete"},
        {"equal, V5, applies", true, kOld, 0, true, kOld, 0, false, "retain", "continue"},
        {"equal, V5, adoptable", true, kOld, 0, false, kOld, 0, true, "adopt", "new"},
        {"equal, V5, neither", true, kOld, 0, false, kOld, 0, false, "nothing", "delete"},
        {"equal, no V5, stored failed", false, kOld, 3, false, kOld, 0, false, "retain", "continue"},
        {"equal, no V5, applies", false, kOld, 0, true, kOld, 0, false, "retain", "continue"},
        {"equal, no V5, does not apply", false, kOld, 0, false, kOld, 0, true, "nothing", "delete"},
        {"older, stored failed", true, kNew, 3, false, kOld, 0, true, "retain", "continue"},
        {"older, applies", false, kNew, 0, true, kOld, 0, true, "retain", "continue"},
        {"older, does not apply", true, kNew, 0, false, kOld, 0, true, "nothing", "delete"},
    };
    for (auto const& r : rows) {
        // The rows share one monitor, so the answer is set to 0 as well as to 1; a row must not
        // inherit it from the row before.
        support(s, p, {"SelfCalResultSettingV5"}, r.v5 ? 1 : 0);
        Value const out = run(request(r.stored, r.storedError, r.applies, r.self, r.selfError, r.matches));
        EXPECT_EQ(outcome(out), r.outcome) << r.name;
        // The action text is derived from what the step left behind. "nothing" always reads
        // "delete" in this table, because every request holds a stored result that then has to go.
        EXPECT_EQ(out["response"]["status"]["calibrationResult"].toString(""), r.action) << r.name;
        // The self result in the request has no "basicData" of its own, so finding one shows that
        // the adopted result was rebuilt in the form of a stored result and not merely copied
        // over.
        if (outcome(out) == "adopt") EXPECT_TRUE(out["response"]["calibrationResult"].hasKey("basicData")) << r.name;
    }
}

// When the target cannot be set to the monitor's self calibration and there is no self target, the
// date order is passed over: the self result is a month newer and matches, yet the stored one
// stays because it still applies.
TEST_F(ResultFlow, NotSettableWithoutSelfTargetRetainsWhatStillApplies) {
    Value r = request(kOld, 0, true, kNew, 0, true);
    r["selfTarget"] = Value();
    r["isSettableToSelf"] = false;
    Value out = run(r);
    EXPECT_EQ(outcome(out), "retain");
    EXPECT_EQ(out["response"]["status"]["calibrationResult"].toString(""), "continue");
    // Without the flag the same request goes on to the continued-target decision: the newer self result.
    r.erase("isSettableToSelf");
    out = run(r);
    EXPECT_EQ(outcome(out), "adopt");
}

// Once the target has changed, the stored result is not retained even though it applies to the
// monitor in every row. Adoption needs a matching self result with error 0, and the target's
// protection decides whether the old result is also deleted.
TEST_F(ResultFlow, UpdatedTargetAdoptsOnlyAMatchingSelfResult) {
    struct Row {
        char const* name;
        bool matches;
        // Error 5 blocks adoption here, while for a continued target a newer result with the same
        // error is adopted. The two paths must not share one error rule.
        int64_t selfError;
        // JSON text, so "true" becomes a boolean; nullptr leaves the member out. Protection takes
        // the deletion away from either action: "deleteAndNew" becomes "new", and "delete" becomes
        // "none".
        char const* protection;
        char const* action;
    } const rows[] = {
        {"match, unprotected", true, 0, nullptr, "deleteAndNew"},
        {"match, protected", true, 0, "true", "new"},
        {"failed self result does not count", false, 5, nullptr, "delete"},
        {"nothing, protected", false, 0, "true", "none"},
    };
    for (auto const& r : rows) {
        Value req = request(kOld, 0, true, kNew, r.selfError, r.matches);
        req["flows"]["targetContinue"] = false;
        if (r.protection) req["target"]["protection"] = parse(r.protection);
        Value const out = run(req);
        EXPECT_EQ(out["response"]["status"]["calibrationResult"].toString(""), r.action) << r.name;
    }
}

// Results here carry no dates, so the order comes from hours: usage 10 against execution time 20
// puts the monitor's result later. That order matters only for a failed stored result; a
// fault-free one is kept or dropped by whether it applies.
TEST_F(ResultFlow, NotComparableOnASelfCorrectionMonitor) {
    selfCorrectionOnly();
    std::string const& cs = kCorrectionSerial;
    std::string const& cp = kCorrectionProduct;
    // The fixture set mode 3 for the other monitor only, so this one needs its own current mode
    // before its parameters are read.
    tw7::monitor::setCurrentMode(cs, cp, 3);
    Value currentParameter;
    noError([&] { currentParameter = tw7::monitor::getMonitorParameter(cs, cp, 3); });
    struct Row {
        char const* name;
        uint32_t storedError;
        // Held as a Value so that a row can tell the integer 0 from the double 0.0. With 0.0 the
        // failed stored result is retained although the monitor's own is later.
        Value selfError;
        uint32_t usage, execution;
        bool applies;
        char const* outcome;
    } const rows[] = {
        {"failed stored, monitor later", 3, Value(0), 10, 20, false, "adopt"},
        {"failed stored, monitor earlier", 3, Value(0), 20, 10, false, "retain"},
        {"self error as double", 3, Value(0.0), 10, 20, true, "retain"},
        {"stored fine, applies", 0, Value(0), 10, 20, true, "retain"},
        {"stored fine, does not apply", 0, Value(0), 10, 20, false, "nothing"},
    };
    for (auto const& r : rows) {
        // Written out in place of request(), which would add execution dates to both results and
        // so make them comparable by date.
        Value req = parse(R"({"modeType": "Calibration", "targetMode": 3, "flows": {"targetContinue": true},
            "target": {"targetSetting": {"modeType": "Calibration"}}, "response": {"target": {}}, "selfTarget": {}})");
        req["calibrationResult"]["basicData"]["executor"]["errorCode"] = r.storedError;
        req["calibrationResult"]["basicData"]["monitorInformation"]["usageHours"] = r.usage;
        req["calibrationResult"]["monitorParameter"] = tw7::json::deepCopy(currentParameter);
        if (!r.applies) req["calibrationResult"]["monitorParameter"]["contrast"] = 3;
        req["selfResult"]["error"] = r.selfError;
        req["selfResult"]["executionTime"] = r.execution;
        // Called directly, because the run() helper is tied to the serial and product of the
        // fifth-generation monitor.
        noError([&] { tw7::CalibrationResultUpdateFlow().run(cs.c_str(), cp.c_str(), req); });
        EXPECT_EQ(outcome(req), r.outcome) << r.name;
    }
}

// The standard-mode result is replaced only by a later one: equal dates give "continue", an older
// stored date gives "new". An integer error of 65535 means there is no usable result, and the
// stored one is deleted. The double 65535.0 passes as usable but brings no date, so the stored
// result stays.
TEST_F(ResultFlow, StandardModeResult) {
    // SetUp left the monitor in mode 3, where a stored standard-mode result is simply left alone;
    // the decisions below are only reached in mode 0.
    tw7::monitor::setCurrentMode(s, p, 0);
    support(s, p, {"SystemChromaticity"});
    setSetting(s, p, "systemChromaticity", {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329});
    struct Row {
        char const* name;
        char const* stdResult;
        char const* stored;  // executedDate of a stored standard-mode result, or null
        char const* status;
        bool adopted;
    } const rows[] = {
        {"usable, nothing stored", R"({"error": 0, "executionDate": {"dateString": "2024-02-01 10:00:00"}})", nullptr,
         "new", true},
        {"usable, stored as new", R"({"error": 0, "executionDate": {"dateString": "2024-02-01 10:00:00"}})", kNew,
         "continue", false},
        {"usable, stored older", R"({"error": 0, "executionDate": {"dateString": "2024-02-01 10:00:00"}})", kOld, "new",
         true},
        {"65535 on a self-calibration monitor", R"({"error": 65535})", kNew, "delete", false},
        {"65535 as a double is usable", R"({"error": 65535.0})", kNew, "continue", false},
    };
    for (auto const& r : rows) {
        Value req = parse(R"({"modeType": "Standard", "target": {"targetSetting": {"modeType": "Calibration"}},
                              "calibrationResult": {}})");
        req["stdResult"] = parse(r.stdResult);
        // Written only for a row with a date. Indexing creates the member, so doing it for the
        // first row would turn "nothing stored" into a stored result.
        if (r.stored) req["standardModeCalibrationResult"]["basicData"]["executedDate"] = r.stored;
        Value const out = run(req);
        EXPECT_EQ(out["response"]["status"]["standardModeCalibrationResult"].toString(""), r.status) << r.name;
        // Independent of the standard-mode outcome: the monitor is in "Standard" while the stored
        // target is of type "Calibration", so its calibration result goes in every row.
        EXPECT_EQ(out["response"]["status"]["calibrationResult"].toString(""), "delete") << r.name;
        Value const& kept = out["response"]["standardModeCalibrationResult"];
        // An adopted result is recognised by the type the step gives it, a retained one by its
        // untouched date. The "delete" row has nothing kept to look at.
        if (r.adopted)
            EXPECT_EQ(kept["type"].toString(""), "Calibration") << r.name;
        else if (std::string(r.status) == "continue")
            EXPECT_EQ(kept["basicData"]["executedDate"].toString(""), r.stored) << r.name;
    }
}

// The rows follow the order of the decisions. A monitor outside "Calibration" mode is settled
// first, then a result in the response, then the absence of one. An empty object counts as
// present, and a target that is neither continued nor protected gives "delete" even when the
// document holds no stored result.
TEST(ResultActions, CalibrationResult) {
    struct Row {
        char const* request;
        char const* action;
    } const rows[] = {
        {R"({"modeType": "Standard", "target": {"targetSetting": {"modeType": "Calibration"}}, "calibrationResult": {}})",
         "delete"},
        {R"({"modeType": "SyncSignal", "target": {"targetSetting": {"modeType": "Standard"}}, "calibrationResult": {}})",
         "none"},
        {R"({"modeType": "Calibration", "response": {"calibrationResult": {}}, "flows": {"resultContinue": true}})",
         "continue"},
        {R"({"modeType": "Calibration", "response": {"calibrationResult": {}}, "flows": {"targetContinue": true}})",
         "new"},
        {R"({"modeType": "Calibration", "response": {"calibrationResult": {}}, "target": {}})", "deleteAndNew"},
        {R"({"modeType": "Calibration", "response": {"calibrationResult": {}}, "target": {"protection": true}})",
         "new"},
        {R"({"modeType": "Calibration", "response": {"calibrationResult": {}}})", "new"},
        {R"({"modeType": "Calibration", "flows": {"targetContinue": true}, "calibrationResult": {}})", "delete"},
        {R"({"modeType": "Calibration", "flows": {"targetContinue": true}})", "none"},
        {R"({"modeType": "Calibration", "target": {}})", "delete"},
        {R"({"modeType": "Calibration", "target": {"protection": true}})", "none"},
        {R"({"modeType": "Calibration"})", "none"},
    };
    for (auto const& r : rows) EXPECT_EQ(tw7::calibrationResultAction(parse(r.request)), r.action) << r.request;
}

// Outside mode 0 the response is not considered: a stored result reads "continue", and a result
// found only in the response reads "none". In mode 0 the response decides first, and "delete" is
// left for a stored result that did not get into it.
TEST_F(ResultFlow, StandardModeResultAction) {
    struct Row {
        int32_t mode;
        char const* request;
        char const* action;
    } const rows[] = {
        {3, R"({"standardModeCalibrationResult": {}})", "continue"},
        {3, R"({"response": {"standardModeCalibrationResult": {}}})", "none"},
        {0, R"({"response": {"standardModeCalibrationResult": {}}, "flows": {"resultContinue": true}})", "continue"},
        {0, R"({"response": {"standardModeCalibrationResult": {}}})", "new"},
        {0, R"({"standardModeCalibrationResult": {}})", "delete"},
        {0, R"({})", "none"},
    };
    for (auto const& r : rows) {
        // The mode is asked from the monitor and not read from the document, so it has to be set
        // before each call.
        tw7::monitor::setCurrentMode(s, p, r.mode);
        EXPECT_EQ(tw7::standardModeCalibrationResultAction(s, p, parse(r.request)), r.action) << r.request;
    }
}

}  // namespace
