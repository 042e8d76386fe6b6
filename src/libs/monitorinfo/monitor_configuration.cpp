/*
 * Reads and writes the MonitorConfiguration element: its own texts and numbers plus three nested
 * objects. Reading looks children up by name, so their input order is free; the order of the calls
 * in toXML fixes the output order.
 */
#include "monitorinfo/monitor_configuration.h"

#include "read_helpers.h"

namespace tw {

bool MonitorConfiguration::fromXML(XMLElement const& element) {
    if (!beginRead(element, "MonitorConfiguration")) return false;
    element.getChildText("Name", name);
    element.getChildText("Model", model);
    element.getChildText("Serial", serial);
    readNested(element, "ColorModeSettings", colorModeSettings);
    readNested(element, "SelfCalibrationSchedule", selfCalibrationSchedule);
    element.getChildText("StandardModeCalibration", standardModeCalibration);
    element.getChildText("KeyLock", keyLock);
    element.getChildText("OffModeTimer", offModeTimer);
    readNested(element, "SyncSignalV2", syncSignal);
    return true;
}

XMLElement MonitorConfiguration::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "MonitorConfiguration");
    element.addChildElement("Name", name);
    element.addChildElement("Model", model);
    element.addChildElement("Serial", serial);
    // The parent's flag replaces the child's before the child writes itself; copied after the
    // call, it would take effect one write late.
    colorModeSettings.value.writeHlgSystemGamma = writeHlgSystemGamma;
    // There is no check of present here: these two elements are written even when the document
    // read had neither.
    colorModeSettings.value.toXML(element);
    selfCalibrationSchedule.value.toXML(element);
    element.addChildElement("StandardModeCalibration", standardModeCalibration);
    element.addChildElement("KeyLock", keyLock);
    element.addChildElement("OffModeTimer", offModeTimer);
    if (syncSignal.present) syncSignal.value.toXML(element);
    return element;
}

}  // namespace tw
