/*
 * Builds request documents for the target and result checkers, runs them and shapes their answers.
 * The target check is one run over the page's document with the emulation, gamut and
 * advanced-settings checks on; the result check runs one checker for each usable calibration mode,
 * then another for the standard modes, and trims from each answer the status member that belongs
 * to the other kind. The documents are deep copies because they are altered before checking, while
 * the request is const.
 */
#include "resources/status_check_resources.h"

#include <utility>

#include "flows/check_flow.h"
#include "flows/target_checker.h"
#include "monitor/colour_modes.h"
#include "monitor/json_values.h"
#include "selfcalibration/standard_mode_result_checker.h"

namespace tw7::bridge {
namespace {

using pocketjson::Value;

// Drops one member of the answer's "status", which is created as null when
// missing. The status is replaced by an own copy first: erase works in place
// on a container the checker's document may still share.
void dropStatusMember(Value& answer, char const* member) {
    Value& status = answer["status"];
    if (!status.isObject()) return;
    Value own = json::deepCopy(status);
    own.erase(member);
    status = own;
}

}  // namespace

BridgeResult Monitor_TargetStatus_Check::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/TargetStatus/Check";
    Value document = json::deepCopy(request.data);
    document["needsAdvancedSettingsChecking"] = true;
    MonitorTargetChecker checker;
    checker.modeIndex = -1;
    checker.checksEmulation = true;
    checker.checksGamutWarning = true;
    Value const answer = checker.check(serial, product, document);
    // An answer that is not an object is raised as an error instead of being returned as a good
    // result.
    BridgeCheckError(answer.isObject(), "Unexpected target check flow.");
    return BridgeResultOK(answer);
}

BridgeResult Monitor_ResultStatus_Check::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/ResultStatus";
    Value const& data = request.data;
    Value answer(pocketjson::Type::Object);
    answer["calibrationMode"] = Value(pocketjson::Type::Array);

    Value const usable = monitor::getModeAvailability(serial, product);
    Value const& modes = data["modes"];
    for (size_t i = 0; i < usable.size(); ++i) {
        int32_t const index = static_cast<int32_t>(i);
        // The answer gets an entry for every mode, null where the mode is unusable or not a
        // calibration mode, so positions equal mode indices.
        answer["calibrationMode"][i] = Value();
        if (!isFlagSet(usable[i])) continue;
        if (monitor::getModeType(serial, product, index) != "Calibration") continue;
        // A missing or shorter list leaves the document null, and the mode is still checked, with
        // only the flag set below.
        Value document = modes.isArray() && i < modes.size() ? json::deepCopy(modes[i]) : Value();
        document["needsAdvancedSettingsChecking"] = false;
        MonitorTargetChecker checker;
        checker.modeIndex = index;
        checker.checksEmulation = false;
        checker.checksGamutWarning = false;
        Value checked = checker.check(serial, product, document);
        dropStatusMember(checked, "standardModeCalibrationResult");
        answer["calibrationMode"][i] = checked;
    }

    Value standardRequest(pocketjson::Type::Object);
    standardRequest["standardModeCalibrationResult"] = json::deepCopy(data["standardModeCalibrationResult"]);
    standardRequest["needsAdvancedSettingsChecking"] = false;
    Value standard = MonitorStandardModeCalibrationResultChecker().check(serial, product, standardRequest);
    dropStatusMember(standard, "calibrationResult");
    answer["standardMode"] = standard;
    return BridgeResultOK(answer);
}

}  // namespace tw7::bridge
