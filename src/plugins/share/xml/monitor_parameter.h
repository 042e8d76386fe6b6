// A calibration result's monitor parameters (`MonitorParameter`): picture
// settings, front LUTs, HDR settings, six-colour values, gains, emulation
// matrix. Fractions are stored as integers in hundredths or millionths.
#pragma once

#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// Each element (of an array; 0 otherwise) times the factor, rounded, as a
// signed 32-bit number; "|"-joined.
std::string toFixedPointList(pocketjson::Value const& value, double factor);
std::string arrayToFixedPointText(pocketjson::Value const& array, double factor);
// The monitor's front-LUT precision in bits; 16 when the query fails.
int frontLutPrecision(std::string const& serial, std::string const& product);
// The front-LUT text: values scaled by the monitor's precision, 32768 (the
// "no value" entry) as the precision's marker.
std::string lutToXmlText(char const* serial, char const* product, pocketjson::Value const& lut);

// Refuses, before it appends anything, LUT tables of 256 and 1024 entries
// mixed: 400 "BadRequestError", as the reader would give them back as no LUT.
void writeMonitorParameter(char const* serial, char const* product, pocketjson::Value const& monitorParameter,
                           tinyxml2::XMLElement* parent);

// Sets result "monitorParameter" only when the whole element reads; without
// a serial no monitor is asked.
void readMonitorParameter(char const* serial, char const* product, tinyxml2::XMLElement const& monitorParameter,
                          pocketjson::Value& result);
// Appends the converted raw values to lut "red", "green", "blue"; nothing
// when the three lists differ in length.
void lutToJson(char const* serial, char const* product, std::vector<unsigned int> const& red,
               std::vector<unsigned int> const& green, std::vector<unsigned int> const& blue, int kind,
               pocketjson::Value& lut);
void lutToJson(char const* serial, char const* product, std::vector<int> const& red, std::vector<int> const& green,
               std::vector<int> const& blue, int kind, pocketjson::Value& lut);

}  // namespace tw7::xml
