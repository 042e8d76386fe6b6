/*
 * Reads, writes and resets the monitor's standard-mode calibration through the MmCtrl library. Get
 * and Put for the settings go through the same three parts in the same order, chromaticities,
 * maximum luminance and PQR, and skip the ones the monitor does not support; Put also skips those
 * the request leaves out. PQR and the reset work on whichever self index is selected, so the
 * standard index is selected before them. Bad input leaves as a thrown 400, and the library
 * results that are checked go through checkMmError.
 */
#include "resources/standard_mode_resources.h"

#include <cstring>

#include <libmmc_flows.h>
#include <libmmc_self_calibration.h>
#include <libmmc_selfcal_v5.h>
#include <libmmc_selfqc.h>

#include "capability.h"
#include "flows/self_calibration_cache.h"
#include "monitor/colour_json.h"
#include "monitor/measured_primaries.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_results.h"
#include "monitor/self_calibration_schedules.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

constexpr int32_t kGeneralFailure = static_cast<int32_t>(0x80000000u);
constexpr uint32_t kStandardSelfIndex = 0xFFFFFFFFu;

void badRequest(char const* message) { throw BridgeResultError(400, "BadRequestError", message); }

bool positive(double value) { return value > 0; }  // false for NaN

pocketjson::Value colourJson(colour const& c) {
    pocketjson::Value entry(pocketjson::Type::Object);
    entry["XYZ"] = monitor::colorToJson(c, "xyXYZ");
    return entry;
}

// The get call takes no index, so the standard one has to be selected first. It stays selected
// afterwards, and Put relies on that when it writes the target back.
MmCtrlSelfCorrectionTarget readSelfCorrectionTarget(char const* s, char const* p) {
    MmCtrlSetSelfTargetIndex(s, p, kStandardSelfIndex);
    MmCtrlSelfCorrectionTarget target;
    std::memset(&target, 0, sizeof target);
    checkMmError(MmCtrlGetSelfCorrectionTarget(s, p, &target), "Get PQR");
    return target;
}

// Expects that at least one of the two keys was sent. A secondary alone is refused, because the
// absent primary fails its check.
void putChromaticities(char const* s, char const* p, pocketjson::Value const& data) {
    pocketjson::Value const& first = data["systemChromaticity"];
    pocketjson::Value const& second = data["systemChromaticitySecondary"];
    if (data.hasKey("systemChromaticitySecondary") && !second.isNull()) {
        // Both sets are checked before the write, so a bad secondary also keeps a good primary
        // from being written.
        validateChromaticities(first);
        validateChromaticities(second);
        // Primary first, secondary second: Get reads entry 0 and entry 1 back in that order.
        MmCtrlPrimaryColours const records[2] = {monitor::systemChromaticityFromJson(first),
                                                  monitor::systemChromaticityFromJson(second)};
        checkMmError(MmCtrlSetSystemChromaticityAll(s, p, records, 2), "Set system chromaticities.");
        return;
    }
    validateChromaticities(first);
    checkMmError(MmCtrlSetSystemChromaticity(s, p, monitor::systemChromaticityFromJson(first)),
                 "Set system chromaticity.");
}

}  // namespace

pocketjson::Value chromaticitiesToJson(monitor::PrimaryColours const& record) {
    pocketjson::Value json(pocketjson::Type::Object);
    json["red"] = colourJson(record.red);
    json["green"] = colourJson(record.green);
    json["blue"] = colourJson(record.blue);
    json["white"] = colourJson(record.white);
    return json;
}

void validateChromaticity(pocketjson::Value const& colour) {
    // An absent or null member falls back to 0.0 and is refused just as a sent zero is.
    if (!positive(colour["XYZ"]["x"].toDouble(0.0))) badRequest("Chromaticity is invalid.");
    if (!positive(colour["XYZ"]["y"].toDouble(0.0))) badRequest("Chromaticity is invalid.");
}

void validateChromaticities(pocketjson::Value const& chromaticities) {
    for (char const* name : {"red", "green", "blue", "white"}) validateChromaticity(chromaticities[name]);
}

}  // namespace tw7

namespace tw7::bridge {

BridgeResult Monitor_StandardModeCalibration_Setting::Get(char const* serial, char const* product,
                                                          BridgeData const&) {
    uri += "/StandardModeCalibration/Setting";
    pocketjson::Value answer;
    if (MmCtrlSupportedSystemChromaticity(serial, product)) {
        if (monitor::hasChromaUpLuminance(capability::monitorCapabilityEntry(product))) {
            std::vector<monitor::PrimaryColours> const all = monitor::getSystemChromaticities(serial, product);
            // Entries 0 and 1 are read next, so a shorter list is turned into a library error by
            // passing a fixed failure code to the usual check.
            if (all.size() < 2) checkMmError(kGeneralFailure, "Get all system chromas.");
            answer["systemChromaticity"] = chromaticitiesToJson(monitor::fillSystemChromaticityXyz(all[0]));
            answer["systemChromaticitySecondary"] = chromaticitiesToJson(monitor::fillSystemChromaticityXyz(all[1]));
        } else {
            answer["systemChromaticity"] =
                chromaticitiesToJson(monitor::fillSystemChromaticityXyz(monitor::getSystemChromaticity(serial, product)));
        }
    }
    if (MmCtrlSupportedMaxCandela(serial, product)) {
        double candela = 0;
        checkMmError(MmCtrlGetMaxCandela(serial, product, &candela), "Get max candela.");
        answer["maxCandela"] = candela;
    }
    if (MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(serial, product)) {
        MmCtrlSelfCorrectionTarget const target = readSelfCorrectionTarget(serial, product);
        pocketjson::Value pqr(pocketjson::Type::Object);
        // The RGB side is fixed at 1, 1, 1; the monitor supplies the PQR side alone.
        pqr["RGB"]["R"] = 1;
        pqr["RGB"]["G"] = 1;
        pqr["RGB"]["B"] = 1;
        pqr["PQR"]["P"] = target.P;
        pqr["PQR"]["Q"] = target.Q;
        pqr["PQR"]["R"] = target.R;
        answer["pqr"] = pqr;
    }
    return BridgeResultOK(answer);
}

BridgeResult Monitor_StandardModeCalibration_Setting::Put(char const* serial, char const* product,
                                                          BridgeData const& request) {
    uri += "/StandardModeCalibration/Setting";
    pocketjson::Value const& data = request.data;
    // Chromaticities are checked and written only when the page sends them,
    // so the maximum luminance or the PQR can be set alone.
    bool const hasChromaticities = data.hasKey("systemChromaticity") || data.hasKey("systemChromaticitySecondary");
    if (MmCtrlSupportedSystemChromaticity(serial, product) && hasChromaticities) putChromaticities(serial, product, data);
    if (MmCtrlSupportedMaxCandela(serial, product) && data.hasKey("maxCandela")) {
        // Numbers sent as text are taken too: "120" is written as 120, while "abc" falls back to 0
        // and is refused.
        double const candela = data["maxCandela"].toDouble(0.0);
        if (!positive(candela)) badRequest("maxCandela is invalid.");
        checkMmError(MmCtrlSetMaxCandela(serial, product, candela), "Set max candela.");
    }
    if (MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(serial, product) && data.hasKey("pqr")) {
        pocketjson::Value const& pqr = data["pqr"]["PQR"];
        // A component left out reads as 0 and is refused, so P, Q and R have to be sent together.
        double const values[3] = {pqr["P"].toDouble(0.0), pqr["Q"].toDouble(0.0), pqr["R"].toDouble(0.0)};
        for (double v : values)
            if (v == 0) badRequest("Invalid PQR");
        // Starts from the stored target and replaces three fields, so whatever else the record
        // holds goes back as it was read.
        MmCtrlSelfCorrectionTarget target = readSelfCorrectionTarget(serial, product);
        target.P = values[0];
        target.Q = values[1];
        target.R = values[2];
        checkMmError(MmCtrlSetSelfCorrectionTarget(serial, product, &target), "Set PQR");
    }
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_StandardModeCalibrationResult_Setting::Delete(char const* serial, char const* product,
                                                                   BridgeData const&) {
    uri += "/StandardModeCalibrationResult/Setting";
    bool const calibration = MmCtrlSupportedSelfCalibration(serial, product) != 0;
    // With neither feature the request succeeds without writing anything.
    if (!calibration && !MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(serial, product))
        return BridgeResultOK(pocketjson::Value());
    // Comes before the writes because the result time and the clearing below are given no index of
    // their own.
    monitor::setSelfIndex(serial, product, kStandardSelfIndex);
    if (calibration) {
        MmSelfCalibrationResultTime none;
        // Filling with 0xFF gives year 65535 and minute 255, values no real time has, in place of
        // the last calibration's time.
        std::memset(&none, 0xFF, sizeof none);
        MmCtrlSetSelfCalibrationResultTime(serial, product, &none);
    }
    pocketjson::Value const usage = monitor::getUsageTime(serial, product);
    // The execution time becomes the present usage hour: at 4321 hours of use, 4321 is stored. A
    // missing hour is stored as 0.
    monitor::setCalibrationExecutionTime(serial, product, static_cast<uint32_t>(usage["hour"].toInt(0)), -1);
    monitor::clearSelfCalibrationResult(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_StandardModeCalibration_ExecutionTime::Get(char const* serial, char const* product,
                                                                BridgeData const&) {
    uri += "/StandardModeCalibration/ExecutionTime";
    return BridgeResultOK(getStandardModeResult(serial, product));
}

}  // namespace tw7::bridge
