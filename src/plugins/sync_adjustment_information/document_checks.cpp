/*
 * Walks a parsed document and throws a BridgeResultError at the first member that does not fit:
 * the monitor information comes first, then the modes in array order, then two members of the
 * document itself. The helper that finds the problem also settles the answer, since require
 * reports an internal error and objectWhenPresent a bad request. Validation of the policy and the
 * targets is handed to functions included from elsewhere.
 */
#include "document_checks.h"

#include "bridge/bridge_result.h"
#include "model/target_validation.h"
#include "monitor/management_policy.h"

namespace tw7::json {

namespace {

void require(bool condition, char const* message) {
    if (!condition) throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

// A member that is present must be an object.
void objectWhenPresent(pocketjson::Value const& holder, char const* key, char const* message) {
    // A key holding null counts as present and is refused; leaving the key out passes.
    if (holder.hasKey(key) && !holder[key].isObject())
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", message);
}

}  // namespace

void validateMonitorInformation(pocketjson::Value const& m) {
    require(m["id"].isString(), "Invalid id format.");
    require(m["serial"].isString(), "Invalid serial format.");
    require(m["product"].isString(), "Invalid product format.");
    // A document as a GET answers it has none (the stored form keeps none):
    // absent reads as empty.
    if (m.hasKey("applyingTargets")) require(m["applyingTargets"].isArray(), "Invalid applyingTarget format.");
    require(m["managementPolicy"].isObject(), "Invalid managementPolicy format.");
    if (m.hasKey("assetInformation")) require(m["assetInformation"].isArray(), "Invalid assetInformation format.");
    // Runs last because the serial and product it takes as text have been proved strings above.
    validateManagementPolicy(m["managementPolicy"], m["serial"].toString(), m["product"].toString());
}

void validateMonitorInfoDocument(pocketjson::Value const& document) {
    validateMonitorInformation(document["monitorInformation"]);
    pocketjson::Value const& modes = document["modes"];
    // Missing or non-array modes pass, with no target looked at.
    if (modes.isArray()) {
        for (pocketjson::Value const& mode : modes.array()) {
            if (mode.isObject() && mode.hasKey("target")) validateTarget(mode["target"], false);
            objectWhenPresent(mode, "calibrationResult", "invalid format calibrationResult");
            objectWhenPresent(mode, "emulation", "invalid format emulation");
        }
    }
    objectWhenPresent(document, "standardModeCalibrationResult", "invalid format standardModeCalibrationResult");
    objectWhenPresent(document, "syncSignalV2Settings", "invalid format syncSignalV2Settings");
}

}  // namespace tw7::json
