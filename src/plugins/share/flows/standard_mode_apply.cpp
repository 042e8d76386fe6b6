/*
 * Writes a standard-mode result into the monitor in a fixed order: system chromaticity,
 * self-correction target, maximum candela. applyStandardModeResult picks the steps by the members
 * present, and each step then asks whether the monitor supports it. checkStandardModeResult
 * repeats the validity tests in the same order without writing, so a caller can learn of a refusal
 * before anything has changed. A test altered in one path has to be altered in the other. Failures
 * of the monitor calls that write show up only while applying.
 */
#include "flows/standard_mode_apply.h"

#include <vector>

#include "bridge/bridge_result.h"
#include "flows/monitor_calls.h"
#include "libmmc_flows.h"
#include "libmmc_queries.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfqc.h"
#include "libmmc_standard_mode.h"
#include "monitor/measured_primaries.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

// The measured XYZ values become x and y: X 6, Y 3, Z 1 gives x = 6/10 = 0.6 and y = 3/10 = 0.3.
MmCtrlPrimaryColours chromaticityOf(pocketjson::Value const& measurements) {
    return monitor::systemChromaticityFromJson(monitor::primariesFromMeasurements(measurements));
}

// x and y of all five records 0 or more.
void requireValid(MmCtrlPrimaryColours const& p) {
    // The comparison is negated so that NaN is refused as well: NaN >= 0 is false.
    for (colour const* c : {&p.red, &p.green, &p.blue, &p.white, &p.black})
        if (!(c->x >= 0 && c->y >= 0)) throw BridgeResultError(400, "BadRequestError", "Chromaticity is invalid.");
}

void writeSystemChromaticity(std::string const& serial, std::string const& product,
                             pocketjson::Value const& measurements, pocketjson::Value const& secondary) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    MmCtrlPrimaryColours const first = chromaticityOf(measurements);
    // A monitor without a chromaticity per luminance range takes a single record, and a secondary
    // measurement is ignored for it.
    if (!monitor::hasChromaUpLuminance(monitor::getProductCapability(product))) {
        requireValid(first);
        checkMmError(MmCtrlSetSystemChromaticity(s, p, first), "Set system chromaticity.");
        return;
    }
    std::vector<MmCtrlPrimaryColours> sets;
    if (secondary.isNull()) {
        // Only the first set is replaced; a monitor with none has nothing to replace.
        uint32_t const count =
            checkedCount(int64_t(int32_t(MmCtrlGetSystemChromaticityAllCount(s, p))), "Get system chromaticities.",
                         MMC_MAX_SYSTEM_CHROMATICITY_SETS);
        // An empty list has to be refused before sets[0] is assigned.
        if (count == 0) throw BridgeResultError(500, "InternalError", "System chromaticity count is invalid.");
        // The whole list is read and written back, so with three stored sets the second and third
        // keep their values.
        sets = monitor::getSystemChromaticities(serial, product);
        sets[0] = first;
        requireValid(first);
    } else {
        MmCtrlPrimaryColours const second = chromaticityOf(secondary);
        // Both sets are tested before the single write below, so an invalid second set also keeps
        // the first from being written.
        requireValid(first);
        requireValid(second);
        sets = {first, second};
    }
    checkMmError(MmCtrlSetSystemChromaticityAll(s, p, sets.data(), uint32_t(sets.size())),
                 "Set system chromaticities.");
}

void writeSelfCorrectionTarget(std::string const& serial, std::string const& product,
                               pocketjson::Value const& measurements) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // White is the entry measured at RGB 1, 1, 1. If it or its PQR is missing, the values read as
    // 0.
    pocketjson::Value const pqr = json::findMeasurementByRGB(measurements, 1, 1, 1)["PQR"];
    double const P = pqr["P"].toDouble(0.0), Q = pqr["Q"].toDouble(0.0), R = pqr["R"].toDouble(0.0);
    // Returning here, before the first monitor call, leaves the selected target index untouched
    // too.
    if (P == 0 || Q == 0 || R == 0) return;
    MmCtrlSetSelfTargetIndex(s, p, 0xFFFFFFFFu);  // the standard mode's slot; its answer does not matter
    MmCtrlSelfCorrectionTarget target{};
    // The target is read first so that the fields not set here, such as enable and id, go back
    // unchanged.
    checkMmError(MmCtrlGetSelfCorrectionTarget(s, p, &target), "Get PQR");
    target.P = P;
    target.Q = Q;
    target.R = R;
    checkMmError(MmCtrlSetSelfCorrectionTarget(s, p, &target), "Set PQR");
}

}  // namespace

void checkStandardModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& result) {
    if (!result.isObject()) return;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (result.hasKey("measurementData") && isSupported(MmCtrlSupportedSystemChromaticity, serial, product)) {
        // In the order of the write's own tests.
        bool const chromaUp = monitor::hasChromaUpLuminance(monitor::getProductCapability(product));
        // A missing secondary member and an explicit null are treated alike: only the first set
        // would be replaced.
        pocketjson::Value const& secondary =
            result.hasKey("measurementDataSecondary") ? result["measurementDataSecondary"] : pocketjson::Value::s_null();
        // The set count matters only when the list would be read back; with a secondary
        // measurement the list is replaced whole.
        if (chromaUp && secondary.isNull() &&
            checkedCount(int64_t(int32_t(MmCtrlGetSystemChromaticityAllCount(s, p))), "Get system chromaticities.",
                         MMC_MAX_SYSTEM_CHROMATICITY_SETS) == 0)
            throw BridgeResultError(500, "InternalError", "System chromaticity count is invalid.");
        requireValid(chromaticityOf(result["measurementData"]));
        if (chromaUp && !secondary.isNull()) requireValid(chromaticityOf(secondary));
    }
    // A missing feature hides a bad value, just as in applyMaxCandela. The negated comparison
    // refuses 0, negative numbers and NaN.
    if (result.hasKey("maxWhite") && isSupported(MmCtrlSupportedMaxCandela, serial, product) &&
        !(result["maxWhite"].toDouble(0.0) > 0))
        throw BridgeResultError(400, "BadRequestError", "maxCandela is invalid.");
}

void applySystemChromaticity(std::string const& serial, std::string const& product,
                             pocketjson::Value const& measurements, pocketjson::Value const& secondary) {
    // The two features are independent: a monitor may get both writes, one or none. Chromaticity
    // goes first, so an invalid one stops the call before the self-correction target is touched.
    if (isSupported(MmCtrlSupportedSystemChromaticity, serial, product))
        writeSystemChromaticity(serial, product, measurements, secondary);
    if (isSupported(MmCtrlSupportedStandardModeSelfCorrectionTargetFactory, serial, product))
        writeSelfCorrectionTarget(serial, product, measurements);
}

void applyMaxCandela(std::string const& serial, std::string const& product, pocketjson::Value const& value) {
    // Support is tested before the value, so an unusable value is no error on a monitor without
    // the feature.
    if (!isSupported(MmCtrlSupportedMaxCandela, serial, product)) return;
    double const candela = value.toDouble(0.0);
    if (!(candela > 0)) throw BridgeResultError(400, "BadRequestError", "maxCandela is invalid.");
    checkMmError(MmCtrlSetMaxCandela(serial.c_str(), product.c_str(), candela), "Set max candela.");
}

void applyStandardModeResult(std::string const& serial, std::string const& product, pocketjson::Value const& result) {
    if (!result.isObject()) return;
    // An invalid maxWhite is met only after the chromaticity has been written; running
    // checkStandardModeResult beforehand finds it earlier.
    if (result.hasKey("measurementData"))
        applySystemChromaticity(serial, product, result["measurementData"],
                                result.hasKey("measurementDataSecondary") ? result["measurementDataSecondary"]
                                                                          : pocketjson::Value());
    if (result.hasKey("maxWhite")) applyMaxCandela(serial, product, result["maxWhite"]);
}

}  // namespace tw7
