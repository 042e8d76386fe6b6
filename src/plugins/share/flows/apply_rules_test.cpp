// How the answer of one mode is settled against the applied and stored
// documents: rule set S (applied modes of self-calibration monitors), rule
// set P (every other mode) and the finish step.
#include "flows/apply_modes.h"
#include "flows/flows_test.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// The two targets differ just in modeName, "A" against "K", which is enough to tell whether an
// answer took over the applied one.
Value const kApplyingTarget = parse(R"({"modeName": "A", "targetSetting": {"modeType": "Calibration"}})");
Value const kStoredTarget = parse(R"({"modeName": "K", "targetSetting": {"modeType": "Calibration"}})");

// The four flags are the inputs beside the checker's answer: whether a result is applied, whether
// one is stored, whether the targets are the same, and whether the stored mode is protected. The
// members after them are what the settled response must show.
struct SRow {
    char const* name;
    char const* response;  // the checker's answer
    bool applyingResult, storedResult, same, isProtected;
    char const* target;  // expected status
    char const* targetFrom;  // "applying", "checker"
    char const* result;
    bool resultCopied;
};

// A "continue" from the checker holds only if the targets are the same. Otherwise the applied
// target is taken and the status becomes "new" for a protected mode or "update" for an unprotected
// one. In the latter case a stored result turns "new" into "deleteAndNew".
TEST(ApplyRules, SelfCalibrationSet) {
    SRow const rows[] = {
        {"new", R"({"status": {"target": "new", "calibrationResult": "none", "warnings": {"isGammaChanged": true}}, "target": {"c": 1}})",
         false, false, false, false, "new", "applying", "none", false},
        {"update", R"({"status": {"target": "update", "calibrationResult": "new"}, "target": {"c": 1}})", true, false,
         false, false, "update", "applying", "new", true},
        {"continue, changed, protected", R"({"status": {"target": "continue", "calibrationResult": "none"}, "target": {"c": 1}})",
         true, true, false, true, "new", "applying", "new", true},
        {"continue, changed, stored result", R"({"status": {"target": "continue", "calibrationResult": "none"}, "target": {"c": 1}})",
         true, true, false, false, "update", "applying", "deleteAndNew", true},
        {"continue, changed, no stored result", R"({"status": {"target": "continue", "calibrationResult": "none"}, "target": {"c": 1}})",
         true, false, false, false, "update", "applying", "new", true},
        {"continue, same", R"({"status": {"target": "continue", "calibrationResult": "continue"}, "target": {"c": 1}})",
         true, true, true, false, "continue", "checker", "new", true},
        {"continue, same, delete", R"({"status": {"target": "continue", "calibrationResult": "delete"}, "target": {"c": 1}})",
         true, true, true, false, "continue", "checker", "deleteAndNew", true},
        {"continue, same, delete, nothing applied", R"({"status": {"target": "continue", "calibrationResult": "delete"}, "target": {"c": 1}})",
         false, true, true, false, "continue", "checker", "delete", false},
        {"fixed", R"({"status": {"target": "fixed", "calibrationResult": "none"}, "target": {"c": 1}})", true, true,
         false, false, "fixed", "applying", "none", false},
        {"none", R"({"status": {"target": "none", "calibrationResult": "none"}})", true, true, false, false, "none",
         "checker", "none", false},
    };
    // The documents are built anew for each row, since the settlement changes the response in
    // place.
    for (SRow const& r : rows) {
        Value response = parse(r.response);
        Value applying(pocketjson::Type::Object), stored(pocketjson::Type::Object);
        applying["target"] = kApplyingTarget;
        stored["target"] = kStoredTarget;
        // monitorInformation is empty on purpose: the evnPriority "Uniformity" expected below must
        // have been added by the settlement, not copied. The stored result is an empty object,
        // which still counts as present.
        if (r.applyingResult) applying["calibrationResult"] = parse(R"({"basicData": {"monitorInformation": {}}})");
        if (r.storedResult) stored["calibrationResult"] = parse("{}");
        tw7::settleSelfCalibrationResponse(response, parse("{}"), stored, applying, r.same, r.isProtected);
        // Checks go through a const view, as indexing a mutable Value creates members, which would
        // disturb the tests for absent ones.
        Value const& out = std::as_const(response);
        EXPECT_EQ(out["status"]["target"].toString(""), r.target) << r.name;
        if (std::string(r.targetFrom) == "applying")
            EXPECT_EQ(out["target"], kApplyingTarget) << r.name;
        else
            EXPECT_NE(out["target"], kApplyingTarget) << r.name;
        // Looks at the status the checker gave, not the settled one, since a "continue" can become
        // "new" or "update" too. The default of true makes a missing isGammaChanged fail, so the
        // settlement has to write false explicitly; the "new" row even starts with true.
        std::string const checker = parse(r.response)["status"]["target"].toString("");
        if (checker == "new" || checker == "update")
            EXPECT_FALSE(out["status"]["warnings"]["isGammaChanged"].toBool(true)) << r.name;
        EXPECT_EQ(out["status"]["calibrationResult"].toString(""), r.result) << r.name;
        // Also covers the opposite: where nothing is copied, the response must hold no result
        // object.
        EXPECT_EQ(out["calibrationResult"].isObject(), r.resultCopied) << r.name;
        // The take-over of a "delete" copies the result as it is.
        if (r.resultCopied && std::string(r.name).find(", delete") == std::string::npos)
            EXPECT_EQ(out["calibrationResult"]["basicData"]["monitorInformation"]["evnPriority"].toString(""),
                      "Uniformity")
                << r.name;
    }
}

// The applied standard mode result replaces the checker's unless the status is "continue". With
// nothing applied the member is removed, and an empty object or an empty text counts as nothing.
TEST(ApplyRules, SelfCalibrationSetStandardModeResult) {
    struct Row {
        char const* name;
        char const* response;
        char const* applyingData;
        char const* expected;  // the response's member afterwards, or null when removed
    } const rows[] = {
        {"new replaced by the applied one",
         R"({"status": {"standardModeCalibrationResult": "new"}, "standardModeCalibrationResult": {"m": 1}})",
         R"({"standardModeCalibrationResult": {"a": 2}})", R"({"a":2})"},
        {"continue kept", R"({"status": {"standardModeCalibrationResult": "continue"}, "standardModeCalibrationResult": {"m": 1}})",
         R"({"standardModeCalibrationResult": {"a": 2}})", R"({"m":1})"},
        {"missing removes", R"({"status": {"standardModeCalibrationResult": "new"}, "standardModeCalibrationResult": {"m": 1}})",
         "{}", nullptr},
        {"empty object removes", R"({"status": {}, "standardModeCalibrationResult": {"m": 1}})",
         R"({"standardModeCalibrationResult": {}})", nullptr},
        {"empty text removes", R"({"status": {}, "standardModeCalibrationResult": {"m": 1}})",
         R"({"standardModeCalibrationResult": ""})", nullptr},
    };
    for (auto const& r : rows) {
        Value response = parse(r.response);
        // The stored and applied modes are empty and the targets count as the same, so the outcome
        // depends on the standard mode result alone.
        tw7::settleSelfCalibrationResponse(response, parse(r.applyingData), parse("{}"), parse("{}"), true, false);
        Value const& out = std::as_const(response);
        // Compared as serialised text, hence the compact form without blanks in the expected
        // column.
        if (r.expected)
            EXPECT_EQ(text(out["standardModeCalibrationResult"]), r.expected) << r.name;
        else
            EXPECT_FALSE(out.hasKey("standardModeCalibrationResult")) << r.name;
    }
}

// The plain rules take a serial and a product and ask the monitor what it supports, so unlike the
// tests above these need the simulated world.
class ApplyRulesWorld : public FlowsWorld {};

// Target and result are settled separately. Take an applied and a stored result: with the same
// target they give "continue" and "new", with a differing one "update" and "deleteAndNew", and on
// a protected mode "new" and "new", because the stored result is not to be deleted there.
TEST_F(ApplyRulesWorld, PlainSet) {
    // A null applyingType leaves the applied target out altogether, which is a case of its own.
    // resultFrom names the source of the answered result: the applied one, null, or the checker's
    // left in place.
    struct Row {
        char const* name;
        char const* applyingType;  // null: no applying target
        bool storedTarget, applyingResult, storedResult, same, isProtected;
        char const* target;
        char const* result;
        char const* resultFrom;  // "applying", "null", "unchanged"
    } const rows[] = {
        {"no applying target", nullptr, true, false, false, false, false, "none", "none", "null"},
        {"same", "Calibration", true, false, false, true, false, "continue", "none", "null"},
        {"calibration, nothing stored", "Calibration", false, false, false, false, false, "new", "none", "null"},
        {"calibration, stored, protected", "Calibration", true, false, false, false, true, "new", "none", "null"},
        {"calibration, stored", "Calibration", true, false, false, false, false, "update", "none", "null"},
        {"standard differs", "Standard", true, false, true, false, false, "fixed", "none", "unchanged"},
        {"stored result, same", "Calibration", true, false, true, true, false, "continue", "delete", "null"},
        {"stored result, differs, protected", "Calibration", true, false, true, false, true, "new", "none",
         "unchanged"},
        {"stored result, differs", "Calibration", true, false, true, false, false, "update", "delete", "unchanged"},
        {"both results, same", "Calibration", true, true, true, true, false, "continue", "new", "applying"},
        {"both results, protected", "Calibration", true, true, true, false, true, "new", "new", "applying"},
        {"both results, differ", "Calibration", true, true, true, false, false, "update", "deleteAndNew", "applying"},
        {"applied result only", "Calibration", true, true, false, false, false, "update", "new", "applying"},
    };
    // A marker that occurs in no other document, so "unchanged" can be told from a copied result.
    Value const checkerResult = parse(R"({"checker": true})");
    for (auto const& r : rows) {
        Value applying(pocketjson::Type::Object), stored(pocketjson::Type::Object);
        // Indexing builds the whole path down to modeType, so the assignment must be skipped for
        // the row without an applied target.
        if (r.applyingType) applying["target"]["targetSetting"]["modeType"] = r.applyingType;
        if (r.storedTarget) stored["target"] = kStoredTarget;
        if (r.applyingResult) applying["calibrationResult"] = parse(R"({"applied": true})");
        if (r.storedResult) stored["calibrationResult"] = parse(R"({"stored": true})");
        // The warnings member stands for whatever else the checker put into the response; the
        // settlement must not start from an empty object.
        Value response = parse(R"({"warnings": 1})");
        response["calibrationResult"] = checkerResult;
        tw7::settlePlainResponse(kV5Serial, kV5Product, response, parse("{}"), stored, applying, r.same,
                                 r.isProtected);
        Value const& out = std::as_const(response);
        EXPECT_EQ(out["status"]["target"].toString(""), r.target) << r.name;
        EXPECT_EQ(out["status"]["calibrationResult"].toString(""), r.result) << r.name;
        std::string const from = r.resultFrom;
        // The three sources exclude each other, so exactly one of these checks runs for a row.
        if (from == "applying") EXPECT_EQ(out["calibrationResult"], applying["calibrationResult"]) << r.name;
        if (from == "null") EXPECT_TRUE(out["calibrationResult"].isNull()) << r.name;
        if (from == "unchanged") EXPECT_EQ(out["calibrationResult"], checkerResult) << r.name;
        EXPECT_EQ(out["warnings"].toInt(0), 1) << r.name;  // the checker's other members stay
    }
}

TEST_F(ApplyRulesWorld, PlainSetStandardModeResult) {
    Value const applyingData = parse(R"({"standardModeCalibrationResult": {"a": 1}})");
    // Starts as a null Value: the settlement has to create the status and the result by itself.
    Value response;
    tw7::settlePlainResponse(kV5Serial, kV5Product, response, applyingData, parse("{}"), parse("{}"), false, false);
    EXPECT_EQ(response["status"]["standardModeCalibrationResult"].toString(""), "new");
    EXPECT_EQ(text(response["standardModeCalibrationResult"]), R"({"a":1})");

    // With the gains of the monitor's self-correction the self-calibration rule decides.
    support(kV5Serial, kV5Product, {"StandardModeSelfCorrectionGain"});
    response = parse(R"({"standardModeCalibrationResult": {"m": 1}})");
    tw7::settlePlainResponse(kV5Serial, kV5Product, response, parse("{}"), parse("{}"), parse("{}"), false, false);
    EXPECT_FALSE(std::as_const(response).hasKey("standardModeCalibrationResult"));
}

// A "continue" is weakened to "continueOnlyTargetSetting" as soon as a member beside targetSetting
// differs between the applied and the stored target. Other statuses pass untouched, as the last
// row shows with differing names under "update".
TEST(ApplyRules, Finish) {
    // In the first row protection is true on one side and 1 on the other. They count as alike, so
    // the comparison goes by meaning and not by JSON type.
    struct Row {
        char const* name;
        char const* status;
        char const* applying;
        char const* stored;
        char const* expected;
    } const rows[] = {
        {"all alike", "continue", R"({"modeName": "M", "protection": true})", R"({"modeName": "M", "protection": 1})",
         "continue"},
        {"name", "continue", R"({"modeName": "New"})", R"({"modeName": "Old"})", "continueOnlyTargetSetting"},
        {"protection", "continue", R"({"protection": true})", R"({})", "continueOnlyTargetSetting"},
        {"profile name rule", "continue", R"({"useTargetNameAsProfileName": true})", R"({})",
         "continueOnlyTargetSetting"},
        {"profile policy", "continue", R"({"profilePolicy": {"toneCurve": "LUT"}})",
         R"({"profilePolicy": {"toneCurve": "Gamma"}})", "continueOnlyTargetSetting"},
        {"not continue", "update", R"({"modeName": "New"})", R"({"modeName": "Old"})", "update"},
    };
    for (auto const& r : rows) {
        Value response(pocketjson::Type::Object);
        response["status"]["target"] = r.status;
        // The name "Old" is what remains in the answer when the applied target brings no modeName
        // of its own.
        response["target"] = parse(R"({"modeName": "Old", "targetSetting": {}})");
        Value applying(pocketjson::Type::Object), stored(pocketjson::Type::Object);
        applying["target"] = parse(r.applying);
        stored["target"] = parse(r.stored);
        tw7::finishModeResponse(response, applying, stored);
        Value const& out = std::as_const(response);
        EXPECT_EQ(out["status"]["target"].toString(""), r.expected) << r.name;
        // With the weaker status the answer must carry the applied values of the differing
        // members. The name keeps "Old" if none is applied; protection reads as false and
        // profilePolicy as null where the applied target lacks them.
        if (std::string(r.expected) == "continueOnlyTargetSetting") {
            Value const& a = applying["target"];
            EXPECT_EQ(out["target"]["modeName"].toString(""), a.hasKey("modeName") ? a["modeName"].toString() : "Old")
                << r.name;
            EXPECT_EQ(out["target"]["protection"].toBool(false), a["protection"].toBool(false)) << r.name;
            EXPECT_EQ(out["target"]["profilePolicy"], a["profilePolicy"]) << r.name;
        }
    }
}

}  // namespace
