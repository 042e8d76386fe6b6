/*
 * Moves the self-calibration target between JSON and the monitor. Reading and writing ask the same
 * support questions in the same order: a monitor with self calibration goes through a libmmc
 * object handled field by field, one with only self correction through a plain record, and for any
 * other the read returns a default value and the write does nothing. V5 monitors have more fields,
 * and their gamma can be a value, an index or a table. Switching the target off is a read, a
 * change and a write through the two main functions.
 */
#include "monitor/self_calibration_targets.h"

#include <cstring>
#include <vector>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "monitor/colour_json.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/self_calibration_handles.h"
#include "monitor/standard_codes.h"
#include "monitor/value_readers.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

namespace {

// The gamma index that stands for a tone curve given as a table; on V5 monitors targetLUT is read
// and written only with this index.
constexpr uint32_t kUserToneCurve = 254;

pocketjson::Value colourField(MmCtrlSelfCalHandle h, MmError (*getter)(MmCtrlSelfCalHandle, colour*)) {
    colour c{};
    getter(h, &c);
    return colorToJson(c, "xy");
}

void setColour(MmCtrlSelfCalHandle h, MmError (*setter)(MmCtrlSelfCalHandle, colour const*),
               pocketjson::Value const& value) {
    colour const c = colorFromJson(value);
    setter(h, &c);
}

// Keeps the lowest 32 bits and does not clamp: -1 becomes 4294967295 and 4294967296 becomes 0.
uint32_t low32(pocketjson::Value const& value) { return static_cast<uint32_t>(value.toInt64(0)); }

}  // namespace

// The self-calibration LUT size the monitor reports, bounded like every LUT.
uint32_t selfCalibrationLutSize(std::string const& serial, std::string const& product) {
    // The count comes from the monitor and sizes the table in both directions, so it is bounded
    // before anything is allocated from it.
    return checkBound(MmCtrlGetSelfCalLUTSize(serial.c_str(), product.c_str()), kMaxLutEntries,
                      "Get self calibration LUT size.");
}

pocketjson::Value getSelfCalibrationTarget(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    pocketjson::Value out;
    if (MmCtrlSupportedSelfCalibration(s, p)) {
        // The handle owns the object and releases it on every way out, also when a later read or
        // the table size throws.
        SelfCalHandle const handle(MmCtrlGetCurrentSelfCalTargetV5(s, p), MmCtrlReleaseSelfCalTargetV5,
                                   "Get self calibration target.");
        MmCtrlSelfCalHandle const h = handle.get();
        bool const v5 = MmCtrlSupportedSelfCalibrationV5(s, p) != 0;
        out = pocketjson::Value(pocketjson::Type::Object);
        out["enable"] = readField<int32_t>(h, MmCtrlSelfCalTargetV5GetEnable) == 1;
        out["id"] = static_cast<uint32_t>(readField<uint16_t>(h, MmCtrlSelfCalTargetV5GetIDInt16));
        out["luminance"] = readField<double>(h, MmCtrlSelfCalTargetV5GetLuminance);
        out["colorTemperatureIndex"] = readField<uint32_t>(h, MmCtrlSelfCalTargetV5GetColorTemperature);
        out["white"] = colourField(h, MmCtrlSelfCalTargetV5GetWhite);
        out["gamutIndex"] = readField<uint32_t>(h, MmCtrlSelfCalTargetV5GetColorGamut);
        out["red"] = colourField(h, MmCtrlSelfCalTargetV5GetRed);
        out["green"] = colourField(h, MmCtrlSelfCalTargetV5GetGreen);
        out["blue"] = colourField(h, MmCtrlSelfCalTargetV5GetBlue);
        uint32_t const gammaIndex = readField<uint32_t>(h, MmCtrlSelfCalTargetV5GetGammaIndex);
        if (!v5) {
            out["gammaIndex"] = gammaIndex;
        } else if (readField<int32_t>(h, MmCtrlSelfCalTargetV5GetGammaType) != 0) {
            // Index 0 together with gamma means a gamma value, and setSelfCalibrationTarget relies
            // on it: a V5 target with gamma 2.2 is reported as index 0 and 2.2, and writing that
            // JSON back stores the value again.
            out["gammaIndex"] = 0;
            out["gamma"] = readField<double>(h, MmCtrlSelfCalTargetV5GetGammaValue);
        } else {
            out["gammaIndex"] = gammaIndex;
            if (gammaIndex == kUserToneCurve)
                out["targetLUT"] = readDoubleArray(h, MmCtrlSelfCalTargetV5GetLUTValue,
                                                   selfCalibrationLutSize(serial, product));
        }
        out["clipping"] = readField<int32_t>(h, MmCtrlSelfCalTargetV5GetGamutClipping) == 1;
        if (v5) {
            out["blackLuminance"] = readField<double>(h, MmCtrlSelfCalTargetV5GetBlackLuminance);
            out["calibrationPriority"] = readField<uint32_t>(h, MmCtrlSelfCalTargetV5GetCalPriority);
            out["hlgSystemGamma"] = hlgSystemGammaFromIndex(
                static_cast<int32_t>(readField<uint32_t>(h, MmCtrlSelfCalTargetV5GetHLGSystemGamma)));
            // The key is left out on monitors without this support; the write takes a missing key
            // as false.
            if (MmCtrlSupportedHLGSystemGammaClipping(s, p))
                out["hlgClipping"] = readField<int32_t>(h, MmCtrlSelfCalTargetV5GetHLGClipping) == 1;
        }
        // The support query comes first, so the field is not read on a monitor without it and the
        // key is false there.
        out["optimizeForLimited109"] = MmCtrlSupportedLimited109Setting(s, p) &&
                                       readField<int32_t>(h, MmCtrlSelfCalTargetV5GetLimited109Optimization) == 1;
        return out;
    }
    // Reached only without self calibration, so a monitor that supports both is handled as a
    // self-calibration monitor.
    if (MmCtrlSupportedSelfCorrection(s, p)) {
        MmCtrlSelfCorrectionTarget record;
        std::memset(&record, 0, sizeof record);
        checkMmError(MmCtrlGetSelfCorrectionTarget(s, p, &record), "Get self correction target.");
        out["enable"] = record.enable != 0;
        out["id"] = static_cast<uint32_t>(record.id);
        out["PQR"]["P"] = record.P;
        out["PQR"]["Q"] = record.Q;
        out["PQR"]["R"] = record.R;
    }
    return out;
}

void setSelfCalibrationTarget(std::string const& serial, std::string const& product, pocketjson::Value const& t) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (MmCtrlSupportedSelfCalibration(s, p)) {
        // Starts from a new object and not from the current target, so this replaces the whole
        // target: a number or flag missing from the JSON is written as 0 or false and does not
        // keep its old value. To change one field, read the target first, as
        // disableSelfCalibrationTarget does.
        SelfCalHandle const handle(MmCtrlCreateSelfCalTargetV5(s, p), MmCtrlReleaseSelfCalTargetV5,
                                   "Create buffer for self calibration target.");
        MmCtrlSelfCalHandle const h = handle.get();
        bool const v5 = MmCtrlSupportedSelfCalibrationV5(s, p) != 0;
        MmCtrlSelfCalTargetV5SetEnable(h, t["enable"].toBool(false) ? 1 : 0);
        MmCtrlSelfCalTargetV5SetIDInt16(h, t["id"].toUShort(0));
        MmCtrlSelfCalTargetV5SetLuminance(h, t["luminance"].toDouble(0.0));
        MmCtrlSelfCalTargetV5SetColorTemperature(h, low32(t["colorTemperatureIndex"]));
        setColour(h, MmCtrlSelfCalTargetV5SetWhite, t["white"]);
        MmCtrlSelfCalTargetV5SetColorGamut(h, low32(t["gamutIndex"]));
        setColour(h, MmCtrlSelfCalTargetV5SetRed, t["red"]);
        setColour(h, MmCtrlSelfCalTargetV5SetGreen, t["green"]);
        setColour(h, MmCtrlSelfCalTargetV5SetBlue, t["blue"]);
        uint32_t const g = low32(t["gammaIndex"]);
        // Only V5 monitors take 0 as the sign for a gamma value; on the others 0 is written as an
        // ordinary index.
        if (v5 && g == 0) {
            MmCtrlSelfCalTargetV5SetGammaValue(h, t["gamma"].toDouble(0.0));
        } else {
            MmCtrlSelfCalTargetV5SetGammaIndex(h, g);
            if (v5 && g == kUserToneCurve) {
                // Has the size the monitor reports whatever the length of targetLUT, and that size
                // is also the count given to libmmc.
                std::vector<double> lut(selfCalibrationLutSize(serial, product), 0.0);
                json::toDoubleArray(t["targetLUT"], lut.data(), lut.size());
                MmCtrlSelfCalTargetV5SetLUTValue(h, lut.data(), static_cast<uint32_t>(lut.size()));
            }
        }
        MmCtrlSelfCalTargetV5SetGamutClipping(h, t["clipping"].toBool(false) ? 1 : 0);
        if (v5) {
            MmCtrlSelfCalTargetV5SetBlackLuminance(h, t["blackLuminance"].toDouble(0.0));
            MmCtrlSelfCalTargetV5SetCalPriority(h, low32(t["calibrationPriority"]));
            MmCtrlSelfCalTargetV5SetHLGSystemGamma(
                h, static_cast<uint32_t>(hlgSystemGammaToIndex(t["hlgSystemGamma"].toDouble(0.0))));
            MmCtrlSelfCalTargetV5SetHLGClipping(h, t["hlgClipping"].toBool(false) ? 1 : 0);
        }
        if (MmCtrlSupportedLimited109Setting(s, p))
            MmCtrlSelfCalTargetV5SetLimited109Optimization(h, t["optimizeForLimited109"].toBool(false) ? 1 : 0);
        checkMmError(MmCtrlSetCurrentSelfCalTargetV5(s, p, h), "Set self calibration target.");
        return;
    }
    if (MmCtrlSupportedSelfCorrection(s, p)) {
        MmCtrlSelfCorrectionTarget record;
        std::memset(&record, 0, sizeof record);
        record.enable = t["enable"].toBool(false) ? 1 : 0;
        record.id = t["id"].toUShort(0);
        record.P = t["PQR"]["P"].toDouble(0.0);
        record.Q = t["PQR"]["Q"].toDouble(0.0);
        record.R = t["PQR"]["R"].toDouble(0.0);
        checkMmError(MmCtrlSetSelfCorrectionTarget(s, p, &record), "Set self correction target.");
    }
}

void disableSelfCalibrationTarget(std::string const& serial, std::string const& product) {
    pocketjson::Value target = getSelfCalibrationTarget(serial, product);
    target["enable"] = false;
    // Has to fit the 16-bit id that the write converts to, whose largest value is 65535.
    target["id"] = 60000;
    setSelfCalibrationTarget(serial, product, target);
}

}  // namespace tw7::monitor
