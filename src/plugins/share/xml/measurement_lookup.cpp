/*
 * Scans measurements in order and stops at the first entry close enough in all three channels.
 */
#include "xml/measurement_lookup.h"

#include <cmath>

namespace tw7::json {

pocketjson::Value findMeasurementByRGB(pocketjson::Value const& measurements, double r, double g, double b,
                                       double tolerance) {
    if (!measurements.isArray()) return {};
    for (size_t i = 0; i < measurements.size(); ++i) {
        pocketjson::Value const& entry = measurements[static_cast<unsigned long>(i)];
        pocketjson::Value const& rgb = entry["RGB"];
        // The comparison is strict, so a tolerance of 0 matches nothing. A channel that is no
        // number counts as 0.
        if (std::fabs(rgb["R"].toDouble(0.0) - r) < tolerance && std::fabs(rgb["G"].toDouble(0.0) - g) < tolerance &&
            std::fabs(rgb["B"].toDouble(0.0) - b) < tolerance)
            return entry;
    }
    return {};
}

}  // namespace tw7::json
