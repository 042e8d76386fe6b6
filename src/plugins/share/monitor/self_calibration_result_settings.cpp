/*
 * Converts the monitor's self-calibration result setting between JSON and a library object that a
 * SelfCalHandle holds during the call. Reading fetches the current object and copies its fields
 * out; writing fills a newly created object and hands it over in one final call. Both treat
 * brightness, contrast and the matrices first, and go on to gamma, HLG, lookup table and optional
 * fields only on V5 monitors. G5 models turn off at the start: reading answers their picture
 * parameters and writing does nothing.
 */
#include "monitor/self_calibration_result_settings.h"

#include <vector>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitor/json_values.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/picture_parameters.h"
#include "monitor/self_calibration_handles.h"
#include "monitor/self_calibration_targets.h"
#include "monitor/standard_codes.h"
#include "monitor/value_readers.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

namespace {

// Target gamma index at which reading asks the library for the HLG fields.
constexpr uint32_t kHlgToneCurve = 273;

// Leaves the matrix in the caller's array, which must hold nine doubles, as well as returning it
// as JSON, so the caller can sum its rows. The array is zeroed first because the getter's status
// is not looked at.
pocketjson::Value matrixField(MmCtrlSelfCalHandle h, MmError (*getter)(MmCtrlSelfCalHandle, double*), double* nine) {
    for (int i = 0; i < 9; ++i) nine[i] = 0.0;
    getter(h, nine);
    return json::fromDoubleArray(nine, 9);
}

}  // namespace

pocketjson::Value getSelfCalibrationResultSetting(std::string const& serial, std::string const& product,
                                                  int32_t modeIndex) {
    // The mode index matters only on this path.
    if (isG5Model(product)) return getPictureParameters(serial, product, modeIndex);
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // The handle gets the release function together with the object, so the early return further
    // down needs no release call of its own.
    SelfCalHandle const handle(MmCtrlGetCurrentSelfCalResultSettingV5(s, p), MmCtrlReleaseSelfCalResultSettingV5,
                               "Get self calibration result setting.");
    MmCtrlSelfCalHandle const h = handle.get();
    pocketjson::Value out(pocketjson::Type::Object);
    out["brightness"] = readField<uint32_t>(h, MmCtrlSelfCalResultSettingV5GetBrightness);
    out["contrast"] = readField<uint32_t>(h, MmCtrlSelfCalResultSettingV5GetContrast);
    double gain[9];
    out["gainMatrix"] = matrixField(h, MmCtrlSelfCalResultSettingV5GetGainMatrix, gain);
    // Each gain is the sum of one matrix row: a first row of 1.0, 0.1, 0 gives red 1.1.
    out["gain"]["red"] = gain[0] + gain[1] + gain[2];
    out["gain"]["green"] = gain[3] + gain[4] + gain[5];
    out["gain"]["blue"] = gain[6] + gain[7] + gain[8];
    double emulation[9];
    out["emulationMatrix"] = matrixField(h, MmCtrlSelfCalResultSettingV5GetEmulationMatrix, emulation);
    if (!MmCtrlSupportedSelfCalibrationV5(s, p)) return out;

    out["gammaArea"] = readField<uint32_t>(h, MmCtrlSelfCalResultSettingV5GetGammaArea);
    uint32_t const t = readField<uint32_t>(h, MmCtrlSelfCalResultSettingV5GetTargetGammaIndex);
    out["targetGammaIndex"] = t;
    // Index 0 stands for a plain gamma value, so the value is reported only then.
    if (t == 0) out["targetGammaValue"] = readField<double>(h, MmCtrlSelfCalResultSettingV5GetTargetGammaValue);
    if (t == kHlgToneCurve) {
        out["hlgSystemGamma"] = hlgSystemGammaFromIndex(
            static_cast<int32_t>(readField<uint32_t>(h, MmCtrlSelfCalResultSettingV5GetHLGSystemGamma)));
        out["hlgClipping"] = readField<int32_t>(h, MmCtrlSelfCalResultSettingV5GetHLGClipping) == 1;
    } else {
        // Other curves still get both HLG keys, with fixed values, so a reader finds them on any
        // V5 monitor.
        out["hlgSystemGamma"] = 0.0;
        out["hlgClipping"] = false;
    }
    if (MmCtrlSupportedPQClippingLuminance(s, p))
        out["pqClippingLuminance"] = readField<double>(h, MmCtrlSelfCalResultSettingV5GetPQClippingLuminance);
    if (MmCtrlSupportedLimited109Setting(s, p))
        out["limited109Setting"] = static_cast<uint32_t>(readInt(h, MmCtrlSelfCalResultSettingV5GetLimited109Setting));

    // One count is passed for all three channels, so each buffer must hold n entries.
    uint32_t const n = selfCalibrationLutSize(serial, product);
    std::vector<double> red(n, 0.0), green(n, 0.0), blue(n, 0.0);
    MmCtrlSelfCalResultSettingV5GetLUT(h, red.data(), green.data(), blue.data(), n);
    out["resultLUT"]["red"] = json::fromDoubleArray(red.data(), n);
    out["resultLUT"]["green"] = json::fromDoubleArray(green.data(), n);
    out["resultLUT"]["blue"] = json::fromDoubleArray(blue.data(), n);
    return out;
}

void setSelfCalibrationResultSetting(std::string const& serial, std::string const& product,
                                     pocketjson::Value const& v) {
    if (isG5Model(product)) return;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    // This is a new object and not the current setting, so a field missing from the input, such as
    // brightness, is written as 0 and does not keep its old value.
    SelfCalHandle const handle(MmCtrlCreateSelfCalResultSettingV5(s, p), MmCtrlReleaseSelfCalResultSettingV5,
                               "Create buffer for self calibration result.");
    MmCtrlSelfCalHandle const h = handle.get();
    MmCtrlSelfCalResultSettingV5SetBrightness(h, v["brightness"].toUIntLow32(0));
    MmCtrlSelfCalResultSettingV5SetContrast(h, v["contrast"].toUIntLow32(0));
    double gain[9] = {};
    // A full matrix wins over the three gains. Gains alone go on the diagonal, so the row sums
    // taken when reading give the same three numbers back.
    if (v["gainMatrix"].isArray()) {
        json::toDoubleArray(v["gainMatrix"], gain, 9);
    } else {
        gain[0] = v["gain"]["red"].toDouble(0.0);
        gain[4] = v["gain"]["green"].toDouble(0.0);
        gain[8] = v["gain"]["blue"].toDouble(0.0);
    }
    MmCtrlSelfCalResultSettingV5SetGainMatrix(h, gain);
    double emulation[9] = {};
    json::toDoubleArray(v["emulationMatrix"], emulation, 9);
    MmCtrlSelfCalResultSettingV5SetEmulationMatrix(h, emulation);

    if (MmCtrlSupportedSelfCalibrationV5(s, p)) {
        MmCtrlSelfCalResultSettingV5SetGammaArea(h, static_cast<uint32_t>(v["gammaArea"].toInt64(0)));
        int32_t const t = v["targetGammaIndex"].toInt(0);
        // Either the value or the index is set, not both. A missing index counts as 0 and so
        // selects the plain value.
        if (t == 0)
            MmCtrlSelfCalResultSettingV5SetTargetGammaValue(h, v["targetGammaValue"].toDouble(0.0));
        else
            MmCtrlSelfCalResultSettingV5SetTargetGammaIndex(h, static_cast<uint32_t>(t));
        // Set for any curve, while reading reports it for the HLG curve only.
        MmCtrlSelfCalResultSettingV5SetHLGSystemGamma(
            h, static_cast<uint32_t>(hlgSystemGammaToIndex(v["hlgSystemGamma"].toDouble(0.0))));
        MmCtrlSelfCalResultSettingV5SetHLGClipping(h, v["hlgClipping"].toBool(false) ? 1 : 0);
        pocketjson::Value const& lut = v["resultLUT"];
        // The table is all or nothing: if one channel is not an array, no table is set.
        if (lut.isObject() && lut["red"].isArray() && lut["green"].isArray() && lut["blue"].isArray()) {
            uint32_t const n = selfCalibrationLutSize(serial, product);
            std::vector<double> red(n, 0.0), green(n, 0.0), blue(n, 0.0);
            json::toDoubleArray(lut["red"], red.data(), n);
            json::toDoubleArray(lut["green"], green.data(), n);
            json::toDoubleArray(lut["blue"], blue.data(), n);
            MmCtrlSelfCalResultSettingV5SetLUT(h, red.data(), green.data(), blue.data(), n);
        }
        if (MmCtrlSupportedPQClippingLuminance(s, p))
            MmCtrlSelfCalResultSettingV5SetPQClippingLuminance(h, v["pqClippingLuminance"].toDouble(0.0));
        if (MmCtrlSupportedLimited109Setting(s, p))
            MmCtrlSelfCalResultSettingV5SetLimited109Setting(h, v["limited109Setting"].toInt(0));
    }
    // The setters above only fill the object; this call passes it to the monitor, and its failure
    // is raised with this text.
    checkMmError(MmCtrlSetCurrentSelfCalResultSettingV5(s, p, h), "Set self calibration result setting.");
}

}  // namespace tw7::monitor
