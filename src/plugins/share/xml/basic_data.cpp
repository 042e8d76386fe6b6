#include "xml/basic_data.h"

#include <optional>
#include <string>
#include <vector>

#include "xml/measurements.h"
#include "xml/xml_util.h"

namespace tw7::xml {

namespace {

std::optional<int> optionalInt(tinyxml2::XMLElement const* element) {
    char const* text = elementText(element);
    int value = 0;
    if (!text || !tinyxml2::XMLUtil::ToInt(text, &value)) return std::nullopt;
    return value;
}

}  // namespace

void readBasicData(tinyxml2::XMLElement const* element, pocketjson::Value& result) {
    auto child = [&](char const* name) { return element ? element->FirstChildElement(name) : nullptr; };
    auto text = [&](char const* name) { return XmlUtil::toString(elementText(child(name))); };
    pocketjson::Value data;

    if (child("executedDate")) data["executedDate"] = text("executedDate");

    tinyxml2::XMLElement const* executor = child("Executor");
    tinyxml2::XMLElement const* executorType = executor ? executor->FirstChildElement("Type") : nullptr;
    data["executor"]["type"] = executorType ? XmlUtil::toString(elementText(executorType)) : std::string("TW");
    if (data["executor"]["type"] == pocketjson::Value("TW")) {
        std::string const software = text("Software");
        if (!software.empty()) data["executor"]["softwareVersion"] = software;
    } else {
        data["executor"]["errorCode"] = "0";
    }

    pocketjson::Value& monitor = data["monitorInformation"];
    monitor["usageHours"] = XmlUtil::getIntValue("UsageHours", element);
    monitor["usageMinutes"] = XmlUtil::getIntValue("UsageMinutes", element);
    if (tinyxml2::XMLElement const* priority = child("EVNPriority")) {
        std::optional<int> const value = optionalInt(priority);
        BridgeCheckXMLError(value.has_value(), "Get EVN Priority.");
        monitor["evnPriority"] = *value == 0 ? "Uniformity" : "Brightness";
    }

    pocketjson::Value& sensor = data["sensorInformation"];
    sensor["colorSensorID"] = XmlUtil::getIntValue("ColorSensorID", element);
    sensor["colorSensorSerial"] = XmlUtil::getStringValue("ColorSensorSerial", element);
    int const correction = XmlUtil::getIntValue("ColorSensorCorrection", element);
    sensor["colorSensorCorrection"] = correction == 1                      ? "MultiMonitorMatching"
                                      : correction == 2 || correction == 3 ? "NoCorrection"
                                                                           : "ColorManagement";
    if (child("ColorMatchingFunction")) sensor["colorMatchingFunction"] = text("ColorMatchingFunction");

    std::optional<int> const reference = optionalInt(child("ReferenceColorSensorID"));
    if (reference && *reference != 0) {
        sensor["referenceColorSensorID"] = *reference;
        if (child("ReferenceColorSensorSerial")) sensor["referenceColorSensorSerial"] = text("ReferenceColorSensorSerial");
        std::string const date = text("ColorSensorCorrelationDate");
        if (!date.empty()) sensor["colorSensorCorrelationDate"] = date;
        if (auto id = optionalInt(child("ColorSensorCorrelationID"))) sensor["colorSensorCorrelationID"] = *id;
        if (auto id = optionalInt(child("ColorSensorCorrelationMatrixID"))) sensor["colorSensorCorrelationMatrixID"] = *id;
    }

    std::string const white = text("CorrelationTargetWhite");
    if (!white.empty()) {
        std::vector<int> const values = ParseIntList(white);
        // A shorter list cannot be a colour; it is refused like a measurement text.
        BridgeCheckXMLError(values.size() >= 3, "CorrelationTargetWhite text is not 3 '|' separated values.");
        if (values[0] != 0 && values[1] != 0 && values[2] != 0) {
            pocketjson::Value xyz;
            xyz["X"] = values[0] * 0.000001;
            xyz["Y"] = values[1] * 0.000001;
            xyz["Z"] = values[2] * 0.000001;
            tw7::json::completeXYZ(xyz);
            sensor["correlationTargetWhite"]["XYZ"] = xyz;
        }
    }

    if (child("ExCorrectionName"))
        if (auto id = optionalInt(child("ExCorrectionID"))) {
            sensor["compensationID"] = *id;
            sensor["compensationName"] = text("ExCorrectionName");
        }

    result["basicData"] = data;
}

}  // namespace tw7::xml
