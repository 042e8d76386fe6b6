/*
 * Reads and writes three optional texts of one element through the base class's begin helpers. A
 * different element name ends the read before a member is touched, and writing keeps one child
 * order, whatever order was read.
 */
#include "monitorinfo/correlation_info.h"

namespace tw {

bool CorrelationInfo::fromXML(XMLElement const& element) {
    if (!beginRead(element, "CorrelationInfo")) return false;
    element.getChildText("ReferenceSensorID", referenceSensorID);
    element.getChildText("ReferenceSensorSerial", referenceSensorSerial);
    element.getChildText("CorrelationDate", correlationDate);
    return true;
}

XMLElement CorrelationInfo::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "CorrelationInfo");
    element.addChildElement("ReferenceSensorID", referenceSensorID);
    element.addChildElement("ReferenceSensorSerial", referenceSensorSerial);
    element.addChildElement("CorrelationDate", correlationDate);
    return element;
}

}  // namespace tw
