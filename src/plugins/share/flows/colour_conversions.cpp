/*
 * Completes a Yxy colour into XYZ, picks a corrector for the requested kind and direction, runs
 * it, and hands the result back as JSON with X, Y, Z, x and y. The three Yxy entry points all go
 * through completeYxy first, which ends the work early for an all-zero record, and then through
 * correctColorJson where the kind allows it. Target bounds are applied last, to the corrected
 * luminance. White points and the comparison with the monitor's primaries stand outside that path
 * and read the system chromaticity instead. No state is kept between calls.
 */
#include "flows/colour_conversions.h"

#include <cmath>

#include <pigment/pigment.h>

#include "flows/monitor_calls.h"
#include "flows/result_basic_data.h"
#include "libgdcorrector_corrections.h"
#include "libmmc_correlation.h"
#include "monitor/measured_primaries.h"
#include "monitor/monitor_queries.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

GDCorrectorHandle chooseCorrector(std::string const& serial, std::string const& product, int32_t kind,
                                  int32_t sensorID, bool from2DegCorrected) {
    // Other kinds leave before the panel revision is read, so they cost no monitor call.
    if (kind != MultiMonitorMatching && kind != NoCorrection) return nullptr;
    uint16_t const revision = MmCtrlGetPanelRevision(serial.c_str(), product.c_str());
    char const* p = product.c_str();
    if (kind == MultiMonitorMatching)
        return from2DegCorrected ? GDGet10DegCorrectorFor2DegCorrectedMeasurement(sensorID, p, revision)
                                 : GDGet2DegCorrectorFor10DegCorrectedMeasurement(sensorID, p, revision);
    // Only NoCorrection gets this far; the direction decides between the plain and the emission
    // corrector.
    return from2DegCorrected ? GDGetPlainCorrectorFor2DegCorrectedMeasurement(sensorID, p, revision)
                             : GDGetEmissionCorrector(sensorID, 0, p, revision);
}

// The shared start of the xyY converters; true when the record was all zero
// and `out` is final.
bool completeYxy(ColorRecord const& color, pocketjson::Value& out) {
    ColorRecord record = color;
    // An exact test on all three: Y = 0 with a real x and y still goes through the library and
    // keeps its chromaticity.
    if (color.Y == 0 && color.x == 0 && color.y == 0) {
        // Built from a fresh record, so X and Z are 0 whatever the caller's record held there.
        out = colorToJson(ColorRecord{}, "XYZxy");
        return true;
    }
    // The source is a separate copy, so the call does not read from the record it is filling.
    ColorRecord const copy = record;
    checkMmErrorAs(Colour_Yxy2XZ(&record, &copy), "MonitorMmError", "Failed to get XZ elements");
    out = colorToJson(record, "XYZxy");
    return false;
}

// Keeps x and y and replaces Y; X and Z must then be recomputed, or they would still belong to the
// old luminance.
pocketjson::Value withLuminance(pocketjson::Value const& json, double Y) {
    ColorRecord record = colorFromJson(json);
    record.Y = Y;
    Colour_Yxy2XYZ_UsingOneStruct(&record);
    return colorToJson(record, "XYZxy");
}

}  // namespace

pocketjson::Value correctColorJson(std::string const& serial, std::string const& product, int32_t kind,
                                   int32_t sensorID, pocketjson::Value color, bool from2DegCorrected) {
    GDCorrectorHandle const corrector = chooseCorrector(serial, product, kind, sensorID, from2DegCorrected);
    // An uncorrected colour keeps all the members it came with; a corrected one holds only X, Y,
    // Z, x and y.
    if (!corrector) return color;
    ColorRecord in{};
    in.X = color["X"].toDouble(0.0);
    in.Y = color["Y"].toDouble(0.0);
    in.Z = color["Z"].toDouble(0.0);
    in.x = color["x"].toDouble(0.0);
    in.y = color["y"].toDouble(0.0);
    ColorRecord out{};
    checkMmErrorAs(GDCorrectMeasuredValue(corrector, &in, &out), "MonitorMmError", "");
    return colorToJson(out, "XYZxy");
}

pocketjson::Value targetColorToJson(std::string const& serial, std::string const& product, int32_t kind,
                                    int32_t sensorID, ColorRecord const& target, double lower, double upper) {
    pocketjson::Value out;
    // An all-zero target returns before the bounds, so black stays at 0 even with a lower bound of
    // 0.2.
    if (completeYxy(target, out)) return out;
    out = correctColorJson(serial, product, kind, sensorID, out, false);
    double const Y = out["Y"].toDouble(0.0);
    // The comparisons are strict and the upper bound is tried first. With bounds 0.2 and 3.5, a
    // corrected Y of 4 becomes 3.5, 0.1 becomes 0.2, and 3.5 passes untouched.
    if (upper != 0 && Y > upper) return withLuminance(out, upper);
    if (lower != 0 && Y < lower) return withLuminance(out, lower);
    return out;
}

pocketjson::Value xyYToJsonPlain(std::string const& serial, std::string const& product, int32_t kind,
                                 int32_t sensorID, ColorRecord const& color) {
    pocketjson::Value out;
    // completeYxy has to be the left operand: it fills `out`, which is returned for the other
    // kinds too.
    if (completeYxy(color, out) || kind != NoCorrection) return out;
    return correctColorJson(serial, product, kind, sensorID, out, true);
}

pocketjson::Value xyYToJsonEmission(std::string const& serial, std::string const& product, int32_t kind,
                                    int32_t sensorID, ColorRecord const& color) {
    pocketjson::Value out;
    if (completeYxy(color, out) || kind != NoCorrection) return out;
    return correctColorJson(serial, product, kind, sensorID, out, false);
}

ColorRecord whitePointToColor(std::string const& serial, std::string const& product,
                              pocketjson::Value const& whitePoint) {
    std::string const type = whitePoint["type"].toString("");
    pocketjson::Value const& value = whitePoint["value"];
    ColorRecord out{};
    if (type == "Coordinate") {
        out.x = value["XYZ"]["x"].toDouble(0.0);
        out.y = value["XYZ"]["y"].toDouble(0.0);
    } else if (type == "Standard") {
        std::string const name = value.toString("");
        out = name == "D65_CRT" ? getD65CrtColor(serial, product) : getStandardWhitePoint(name);
    } else if (type == "Temperature") {
        ColorRecord temperature{};
        temperature.T = value.toUInt(0);
        ColorRecord const copy = temperature;
        checkMmErrorAs(Colour_tmp2xy(&temperature, &copy), "MonitorMmError", "");
        // Only the chromaticity is taken over, so T and the luminance stay 0 in the result.
        out.x = temperature.x;
        out.y = temperature.y;
    } else {
        // Any other type, a missing one included, means the monitor's own white.
        MmCtrlPrimaryColours const system = getSystemChromaticity(serial, product);
        out.x = system.white.x;
        out.y = system.white.y;
    }
    return out;
}

bool isResultMatchingMonitor(std::string const& serial, std::string const& product, pocketjson::Value const& result) {
    MmCtrlPrimaryColours const system = getSystemChromaticity(serial, product);
    pocketjson::Value const& data = result["measurementData"];
    struct Pair {
        double r, g, b;
        colour const* monitor;
    };
    // The patches are looked up by full-drive RGB, where 1 is the maximum of a channel.
    Pair const pairs[] = {{1, 1, 1, &system.white}, {1, 0, 0, &system.red}, {0, 1, 0, &system.green},
                          {0, 0, 1, &system.blue}};
    for (Pair const& p : pairs) {
        ColorRecord const measured = patchColorFromJson(json::findMeasurementByRGB(data, p.r, p.g, p.b));
        // Written as a negated "less than" so that a NaN coordinate counts as a mismatch. Against
        // 0.3, a measured 0.30005 passes and 0.3002 fails.
        if (!(std::fabs(measured.x - p.monitor->x) < 1e-4) || !(std::fabs(measured.y - p.monitor->y) < 1e-4))
            return false;
    }
    // A result without "maxWhite" is not held to the luminance; where present, both sides are
    // compared as whole numbers.
    if (isSupported(MmCtrlSupportedMaxCandela, serial, product) && result.hasKey("maxWhite") &&
        result["maxWhite"].toUInt(0) != getMaxCandela(serial, product).toUInt(0))
        return false;
    return true;
}

}  // namespace tw7::monitor
