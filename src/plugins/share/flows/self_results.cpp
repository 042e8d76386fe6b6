/*
 * Turns what a monitor reports after calibrating itself into the form of a stored calibration
 * result. The entry builders pair an RGB patch with its colour, and the two result functions
 * gather such entries into measurementData and add monitor parameters or the maximum white. Both
 * set the type first and return it alone when the report carries a failure, so a caller must be
 * ready for a result without measurements. Which members follow depends on the monitor's
 * capabilities.
 */
#include "flows/self_results.h"

#include "flows/colour_conversions.h"
#include "flows/colour_record.h"
#include "flows/monitor_calls.h"
#include "flows/result_basic_data.h"
#include "monitor/chromaticity_checks.h"
#include "monitor/colour_json.h"
#include "monitor/mmc.h"
#include "monitor/monitor_capability.h"
#include "monitor/monitor_queries.h"
#include "monitor/tone_curves.h"

namespace tw7 {

namespace {

using pocketjson::Value;

// Written into the RGB of the limited-109 entries. selfCalibrationValuesToJson looks such entries
// up by its own copy of this level, so the two must stay equal.
constexpr double kLimited109Level = 938.0 / 1023.0;

Value rgb(double r, double g, double b) {
    Value v(pocketjson::Type::Object);
    v["R"] = r;
    v["G"] = g;
    v["B"] = b;
    return v;
}

char const* resultType(std::string const& serial, std::string const& product) {
    return isSupported(MmCtrlSupportedSelfCalibration, serial, product) ? "Calibration" : "Correction";
}

}  // namespace

Value createMeasurementEntry(double r, double g, double b, Value const& color) {
    Value e(pocketjson::Type::Object);
    e["RGB"] = rgb(r, g, b);
    // A missing component becomes 0, so the entry has its five members whatever the source holds.
    for (char const* c : {"X", "Y", "Z", "x", "y"}) e["XYZ"][c] = color[c].toDouble(0);
    return e;
}

Value createPQRMeasurementEntry(double r, double g, double b, Value const& pqr) {
    Value e(pocketjson::Type::Object);
    e["RGB"] = rgb(r, g, b);
    for (char const* c : {"P", "Q", "R"}) e["PQR"][c] = pqr[c].toDouble(0);
    return e;
}

Value createMeasurementEntryFromColor(double r, double g, double b, colour const& color) {
    Value e(pocketjson::Type::Object);
    e["RGB"] = rgb(r, g, b);
    e["XYZ"]["X"] = color.X;
    e["XYZ"]["Y"] = color.Y;
    e["XYZ"]["Z"] = color.Z;
    e["XYZ"]["x"] = color.x;
    e["XYZ"]["y"] = color.y;
    return e;
}

Value createPrimariesMeasurementData(monitor::PrimaryColours const& p) {
    Value data(pocketjson::Type::Array);
    data.push_back(createMeasurementEntryFromColor(1, 1, 1, p.white));
    data.push_back(createMeasurementEntryFromColor(1, 0, 0, p.red));
    data.push_back(createMeasurementEntryFromColor(0, 1, 0, p.green));
    data.push_back(createMeasurementEntryFromColor(0, 0, 1, p.blue));
    return data;
}

// The four patches count only as a whole: a single one whose X, Y and Z are all 0 makes the answer
// false. The check does not look at x and y.
bool hasLimited109Measurement(Value const& selfResult) {
    for (char const* key : {"limited109White", "limited109Red", "limited109Green", "limited109Blue"}) {
        colour const c = monitor::colorFromJson(selfResult[key]);
        if (!(c.X != 0 || c.Y != 0 || c.Z != 0)) return false;
    }
    return true;
}

Value createSelfCalibrationResult(std::string const& serial, std::string const& product, Value const& s,
                                  Value const& calibrationResult, Value const& latest) {
    Value r(pocketjson::Type::Object);
    r["type"] = resultType(serial, product);
    if (s["error"].toUInt(0) != 0) return r;

    if (isSupported(MmCtrlSupportedSelfCalibration, serial, product)) {
        int32_t kind = 0, sensorID = 0;
        getSensorCorrection(calibrationResult, latest, kind, sensorID);
        // Converts one reported colour for the sensor found from the calibration and latest
        // results. It captures kind and sensorID by reference, so getSensorCorrection has to run
        // before the first call.
        auto corrected = [&](char const* key) {
            return monitor::xyYToJsonPlain(serial, product, kind, sensorID, monitor::colorFromJson(s[key]));
        };
        struct Patch {
            char const* key;
            double r, g, b;
        };
        Value data(pocketjson::Type::Array);
        for (Patch const& p : {Patch{"white", 1, 1, 1}, Patch{"red", 1, 0, 0}, Patch{"green", 0, 1, 0},
                               Patch{"blue", 0, 0, 1}, Patch{"black", 0, 0, 0}})
            data.push_back(createMeasurementEntry(p.r, p.g, p.b, corrected(p.key)));
        // A report without the flag is judged by its black colour: a black that is not zero counts
        // as measured.
        r["hasValidMeasuredBlackValue"] = s.hasKey("hasMeasuredBlack")
                                              ? s["hasMeasuredBlack"].toBool(false)
                                              : !monitor::isZeroColor(monitor::colorFromJson(s["black"]));
        if (isSupported(MmCtrlSupportedLimited109Setting, serial, product) && hasLimited109Measurement(s)) {
            double const l = kLimited109Level;
            for (Patch const& p : {Patch{"limited109White", l, l, l}, Patch{"limited109Red", l, 0, 0},
                                   Patch{"limited109Green", 0, l, 0}, Patch{"limited109Blue", 0, 0, l}})
                data.push_back(createMeasurementEntry(p.r, p.g, p.b, corrected(p.key)));
        }
        r["measurementData"] = data;

        if (isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product)) {
            r["monitorParameter"]["lut"] = s["resultLUT"];
        } else {
            // For 240, 255 and 257 the LUT in the report is used; other indices are rebuilt as a
            // curve. Index 9, for example, is computed from the white and black luminance as
            // reported, before the sensor conversion, at the monitor's front LUT size. A missing
            // index counts as 0 and also takes the curve.
            int32_t const index = s["gammaIndex"].toInt(0);
            if (index == 240 || index == 255 || index == 257)
                r["monitorParameter"]["lut"] = s["lut"];
            else
                r["monitorParameter"]["lut"] =
                    monitor::createToneCurve(index, s["white"]["Y"].toDouble(0), s["black"]["Y"].toDouble(0),
                                             monitor::getFrontLutSize(serial, product));
        }
        if (isSupported(MmCtrlSupportedHLGSystemGammaClipping, serial, product))
            r["monitorParameter"]["hlgClipping"] = s["hlgClipping"].toBool(false);
        if (isSupported(MmCtrlSupportedHLGSystemGamma, serial, product))
            r["monitorParameter"]["hlgSystemGamma"] = s["hlgSystemGamma"].toDouble(0);
    } else {
        // A monitor that only supports correction yields a single white entry in PQR form, with
        // the LUT taken from the report as it is.
        Value data(pocketjson::Type::Array);
        data.push_back(createPQRMeasurementEntry(1, 1, 1, s["PQR"]));
        r["measurementData"] = data;
        r["monitorParameter"]["lut"] = s["lut"];
    }

    Value& mp = r["monitorParameter"];
    for (char const* key : {"brightness", "contrast", "emulationMatrix", "gain", "hue", "saturation"}) mp[key] = s[key];
    // The six keys above are written even when the report lacks them, as null; lightness is added
    // only if it is an object.
    if (s["lightness"].isObject()) mp["lightness"] = s["lightness"];
    // Keeps the low 32 bits as a signed number, so 4294967295 becomes -1.
    mp["limited109Setting"] = static_cast<int32_t>(static_cast<uint32_t>(s["limited109Setting"].toInt64(0)));
    if (isSupported(MmCtrlSupportedPQClippingLuminance, serial, product))
        mp["pqClippingLuminance"] = static_cast<int64_t>(s["pqClippingLuminance"].toUInt(0));
    return r;
}

Value createSelfStandardModeCalibrationResult(std::string const& serial, std::string const& product,
                                              Value const& stdResult) {
    Value r(pocketjson::Type::Object);
    r["type"] = resultType(serial, product);
    uint32_t const error = stdResult["error"].toUInt(0);
    // The newer generation treats each nonzero code but 0xFFFFFFFF as a failure. The older one
    // fails only on 1 to 65534, so 65535 and above still give a result.
    bool const failed = error != 0 && (isSupported(MmCtrlSupportedSelfCalibrationV5, serial, product)
                                           ? error != 0xFFFFFFFFu
                                           : error < 65535u);
    if (failed || !isSupported(MmCtrlSupportedSelfCalibration, serial, product)) return r;

    if (monitor::hasChromaUpLuminance(monitor::getProductCapability(product))) {
        std::vector<monitor::PrimaryColours> sets = monitor::getSystemChromaticities(serial, product);
        // Both sets or neither: with fewer than two, the measurement members stay out.
        if (sets.size() >= 2) {
            r["measurementData"] = createPrimariesMeasurementData(monitor::fillSystemChromaticityXyz(sets[0]));
            r["measurementDataSecondary"] = createPrimariesMeasurementData(monitor::fillSystemChromaticityXyz(sets[1]));
        }
    } else {
        r["measurementData"] = createPrimariesMeasurementData(
            monitor::fillSystemChromaticityXyz(monitor::getSystemChromaticity(serial, product)));
        // An explicit null, so the key exists here though there is only one set of primaries.
        r["measurementDataSecondary"] = Value();
    }
    if (isSupported(MmCtrlSupportedMaxCandela, serial, product))
        r["maxWhite"] = monitor::getMaxCandela(serial, product).toDouble(0);
    return r;
}

}  // namespace tw7
