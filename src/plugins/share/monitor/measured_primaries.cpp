/*
 * Turns a list of measurements into a record of primaries in three steps: chromaticities are added
 * to a copy of the list, the four patches are looked up in that copy by drive values, and their
 * "XYZ" objects are converted to the library's record. The chromaticities must come first, because
 * the lookup returns whole entries and the record takes x and y from them.
 */
#include "monitor/measured_primaries.h"

#include <cmath>

#include "monitor/colour_json.h"
#include "monitor/json_values.h"

namespace tw7::json {

pocketjson::Value findMeasurementByRGB(pocketjson::Value const& list, double r, double g, double b,
                                       double tolerance) {
    auto near = [tolerance](pocketjson::Value const& value, double wanted) {
        // With the default tolerance of 1e-16 a wanted 1 matches only exactly, as the neighbouring
        // doubles are farther away than that. A NaN compares false and never matches.
        return std::fabs(toNumber(value) - wanted) < tolerance;
    };
    for (pocketjson::Value const& entry : list.array()) {
        pocketjson::Value const& rgb = entry["RGB"];
        if (near(rgb["R"], r) && near(rgb["G"], g) && near(rgb["B"], b)) return entry;
    }
    return {};
}

}  // namespace tw7::json

namespace tw7::monitor {

pocketjson::Value xyChromaticities(pocketjson::Value const& list) {
    pocketjson::Value result = list;
    for (size_t i = 0; i < list.array().size(); ++i) {
        pocketjson::Value const& xyz = list[i]["XYZ"];
        double const X = json::toNumber(xyz["X"]);
        double const Y = json::toNumber(xyz["Y"]);
        double const Z = json::toNumber(xyz["Z"]);
        pocketjson::Value& out = result[i]["XYZ"];
        // Testing the components one by one lets a NaN through to the division, so it stays
        // visible as NaN instead of becoming 0.
        if (X != 0 || Y != 0 || Z != 0) {
            out["x"] = X / (X + Y + Z);
            out["y"] = Y / (X + Y + Z);
        } else {
            out["x"] = 0;
            out["y"] = 0;
        }
    }
    return result;
}

pocketjson::Value primariesFromMeasurements(pocketjson::Value const& list) {
    pocketjson::Value const measured = xyChromaticities(list);
    pocketjson::Value out(pocketjson::Type::Object);
    out["red"] = json::findMeasurementByRGB(measured, 1, 0, 0);
    out["green"] = json::findMeasurementByRGB(measured, 0, 1, 0);
    out["blue"] = json::findMeasurementByRGB(measured, 0, 0, 1);
    out["white"] = json::findMeasurementByRGB(measured, 1, 1, 1);
    return out;
}

MmCtrlPrimaryColours systemChromaticityFromJson(pocketjson::Value const& primaries) {
    // Value initialisation zeroes the record; black is not assigned below and keeps those zeros.
    MmCtrlPrimaryColours record{};
    record.red = colorFromJson(primaries["red"]["XYZ"]);
    record.green = colorFromJson(primaries["green"]["XYZ"]);
    record.blue = colorFromJson(primaries["blue"]["XYZ"]);
    record.white = colorFromJson(primaries["white"]["XYZ"]);
    return record;
}

}  // namespace tw7::monitor
