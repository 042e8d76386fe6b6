// The reference sensor that the measuring sensor was correlated with, and
// when ("CorrelationInfo").
#pragma once

#include <string>

#include "monitorinfo/data_object.h"

namespace tw {

class CorrelationInfo : public DataObject {
public:
    CorrelationInfo() : DataObject(1, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    Optional<std::string> referenceSensorID;
    Optional<std::string> referenceSensorSerial;
    Optional<std::string> correlationDate;
};

}  // namespace tw
