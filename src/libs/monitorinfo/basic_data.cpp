#include "monitorinfo/basic_data.h"

namespace tw {

namespace {

void readWhite(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>>& white) {
    white.present = element.getChildText(name, white.value, kListSeparator).isValid();
}

void writeWhite(XMLElement const& element, char const* name, Optional<std::vector<uint32_t>> const& white) {
    if (white.present && white.value.size() == 3) element.addChildElement(name, white.value, kListSeparator);
}

}  // namespace

bool BasicData::fromXML(XMLElement const& element) {
    if (!beginRead(element, "BasicData")) return false;
    element.getChildText("UsageHours", usageHours);
    element.getChildText("UsageMinutes", usageMinutes);
    element.getChildText("ColorSensorID", colorSensorID);
    element.getChildText("ColorSensorName", colorSensorName);
    element.getChildText("ColorSensorSerial", colorSensorSerial);
    element.getChildText("ColorSensorCorrection", colorSensorCorrection);
    element.getChildText("ColorMatchingFunction", colorMatchingFunction);
    element.getChildText("ReferenceColorSensorID", referenceColorSensorID);
    element.getChildText("ReferenceColorSensorName", referenceColorSensorName);
    element.getChildText("ReferenceColorSensorSerial", referenceColorSensorSerial);
    element.getChildText("ColorSensorCorrelationID", colorSensorCorrelationID);
    element.getChildText("ColorSensorCorrelationDate", colorSensorCorrelationDate);
    element.getChildText("ColorSensorCorrelationMatrixID", colorSensorCorrelationMatrixID);
    element.getChildText("UseColorSensorCorrelationMatrix", useColorSensorCorrelationMatrix);
    readWhite(element, "CorrelationTargetWhite", correlationTargetWhite);
    readWhite(element, "JustCalibratedWhite", justCalibratedWhite);
    element.getChildText("ExCorrectionID", exCorrectionID);
    element.getChildText("ExCorrectionName", exCorrectionName);
    element.getChildText("BackLightLightingTime", backLightLightingTime);
    element.getChildText("Software", software);
    element.getChildText("executedDate", executedDate);
    element.getChildText("EVNPriority", evnPriority);
    element.firstChildElement("Executor").getChildText("Type", executorType.value);
    executorType.present = !executorType.value.empty();
    return true;
}

XMLElement BasicData::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "BasicData");
    element.addChildElement("UsageHours", usageHours);
    element.addChildElement("UsageMinutes", usageMinutes);
    element.addChildElement("ColorSensorID", colorSensorID);
    element.addChildElement("ColorSensorName", colorSensorName);
    element.addChildElement("ColorSensorSerial", colorSensorSerial);
    element.addChildElement("ColorSensorCorrection", colorSensorCorrection);
    element.addChildElement("ColorMatchingFunction", colorMatchingFunction);
    element.addChildElement("ReferenceColorSensorID", referenceColorSensorID);
    element.addChildElement("ReferenceColorSensorName", referenceColorSensorName);
    element.addChildElement("ReferenceColorSensorSerial", referenceColorSensorSerial);
    element.addChildElement("ColorSensorCorrelationID", colorSensorCorrelationID);
    element.addChildElement("ColorSensorCorrelationDate", colorSensorCorrelationDate);
    element.addChildElement("ColorSensorCorrelationMatrixID", colorSensorCorrelationMatrixID);
    element.addChildElement("UseColorSensorCorrelationMatrix", useColorSensorCorrelationMatrix);
    writeWhite(element, "CorrelationTargetWhite", correlationTargetWhite);
    writeWhite(element, "JustCalibratedWhite", justCalibratedWhite);
    element.addChildElement("ExCorrectionID", exCorrectionID);
    element.addChildElement("ExCorrectionName", exCorrectionName);
    element.addChildElement("BackLightLightingTime", backLightLightingTime);
    element.addChildElement("Software", software);
    element.addChildElement("executedDate", executedDate);
    element.addChildElement("EVNPriority", evnPriority);
    if (executorType.present) element.addChildElement("Executor").addChildElement("Type", executorType.value);
    return element;
}

}  // namespace tw
