// Colours between the view of the result document that holds them and the
// monitor's own (a 2-degree corrected measurement): observer and emission
// corrections through the correction library's correctors, completion of
// target chromaticities and luminances into XYZ through the colour library,
// target white points resolved to chromaticities, and whether a stored
// result's primaries still agree with the monitor. Nothing is written to the
// monitor; failures are the 500 "MonitorMmError" answer.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "flows/colour_record.h"

namespace tw7::monitor {

// kind 1: to the 10-degree observer (from2DegCorrected) or back; kind 2: to
// the plain sensor value or back to the emission-corrected one; others and
// a missing corrector return the colour unchanged.
pocketjson::Value correctColorJson(std::string const& serial, std::string const& product, int32_t kind,
                                   int32_t sensorID, pocketjson::Value color, bool from2DegCorrected);
// A target held as Y, x, y, completed and corrected toward the sensor; a
// bound of 0 is no bound.
pocketjson::Value targetColorToJson(std::string const& serial, std::string const& product, int32_t kind,
                                    int32_t sensorID, ColorRecord const& target, double lower, double upper);
pocketjson::Value xyYToJsonPlain(std::string const& serial, std::string const& product, int32_t kind,
                                 int32_t sensorID, ColorRecord const& color);
pocketjson::Value xyYToJsonEmission(std::string const& serial, std::string const& product, int32_t kind,
                                    int32_t sensorID, ColorRecord const& color);
ColorRecord whitePointToColor(std::string const& serial, std::string const& product,
                              pocketjson::Value const& whitePoint);
bool isResultMatchingMonitor(std::string const& serial, std::string const& product, pocketjson::Value const& result);

}  // namespace tw7::monitor
