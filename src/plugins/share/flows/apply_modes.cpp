/*
 * Writes the requested colour modes to a monitor one after another and builds one answer per mode.
 * For an available mode, applyModes writes the settings, lets the target checker compare the
 * monitor with the stored mode, and passes the checker's answer to one of two settle functions and
 * then to finishModeResponse. An unavailable mode skips writing and checking and enters the
 * settling with a null answer. The order is fixed, because each step reads the status the step
 * before left in the answer. Throughout, a is the applied mode and k or kd the stored one; the
 * wait hook is the only state kept between calls.
 */
#include "flows/apply_modes.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <bridge/bridge_result.h>
#include <bridge/sleep.h>

#include "flows/check_flow.h"
#include "flows/emulation_check_flow.h"
#include "flows/monitor_calls.h"
#include "flows/self_target_setting.h"
#include "flows/target_checker.h"
#include "monitor/advanced_settings.h"
#include "monitor/candela_map.h"
#include "monitor/colour_modes.h"
#include "monitor/critical_section_shifter.h"
#include "libmmc_checks.h"
#include "monitor/mmc.h"
#include "monitor/media_emulation.h"
#include "monitor/mode_availability.h"
#include "monitor/mode_types.h"
#include "monitor/monitor_capability.h"
#include "monitor/self_calibration_lists.h"
#include "monitor/shifter.h"
#include "monitor/target_equality.h"
#include "monitor/target_setting.h"
#include "runtime/mm_error.h"

namespace tw7 {

namespace {

using pocketjson::Value;

// Returns a reference to one function-local object, so the setter for tests replaces the same hook
// that waitAfterModeSwitch reads. It starts out empty.
std::function<void(std::chrono::milliseconds)>& modeSwitchWait() {
    static std::function<void(std::chrono::milliseconds)> wait;
    return wait;
}

void waitAfterModeSwitch() {
    constexpr std::chrono::milliseconds kSettle(500);
    // An empty std::function must not be called, as that would throw, so it selects the scaled
    // sleep instead. A hook receives the unscaled 500 ms.
    if (auto const& wait = modeSwitchWait())
        wait(kSettle);
    else
        brioche::scaledSleep(kSettle);
}

// A non-negative remainder, so a current mode outside 0..n-1 still visits
// every mode once.
int32_t visitIndex(int32_t k, int32_t current, int32_t n) {
    // With n = 4 and current = 1, k = 0..3 gives 2, 3, 0, 1, so the current mode comes last. With
    // current = -6, k = 0 gives -5 % 4 = -1, which becomes 3. The sum is made in 64 bits so that a
    // large current cannot overflow. n must not be 0, which the caller's loop ensures.
    int64_t const w = (int64_t(k) + current + 1) % n;
    return static_cast<int32_t>(w < 0 ? w + n : w);
}

// erase works in place on a container that copies may share: write through
// the value first, which gives it a container of its own.
void removeMember(Value& v, char const* key) {
    // Tested through a const view first: the write below would otherwise add the key to a value
    // that lacks it.
    if (!std::as_const(v).hasKey(key)) return;
    v[key] = Value();
    v.erase(key);
}

// Null, {}, [] and an empty string count as empty; a number or a boolean does not, not even 0 or
// false.
bool isEmptyValue(Value const& v) {
    return v.isNull() || ((v.isObject() || v.isArray() || v.isString()) && v.empty());
}

void checkSave(int32_t result, char const* reason) { checkMmError(result, reason); }

// The mode's settings as the applying mode asks; the target selection (or
// the mode switch) is the caller's.
void writeMode(std::string const& serial, std::string const& product, int32_t w, bool targetSelection,
               Value const& a) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // The access layer names (and types) the mode shown; under target
    // selection the mode written is w, which need not be the one shown.
    if (a["name"].isString()) {
        // The indexed call is needed while another mode may be shown. Without target selection,
        // applyModes has already made w the current mode, so the call without an index reaches it.
        if (targetSelection && MmCtrlSupportedMode(s, p) != 0)
            checkMmError(MmCtrlSetModeName(s, p, static_cast<uint32_t>(w), a["name"].toString().c_str()),
                         "Set mode name.");
        else
            monitor::setModeName(serial, product, a["name"].toString());
    }
    // A missing or non-boolean flag leaves the mode's enable state as it is.
    if (a["enable"].isBool()) monitor::setModeEnable(serial, product, a["enable"].toBool(), w);

    std::string const type = a["target"]["targetSetting"]["modeType"].toString("");
    if (MmCtrlSupportedMode(s, p) != 0) {
        // Must be read before setModeType overwrites it: the pairing below runs on a change to
        // Calibration, for example from Standard, and not when the mode was Calibration already.
        std::string const old = monitor::getModeType(serial, product, targetSelection ? w : -1);
        monitor::setModeType(serial, product, type, targetSelection);
        if (MmCtrlSupportedSelfTargetPairing(s, p) != 0 && old != type && type == "Calibration") {
            if (MmCtrlSupportedSelfCalibrationV5(s, p) == 0) {
                std::vector<int32_t> enables = monitor::getSelfCalibrationEnableArray(serial, product);
                // An array too short to have an entry for w is left alone without an error.
                if (size_t(w) < enables.size()) {
                    enables[size_t(w)] = 1;
                    checkMmError(monitor::setSelfCalibrationEnableArray(serial, product, enables),
                                 "Set enable self calibration mode.");
                }
            }
            std::vector<int32_t> pairing = monitor::getSelfTargetPairing(serial, product);
            if (size_t(w) < pairing.size()) {
                // Pairs the mode with itself: for w = 2, entry 2 becomes 2. The whole array is
                // read and written back, so the other entries keep their values.
                pairing[size_t(w)] = w;
                checkMmError(monitor::setSelfTargetPairing(serial, product, pairing), "Set self target pairing.");
            }
        }
    }

    // The type decides how much is written. Standard passes the whole target setting, SyncSignal
    // uses it for gamut clipping alone, and Calibration writes the parameters of its result and
    // not the target setting. Any other type writes and saves nothing here.
    if (type == "Standard") {
        monitor::setTargetSetting(serial, product, a["target"]["targetSetting"]);
        checkSave(MmCtrlSave(s, p, 1), "");
    } else if (type == "Calibration") {
        // A calibration mode without parameters is not saved here; its new target shows up only in
        // the answer.
        if (a.hasKey("calibrationResult") && a["calibrationResult"].hasKey("monitorParameter")) {
            monitor::setMonitorParameter(serial, product, a["calibrationResult"]["monitorParameter"]);
            checkSave(MmCtrlSave(s, p, 0), "Save calibration result.");
        }
    } else if (type == "SyncSignal") {
        monitor::setGamutClipping(serial, product, a["target"]["targetSetting"]);
        checkSave(MmCtrlSave(s, p, 1), "");
    }
}

// Read as an unsigned 32-bit number: -1 is no emulation index.
uint32_t lutIndexOf(Value const& emulation) {
    // A double is rounded to the nearest integer, so 2.6 and the integer 3 both give 3.
    Value const& index = emulation["lutIndex"];
    return index.isInt() ? static_cast<uint32_t>(index.toInt64(0))
                         : static_cast<uint32_t>(std::llround(index.toDouble(0)));
}

void writeEmulation(std::string const& serial, std::string const& product, Value const& a) {
    // A mode without a usable index has its selection reset explicitly, so that an emulation
    // selected earlier does not stay on.
    if (a.hasKey("emulation") && hasNumericLutIndex(a["emulation"])) {
        monitor::selectMediaEmulation(serial, product, lutIndexOf(a["emulation"]));
    } else {
        checkMmError(MmCtrlSetMediaEmuSelection(serial.c_str(), product.c_str(), -1, -1),
                     "Set media emulation selection.");
    }
}

}  // namespace

// Corrects the checker's answer in place, in three parts: the target, the calibration result and
// the standard-mode result. It depends on the statuses the checker set, so it is used only for
// modes that were checked.
void settleSelfCalibrationResponse(Value& r, Value const& applying, Value const& k, Value const& a, bool same,
                           bool isProtected) {
    // Copied before the status is rewritten: the later tests on ts and changed still mean the
    // checker's verdict, even after "continue" has become "update".
    std::string const ts = std::as_const(r)["status"]["target"].toString("");
    bool const changed = ts == "continue" && !same;
    if (ts == "new" || ts == "update") {
        r["target"] = a["target"];
        r["status"]["warnings"]["isGammaChanged"] = false;
    } else if (changed) {
        // The checker found the stored target still valid, but the applied one differs from it. A
        // protected stored target is not updated; the applied one is added as "new" beside it.
        r["status"]["target"] = isProtected ? "new" : "update";
        r["target"] = a["target"];
    } else if (ts == "fixed") {
        r["target"] = a["target"];
    }

    // Turned into "new" so that the block below, which reads the status again, replaces the
    // checker's result with the applied one.
    if (std::as_const(r)["status"]["calibrationResult"].toString("") == "continue")
        r["status"]["calibrationResult"] = "new";
    std::string const cs = std::as_const(r)["status"]["calibrationResult"].toString("");
    if (cs == "new" || cs == "deleteAndNew" || (a["calibrationResult"].isObject() && changed)) {
        // With a changed target, "deleteAndNew" needs an unprotected stored mode that has a
        // result. A protected mode, or one with no stored result, gets "new", which asks for no
        // deletion.
        if (changed)
            r["status"]["calibrationResult"] = isProtected                  ? "new"
                                               : k.hasKey("calibrationResult") ? "deleteAndNew"
                                                                               : "new";
        r["calibrationResult"] = a["calibrationResult"];
        // A priority that came with the applied result is kept; only a null or empty one gets the
        // default.
        Value const& priority = std::as_const(r)["calibrationResult"]["basicData"]["monitorInformation"]["evnPriority"];
        if (priority.isNull() || priority.toString("").empty())
            r["calibrationResult"]["basicData"]["monitorInformation"]["evnPriority"] = "Uniformity";
    } else if (cs == "delete" && a["calibrationResult"].isObject() && ts == "continue") {
        // A changed target with an applied result was taken by the branch above, so here the
        // target is unchanged. The result the checker wants deleted is then replaced by the
        // applied one.
        r["status"]["calibrationResult"] = "deleteAndNew";
        r["calibrationResult"] = a["calibrationResult"];
    }

    Value const& wanted = applying["standardModeCalibrationResult"];
    Value const& rc = std::as_const(r);
    // The applied result replaces the checker's only where the checker reported a new one. If none
    // was applied, the member is removed but its status stays; in the remaining cases the
    // checker's answer stands.
    if (rc["status"]["standardModeCalibrationResult"].toString("") == "new" &&
        rc["standardModeCalibrationResult"].isObject() && wanted.isObject() && !wanted.empty()) {
        r["standardModeCalibrationResult"] = wanted;
    } else if (isEmptyValue(wanted) && rc.isObject()) {
        removeMember(r, "standardModeCalibrationResult");
    }
}

// Works out the target and calibration result statuses from the two documents without reading the
// checker's. That lets it accept a null r for an unavailable mode: the first write makes it an
// object.
void settlePlainResponse(std::string const& serial, std::string const& product, Value& r, Value const& applying,
                 Value const& k, Value const& a, bool same, bool isProtected) {
    bool const aT = a["target"].isObject(), aR = a["calibrationResult"].isObject();
    bool const kT = k["target"].isObject(), kR = k["calibrationResult"].isObject();
    if (!aT) {
        r["status"]["target"] = "none";
        r["target"] = Value();
    } else if (same) {
        // The stored target is kept here, including its old name and protection;
        // finishModeResponse brings those up to date afterwards.
        r["status"]["target"] = "continue";
        r["target"] = k["target"];
    } else {
        // If 120 is stored and 100 applied for a Calibration mode, the answer is "update" for an
        // unprotected stored target, and "new" for a protected one or when none is stored. Other
        // mode types give "fixed" in each of these cases.
        if (a["target"]["targetSetting"]["modeType"].toString("") == "Calibration")
            r["status"]["target"] = kT && !isProtected ? "update" : "new";
        else
            r["status"]["target"] = "fixed";
        r["target"] = a["target"];
    }

    bool const fixed = std::as_const(r)["status"]["target"].toString("") == "fixed";
    // A result is stored but none is applied. It is to be deleted when the target is unchanged, or
    // when it changed and was unprotected; a "fixed" target or a changed protected one leaves it
    // with "none".
    if (!aR && kR) {
        if (fixed) {
            r["status"]["calibrationResult"] = "none";
        } else if (same) {
            r["status"]["calibrationResult"] = "delete";
            r["calibrationResult"] = Value();
        } else {
            r["status"]["calibrationResult"] = isProtected ? "none" : "delete";
        }
    } else if (!aR) {
        r["status"]["calibrationResult"] = "none";
        r["calibrationResult"] = Value();
    } else {
        // The condition covers all three || terms. The stored result is deleted only if there is
        // one, its target changed and that target is unprotected.
        r["status"]["calibrationResult"] = !kR || same || isProtected ? "new" : "deleteAndNew";
        r["calibrationResult"] = a["calibrationResult"];
    }

    Value const& wanted = applying["standardModeCalibrationResult"];
    // Without this support the checker's status is not consulted and any non-empty applied result
    // counts as new. With it, the rule is the same as for self-calibration monitors.
    if (MmCtrlSupportedStandardModeSelfCorrectionGain(serial.c_str(), product.c_str()) == 0) {
        if (wanted.isObject() && !wanted.empty()) {
            r["status"]["standardModeCalibrationResult"] = "new";
            r["standardModeCalibrationResult"] = wanted;
        }
    } else {
        Value const& rc = std::as_const(r);
        if (rc["status"]["standardModeCalibrationResult"].toString("") == "new" &&
            rc["standardModeCalibrationResult"].isObject() && wanted.isObject() && !wanted.empty())
            r["standardModeCalibrationResult"] = wanted;
        else if (isEmptyValue(wanted) && rc.isObject())
            removeMember(r, "standardModeCalibrationResult");
    }
}

void finishModeResponse(Value& r, Value const& a, Value const& k) {
    Value const& at = a["target"];
    Value const& kt = k["target"];
    // A missing name reads as an empty string, so missing and empty names count as equal.
    bool const sameName = at["modeName"].toString("") == kt["modeName"].toString("");
    bool const sameProtection = isFlagSet(at["protection"]) == isFlagSet(kt["protection"]);
    bool const sameRule = isFlagSet(at["useTargetNameAsProfileName"]) == isFlagSet(kt["useTargetNameAsProfileName"]);
    bool const samePolicy = isSameProfilePolicy(at["profilePolicy"], kt["profilePolicy"]);
    // "new", "update" and "fixed" already carry the applied target. Only "continue" can still hold
    // an old name, protection or policy.
    if (std::as_const(r)["status"]["target"].toString("") != "continue") return;
    if (sameName && sameProtection && samePolicy && sameRule) return;
    r["status"]["target"] = "continueOnlyTargetSetting";
    // A missing name counts as a change against a stored one but does not overwrite it; the other
    // three members are written in every case.
    if (at.hasKey("modeName")) r["target"]["modeName"] = at["modeName"].toString("");
    r["target"]["protection"] = isFlagSet(at["protection"]);
    r["target"]["profilePolicy"] = at["profilePolicy"];
    r["target"]["useTargetNameAsProfileName"] = isFlagSet(at["useTargetNameAsProfileName"]);
}

bool hasNumericLutIndex(Value const& emulation) {
    return emulation.isObject() && emulation.hasKey("lutIndex") && emulation["lutIndex"].isNumber();
}

Value clampStandardBrightness(std::string const& serial, std::string const& product, Value const& applyingMode) {
    // Copies may share their containers, so a deep copy keeps the clamping out of the caller's
    // document.
    Value mode = json::deepCopy(applyingMode);
    Value const& setting = applyingMode["target"]["targetSetting"];
    Value const& brightness = setting["brightness"];
    if (setting["modeType"].toString("") != "Standard" || !brightness.isObject()) return mode;
    if (!monitor::supportsCandela(serial, product) && !monitor::supportsCandelaMap(product)) return mode;
    if (brightness["type"].toString("") != "Candela") return mode;
    double maximum = 0, minimum = 0;
    // If the range cannot be read, the mode is returned as requested and the apply goes on.
    if (monitor::getCandelaRange(serial, product, &maximum, &minimum) < 0) return mode;
    double const value = brightness["value"].toDouble(0);
    // For a range of 50 to 300, 350 becomes 300, 20 becomes 50 and 120 stays. A missing value
    // reads as 0 and is raised to a minimum above 0.
    if (value > maximum)
        mode["target"]["targetSetting"]["brightness"]["value"] = maximum;
    else if (value < minimum)
        mode["target"]["targetSetting"]["brightness"]["value"] = minimum;
    return mode;
}

void setModeSwitchWaitForTesting(std::function<void(std::chrono::milliseconds)> wait) {
    modeSwitchWait() = std::move(wait);
}

void checkModesBeforeApply(std::string const& serial, std::string const& product, Value const& applyingData) {
    bool const emulation3D = monitor::getProductCapability(product)["supports3DLUTEmulation"].toBool(false);
    bool const modeTypes = MmCtrlSupportedMode(serial.c_str(), product.c_str()) != 0;
    Value const availability = monitor::getModeAvailability(serial, product);
    int32_t const n = monitor::getModeCount(serial, product);
    for (int32_t w = 0; w < n; ++w) {
        Value const& a = applyingData["modes"][w];
        // Unavailable modes are passed over as in applyModes, so a bad entry for a mode that would
        // not be written does not stop the apply.
        if (!isFlagSet(availability[w])) continue;
        if (modeTypes) monitor::checkModeType(serial, product, a["target"]["targetSetting"]["modeType"].toString(""));
        // Uses the same conditions and conversion as the write, so the index checked is the index
        // selected later.
        if (emulation3D && a.hasKey("emulation") && hasNumericLutIndex(a["emulation"]))
            monitor::checkMediaEmulationIndex(serial, product, lutIndexOf(a["emulation"]));
    }
}

Value applyModes(std::string const& serial, std::string const& product, Value const& applyingData,
                 Value const& checkingData) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    Value const capability = monitor::getProductCapability(product);
    Value const availability = monitor::getModeAvailability(serial, product);
    // Read before the loop, which may switch modes, because the visiting order is counted from it.
    int32_t const current = monitor::getCurrentMode(serial, product);
    int32_t const n = monitor::getModeCount(serial, product);
    bool const targetSelection = MmCtrlSupportedTargetSelection(s, p) != 0;
    bool const emulation3D = capability["supports3DLUTEmulation"].toBool(false);

    std::optional<monitor::CurrentModeRestorer> restorer;
    if (!targetSelection) restorer.emplace(serial, product);
    Value result;
    if (n > 0) {
        // Modes are visited out of order, so every slot must exist before result["modes"][w] is
        // assigned.
        Value modes(pocketjson::Type::Array);
        for (int32_t i = 0; i < n; ++i) modes.push_back(Value());
        result["modes"] = modes;
    }
    std::optional<monitor::ShifterGuard<monitor::CriticalSectionShifter>> critical;
    if (targetSelection) critical.emplace(serial, product);

    for (int32_t k = 0; k < n; ++k) {
        int32_t const w = visitIndex(k, current, n);
        // The clamped copy is used for writing, comparing and answering alike: a request for 350
        // on a monitor that ends at 300 is compared with the stored target as 300.
        Value const a = clampStandardBrightness(serial, product, applyingData["modes"][w]);
        Value const& kd = checkingData["modes"][w];
        bool const available = isFlagSet(availability[w]);
        Value r;
        if (available) {
            std::optional<monitor::ShifterGuard<monitor::TargetSelectionModeShifter>> selection;
            if (targetSelection) {
                selection.emplace(serial, product, w);
            } else {
                monitor::setCurrentMode(serial, product, w);
                waitAfterModeSwitch();
            }
            // Written before the check, so that the checker judges the monitor in its new state
            // against the stored mode.
            writeMode(serial, product, w, targetSelection, a);
            if (emulation3D) writeEmulation(serial, product, a);

            MonitorTargetChecker checker;
            if (targetSelection) checker.modeIndex = w;  // the mode shown may be another one
            r = checker.check(s, p, kd);
            BridgeCheckError(r.isObject(), "Unexpected target check flow");

            if (emulation3D && a.hasKey("emulation") && hasNumericLutIndex(a["emulation"])) {
                Value const& e = a["emulation"];
                r["status"]["emulation"] = kd["emulation"].isObject() ? "update" : "new";
                r["emulation"]["type"] = e["type"].toString("");
                r["emulation"]["name"] = e["name"].toString("");
                r["emulation"]["lutIndex"] = e["lutIndex"].toString("");
                // Data the checker supplied takes precedence; otherwise the stored data is carried
                // over so that the answer does not lose it.
                if (!std::as_const(r)["emulation"].hasKey("lutData") && kd["emulation"].hasKey("lutData"))
                    r["emulation"]["lutData"] = kd["emulation"]["lutData"];
            }
            // Ends the selection of w before the next mode is selected, while the critical section
            // stays held.
            if (selection) selection->leave();
        }

        bool const same = isSameTargetSetting(serial, product, a["target"]["targetSetting"],
                                              kd["target"]["targetSetting"]);
        bool const isProtected = isFlagSet(kd["target"]["protection"]);
        // Availability is part of the choice because the self-calibration rules need the checker's
        // answer; a null one has to go to the plain rules.
        if (available && MmCtrlSupportedSelfCalibration(s, p) != 0)
            settleSelfCalibrationResponse(r, applyingData, kd, a, same, isProtected);
        else
            settlePlainResponse(serial, product, r, applyingData, kd, a, same, isProtected);
        finishModeResponse(r, a, kd);
        result["modes"][w] = r;
    }
    // Only one of the two exists, as they are created on opposite values of targetSelection.
    if (critical) critical->leave();
    if (restorer) restorer->restore();
    return result;
}

}  // namespace tw7
