/*
 * Reads and writes the MonitorInfo element, which joins a UUID and six nested objects into one
 * document. Both directions hand each nested element to its own class.
 */
#include "monitorinfo/monitor_info.h"

#include "read_helpers.h"

namespace tw {

bool MonitorInfo::fromXML(XMLElement const& element) {
    if (!beginRead(element, "MonitorInfo")) return false;
    element.getChildText("UUID", uuid);
    readNested(element, "MonitorConfiguration", monitorConfiguration);
    readNested(element, "CalibrationModeResult", calibrationModeResult);
    readNested(element, "StandardModeResult", standardModeResult);
    readNested(element, "AssetInfo", assetInfo);
    readNested(element, "CorrelationInfo", correlationInfo);
    readNested(element, "CandelaMap", candelaMap);
    return true;
}

XMLElement MonitorInfo::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "MonitorInfo");
    element.addChildElement("UUID", uuid);
    // The configuration copies this flag on to its colour mode settings while writing, so it has
    // to be set before the next call.
    monitorConfiguration.value.writeHlgSystemGamma = writeHlgSystemGamma;
    monitorConfiguration.value.toXML(element);
    calibrationModeResult.value.toXML(element);
    standardModeResult.value.toXML(element);
    assetInfo.value.toXML(element);
    correlationInfo.value.toXML(element);
    // Only the candela map depends on present; the other five nested objects are written even if
    // they were not read.
    if (candelaMap.present) candelaMap.value.toXML(element);
    return element;
}

}  // namespace tw
