/*
 * Carries the calibration outcome of an apply over into the monitor's own self-calibration or
 * self-correction memory. `applySelfCalibrationSettings` first builds a plan with one entry per
 * mode, writes each mode's target and result from it, disables the slots no mode uses, stores the
 * standard mode's result, and last sets the enable flags and the slot pairing from the same plan.
 * Many of the monitor calls name no slot and act on the one last chosen with `setSelfIndex`, so
 * choosing the slot must come first. Monitors with a mode interface number their slots by mode;
 * the others go through Claritone values, of which only 28 to 30 have slots.
 */
#include "flows/self_calibration_settings.h"

#include <chrono>

#include "bridge/sleep.h"
#include "flows/monitor_calls.h"
#include "flows/self_calibration_target.h"
#include "flows/self_calibration_values.h"
#include "libmmc_calibration.h"
#include "libmmc_colour_mode.h"
#include "libmmc_flows.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_standard_mode.h"
#include "monitor/colour_modes.h"
#include "monitor/front_lut.h"
#include "monitor/mode_availability.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_result_settings.h"
#include "monitor/self_calibration_results.h"
#include "monitor/self_calibration_schedules.h"
#include "monitor/self_calibration_targets.h"
#include "monitor/shifter.h"
#include "monitor/tone_curves.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

// Chosen as the slot when a mode has none of its own, and for the standard mode's result.
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
constexpr int64_t kTargetId = 60000;

bool selfCalibration(std::string const& serial, std::string const& product) {
    return isSupported(MmCtrlSupportedSelfCalibration, serial, product);
}
bool selfCorrection(std::string const& serial, std::string const& product) {
    return isSupported(MmCtrlSupportedSelfCorrection, serial, product);
}

// Both the plan and the slot check use this count, so a mode index has the same range in each of
// them.
uint32_t modeCount(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (monitor::hasModeInterface(serial, product))
        return checkedCount(int32_t(MmCtrlGetModeCount(s, p)), "Get mode count.");
    return checkedCount(int32_t(MmCtrlGetClaritoneCount(s, p)), "Get claritone count.");
}

uint32_t selfTargetCount(std::string const& serial, std::string const& product) {
    return checkedCount(int32_t(MmCtrlGetSelfTargetCount(serial.c_str(), product.c_str())), "Get self target count.");
}

// These three values own five slots each in the flat numbering, which is why the first slot of a
// value is (value - 28) * 5.
bool isCalibrationClaritone(int32_t value) { return value >= 28 && value <= 30; }

}  // namespace

// Returns an array whose position is the mode index. An entry is null for a mode that takes no
// part, otherwise an object with the flags "target", "result" and "enable". Nothing is written to
// the monitor here.
pocketjson::Value buildSelfCalibrationPlan(std::string const& serial, std::string const& product,
                                           pocketjson::Value const& settings) {
    pocketjson::Value plan(pocketjson::Type::Array);
    pocketjson::Value const& modes = settings["settings"];
    pocketjson::Value const availability = monitor::getModeAvailability(serial, product);
    uint32_t const count = modeCount(serial, product);
    pocketjson::Value const used = monitor::getModeEnables(serial, product);
    bool const calibration = selfCalibration(serial, product);
    bool const correction = selfCorrection(serial, product);
    for (uint32_t i = 0; i < count; ++i) {
        unsigned long const at = i;
        pocketjson::Value const& mode = modes[at];
        if (!availability[at].toBool(false) ||
            mode["target"]["targetSetting"]["modeType"].toString("") != "Calibration") {
            // The null keeps the later entries at their own mode index; leaving it out would shift
            // every following mode.
            plan.push_back(pocketjson::Value());
            continue;
        }
        bool const hasTarget = mode["target"].isObject();
        bool const hasResult = mode["calibrationResult"].isObject();
        bool const isUsed = used[at].toBool(false);
        pocketjson::Value entry(pocketjson::Type::Object);
        // Self-calibration wins when a monitor supports both. A target may then be stored without
        // a result, and a missing calibration result does not prevent enabling, because
        // `isStandardObserverResult` accepts it.
        if (calibration) {
            entry["target"] = hasTarget;
            entry["result"] = hasTarget && hasResult;
            entry["enable"] = isUsed && hasTarget && json::isStandardObserverResult(mode["calibrationResult"]);
        } else if (correction) {
            // Self-correction is all or nothing: without a target, a result and a white
            // measurement with PQR values, neither target nor result is written.
            bool const f = hasTarget && hasResult && json::hasWhiteMeasurementPQR(mode["latestTWCalibrationResult"]);
            entry["target"] = f;
            entry["result"] = f;
            entry["enable"] = f && isUsed;
        }
        plan.push_back(entry);
    }
    return plan;
}

// Brings one mode's slot in line with its plan entry: choose the slot, clear or disable what the
// plan does not want, write the target, then the result, then the execution time.
void applySelfCalibrationModeEntry(std::string const& serial, std::string const& product,
                                   pocketjson::Value const& settings, uint32_t modeIndex,
                                   pocketjson::Value const& entry) {
    bool const modes = monitor::hasModeInterface(serial, product);
    // Without a mode interface a mode that takes no part is left alone here;
    // `disableUnusedSelfTargets` deals with the calibration Claritones whose mode is unavailable.
    if (entry.isNull() && !modes) return;
    pocketjson::Value const mode = settings["settings"][static_cast<unsigned long>(modeIndex)];
    pocketjson::Value const target = mode["target"];
    pocketjson::Value const targetPQR = mode["targetPQR"];
    pocketjson::Value const calibrationResult = mode["calibrationResult"];
    pocketjson::Value const latest = mode["latestTWCalibrationResult"];
    bool const calibration = selfCalibration(serial, product);
    int32_t const index = static_cast<int32_t>(modeIndex);

    uint32_t slot = kNoIndex;
    if (modes) {
        if (modeIndex < modeCount(serial, product)) slot = modeIndex;
    } else {
        int32_t const value = monitor::modeIndexToClaritone(serial, product, index);
        // Claritone 29 gives (29 - 28) * 5 = 5 and 30 gives 10, the first sub-slot of each. Any
        // other value keeps `kNoIndex`.
        if (isCalibrationClaritone(value)) slot = static_cast<uint32_t>((value - 28) * 5);
    }
    // The clear, disable and set calls below carry no slot number, so they would hit whichever
    // slot was chosen before if this came later.
    monitor::setSelfIndex(serial, product, slot);

    if (entry.isNull()) {
        monitor::disableSelfCalibrationTarget(serial, product);
        return;
    }
    bool const writeResult = entry["result"].toBool(false);
    // An old result is removed before the new target goes in, so that it cannot be taken for a
    // result of that target.
    if (!writeResult) {
        monitor::clearSelfCalibrationResult(serial, product);
        if (calibration) monitor::clearSelfCalibrationResultTime(serial, product);
    }
    if (!entry["target"].toBool(false)) {
        monitor::disableSelfCalibrationTarget(serial, product);
    } else {
        pocketjson::Value t = toMonitorSelfCalibrationTarget(serial, product, target["targetSetting"],
                                                             calibrationResult, targetPQR, latest);
        t["id"] = kTargetId;
        // Needs the converted target, since the target's gamma index decides whether a LUT is
        // written at all.
        writeSelfTargetGammaLut(serial, product, settings, modeIndex, t, calibrationResult);
        bool const used = monitor::isModeEnabled(serial, product, index);
        // Self-correction follows the mode's use alone; self-calibration also requires that the
        // result was not measured with another observer than the standard one. Use is asked from
        // the monitor again rather than taken from the plan.
        bool const enable =
            selfCorrection(serial, product) ? used : used && json::isStandardObserverResult(calibrationResult);
        // Older interfaces take a disabled target only after an enabled one.
        if (!enable && used && !isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product)) {
            t["enable"] = true;
            monitor::setSelfCalibrationTarget(serial, product, t);
        }
        t["enable"] = enable;
        monitor::setSelfCalibrationTarget(serial, product, t);
        // Nested under the target without loss: the plan sets "result" only together with
        // "target".
        if (writeResult) {
            monitor::setSelfCalibrationResult(serial, product,
                                              monitor::selfCalibrationValuesToJson(serial, product,
                                                                                   target["targetSetting"],
                                                                                   calibrationResult, latest));
            if (calibration)
                monitor::setSelfCalibrationResultTime(serial, product,
                                                      calibrationResult["basicData"]["executedDate"].toString(""));
        }
    }

    // Self-correction monitors keep a result setting as well.
    bool const resultSetting = !monitor::isG5Model(product);
    // Without a result the execution time becomes the monitor's present usage hours; with one it
    // is the usage hours recorded in that calibration, or 0 if none were recorded.
    if (!writeResult) {
        uint32_t const hours = monitor::getUsageTime(serial, product)["hour"].toUInt(0);
        monitor::setCalibrationExecutionTime(serial, product, hours, index);
        if (resultSetting) monitor::resetSelfCalibrationResultSetting(serial, product);
    } else {
        uint32_t const hours = calibrationResult["basicData"]["monitorInformation"]["usageHours"].toUInt(0);
        monitor::setCalibrationExecutionTime(serial, product, hours, index);
        if (resultSetting)
            monitor::setSelfCalibrationResultSetting(
                serial, product,
                monitor::selfCalibrationParameterToJson(serial, product, modeIndex, target["targetSetting"],
                                                        calibrationResult));
    }
}

// Loads the tone curve of a mode's target into the front LUT when no calibration has done so. It
// applies only to self-calibration monitors, to modes without a calibration result, and to targets
// whose gamma index is 255; an "LStar" gamma is left out as well.
void writeSelfTargetGammaLut(std::string const& serial, std::string const& product,
                             pocketjson::Value const& settings, uint32_t modeIndex,
                             pocketjson::Value const& monitorTarget, pocketjson::Value const& calibrationResult) {
    if (!selfCalibration(serial, product) || calibrationResult.isObject() ||
        monitorTarget["gammaIndex"].toInt64(0) != 255)
        return;
    pocketjson::Value const gamma =
        settings["settings"][static_cast<unsigned long>(modeIndex)]["target"]["targetSetting"]["gamma"];
    if (gamma["type"].toString("") == "LStar") return;

    char const* s = serial.c_str();
    char const* p = product.c_str();
    // If the bit depth cannot be read, this value stays and is passed on to the LUT calls together
    // with the default size of 256 entries.
    MmCtrlBitDepth depth = 0xFFFFFFFFu;
    uint32_t size = 256;
    if (MmCtrlGetNativeLUTBitDepth(s, p, &depth) >= 0)
        size = checkedCount(int32_t(MmCtrlGetFrontLUTSize(s, p, depth)), "Get front LUT size.",
                            monitor::kMaxLutEntries);

    pocketjson::Value const lut = monitor::createToneCurveFromJson(gamma, 0, 0, size);
    std::vector<double> wanted[3] = {std::vector<double>(size), std::vector<double>(size),
                                     std::vector<double>(size)};
    std::vector<double> current[3] = {std::vector<double>(size), std::vector<double>(size),
                                      std::vector<double>(size)};
    char const* const channels[3] = {"red", "green", "blue"};
    for (int c = 0; c < 3; ++c) json::toDoubleArray(lut[channels[c]], wanted[c].data(), size);
    monitor::readFrontLut(serial, product, static_cast<int32_t>(modeIndex), depth, current[0].data(),
                          current[1].data(), current[2].data(), size);
    for (int c = 0; c < 3; ++c) {
        // A non-zero answer means the channel already matches. The first channel that differs
        // causes all three to be written and ends the function; if none differs, the mode switch,
        // the wait and the save are all spared.
        if (MmCtrlIsEqualLUT(s, p, 0, wanted[c].data(), current[c].data(), size, 0) != 0) continue;
        // `MmCtrlSetFrontLUT` takes no mode, so the mode must be current before the write. The
        // half-second pause belongs between the switch and the write.
        // `applySelfCalibrationSettings` holds a restorer for the mode that was current before.
        monitor::setCurrentMode(serial, product, static_cast<int32_t>(modeIndex));
        brioche::scaledSleep(std::chrono::milliseconds(500));
        checkMmErrorAs(MmCtrlSetFrontLUT(s, p, depth, wanted[0].data(), wanted[1].data(), wanted[2].data(), size),
                       "MonitorMmError", "Set lut.");
        checkMmErrorAs(MmCtrlSave(s, p, 0), "MonitorMmError", "Save calibration result.");
        return;
    }
}

// Disables targets in slots that the per-mode pass does not reach, so that none left from earlier
// settings stays active.
void disableUnusedSelfTargets(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (monitor::hasModeInterface(serial, product)) {
        uint32_t const slots = selfTargetCount(serial, product);
        // With 10 modes and 16 slots this disables slots 10 to 15; with as many modes as slots or
        // more it does nothing.
        for (uint32_t k = modeCount(serial, product); k < slots; ++k) {
            monitor::setSelfIndex(serial, product, k);
            monitor::disableSelfCalibrationTarget(serial, product);
        }
        return;
    }
    std::vector<int32_t> const values = monitor::enumClaritones(serial, product);
    uint32_t const subSlots = checkedCount(MmCtrlGetSelfIndexCount(s, p), "Get self index count.");
    pocketjson::Value const availability = monitor::getModeAvailability(serial, product);
    for (int32_t value : values) {
        if (!isCalibrationClaritone(value)) continue;
        int32_t const mode = monitor::claritoneToModeIndex(serial, product, value);
        // The test for a negative index must come first, as the cast would turn -1 into a huge
        // array index.
        bool const available = mode >= 0 && availability[static_cast<unsigned long>(mode)].toBool(false);
        for (uint32_t j = 0; j < subSlots; ++j) {
            // Sub-slot 0 is the one `applySelfCalibrationModeEntry` uses for an available mode, so
            // it is spared. The remaining sub-slots are disabled in either case.
            if (j == 0 && available) continue;
            checkMmError(MmCtrlSetSelfIndex(s, p, static_cast<uint32_t>(value), static_cast<int32_t>(j)),
                         "Set self index.");
            monitor::disableSelfCalibrationTarget(serial, product);
        }
    }
}

// Only an error code from a run the monitor made itself is carried over: executor type "Self" with
// code 12 gives {"error": 12}. For any other executor, or a missing code, the error is 0.
pocketjson::Value standardModeResultToSelfResult(pocketjson::Value const& result) {
    pocketjson::Value const& executor = result["basicData"]["executor"];
    pocketjson::Value out(pocketjson::Type::Object);
    out["error"] = executor["type"].toString("") == "Self" ? executor["errorCode"].toUInt(0) : 0u;
    return out;
}

// Does nothing when the monitor supports neither self-calibration nor a factory target for
// standard mode correction, or when the settings hold no standard mode result; what the monitor
// has then stays.
void writeStandardModeSelfResult(std::string const& serial, std::string const& product,
                                 pocketjson::Value const& settings) {
    bool const calibration = selfCalibration(serial, product);
    if (!calibration && !isSupported(MmCtrlSupportedStandardModeSelfCorrectionTargetFactory, serial, product)) return;
    pocketjson::Value const& result = settings["standardModeCalibrationresult"];
    if (!result.isObject()) return;
    // The result calls below go to the chosen slot, and after the mode passes that is still some
    // mode's slot. Without this line the standard mode's result would overwrite that mode's.
    monitor::setSelfIndex(serial, product, kNoIndex);
    uint32_t const hours = result["basicData"]["monitorInformation"]["usageHours"].toUInt(0);
    if (!monitor::isG5Model(product))
        monitor::setCalibrationExecutionTime(serial, product, hours, -1);
    else
        checkMmError(MmCtrlSetCalibrationExecutionTimeForG5(serial.c_str(), product.c_str(), -1, hours),
                     "Set calibration execution time.");
    if (calibration)
        monitor::setSelfCalibrationResultTime(serial, product, result["basicData"]["executedDate"].toString(""));
    monitor::setSelfCalibrationResult(serial, product, standardModeResultToSelfResult(result));
}

// Starts from the monitor's own flags, so that positions beyond the plan keep their value. Within
// the plan a mode is enabled only if its entry says so and the monitor reports it as a
// "Calibration" mode; a null entry turns it off.
std::vector<bool> buildSelfCalibrationEnables(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& plan, pocketjson::Value const& settings) {
    std::vector<bool> flags = monitor::getSelfCalibrationEnableFlags(serial, product);
    // Position 15 is written below, so there must be at least 16 flags even when the monitor
    // returns fewer.
    if (flags.size() < 16) flags.resize(16, false);
    for (size_t i = 0; i < plan.size() && i < flags.size(); ++i) {
        pocketjson::Value const& entry = plan[static_cast<unsigned long>(i)];
        flags[i] = entry.isObject() && entry["enable"].toBool(false) &&
                   monitor::getModeType(serial, product, static_cast<int32_t>(i)) == "Calibration";
    }
    // Callers that do not send the flag keep the monitor's.
    if (settings.hasKey("isStdModeCalEnabled")) flags[15] = settings["isStdModeCalEnabled"].toBool(false);
    return flags;
}

// Decides per mode whether it should have a slot in the pairing: yes if the plan writes a target
// for it, or if it is paired already. A mode with a null entry gets none even if it is paired now.
// Without a mode interface all flags stay false.
std::vector<bool> buildSelfTargetPairingFlags(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& plan) {
    std::vector<bool> flags(plan.size(), false);
    if (!monitor::hasModeInterface(serial, product)) return flags;
    uint32_t const count = selfTargetCount(serial, product);
    std::vector<uint32_t> pairing(count, 0);
    // The list was filled with zeros, so after a failed read it must be emptied; otherwise the
    // zeros would look like pairings of mode 0.
    if (MmCtrlGetSelfTargetPairing(serial.c_str(), product.c_str(), pairing.data(), count) < 0) pairing.clear();
    for (size_t i = 0; i < flags.size(); ++i) {
        pocketjson::Value const& entry = plan[static_cast<unsigned long>(i)];
        if (!entry.isObject()) continue;
        if (entry["target"].toBool(false)) {
            flags[i] = true;
            continue;
        }
        for (uint32_t v : pairing)
            if (v == i) flags[i] = true;
    }
    return flags;
}

// Does nothing on monitors without self-calibration and self-correction. The return value is null
// in either case, so it tells the caller nothing about what was written.
pocketjson::Value applySelfCalibrationSettings(std::string const& serial, std::string const& product,
                                               pocketjson::Value settings) {
    if (!selfCalibration(serial, product) && !selfCorrection(serial, product)) return pocketjson::Value();
    // Created before the first write, because writing a gamma LUT can switch the current mode.
    monitor::CurrentModeRestorer restorer(serial, product);
    // Built once and used for the targets, the enable flags and the pairing, so that the three
    // agree on which modes take part.
    pocketjson::Value const plan = buildSelfCalibrationPlan(serial, product, settings);
    for (size_t i = 0; i < plan.size(); ++i)
        applySelfCalibrationModeEntry(serial, product, settings, static_cast<uint32_t>(i),
                                      plan[static_cast<unsigned long>(i)]);
    disableUnusedSelfTargets(serial, product);
    writeStandardModeSelfResult(serial, product, settings);
    monitor::setSelfCalibrationEnableFlags(serial, product, buildSelfCalibrationEnables(serial, product, plan, settings));
    monitor::setSelfTargetPairingFromEnableFlags(serial, product, buildSelfTargetPairingFlags(serial, product, plan));
    return pocketjson::Value();
}

}  // namespace tw7

namespace tw7::json {

// False only when the result names a colour matching function other than "CIE1931_2Deg". A missing
// result or one that does not name the function counts as standard, so such modes can still be
// enabled.
bool isStandardObserverResult(pocketjson::Value const& calibrationResult) {
    if (!calibrationResult.isObject()) return true;
    pocketjson::Value const& info = calibrationResult["basicData"]["sensorInformation"];
    if (!info.hasKey("colorMatchingFunction")) return true;
    return info["colorMatchingFunction"].toString("") == "CIE1931_2Deg";
}

}  // namespace tw7::json
