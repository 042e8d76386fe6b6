/*
 * Decides whether a mode's stored target is kept or rebuilt, and writes the outcome into the
 * shared check document. The run method compares only if the stored mode type equals the present
 * one, then hands over to keepTarget or updateTarget. Both set "flows"."targetContinue" first,
 * then the response's target, then its status and last applyingTargets. Each later value is
 * derived from the earlier ones, so this order must stay. Reads go through a const view, because
 * the non-const operator adds missing members and the statuses depend on what is absent.
 */
#include "flows/target_update_flow.h"

#include <utility>

#include "flows/monitor_calls.h"
#include "flows/self_calibration_target.h"
#include "flows/self_target_setting.h"
#include "flows/target_comparison.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/target_conversion.h"

namespace tw7 {

namespace {

using pocketjson::Value;

// "targetMode" as the unsigned index it is sent as; absent, -1.
int32_t targetModeOf(Value const& d) { return static_cast<int32_t>(d["targetMode"].toUInt(0xFFFFFFFFu)); }

bool compareCalibration(std::string const& serial, std::string const& product, Value const& d) {
    return isSameCalibrationTarget(serial, product, isFlagSet(d["needsAdvancedSettingsChecking"]),
                                   d["target"]["targetSetting"], d["selfTarget"], d["calibrationResult"],
                                   d["targetPQR"], d["latestTWCalibrationResult"]);
}

// Keep (true) or rebuild (false) a Calibration mode's stored target.
bool keepsCalibrationTarget(std::string const& serial, std::string const& product, Value const& d) {
    // Whether a missing self target means "keep" depends on the monitor. With self-calibration the
    // stored target is kept only if isSettableToSelf is present and off and a calibration result
    // exists; an absent flag counts as settable and leads to a rebuild.
    bool const noSelfTarget = d["selfTarget"].isNull();
    if (isSupported(MmCtrlSupportedSelfCalibration, serial, product)) {
        if (noSelfTarget) {
            bool const settable = d["isSettableToSelf"].isNull() ? true : isFlagSet(d["isSettableToSelf"]);
            return !settable && d["calibrationResult"].isObject();
        }
        return compareCalibration(serial, product, d);
    }
    // With neither self-calibration nor self-correction there is nothing to compare with, so the
    // stored target stays.
    if (!isSupported(MmCtrlSupportedSelfCorrection, serial, product)) return true;
    // With self-correction, a result that carries a white measurement PQR needs a self target to
    // be confirmed; without one the target is rebuilt. A result without PQR is kept in the same
    // situation.
    if (json::hasWhiteMeasurementPQR(d["calibrationResult"]))
        return noSelfTarget ? false : compareCalibration(serial, product, d);
    return noSelfTarget ? true : compareCalibration(serial, product, d);
}

}  // namespace

bool TargetUpdateFlow::run(char const* serial, char const* product, Value& document) {
    Value const& d = std::as_const(document);
    Value const target = d["target"];
    std::string const modeType = d["modeType"].toString("");
    bool keep = false;
    // A missing stored target or a changed mode type leaves keep at false, so the target is
    // rebuilt without any comparison. Mode types other than Standard and SyncSignal take the
    // Calibration path.
    if (!target.isNull() && target["targetSetting"]["modeType"].toString("") == modeType) {
        bool const advanced = isFlagSet(d["needsAdvancedSettingsChecking"]);
        if (modeType == "Standard")
            keep = isSameStandardTarget(serial, product, advanced, target["targetSetting"], d["stdParameter"]);
        else if (modeType == "SyncSignal")
            keep = isSameStandardTarget(serial, product, advanced, target["targetSetting"], d["syncSignalParameter"]);
        else
            keep = keepsCalibrationTarget(serial, product, d);
    }
    return keep ? keepTarget(document) : updateTarget(serial, product, document);
}

// Expects a stored target. With the flag set and the target copied into the response, both status
// functions then arrive at "continue".
bool keepTarget(Value& document) {
    document["flows"]["targetContinue"] = true;
    document["response"]["target"] = std::as_const(document)["target"];
    document["response"]["status"]["target"] = targetStatus(document);
    document["response"]["status"]["applyingTargets"] = applyingTargetsStatus(document);
    return true;
}

// Builds a new target from the monitor data for the mode type. In Calibration mode without a
// usable self target nothing is built; unless the response already had a target, its status then
// becomes "none".
bool updateTarget(std::string const& serial, std::string const& product, Value& document) {
    Value const& d = std::as_const(document);
    // Cleared before anything else, since targetStatus would answer "continue" if an earlier value
    // were still set.
    document["flows"]["targetContinue"] = false;
    std::string const modeType = d["modeType"].toString("");
    if (modeType == "Calibration") {
        if (d["selfTarget"].isObject() && isSupported(MmCtrlSupportedSelfCalibration, serial, product)) {
            Value const setting =
                detachTargetSetting(selfTargetToTargetSetting(serial, product, d["selfTarget"], targetModeOf(d)));
            document["response"]["target"]["targetSetting"] = setting;
            Value const& gamma = setting["gamma"]["type"];
            // Gamma index 255 that does not come back as a LUT means the rebuilt setting describes
            // the gamma differently from the monitor, hence the warning. The isString test comes
            // first because toString is called here without a fallback.
            if (d["selfTarget"]["gammaIndex"].toInt64(0) == 255 && !(gamma.isString() && gamma.toString() == "LUT"))
                document["response"]["status"]["warnings"]["isGammaChanged"] = true;
        }
    } else if (modeType == "Standard") {
        document["response"]["target"]["targetSetting"] = stdParameterToTargetSetting(d["stdParameter"]);
    } else {
        // The parameters serve as the setting as they are; only the mode type has to be added, as
        // later steps read it from the setting.
        Value setting = d["syncSignalParameter"];
        setting["modeType"] = "SyncSignal";
        document["response"]["target"]["targetSetting"] = setting;
    }
    // Guards the calls below, which would otherwise create a target through the non-const operator
    // and turn the status "none" into "new" or "update".
    if (d["response"].isObject() && d["response"].hasKey("target")) {
        // Defaults come first: inheritProfilePolicy may replace the "Everytime" rule set here with
        // "Concrete", and the reverse order would undo that.
        setTargetDefaults(serial, product, document);
        inheritProfilePolicy(document);
        Value const& setting = d["response"]["target"]["targetSetting"];
        // The conversion is finished in a value of its own before the setting it reads from is
        // overwritten.
        Value const adjusted = monitor::convertTargetSetting(serial, product, setting, "modeType",
                                                             setting["modeType"].toString(""));
        document["response"]["target"]["targetSetting"] = adjusted["targetSetting"];
    }
    document["response"]["status"]["target"] = targetStatus(document);
    document["response"]["status"]["applyingTargets"] = applyingTargetsStatus(document);
    return true;
}

// The order of the tests matters: no target in the response gives "none" even if the flag is set,
// and a kept target is "continue" even if it is protected. A protected stored target that was
// rebuilt is answered as "new" rather than "update".
std::string targetStatus(Value const& d) {
    if (d["response"]["target"].isNull()) return "none";
    if (isFlagSet(d["flows"]["targetContinue"])) return "continue";
    if (d["target"].isNull() || isFlagSet(d["target"]["protection"])) return "new";
    return "update";
}

// Reads the status written by targetStatus, so it must run after it. With "none", the answer
// depends on the stored target: "update" if there was one, "continue" if not.
std::string applyingTargetsStatus(Value const& d) {
    std::string const status = d["response"]["status"]["target"].toString("");
    if (status == "continue" || status == "update") return "continue";
    if (status == "new") return "update";
    return d["target"].isNull() ? "continue" : "update";
}

void setTargetDefaults(std::string const& serial, std::string const& product, Value& document) {
    Value& target = document["response"]["target"];
    target["name"] = monitor::getModeName(serial, product, targetModeOf(std::as_const(document)));
    target["profileUpdateRule"] = "Everytime";
    target["protection"] = false;
}

// Carries the stored profile policy over to a rebuilt target, but only from Standard to Standard
// or from SyncSignal to SyncSignal. For Calibration or a changed mode type the response gets no
// policy here.
void inheritProfilePolicy(Value& document) {
    Value const& d = std::as_const(document);
    if (!d.isObject() || !d.hasKey("target")) return;
    Value const& stored = d["target"];
    Value const& rebuilt = d["response"]["target"];
    std::string const a = stored["targetSetting"]["modeType"].toString("");
    std::string const b = rebuilt["targetSetting"]["modeType"].toString("");
    bool const bothStandard = a == "Standard" && b == "Standard";
    bool const bothSync = a == "SyncSignal" && b == "SyncSignal";
    if (!bothStandard && !bothSync) return;
    Value policy(pocketjson::Type::Object);
    policy["profileVersion"] = stored["profilePolicy"]["profileVersion"];
    if (bothSync) {
        policy["toneCurve"] = "LUT";
        policy["reflectBlackLevels"] = false;
    } else {
        // The stored tone curve survives only if the rebuilt gamma is of type "Gamma"; otherwise
        // it becomes "LUT". The black level flag follows the stored curve: a stored "Gamma" gives
        // false even when the new curve is "LUT", and any other stored curve keeps its flag.
        bool const gammaCurve = rebuilt["targetSetting"]["gamma"]["type"].toString("") == "Gamma";
        policy["toneCurve"] = gammaCurve ? stored["profilePolicy"]["toneCurve"] : Value("LUT");
        policy["reflectBlackLevels"] = stored["profilePolicy"]["toneCurve"].toString("") == "Gamma"
                                           ? Value(false)
                                           : stored["profilePolicy"]["reflectBlackLevels"];
    }
    // Both are taken before the document is written to, because stored and rebuilt are references
    // into it and are not read after the first write.
    bool const concrete = stored["profileUpdateRule"].toString("") == "Concrete";
    Value const profileData = stored["profileData"];
    document["response"]["target"]["profilePolicy"] = policy;
    // A "Concrete" rule is carried over together with its profile data; with any other stored rule
    // the default "Everytime" remains.
    if (concrete) {
        document["response"]["target"]["profileUpdateRule"] = "Concrete";
        document["response"]["target"]["profileData"] = profileData;
    }
}

}  // namespace tw7
