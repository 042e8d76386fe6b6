// The checker's own rules (mode type, protection, warnings) and the
// emulation step, on the fifth-generation monitor with a 3D-LUT emulation.
#include <vector>

#include "flows/emulation_check_flow.h"
#include "flows/flows_test.h"
#include "flows/self_target_setting.h"
#include "flows/target_checker.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_test.h"

namespace {

using namespace flows_test;
using pocketjson::Value;

// Fixture for a monitor that shows one 3D-LUT emulation. The table in SetUp gives
// supports3DLUTEmulation to TW3240H alone, and the selection holds the same index twice, {4, 4},
// which the rows below treat as an active emulation; a pair such as {4, 5} does not count as one.
// Tests that need another state overwrite the table or the selection themselves.
class Checker : public FlowsWorld {
protected:
    void SetUp() override {
        FlowsWorld::SetUp();
        fifthGeneration();
        writeCapabilities(R"({"TW3240H": {"supports3DLUTEmulation": true}, "TW3240R": {}, "TW2133C": {}})");
        support(s, p, {"MediaEmu"});
        // Three runs of 1022 entries in one flat vector. The modulo restarts each run: entry 1021
        // is 1.0 and entry 1022 is 0.0 again, so every run rises from 0 to 1.
        std::vector<double> lut(3 * 1022);
        for (size_t i = 0; i < lut.size(); ++i) lut[i] = double(i % 1022) / 1021.0;
        setSetting(s, p, "mediaEmu1dLut", lut);
        setSetting(s, p, "mediaEmu3dLutGridCount", {2});
        setSetting(s, p, "mediaEmuSelection", {4, 4});
        tws_clear_faults();
    }
    std::string const& s = kV5Serial;
    std::string const& p = kV5Product;
};

// Runs the emulation step alone, with the target status it depends on put into the document by
// hand. An active emulation that differs from the stored one, or is not recorded as applied, must
// give "unknown". Without an active one, a "continue" or "update" target gives "delete" if it has
// applyingEmulation and "none" if not, while a "new" target gives "none" even with that member.
// "fixed" and "none" give "none" whatever is shown.
TEST_F(Checker, EmulationBranches) {
    Value monitorLuts;
    // The stored LUT is what the monitor itself returns, so the "same LUT" row rests on equal data
    // and not on how the ramp above is rounded when it is written and read back.
    noError([&] { monitorLuts = tw7::monitor::getMediaEmulationLuts(s, p); });
    Value stored(pocketjson::Type::Object);
    stored["lutData"] = monitorLuts;
    // Only one red value may differ, and stored must keep the monitor's value: later rows use
    // stored as the matching case, so a write that reached it would turn their "continue" into
    // "unknown".
    Value otherRed = stored;
    otherRed["lutData"]["lut"]["red"][10] = 0.75;
    // push_back writes into a shared container: the longer copy owns its own.
    Value longer = tw7::json::deepCopy(stored);
    // Adds 256 zeros to each colour, so all the leading values still equal the monitor's. The row
    // expects "unknown", which means that agreement over the common length is not enough.
    for (int i = 0; i < 256; ++i)
        for (char const* c : {"red", "green", "blue"}) longer["lutData"]["lut"][c].push_back(Value(0.0));

    // One case: target is the status left by the target step, applying tells whether the
    // response's target names an applied emulation, selection is what the monitor shows, and a
    // null emulation stands for a document without that member.
    struct Row {
        char const* name;
        char const* target;
        bool applying;
        std::vector<double> selection;
        Value emulation;
        char const* status;
    } const rows[] = {
        {"continue, same LUT", "continue", true, {4, 4}, stored, "continue"},
        {"continue, one red value", "continue", true, {4, 4}, otherRed, "unknown"},
        {"continue, 512 values", "continue", true, {4, 4}, longer, "unknown"},
        {"continue, nothing applied", "continue", false, {4, 4}, stored, "unknown"},
        {"continue, none shown", "continue", true, {-1, -1}, stored, "delete"},
        {"continue, two shown", "continue", false, {4, 5}, stored, "none"},
        {"continue, 200 is no 3D LUT", "continue", true, {200, 200}, stored, "delete"},
        {"new, active", "new", false, {4, 4}, Value(), "unknown"},
        {"new, inactive", "new", true, {-1, -1}, Value(), "none"},
        {"update, active", "update", true, {4, 4}, stored, "unknown"},
        {"update, inactive, applied", "update", true, {4, 5}, stored, "delete"},
        {"update, inactive", "update", false, {4, 5}, stored, "none"},
        {"fixed", "fixed", true, {4, 4}, stored, "none"},
        {"none", "none", true, {4, 4}, stored, "none"},
    };
    for (Row const& r : rows) {
        // The selection lives in the monitor and outlasts a row, so every row sets its own.
        setSetting(s, p, "mediaEmuSelection", r.selection);
        Value document(pocketjson::Type::Object);
        document["response"]["status"]["target"] = r.target;
        if (r.applying) document["response"]["target"]["applyingEmulation"] = "film";
        // The key is left out for a null value, so that the step sees an absent member and not one
        // that holds null.
        if (!r.emulation.isNull()) document["emulation"] = r.emulation;
        noError([&] { tw7::EmulationCheckFlow().run(s.c_str(), p.c_str(), document); });
        // Read through the const view: the non-const operator adds members on access, as the
        // assignments above rely on, and an added "emulation" would spoil the hasKey check below.
        Value const& response = std::as_const(document)["response"];
        EXPECT_EQ(response["status"]["emulation"].toString(""), r.status) << r.name;
        bool const unknown = std::string(r.status) == "unknown";
        // Only "unknown" comes with a description of the emulation; for the other statuses the
        // member must be absent, not merely empty.
        EXPECT_EQ(response.hasKey("emulation"), unknown) << r.name;
        if (unknown) {
            EXPECT_EQ(response["emulation"]["type"].toString(""), "Unknown") << r.name;
            // The index comes from the selection: each "unknown" row shows {4, 4}, hence 4.
            EXPECT_EQ(response["emulation"]["lutIndex"], Value(4)) << r.name;
            // The LUT reported is the monitor's, not the stored one. The rows with one changed red
            // value and with longer channels would fail here if the document's own LUT were passed
            // through.
            EXPECT_EQ(response["emulation"]["lutData"], monitorLuts) << r.name;
        }
    }
}

// The selection stays {4, 4} throughout, so only the capability table can change the answer: an
// entry for another product does not count, and adding the monitor's own entry turns the same
// state into an active emulation.
TEST_F(Checker, NoCapabilityEntryMeansNoActiveEmulation) {
    writeCapabilities(R"({"TW3240R": {"supports3DLUTEmulation": true}})");
    EXPECT_FALSE(tw7::monitor::hasActive3DLutEmulation(s, p));
    writeCapabilities(R"({"TW3240H": {"supports3DLUTEmulation": true}})");
    EXPECT_TRUE(tw7::monitor::hasActive3DLutEmulation(s, p));
}

// Needs no fixture, since settleStatuses works on the document alone. The rows fix the order of
// the two rules: mode type first, then protection. In "protected deleteAndNew after fixed" the
// change to Standard has already made the target "fixed" and the result "none", and protection
// must leave both as they are.
TEST(CheckerRules, ModeTypeAndProtection) {
    // One case: a document as the steps would leave it, then the four statuses expected
    // afterwards. A Standard or SyncSignal response turns "update" or "new" into "fixed", with
    // applyingTargets "update" if the stored mode type was Calibration and "continue" otherwise.
    // Going from Standard to Calibration turns "update" into "new". A "continue" target is not
    // touched by the mode type rule. For protects, true and 1 count as set, the text "True" does
    // not.
    struct Row {
        char const* name;
        char const* document;
        bool checksEmulation;
        char const* target;
        char const* applying;
        char const* result;
        char const* emulation;
        bool keepsApplyingEmulation;
    } const rows[] = {
        {"standard to calibration", R"({"target": {"targetSetting": {"modeType": "Standard"}},
            "response": {"target": {"targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "update", "applyingTargets": "continue", "calibrationResult": "deleteAndNew"}}})",
         true, "new", "update", "deleteAndNew", "", true},
        {"calibration to standard", R"({"target": {"targetSetting": {"modeType": "Calibration"}},
            "response": {"target": {"targetSetting": {"modeType": "Standard"}},
                         "status": {"target": "new", "calibrationResult": "delete"}}})",
         true, "fixed", "update", "none", "", true},
        {"standard to sync signal", R"({"target": {"targetSetting": {"modeType": "Standard"}},
            "response": {"target": {"targetSetting": {"modeType": "SyncSignal"}},
                         "status": {"target": "update", "calibrationResult": "new"}}})",
         true, "fixed", "continue", "none", "", true},
        {"calibration stays", R"({"target": {"targetSetting": {"modeType": "Calibration"}},
            "response": {"target": {"targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "update", "applyingTargets": "continue", "calibrationResult": "new"}}})",
         true, "update", "continue", "new", "", true},
        {"continue untouched", R"({"target": {"targetSetting": {"modeType": "Standard"}},
            "response": {"target": {"targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "continue", "applyingTargets": "continue", "calibrationResult": "continue"}}})",
         true, "continue", "continue", "continue", "", true},
        {"protected delete", R"({"protects": true, "target": {"targetSetting": {"modeType": "Calibration"}},
            "response": {"target": {"applyingEmulation": "film", "targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "continue", "applyingTargets": "continue", "calibrationResult": "delete",
                                    "emulation": "delete"}}})",
         true, "new", "update", "none", "none", false},
        {"protected delete, emulation not checked", R"({"protects": 1,
            "response": {"target": {"applyingEmulation": "film", "targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "continue", "applyingTargets": "continue", "calibrationResult": "delete",
                                    "emulation": "delete"}}})",
         false, "new", "update", "none", "delete", false},
        {"protected deleteAndNew after fixed", R"({"protects": true, "target": {"targetSetting": {"modeType": "Calibration"}},
            "response": {"target": {"targetSetting": {"modeType": "Standard"}},
                         "status": {"target": "new", "calibrationResult": "deleteAndNew"}}})",
         true, "fixed", "update", "none", "", true},
        {"protects as text", R"({"protects": "True",
            "response": {"target": {"applyingEmulation": "film", "targetSetting": {"modeType": "Calibration"}},
                         "status": {"target": "continue", "applyingTargets": "continue", "calibrationResult": "delete"}}})",
         true, "continue", "continue", "delete", "", true},
    };
    for (auto const& r : rows) {
        tw7::MonitorTargetChecker checker;
        // With the emulation check off, protection must leave the emulation status at "delete"
        // instead of "none", yet still remove applyingEmulation from the response's target.
        checker.checksEmulation = r.checksEmulation;
        Value document = parse(r.document);
        // Noted before the call, because settling may remove the member and the check at the end
        // needs the earlier state.
        bool const hadApplyingEmulation = std::as_const(document)["response"]["target"].hasKey("applyingEmulation");
        checker.settleStatuses(document);
        Value const& status = std::as_const(document)["response"]["status"];
        EXPECT_EQ(status["target"].toString(""), r.target) << r.name;
        EXPECT_EQ(status["applyingTargets"].toString(""), r.applying) << r.name;
        EXPECT_EQ(status["calibrationResult"].toString(""), r.result) << r.name;
        // An empty expected text means that the status is absent, so settling must not add an
        // emulation status where no step wrote one.
        EXPECT_EQ(status["emulation"].toString(""), r.emulation) << r.name;
        // The member is expected only if the row had it and keeps it. Rows that never had one
        // expect false even though keepsApplyingEmulation is true.
        EXPECT_EQ(std::as_const(document)["response"]["target"].hasKey("applyingEmulation"),
                  hadApplyingEmulation && r.keepsApplyingEmulation)
            << r.name;
    }
}

// The stored target is placed in the document twice, and copies of a Value can share one
// container. A protected "delete" removes applyingEmulation from the response's target; if that
// removal reached the shared container, the member would also vanish from the document's "target"
// and from stored. Both are therefore checked after the call.
TEST(CheckerRules, RemovingTheApplyingEmulationLeavesTheStoredTargetAlone) {
    Value const stored = parse(R"({"target": {"applyingEmulation": "film", "targetSetting": {"modeType": "Calibration"}}})");
    Value document = parse(R"({"protects": true, "response": {"status": {"target": "continue",
        "calibrationResult": "delete"}}})");
    document["target"] = stored["target"];
    document["response"]["target"] = stored["target"];  // as the target step keeps it
    tw7::MonitorTargetChecker().settleStatuses(document);
    EXPECT_FALSE(std::as_const(document)["response"]["target"].hasKey("applyingEmulation"));
    EXPECT_TRUE(stored["target"].hasKey("applyingEmulation"));
    EXPECT_TRUE(std::as_const(document)["target"].hasKey("applyingEmulation"));
}

// Checks where each warning comes from. With the feature on, a second selection entry of 128 or
// 129 raises gamutWarning and 130 does not; with it off, 128 does not either. Error codes 3 and 7
// count as a self-calibration failure, 65535, -1 and a missing result do not, and the code is also
// found under standardModeCalibrationResult.
TEST_F(Checker, Warnings) {
    struct Row {
        char const* name;
        bool feature;
        std::vector<double> selection;
        char const* response;
        bool gamut, failure;
    } const rows[] = {
        {"128", true, {0, 128}, R"({"calibrationResult": {"basicData": {"executor": {"errorCode": 3}}}})", true, true},
        {"129", true, {0, 129}, R"({"calibrationResult": {"basicData": {"executor": {"errorCode": 65535}}}})", true,
         false},
        {"130", true, {0, 130}, R"({"calibrationResult": {"basicData": {"executor": {"errorCode": -1}}}})", false,
         false},
        {"no feature", false, {0, 128},
         R"({"standardModeCalibrationResult": {"basicData": {"executor": {"errorCode": 7}}}})", false, true},
        {"no results", true, {0, 128}, R"({})", true, false},
    };
    for (auto const& r : rows) {
        // The third argument switches the feature on or off for this row; it is set each time
        // because the monitor keeps the state of the row before.
        support(s, p, {"REC709GamutWarningForREC2020"}, r.feature ? 1 : 0);
        setSetting(s, p, "mediaEmuSelection", r.selection);
        Value document(pocketjson::Type::Object);
        document["response"] = parse(r.response);
        noError([&] { tw7::checkGamutWarning(s.c_str(), p.c_str(), document); });
        Value const& w = std::as_const(document)["response"]["status"]["warnings"];
        // The fallback is the opposite of the expected value, so a missing or non-boolean warning
        // fails the row instead of passing by default.
        EXPECT_EQ(w["gamutWarning"].toBool(!r.gamut), r.gamut) << r.name;
        EXPECT_EQ(w["selfCalibrationResultFailure"].toBool(!r.failure), r.failure) << r.name;
        // Only the presence of a boolean is checked; the rows do not vary what it depends on.
        EXPECT_TRUE(w["xyzFormat"].isBool()) << r.name;
    }
    // The last row left the selection at {0, 128}, which would raise the warning. With the read of
    // the selection failing, the step must neither pass the error on nor leave the warning out: it
    // has to write false, and the fallback true below catches a missing member.
    tws_inject("MmCtrlGetMediaEmuSelection", kFailed, 1);
    support(s, p, {"REC709GamutWarningForREC2020"});
    Value document(pocketjson::Type::Object);
    noError([&] { tw7::checkGamutWarning(s.c_str(), p.c_str(), document); });
    EXPECT_FALSE(std::as_const(document)["response"]["status"]["warnings"]["gamutWarning"].toBool(true));
}

// Runs the whole check on an empty document. Without a stored target the target step gives "new"
// and applyingTargets "update"; the mode type rule then makes them "fixed" and "continue", since
// the response is Standard and no Calibration target was stored. Seeing both final values shows
// that settling ran after the target step.
TEST_F(Checker, AStandardModeWithoutStoredTargetIsFixedFromTheMonitor) {
    // Takes the 3D-LUT emulation away from this product, so the fixture's selection {4, 4} plays
    // no part here.
    writeCapabilities(R"({"TW3240H": {}})");
    Value response;
    noError([&] { response = tw7::MonitorTargetChecker().check(s.c_str(), p.c_str(), parse("{}")); });
    // Stops the test if the answer is no object, since every check below looks up members in it.
    ASSERT_TRUE(response.isObject());
    EXPECT_EQ(response["status"]["target"].toString(""), "fixed");
    EXPECT_EQ(response["status"]["applyingTargets"].toString(""), "continue");
    EXPECT_EQ(response["status"]["calibrationResult"].toString(""), "none");
    EXPECT_EQ(response["target"]["targetSetting"]["modeType"].toString(""), "Standard");
    EXPECT_FALSE(response["status"]["warnings"]["gamutWarning"].toBool(true));
}

}  // namespace
