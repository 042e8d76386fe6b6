/*
 * Applies a monitor information document to a connected monitor. Post validates the document, runs
 * the checks that need no write, and only then writes the schedule, the standard-mode result, the
 * sync-signal settings, the self-calibration settings and the modes, in that order. A failed check
 * throws, so nothing after it runs. prepareModes sits between the checks and the mode flows: it
 * fills in the applying and checking documents and builds the request that
 * applySelfCalibrationSettings takes.
 */
#include "bridge/bridge_result.h"
#include "document_checks.h"
#include "flows/apply_modes.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "flows/standard_mode_apply.h"
#include "monitor/measured_primaries.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_schedules.h"
#include "resources.h"

namespace tw7::bridge {

namespace {

using pocketjson::Value;

// Does not return, so callers use it as a guard and rely on the condition being met on the next
// line.
void badRequest(char const* message) { throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", message); }

void applyPolicy(std::string const& serial, std::string const& product, Value& applying) {
    Value& policy = applying["monitorInformation"]["managementPolicy"];
    std::string const type = policy["type"].toString();
    if (type == "SelfCalibration" || type == "SelfCorrection") {
        monitor::setSelfCalibrationSchedule(serial, product, policy["schedule"]);
    } else if (MmCtrlSupportedSelfCalibration(serial.c_str(), product.c_str()) != 0 ||
               MmCtrlSupportedSelfCorrection(serial.c_str(), product.c_str()) != 0) {
        monitor::disableSelfCalibrationSchedule(serial, product);
    }
}

void checkSyncSignal(std::string const& serial, std::string const& product, Value const& settings) {
    // Monitor support is tested first, so an unsupported monitor gives this message whatever the
    // settings contain. The key and its type are settled before the contents are checked.
    if (MmCtrlSupportedSyncSignalV2(serial.c_str(), product.c_str()) != 1)
        badRequest("Connected monitor does not support SyncSignalV2.");
    if (!settings.hasKey("colorModeMapping")) badRequest("syncSignalV2Settings must contain colorModeMapping.");
    if (!settings["colorModeMapping"].isObject()) badRequest("colorModeMapping must be object.");
    monitor::checkSyncSignalV2Settings(serial, product, settings);
}

// Every test of the later steps that needs no earlier write, so that a
// refused document changes nothing on the monitor. What the apply flows
// find out only while writing (a failing monitor call) still ends the
// apply with the steps before it done.
void checkBeforeWriting(std::string const& serial, std::string const& product, Value const& applying) {
    if (applying.hasKey("standardModeCalibrationResult"))
        checkStandardModeResult(serial, product, applying["standardModeCalibrationResult"]);
    if (applying.hasKey("syncSignalV2Settings")) checkSyncSignal(serial, product, applying["syncSignalV2Settings"]);
    checkModesBeforeApply(serial, product, applying);
}

}  // namespace

}  // namespace tw7::bridge

namespace tw7::sync_adjust_info {

namespace {

// A text such as "0.1" does not count as a number here, so one such value rejects the whole
// measurement.
bool hasNumericPqr(pocketjson::Value const& measurement) {
    pocketjson::Value const& pqr = measurement["PQR"];
    return pqr["P"].isNumber() && pqr["Q"].isNumber() && pqr["R"].isNumber();
}

}  // namespace

using pocketjson::Value;

Value prepareModes(Value& applying, Value& checking) {
    Value check;
    // Looking the key up in this non-const document adds it when it is absent. After this call
    // hasKey no longer tells whether a result was sent, so Post makes its hasKey tests earlier.
    Value const& standard = applying["standardModeCalibrationResult"];
    // The key in the request ends in "result" with a small r, unlike the key it is read from. An
    // empty object, array or text is not handed on.
    if (!standard.empty()) check["standardModeCalibrationresult"] = standard;
    if (!applying["modes"].isArray()) return check;
    std::size_t const count = applying["modes"].size();
    for (std::size_t d = 0; d < count; ++d) {
        Value const mode = applying["modes"][d];
        Value const& result = mode["calibrationResult"];
        bool const selfExecuted = result["basicData"]["executor"]["type"].toString() == "Self";
        // With a tolerance of 1e-16 only the exact white 1, 1, 1 matches; a blue of 0.999 does
        // not.
        Value const white = json::findMeasurementByRGB(result["measurementData"], 1.0, 1.0, 1.0, 1e-16);
        // Stores the whole measurement, not just its PQR part.
        if (hasNumericPqr(white)) applying["modes"][d]["targetPQR"] = white;
        bool const calibration =
            mode["target"].isObject() && mode["target"]["targetSetting"]["modeType"].toString() == "Calibration";
        if (!calibration) {
            // A null entry keeps the place, so an index in settings is also the index of the mode.
            check["settings"].push_back(Value());
            continue;
        }
        if (selfExecuted) {
            // A result the monitor made itself is not a new one of the application, so the latest
            // known one comes from the top level of the checking document.
            applying["modes"][d]["latestTWCalibrationResult"] = checking["latestTWCalibrationResult"];
        } else {
            applying["modes"][d]["latestTWCalibrationResult"] = result;
            // Kept in both documents, because applyModes receives both.
            checking["modes"][d]["latestTWCalibrationResult"] = result;
        }
        // Added last, so the entry includes targetPQR and latestTWCalibrationResult.
        check["settings"].push_back(applying["modes"][d]);
    }
    return check;
}

}  // namespace tw7::sync_adjust_info

namespace tw7::bridge {

BridgeResult Monitor_MonitorInfoXML_Apply::Post(char const* serialText, char const* productText,
                                                BridgeData const& request) {
    uri += "/MonitorInfoXML/Apply";
    std::string const serial = serialText;
    std::string const product = productText;
    // Named values of their own, since prepareModes writes into both.
    Value applying = request.data["applyingData"];
    Value checking = request.data["checkingData"];

    json::validateMonitorInfoDocument(applying);
    // Comes before the cache is cleared, so a refused document leaves the cache alone too.
    checkBeforeWriting(serial, product, applying);
    clearSelfCalibrationCache(serial, product);
    applyPolicy(serial, product, applying);
    if (applying.hasKey("standardModeCalibrationResult"))
        applyStandardModeResult(serial, product, applying["standardModeCalibrationResult"]);
    if (applying.hasKey("syncSignalV2Settings"))
        monitor::setSyncSignalV2Settings(serial, product, applying["syncSignalV2Settings"]);

    // Has to run before applyModes, which works on the two documents as they are filled in here.
    Value const check = sync_adjust_info::prepareModes(applying, checking);
    applySelfCalibrationSettings(serial, product, check);
    return BridgeResultOK(applyModes(serial, product, applying, checking));
}

}  // namespace tw7::bridge
