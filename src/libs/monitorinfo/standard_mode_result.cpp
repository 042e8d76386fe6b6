/*
 * Reads and writes a result made of nested objects and one number. Each nested flag is that
 * object's own fromXML result, so a missing child clears it. Writing follows a fixed order,
 * whatever order was read.
 */
#include "monitorinfo/standard_mode_result.h"

#include "read_helpers.h"

namespace tw {

bool StandardModeResult::fromXML(XMLElement const& element) {
    if (!beginRead(element, "StandardModeResult")) return false;
    readNested(element, "MeasurementData", measurementData);
    readNested(element, "MeasurementDataSecondary", measurementDataSecondary);
    element.getChildText("MaxWhite", maxWhite);
    readNested(element, "BasicData", basicData);
    return true;
}

XMLElement StandardModeResult::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "StandardModeResult");
    if (measurementData.present) measurementData.value.toXML(element);
    if (measurementDataSecondary.present) measurementDataSecondary.value.toXML(element);
    // Needs no guard, since an absent optional writes nothing.
    element.addChildElement("MaxWhite", maxWhite);
    if (basicData.present) basicData.value.toXML(element);
    return element;
}

}  // namespace tw
