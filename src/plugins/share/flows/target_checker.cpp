/*
 * Builds the answer to a target check by passing one JSON document through a chain of steps. check
 * first adds the mode type and what the monitor holds now, then runs the target and result flows
 * and, when asked for, the emulation flow and the warnings. settleStatuses comes last, because it
 * reconciles the target, result and emulation statuses with each other and needs them all in
 * place. The steps share no state but the document, and its "response" is what the caller gets.
 */
#include "flows/target_checker.h"

#include <string>
#include <utility>

#include "flows/calibration_result_flow.h"
#include "flows/emulation_check_flow.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_target_setting.h"
#include "flows/target_update_flow.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/target_setting.h"

namespace tw7 {

using pocketjson::Value;

Value MonitorTargetChecker::check(char const* serial, char const* product, Value document) {
    // With -1 a targetMode already in the document is left alone.
    if (modeIndex != -1) document["targetMode"] = modeIndex;
    checkModeType(serial, product, document);
    TargetUpdateFlow targetFlow;
    CalibrationResultUpdateFlow resultFlow;
    EmulationCheckFlow emulationFlow;
    targetFlow.run(serial, product, document);
    resultFlow.run(serial, product, document);
    if (checksEmulation) emulationFlow.run(serial, product, document);
    if (checksGamutWarning) checkGamutWarning(serial, product, document);
    settleStatuses(document);
    // The const view picks the const operator[], so this read cannot alter the document.
    return std::as_const(document)["response"];
}

void MonitorTargetChecker::settleStatuses(Value& document) const {
    Value const& d = std::as_const(document);
    // These are copies, not references: they follow the decisions made below while the document
    // itself is rewritten.
    std::string targetStatus = d["response"]["status"]["target"].toString("");
    std::string resultStatus = d["response"]["status"]["calibrationResult"].toString("");
    Value& status = document["response"]["status"];

    // Only a target about to be created or updated is looked at again. Stored Standard and settled
    // Calibration turns "update" into "new". Stored Calibration and settled Standard gives
    // "fixed", with applyingTargets "update" and no calibration result. Calibration on both sides
    // changes nothing.
    if (targetStatus == "new" || targetStatus == "update") {
        std::string const stored = d["target"]["targetSetting"]["modeType"].toString("");
        std::string const settled = d["response"]["target"]["targetSetting"]["modeType"].toString("");
        bool const storedPlain = stored == "Standard" || stored == "SyncSignal";
        if (settled == "Calibration" && storedPlain) {
            targetStatus = "new";
            status["target"] = "new";
            status["applyingTargets"] = "update";
        } else if (settled != "Calibration") {
            targetStatus = "fixed";
            status["target"] = "fixed";
            status["applyingTargets"] = stored == "Calibration" ? "update" : "continue";
            // The local copy has to change too, otherwise the protection block below could still
            // act on an earlier "delete".
            resultStatus = "none";
            status["calibrationResult"] = "none";
        }
    }

    Value const& readStatus = std::as_const(status);
    // A response without an emulation status reads as an empty string, which matches none of the
    // tests below.
    std::string const emulationStatus =
        readStatus.isObject() && readStatus.hasKey("emulation") ? readStatus["emulation"].toString("") : "";
    // A protected result must not be deleted. The target it belongs to is therefore not continued
    // or updated but followed by a new one, and "delete" becomes "none" while "deleteAndNew"
    // becomes "new".
    if (isFlagSet(d["protects"]) && (resultStatus == "delete" || resultStatus == "deleteAndNew")) {
        if (targetStatus == "continue" || targetStatus == "update") {
            status["target"] = "new";
            status["applyingTargets"] = "update";
            Value const& target = d["response"]["target"];
            if (target.isObject() && target.hasKey("applyingEmulation")) {
                // erase works in place: the target may share its members with the caller's document.
                Value own = json::deepCopy(target);
                own.erase("applyingEmulation");
                document["response"]["target"] = own;
            }
        }
        document["response"]["status"]["calibrationResult"] = resultStatus == "delete" ? "none" : "new";
        if (checksEmulation && emulationStatus == "delete") document["response"]["status"]["emulation"] = "none";
    }
}

// Stores the monitor's values under names that depend on the mode type. Any type other than
// Calibration or Standard is read as a sync signal mode, and the standard-mode result is added in
// every case.
void MonitorTargetChecker::checkModeType(char const* serial, char const* product, Value& document) {
    std::string const type = monitor::getModeType(serial, product, modeIndex);
    document["modeType"] = type;
    if (type == "Calibration") {
        document["selfTarget"] = getSelfTarget(serial, product, modeIndex);
        document["selfResult"] = getSelfResult(serial, product, modeIndex);
    } else if (type == "Standard") {
        document["stdParameter"] = monitor::getTargetSetting(serial, product);
    } else {
        document["syncSignalParameter"] = monitor::getSyncSignalTargetSetting(serial, product)["targetSetting"];
    }
    document["stdResult"] = getStandardModeResult(serial, product);
}

void checkGamutWarning(char const* serial, char const* product, Value& document) {
    bool gamutWarning = false;
    if (MmCtrlSupportedREC709GamutWarningForREC2020(serial, product) != 0) {
        int32_t first = 0, second = 0;
        // A failed call returns a negative number and leaves the warning off. Of the two
        // selections only the second counts.
        if (MmCtrlGetMediaEmuSelection(serial, product, &first, &second) >= 0)
            gamutWarning = second == 128 || second == 129;
    }
    bool const xyzFormat = monitor::getXyzFormat(serial, product);

    Value const& response = std::as_const(document)["response"];
    bool failure = false;
    // Stays null when the response has neither result, and then no failure is reported. A
    // calibration result takes precedence over a standard-mode one.
    Value const* basicData = nullptr;
    if (response.hasKey("calibrationResult"))
        basicData = &response["calibrationResult"]["basicData"];
    else if (response.hasKey("standardModeCalibrationResult"))
        basicData = &response["standardModeCalibrationResult"]["basicData"];
    if (basicData) {
        Value const& code = (*basicData)["executor"]["errorCode"];
        // A code that is missing or not a number counts as 0. 0, 65535 and -1 are not failures; a
        // code of 3, for example, is.
        int64_t const n = code.isNumber() ? code.toInt(0) : 0;
        failure = n != 0 && n != 65535 && n != -1;
    }
    // The writes come after the last use of basicData, which points into this same document.
    Value& warnings = document["response"]["status"]["warnings"];
    warnings["gamutWarning"] = gamutWarning;
    warnings["xyzFormat"] = xyzFormat;
    warnings["selfCalibrationResultFailure"] = failure;
}

}  // namespace tw7
