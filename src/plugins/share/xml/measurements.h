// Measured patches in the monitor information document: one "|" text of
// integers per colour space, a `Measurements` element per patch, and the
// completion of an XYZ colour with its chromaticity.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

namespace tw7::xml {

// {"RGB", "CMYK", "XYZ", "CIELAB", "PQR"}: the texts of the members the
// measurement holds (a null member gives zeros).
pocketjson::Value measurementToXmlText(pocketjson::Value const& measurement);

void writeMeasurements(pocketjson::Value const& measurements, tinyxml2::XMLElement* element);
void writeMeasurementData(pocketjson::Value const& measurements, tinyxml2::XMLElement* parent);
void writeMeasurementDataCMF(pocketjson::Value const& measurements, tinyxml2::XMLElement* parent);

// One entry per `Measurements` element from this one on among its siblings.
pocketjson::Value readMeasurements(tinyxml2::XMLElement const* first);
void readMeasurementData(tinyxml2::XMLElement const* container, pocketjson::Value& result);
void readMeasurementDataCMF(tinyxml2::XMLElement const* container, pocketjson::Value& result);

}  // namespace tw7::xml

namespace tw7::json {

// {"X", "Y", "Z", "x", "y"} of the first three values of a micro-unit XYZ
// text (a single colour, as basic data stores whites); fewer than three
// values cannot be a colour and are "<name> text is not 3 '|' separated
// values.".
pocketjson::Value xyzFromMicroText(std::string const& text, std::string const& name);

// Adds "x" and "y" to an object with "X", "Y" and "Z", or "X" and "Z" to one
// with "Y", "x" and "y"; anything else is left as it is.
void completeXYZ(pocketjson::Value& xyz);

}  // namespace tw7::json
