/*
 * Decides which calibration result a mode ends up with: the stored one, the one the monitor made
 * itself, or none. The request document is both input and output: steps add monitorParameter,
 * response and flags under flows to it, and later steps read them back. Standard and SyncSignal
 * modes take a path of their own, the others depend on whether their target continues or was
 * updated. The status words are derived last, from the result and flags gathered by then, so a
 * path must have finished its choice before it sets them.
 */
#include "flows/calibration_result_flow.h"

#include <utility>

#include "flows/colour_conversions.h"
#include "flows/monitor_calls.h"
#include "flows/result_basic_data.h"
#include "flows/result_comparisons.h"
#include "flows/self_calibration_target.h"
#include "flows/self_results.h"
#include "monitor/advanced_settings.h"
#include "monitor/colour_modes.h"
#include "libmmc_checks.h"
#include "libmmc_flows.h"
#include "monitor/mmc.h"

namespace tw7 {

namespace {

using pocketjson::Value;

bool isCalibrationMonitor(char const* s, char const* p) { return MmCtrlSupportedSelfCalibration(s, p) != 0; }
bool isCorrectionMonitor(char const* s, char const* p) { return MmCtrlSupportedSelfCorrection(s, p) != 0; }

// Only a present value whose reading is false says the mode takes no target.
bool notSettableToSelf(Value const& value) {
    // An absent, null or structured value answers false here, so the mode is then treated as able
    // to take a target.
    return (value.isBool() || value.isNumber() || value.isString()) && !isFlagSet(value);
}

void readMonitorParameter(char const* serial, char const* product, Value& request) {
    // A missing targetMode reads as 0xFFFFFFFF, which the cast turns into -1.
    int32_t const mode = static_cast<int32_t>(std::as_const(request)["targetMode"].toUInt(0xFFFFFFFFu));
    request["monitorParameter"] = monitor::getMonitorParameter(serial, product, mode);
}

void retainStoredResult(Value& request) {
    // The result and the flag belong together: with the result alone calibrationResultAction would
    // answer "new" or "deleteAndNew" instead of "continue".
    request["response"]["calibrationResult"] = std::as_const(request)["calibrationResult"];
    request["flows"]["resultContinue"] = true;
}

// Retains the stored result when the monitor still runs with its
// parameters; answers whether it did.
bool retainIfStillApplies(char const* serial, char const* product, Value& request) {
    // d is a view of the request, so it shows the monitorParameter that readMonitorParameter
    // added. That call has to come first on every path leading here.
    Value const& d = std::as_const(request);
    if (!applyResultMonitorParameter(serial, product, d["calibrationResult"], d["monitorParameter"])) return false;
    retainStoredResult(request);
    return true;
}

void adoptSelfResult(char const* serial, char const* product, Value& request) {
    Value const& d = std::as_const(request);
    // The stored result and the latest one go in as further sources, while basicData is built
    // separately and set afterwards. resultContinue stays unset, so the status comes out as a new
    // result.
    Value result = createSelfCalibrationResult(serial, product, d["selfResult"], d["calibrationResult"],
                                               d["latestTWCalibrationResult"]);
    result["basicData"] = createSelfBasicData(serial, product, d["selfResult"], d["latestTWCalibrationResult"]);
    request["response"]["calibrationResult"] = result;
}

bool selfResultFailed(Value const& d) {
    // 0, 65535 and 0xFFFFFFFF do not count as failures, and a missing error reads as 0. An error
    // of 5, for example, does.
    uint32_t const error = d["selfResult"]["error"].toUInt(0);
    return error != 0 && error != 65535u && error != 0xFFFFFFFFu;
}

bool parametersMatchSelfResult(char const* serial, char const* product, Value const& d) {
    return monitorParameterMatches(serial, product, d["selfResult"], d["monitorParameter"], false);
}

bool adoptable(char const* serial, char const* product, Value const& d) {
    // A failed result is taken even if the parameters differ, so that the failure itself is
    // reported.
    return parametersMatchSelfResult(serial, product, d) || selfResultFailed(d);
}

void setStatuses(char const* serial, char const* product, Value& request) {
    // Must follow the choice of the result, since both functions read the response and the flags
    // in flows.
    request["response"]["status"]["calibrationResult"] = calibrationResultAction(request);
    request["response"]["status"]["standardModeCalibrationResult"] =
        standardModeCalibrationResultAction(serial, product, request);
}

// The comparable stored result against the monitor's own, by the order of
// the two (below 0: the monitor's is newer).
void settleByOrder(char const* serial, char const* product, Value& request, int order) {
    Value const& d = std::as_const(request);
    bool const v5 = MmCtrlSupportedSelfCalResultSettingV5(serial, product) != 0;
    bool const storedFailed = d["calibrationResult"]["basicData"]["executor"]["errorCode"].toUInt(0) != 0;
    if (order < 0) {
        // Without V5 the newer result is taken as it is. With V5 it must also match the monitor's
        // parameters or be a failure; if not, the response gets no result and the status for a
        // continued target becomes "delete".
        if (!v5 || adoptable(serial, product, d)) adoptSelfResult(serial, product, request);
        return;
    }
    if (order == 0 && v5) {
        // Both are equally old and the stored one is a failure. It stays if the monitor reports an
        // error too; an error of 0 means the monitor's result is the better one.
        if (storedFailed) {
            if (!adoptable(serial, product, d)) return;
            if (d["selfResult"]["error"].toUInt(0) != 0)
                retainStoredResult(request);
            else
                adoptSelfResult(serial, product, request);
            return;
        }
        // On a tie the stored result has precedence as long as its parameters still apply; the
        // monitor's own is the fallback.
        if (retainIfStillApplies(serial, product, request)) return;
        if (adoptable(serial, product, d)) adoptSelfResult(serial, product, request);
        return;
    }
    // Equal without V5, or the stored result is newer.
    if (storedFailed)
        retainStoredResult(request);
    else
        retainIfStillApplies(serial, product, request);
}

}  // namespace

bool CalibrationResultUpdateFlow::run(char const* serial, char const* product, Value& request) {
    Value const& d = std::as_const(request);
    std::string const modeType = d["modeType"].toString("");
    if (modeType == "Standard" || modeType == "SyncSignal") return checkStandardModeResult(serial, product, request);
    // With no target in the response there is nothing to compare a result with, so just the
    // statuses are set.
    if (d["response"]["target"].isNull()) {
        setStatuses(serial, product, request);
        return true;
    }
    // The mode takes no self target, so no result of the monitor can compete: the stored one
    // either still applies or is dropped.
    if (d["selfTarget"].isNull() && notSettableToSelf(d["isSettableToSelf"]) && d["calibrationResult"].isObject()) {
        readMonitorParameter(serial, product, request);
        retainIfStillApplies(serial, product, request);
        setStatuses(serial, product, request);
        return true;
    }
    return isFlagSet(d["flows"]["targetContinue"]) ? checkContinuedTarget(serial, product, request)
                                                   : checkUpdatedTarget(serial, product, request);
}

bool CalibrationResultUpdateFlow::checkContinuedTarget(char const* serial, char const* product, Value& request) {
    Value const& d = std::as_const(request);
    // Decides how age is measured further down: self-calibration monitors are compared by
    // execution date, others by usage hours.
    bool const selfCalibration = isCalibrationMonitor(serial, product);
    if (d["selfResult"].isObject()) {
        readMonitorParameter(serial, product, request);
        if (d["calibrationResult"].isObject()) {
            Value const& basicData = d["calibrationResult"]["basicData"];
            // The order of the two is used only where it means something: on a self-calibration
            // monitor, or if the stored result has a white measurement in PQR.
            if (selfCalibration || json::hasWhiteMeasurementPQR(d["calibrationResult"])) {
                int const order = selfCalibration ? compareExecutionDate(basicData, d["selfResult"])
                                                  : compareUsageHours(basicData, d["selfResult"]);
                settleByOrder(serial, product, request, order);
            } else {
                bool const storedFailed = basicData["executor"]["errorCode"].toUInt(0) != 0;
                Value const& selfError = d["selfResult"]["error"];
                // A failed stored result gives way to a newer one that is explicitly free of
                // error. The type check and the default of -1 keep a missing error from passing as
                // 0.
                if (storedFailed && selfError.isInt() && selfError.toInt64(-1) == 0) {
                    if (compareUsageHours(basicData, d["selfResult"]) < 0)
                        adoptSelfResult(serial, product, request);
                    else
                        retainStoredResult(request);
                } else {
                    retainIfStillApplies(serial, product, request);
                }
            }
        } else if (selfCalibration && adoptable(serial, product, d)) {
            adoptSelfResult(serial, product, request);
        }
    } else {
        bool const correction = isCorrectionMonitor(serial, product);
        // Without a result of the monitor's own, the stored one is tested against the current
        // parameters in two cases: a correction monitor and no white PQR measurement, or a monitor
        // with neither function and a stored result.
        bool const testAgain =
            (correction && !json::hasWhiteMeasurementPQR(d["calibrationResult"])) ||
            (!selfCalibration && !correction && d["calibrationResult"].isObject());
        if (testAgain) {
            readMonitorParameter(serial, product, request);
            retainIfStillApplies(serial, product, request);
        }
    }
    setStatuses(serial, product, request);
    return true;
}

bool CalibrationResultUpdateFlow::checkUpdatedTarget(char const* serial, char const* product, Value& request) {
    Value const& d = std::as_const(request);
    if (d["selfTarget"].isObject() && d["selfResult"].isObject() && isCalibrationMonitor(serial, product)) {
        readMonitorParameter(serial, product, request);
        // Stricter than adoptable: after a changed target a failed result with differing
        // parameters is not taken over.
        if (parametersMatchSelfResult(serial, product, d)) adoptSelfResult(serial, product, request);
    }
    setStatuses(serial, product, request);
    return true;
}

bool CalibrationResultUpdateFlow::checkStandardModeResult(char const* serial, char const* product, Value& request) {
    Value const& d = std::as_const(request);
    Value const& stdResult = d["stdResult"];
    // The two error values excluded here are those that selfResultFailed does not count as
    // failures either. A result without an error member is usable.
    bool const usable = stdResult.isObject() && !(stdResult["error"] == Value(65535)) &&
                        !(stdResult["error"] == Value(static_cast<int64_t>(4294967295LL)));
    bool const selfCalibration = isCalibrationMonitor(serial, product);
    if (usable) {
        bool adopt = true;
        if (d["standardModeCalibrationResult"].isObject()) {
            Value const& basicData = d["standardModeCalibrationResult"]["basicData"];
            int const order = selfCalibration ? compareExecutionDate(basicData, stdResult)
                                              : compareUsageHours(basicData, stdResult);
            // A tie goes to the stored result; the monitor's must be strictly newer to replace it.
            if (order >= 0) {
                adopt = false;
                request["response"]["standardModeCalibrationResult"] = d["standardModeCalibrationResult"];
                request["flows"]["resultContinue"] = true;
            }
        }
        if (adopt) {
            Value result = createSelfStandardModeCalibrationResult(serial, product, d["stdResult"]);
            result["basicData"] = createSelfBasicData(serial, product, d["stdResult"], Value());
            request["response"]["standardModeCalibrationResult"] = result;
            request["response"]["status"]["standardModeCalibrationResult"] = "new";
        }
    } else if (!selfCalibration && d["standardModeCalibrationResult"].isObject() &&
               monitor::isResultMatchingMonitor(serial, product, d["standardModeCalibrationResult"])) {
        request["response"]["standardModeCalibrationResult"] = d["standardModeCalibrationResult"];
        request["flows"]["resultContinue"] = true;
    }
    request["response"]["status"]["calibrationResult"] = calibrationResultAction(request);
    // A "new" set on adoption must survive: the action function looks at the monitor's mode type
    // first and could answer "continue" or "none" instead.
    if (d["response"]["status"]["standardModeCalibrationResult"].toString("") != "new")
        request["response"]["status"]["standardModeCalibrationResult"] =
            standardModeCalibrationResultAction(serial, product, request);
    return true;
}

// A Standard or SyncSignal mode has no calibration result, so one left over from a stored
// Calibration target is to be deleted.
std::string calibrationResultAction(Value const& d) {
    std::string const modeType = d["modeType"].toString("");
    if (modeType == "Standard" || modeType == "SyncSignal")
        return d["target"]["targetSetting"]["modeType"].toString("") == "Calibration" &&
                       d["calibrationResult"].isObject()
                   ? "delete"
                   : "none";
    // False for a missing target as well as a protected one. In both cases the stored result is
    // left alone: a result in the response then gives "new" rather than "deleteAndNew", and none
    // gives "none" rather than "delete".
    bool const unprotected = d["target"].isObject() && !d["target"]["protection"].toBool(false);
    if (d["response"]["calibrationResult"].isObject()) {
        if (isFlagSet(d["flows"]["resultContinue"])) return "continue";
        if (isFlagSet(d["flows"]["targetContinue"])) return "new";
        return unprotected ? "deleteAndNew" : "new";
    }
    if (isFlagSet(d["flows"]["targetContinue"])) return d["calibrationResult"].isObject() ? "delete" : "none";
    return unprotected ? "delete" : "none";
}

std::string standardModeCalibrationResultAction(std::string const& serial, std::string const& product,
                                                Value const& d) {
    bool const stored = d["standardModeCalibrationResult"].isObject();
    // In a Calibration mode the standard mode result is not touched, whatever the response holds:
    // a stored one continues.
    if (monitor::getModeType(serial, product, -1) == "Calibration") return stored ? "continue" : "none";
    if (d["response"]["standardModeCalibrationResult"].isObject())
        return isFlagSet(d["flows"]["resultContinue"]) ? "continue" : "new";
    return stored ? "delete" : "none";
}

}  // namespace tw7
