// The circumstances of one calibration or standard-mode run ("BasicData"):
// usage time, the colour and reference sensors with their corrections and
// correlation, the whites involved, backlight time, software, date, the
// uniformity priority and who ran it. Every member is optional.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/data_object.h"

namespace tw {

class BasicData : public DataObject {
public:
    BasicData() : DataObject(3, 1) {}

    bool fromXML(XMLElement const& element) override;
    // The two whites are written only with exactly three values.
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<uint32_t> usageHours;
    Optional<uint32_t> usageMinutes;
    Optional<uint32_t> colorSensorID;
    Optional<std::string> colorSensorName;
    Optional<std::string> colorSensorSerial;
    Optional<uint32_t> colorSensorCorrection;
    Optional<std::string> colorMatchingFunction;
    Optional<uint32_t> referenceColorSensorID;
    Optional<std::string> referenceColorSensorName;
    Optional<std::string> referenceColorSensorSerial;
    Optional<uint32_t> colorSensorCorrelationID;
    Optional<std::string> colorSensorCorrelationDate;
    Optional<uint32_t> colorSensorCorrelationMatrixID;
    Optional<std::string> useColorSensorCorrelationMatrix;
    Optional<std::vector<uint32_t>> correlationTargetWhite;
    Optional<std::vector<uint32_t>> justCalibratedWhite;
    Optional<uint32_t> exCorrectionID;
    Optional<std::string> exCorrectionName;
    Optional<uint32_t> backLightLightingTime;
    Optional<std::string> software;
    Optional<std::string> executedDate;
    Optional<uint32_t> evnPriority;
    Optional<std::string> executorType;  // "Executor"/"Type"; present while not empty
};

}  // namespace tw
