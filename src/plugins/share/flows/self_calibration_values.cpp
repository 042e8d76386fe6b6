/*
 * Converts stored calibration data into the JSON forms a self-calibrating monitor works with.
 * getTargetGammaIndex maps a target gamma to an integer code; both conversion functions call it,
 * one for the older generation's values and the other for the newer generation's parameters.
 * Measured colours go from the patch lookup through the sensor conversion before they are written
 * out. The output is built afresh on each call from the arguments and the capabilities the monitor
 * reports.
 */
#include "flows/self_calibration_values.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "flows/colour_conversions.h"
#include "flows/monitor_calls.h"
#include "flows/result_basic_data.h"
#include "libmmc_flows.h"
#include "libmmc_queries.h"
#include "monitor/colour_matrix.h"
#include "monitor/measured_primaries.h"
#include "monitor/standard_codes.h"
#include "monitor/standard_values.h"

namespace tw7::monitor {
namespace {

// About 0.917. The limited-109 patches are looked up by this RGB level, so it has to agree with
// the level used when the entries were written.
constexpr double kLimited109Level = 938.0 / 1023.0;

// Halves away from zero, saturated to 32 bits (NaN gives 255, no index).
int32_t roundIndex(double v) {
    // NaN passes through clamp, and casting an out-of-range double is undefined, so both are dealt
    // with before the cast.
    double const r = std::round(v);
    if (std::isnan(r)) return 255;
    return static_cast<int32_t>(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

// Accepts gammas from 1.6 up in whole tenths, judged after rounding to hundredths: 2.2 becomes 220
// and gives 22 - 13 = 9, while 1.5 is too low and 2.25 leaves a remainder of 5, so both give 255.
int32_t listedGammaIndex(double gamma) {
    double const hundredths = std::round(gamma * 100);
    if (std::isnan(hundredths) || hundredths < 160 || hundredths > double(INT32_MAX)) return 255;
    if (static_cast<int64_t>(hundredths) % 10 != 0) return 255;
    return roundIndex(gamma * 10 - 13);
}

pocketjson::Value emissionColor(std::string const& serial, std::string const& product, int32_t kind,
                                int32_t sensorID, pocketjson::Value const& entry) {
    return xyYToJsonEmission(serial, product, kind, sensorID, colorFromJson(entry["XYZ"]));
}

}  // namespace

int32_t getTargetGammaIndex(std::string const& serial, std::string const& product,
                            pocketjson::Value const& targetSetting) {
    std::string const policy = targetSetting["calibrationPolicy"].toString("");
    pocketjson::Value const& gamma = targetSetting["gamma"];
    std::string const kind = gamma["type"].toString("");
    // Exactly 1 is required; another nonzero answer is treated as the older generation.
    bool const newGen = MmCtrlSupportedSelfCalibrationV5(serial.c_str(), product.c_str()) == 1;
    // The older generation gets an index only under the FixedGamma policy; the newer one ignores
    // the policy.
    if (!newGen && policy != "FixedGamma") return 255;
    if (kind == "Gamma") return newGen ? 0 : listedGammaIndex(gamma["value"].toDouble(0.0));
    // The || binds before the ?:, so either the L* capability or the newer generation is enough
    // for 240.
    if (kind == "LStar") return isSupported(MmCtrlSupportedSelfCalLStar, serial, product) || newGen ? 240 : 255;
    if (kind == "LUT") return newGen ? 254 : 255;
    if (kind == "Standard") {
        std::string const name = gammaStandardName(gamma);
        auto const& table = standardColorSpaceTable();
        auto const row = table.find(name);
        // A name missing from the table gives code 0, which is returned only if the monitor itself
        // offers index 0.
        int32_t const code = row == table.end() ? 0 : row->second.gammaCode;
        if (isSupported(MmCtrlSupportedMode, serial, product)) {
            std::vector<uint32_t> const offered = enumGammaIndices(serial, product);
            if (std::find(offered.begin(), offered.end(), static_cast<uint32_t>(code)) != offered.end())
                return code;
        }
        StandardValues const& values = StandardValues::instance();
        // A curve the monitor does not offer can still be expressed as a plain power: a gamma of
        // 2.2 gives 9 again.
        if (values.isPowerGamma(name)) return roundIndex(values.getGammaValue(name) * 10 - 13);
        return newGen ? 254 : 255;
    }
    return 255;
}

pocketjson::Value selfCalibrationValuesToJson(std::string const& serial, std::string const& product,
                                              pocketjson::Value const& targetSetting,
                                              pocketjson::Value const& calibrationResult,
                                              pocketjson::Value const& latestResult) {
    pocketjson::Value out(pocketjson::Type::Object);
    pocketjson::Value const& executor = calibrationResult["basicData"]["executor"];
    // An error code stored by another type of executor is reported as 0.
    uint32_t const error = executor["type"].toString("") == "Self" ? executor["errorCode"].toUInt(0) : 0;
    out["error"] = error;
    int32_t const v5 = MmCtrlSupportedSelfCalibrationV5(serial.c_str(), product.c_str());
    int32_t kind = 0, sensorID = 0;
    getSensorCorrection(calibrationResult, latestResult, kind, sensorID);

    // The choice rests on the key alone and holds for the whole set: a patch missing from
    // measurementDataCMF is not sought in measurementData.
    pocketjson::Value const& data = calibrationResult.hasKey("measurementDataCMF")
                                        ? calibrationResult["measurementDataCMF"]
                                        : calibrationResult["measurementData"];
    pocketjson::Value const white = json::findMeasurementByRGB(data, 1, 1, 1);
    // A PQR on the white marks a self-correction result, so no colours, luminance or gamma index
    // are added.
    if (white["PQR"].isObject()) {
        out["PQR"] = white["PQR"];
        return out;
    }
    struct Patch {
        char const* key;
        double r, g, b;
    };
    static constexpr Patch kPatches[] = {
        {"white", 1, 1, 1}, {"red", 1, 0, 0}, {"green", 0, 1, 0}, {"blue", 0, 0, 1}, {"black", 0, 0, 0}};
    pocketjson::Value colours(pocketjson::Type::Object);
    for (Patch const& p : kPatches)
        colours[p.key] = emissionColor(serial, product, kind, sensorID, json::findMeasurementByRGB(data, p.r, p.g, p.b));
    out["luminance"] = colours["white"]["Y"].toDouble(0.0);
    out.merge(colours);

    if (isSupported(MmCtrlSupportedLimited109Setting, serial, product)) {
        out["hasMeasuredBlack"] = calibrationResult["hasValidMeasuredBlackValue"].toBool(false);
        double const L = kLimited109Level;
        struct Limited {
            char const* key;
            double r, g, b;
        };
        Limited const limited[] = {{"limited109White", L, L, L},
                                   {"limited109Red", L, 0, 0},
                                   {"limited109Green", 0, L, 0},
                                   {"limited109Blue", 0, 0, L}};
        bool const optimize = targetSetting["optimizeForLimited109"].toBool(false);
        // The four keys are present even without the optimisation, as zero colours, which
        // hasLimited109Measurement counts as not measured.
        for (Limited const& p : limited)
            out[p.key] = optimize ? emissionColor(serial, product, kind, sensorID,
                                                  json::findMeasurementByRGB(data, p.r, p.g, p.b))
                                  : colorToJson(ColorRecord{}, "xyXYZ");
        out["limited109Luminance"] = optimize ? out["limited109White"]["Y"].toDouble(0.0) : 0.0;
    }
    // Only an answer of 0 adds the index; a negative answer leaves it out just as support does.
    if (v5 == 0) out["gammaIndex"] = getTargetGammaIndex(serial, product, targetSetting);
    return out;
}

pocketjson::Value selfCalibrationParameterToJson(std::string const& serial, std::string const& product,
                                                 uint32_t modeIndex, pocketjson::Value const& targetSetting,
                                                 pocketjson::Value const& calibrationResult) {
    pocketjson::Value const mp = calibrationResult["monitorParameter"];
    pocketjson::Value out(pocketjson::Type::Object);
    out["brightness"] = mp["brightness"];
    out["contrast"] = mp["contrast"];
    pocketjson::Value gainMatrix(pocketjson::Type::Array);
    // A 3 by 3 matrix with the gains on its diagonal, at 0, 4 and 8; a gain missing from the
    // result leaves null there, not 0.0.
    for (int i = 0; i < 9; ++i) gainMatrix.push_back(pocketjson::Value(0.0));
    gainMatrix[0ul] = mp["gain"]["red"];
    gainMatrix[4ul] = mp["gain"]["green"];
    gainMatrix[8ul] = mp["gain"]["blue"];
    out["gainMatrix"] = gainMatrix;
    out["emulationMatrix"] = mp["emulationMatrix"];
    if (isSupported(MmCtrlSupportedLimited109Setting, serial, product)) out["limited109Setting"] = mp["limited109Setting"];
    if (isSupported(MmCtrlSupportedPQClippingLuminance, serial, product))
        out["pqClippingLuminance"] = mp["pqClippingLuminance"];
    if (isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product)) {
        // Mode index 2, for example, gives area 770.
        out["gammaArea"] = modeIndex + 768;
        uint32_t const index = static_cast<uint32_t>(getTargetGammaIndex(serial, product, targetSetting));
        out["targetGammaIndex"] = index;
        // Index 0 does not say which gamma is meant, so the value travels beside it; for other
        // indices the key is absent.
        if (index == 0) out["targetGammaValue"] = targetSetting["gamma"]["value"].toDouble(0.0);
        out["hlgSystemGamma"] = mp["hlgSystemGamma"].toDouble(0.0);
        out["hlgClipping"] = mp["hlgClipping"].toBool(false);
        pocketjson::Value lut(pocketjson::Type::Object);
        for (char const* c : {"red", "green", "blue"}) lut[c] = mp["lut"][c];
        out["resultLUT"] = lut;
    }
    return out;
}

}  // namespace tw7::monitor
