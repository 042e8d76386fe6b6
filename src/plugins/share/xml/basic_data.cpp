/*
 * Converts the "basicData" part of a calibration result to a BasicData element and back. The
 * writer also draws on the result's white measurement and on a separate list of sensor names. The
 * two directions are not mirror images: sensor names, the calibrated white and the lighting time
 * are written but not read here, and some values return in a simpler form. Absence is often
 * expressed by zeros or by a missing child, so what the writer stores for "none" has to match what
 * the reader tests for.
 */
#include "xml/basic_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xml/application_version.h"
#include "monitor/measured_primaries.h"
#include "xml/measurements.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

// No text and a text that is no integer give the same empty result. The caller decides what that
// means: a bad EVNPriority is an error, a bad reference sensor ID counts as none.
std::optional<int> optionalInt(tinyxml2::XMLElement const* element) {
    char const* text = elementText(element);
    int value = 0;
    if (!text || !tinyxml2::XMLUtil::ToInt(text, &value)) return std::nullopt;
    return value;
}

// Correlation identifiers are unsigned 32-bit words; a signed one stored
// before keeps its bits.
std::optional<uint32_t> optionalIdentifier(tinyxml2::XMLElement const* element) {
    // Parsed as 64 bits because the upper half of the unsigned range does not fit an int. A stored
    // -1 becomes 4294967295, while 4294967296 is out of range and gives no identifier.
    char const* text = elementText(element);
    int64_t value = 0;
    if (!text || !tinyxml2::XMLUtil::ToInt64(text, &value) || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The same range for a JSON number, but here an out-of-range value becomes 0, which the writer
// treats as "no matrix".
uint32_t identifierOf(pocketjson::Value const& value) {
    long long const n = value.toInt64(0);
    return n >= INT32_MIN && n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0;
}

// The "XYZ" text of a measurement; empty without one.
std::string xyzText(pocketjson::Value const& measurement) {
    return measurementToXmlText(measurement)["XYZ"].toString("");
}

// The level looked up for red, green and blue alike when the white is searched with
// optimizeForLimited109 set; otherwise it is 1.0.
constexpr double kLimited109Level = 0.916911045943304;

}  // namespace

// A compensation wins over the correction text: with both "MultiMonitorMatching" and a
// compensationID the code is 3, and the matching is not recorded. A missing or unknown text gives
// 0.
int colorSensorCorrectionCode(pocketjson::Value const& sensorInformation) {
    if (sensorInformation.hasKey("compensationID")) return 3;
    std::string const correction = sensorInformation["colorSensorCorrection"].toString("");
    if (correction == "MultiMonitorMatching") return 1;
    if (correction == "NoCorrection") return 2;
    return 0;
}

// Only the exact text "Uniformity" gives 0; a missing or unknown priority becomes 1, which reads
// back as "Brightness".
int evnPriorityCode(pocketjson::Value const& monitorInformation) {
    return monitorInformation["evnPriority"].toString("") == "Uniformity" ? 0 : 1;
}

void writeBasicData(pocketjson::Value const& result, pocketjson::Value const& sensorList,
                    tinyxml2::XMLElement* parent, bool optimizeForLimited109) {
    pocketjson::Value const& data = result["basicData"];
    pocketjson::Value const& mi = data["monitorInformation"];
    pocketjson::Value const& si = data["sensorInformation"];
    // The list is keyed by the ID as text, so ID 5 looks up "5". An ID that is not listed gives an
    // empty name.
    auto sensorName = [&](int id) { return sensorList[toText(id, "")].toString(""); };

    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("BasicData");
    parent->InsertEndChild(element);
    setVersion(element, 3, 0);
    XmlUtil::setIntValue(element, "UsageHours", mi["usageHours"].toInt(0));
    XmlUtil::setIntValue(element, "UsageMinutes", mi["usageMinutes"].toInt(0));
    int const sensorId = si["colorSensorID"].toInt(0);
    XmlUtil::setIntValue(element, "ColorSensorID", sensorId);
    XmlUtil::setStringValue(element, "ColorSensorName", sensorName(sensorId));
    XmlUtil::setStringValue(element, "ColorSensorSerial", si["colorSensorSerial"].toString(""));
    XmlUtil::setStringValue(element, "Software", applicationVersion());
    XmlUtil::setIntValue(element, "ColorSensorCorrection", colorSensorCorrectionCode(si));
    if (si.hasKey("colorMatchingFunction"))
        XmlUtil::setStringValue(element, "ColorMatchingFunction", si["colorMatchingFunction"].toString(""));

    // The presence of this key, not its value, decides whether the correlation data is written or
    // the zero form below.
    if (si.hasKey("referenceColorSensorID")) {
        // Written through to_string, since an identifier such as 3000000000 would not fit the int
        // of setIntValue.
        addTextElement(element, "ColorSensorCorrelationID", std::to_string(identifierOf(si["colorSensorCorrelationID"])));
        if (si.hasKey("colorSensorCorrelationDate"))
            XmlUtil::setStringValue(element, "ColorSensorCorrelationDate", si["colorSensorCorrelationDate"].toString(""));
        // An identifier of 0 means no matrix, and the use flag is derived from it, so the two
        // cannot disagree.
        uint32_t const matrix = identifierOf(si["colorSensorCorrelationMatrixID"]);
        addTextElement(element, "ColorSensorCorrelationMatrixID", std::to_string(matrix));
        XmlUtil::setStringValue(element, "UseColorSensorCorrelationMatrix", matrix != 0 ? "true" : "false");
        int const reference = si["referenceColorSensorID"].toInt(0);
        XmlUtil::setIntValue(element, "ReferenceColorSensorID", reference);
        XmlUtil::setStringValue(element, "ReferenceColorSensorName", sensorName(reference));
        XmlUtil::setStringValue(element, "ReferenceColorSensorSerial", si["referenceColorSensorSerial"].toString(""));
        XmlUtil::setStringValue(element, "CorrelationTargetWhite", xyzText(si["correlationTargetWhite"]));
    } else {
        // The reader takes a reference ID of 0 as no reference sensor and drops a white of zeros,
        // so none of this block comes back as a key.
        XmlUtil::setIntValue(element, "ColorSensorCorrelationID", 0);
        XmlUtil::setIntValue(element, "ColorSensorCorrelationMatrixID", 0);
        XmlUtil::setStringValue(element, "UseColorSensorCorrelationMatrix", "false");
        XmlUtil::setIntValue(element, "ReferenceColorSensorID", 0);
        XmlUtil::setStringValue(element, "ReferenceColorSensorSerial", "");
        XmlUtil::setStringValue(element, "CorrelationTargetWhite", "0|0|0");
    }

    std::string white;
    // A white stored with the result takes precedence; only without one is it searched among the
    // measurements, at equal red, green and blue.
    if (result.hasKey("justCalibratedWhite")) {
        white = xyzText(result["justCalibratedWhite"]);
    } else {
        double const level = optimizeForLimited109 ? kLimited109Level : 1.0;
        white = xyzText(tw7::json::findMeasurementByRGB(result["measurementData"], level, level, level));
    }
    XmlUtil::setStringValue(element, "JustCalibratedWhite", white);

    // The ID is written in both cases, but the name only with a compensation. It is the name
    // element that tells the reader a compensation exists, as an ID of 0 alone does not.
    bool const compensated = si.hasKey("compensationID");
    XmlUtil::setIntValue(element, "ExCorrectionID", compensated ? si["compensationID"].toInt(0) : 0);
    if (compensated) XmlUtil::setStringValue(element, "ExCorrectionName", si["compensationName"].toString(""));
    XmlUtil::setIntValue(element, "BackLightLightingTime", 60);
    // An empty date is what the reader makes of an empty calibration time:
    // none is written for it, as none was before.
    std::string const executed = data["executedDate"].toString("");
    if (data.hasKey("executedDate") && !executed.empty()) XmlUtil::setStringValue(element, "executedDate", executed);
    XmlUtil::setIntValue(element, "EVNPriority", evnPriorityCode(mi));
    tinyxml2::XMLElement* executor = addTextElement(element, "Executor", "");
    XmlUtil::setStringValue(executor, "Type", data["executor"]["type"].toString(""));
}

void readBasicData(tinyxml2::XMLElement const* element, pocketjson::Value& result) {
    // Children fetched this way are optional, and a null element simply has none.
    auto child = [&](char const* name) { return element ? element->FirstChildElement(name) : nullptr; };
    auto text = [&](char const* name) { return XmlUtil::toString(elementText(child(name))); };
    // Filled separately and assigned to the result at the end, so an exception part way leaves the
    // result as it was.
    pocketjson::Value data;

    if (child("executedDate")) data["executedDate"] = text("executedDate");

    tinyxml2::XMLElement const* executor = child("Executor");
    tinyxml2::XMLElement const* executorType = executor ? executor->FirstChildElement("Type") : nullptr;
    // A missing Executor or Type means "TW", but a Type that is present and empty stays empty and
    // takes the other branch below.
    data["executor"]["type"] = executorType ? XmlUtil::toString(elementText(executorType)) : std::string("TW");
    if (data["executor"]["type"] == pocketjson::Value("TW")) {
        std::string const software = text("Software");
        if (!software.empty()) data["executor"]["softwareVersion"] = software;
    } else {
        // The element stores no error code, so any executor other than "TW" gets the fixed text
        // "0".
        data["executor"]["errorCode"] = "0";
    }

    pocketjson::Value& monitor = data["monitorInformation"];
    monitor["usageHours"] = XmlUtil::getIntValue("UsageHours", element);
    monitor["usageMinutes"] = XmlUtil::getIntValue("UsageMinutes", element);
    if (tinyxml2::XMLElement const* priority = child("EVNPriority")) {
        // A missing priority leaves the key out, but one that is present has to be an integer.
        // Every number except 0 reads as "Brightness".
        std::optional<int> const value = optionalInt(priority);
        BridgeCheckXMLError(value.has_value(), "Get EVN Priority.");
        monitor["evnPriority"] = *value == 0 ? "Uniformity" : "Brightness";
    }

    pocketjson::Value& sensor = data["sensorInformation"];
    sensor["colorSensorID"] = XmlUtil::getIntValue("ColorSensorID", element);
    sensor["colorSensorSerial"] = XmlUtil::getStringValue("ColorSensorSerial", element);
    int const correction = XmlUtil::getIntValue("ColorSensorCorrection", element);
    // Code 3 returns as "NoCorrection"; the compensation behind it is recovered from the
    // ExCorrection children further down. 0 and unknown codes become "ColorManagement".
    sensor["colorSensorCorrection"] = correction == 1                      ? "MultiMonitorMatching"
                                      : correction == 2 || correction == 3 ? "NoCorrection"
                                                                           : "ColorManagement";
    if (child("ColorMatchingFunction")) sensor["colorMatchingFunction"] = text("ColorMatchingFunction");

    std::optional<int> const reference = optionalInt(child("ReferenceColorSensorID"));
    // Without a usable, nonzero reference ID the correlation children are ignored even when
    // present, which undoes the zero form of the writer.
    if (reference && *reference != 0) {
        sensor["referenceColorSensorID"] = *reference;
        if (child("ReferenceColorSensorSerial")) sensor["referenceColorSensorSerial"] = text("ReferenceColorSensorSerial");
        std::string const date = text("ColorSensorCorrelationDate");
        if (!date.empty()) sensor["colorSensorCorrelationDate"] = date;
        // An identifier that cannot be read is left out without an error, while a stored 0 is
        // kept.
        if (auto id = optionalIdentifier(child("ColorSensorCorrelationID"))) sensor["colorSensorCorrelationID"] = *id;
        if (auto id = optionalIdentifier(child("ColorSensorCorrelationMatrixID")))
            sensor["colorSensorCorrelationMatrixID"] = *id;
    }

    std::string const white = text("CorrelationTargetWhite");
    // Read independently of the reference ID above. All three components have to be nonzero for
    // the white to be kept.
    if (!white.empty()) {
        pocketjson::Value const xyz = tw7::json::xyzFromMicroText(white, "CorrelationTargetWhite");
        // The zero form stands for "no reference sensor".
        if (xyz["X"].toDouble(0) != 0 && xyz["Y"].toDouble(0) != 0 && xyz["Z"].toDouble(0) != 0)
            sensor["correlationTargetWhite"]["XYZ"] = xyz;
    }

    // Needs both the name element and an integer ID. Without a compensation the writer leaves
    // ExCorrectionID 0 and no name, so nothing is set.
    if (child("ExCorrectionName"))
        if (auto id = optionalInt(child("ExCorrectionID"))) {
            sensor["compensationID"] = *id;
            sensor["compensationName"] = text("ExCorrectionName");
        }

    result["basicData"] = data;
}

}  // namespace tw7::xml
