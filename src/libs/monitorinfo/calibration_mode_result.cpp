/*
 * Converts a list of calibration results, one per ColorMode element, from XML and back. Reading
 * looks children up by name, so their order in the input is free, while writing emits them in one
 * fixed order. Members carry a present flag that reading sets and writing consults, so what was
 * absent stays absent. The type attribute and the profile data are the exceptions, as both are
 * written for every entry.
 */
#include "monitorinfo/calibration_mode_result.h"

#include "read_helpers.h"

namespace tw {

bool CalibrationModeResult::fromXML(XMLElement const& element) {
    if (!beginRead(element, "CalibrationModeResult")) return false;
    readEntries(element, "ColorMode", [](XMLElement const& mode, CalibrationModeResultObject& entry) {
        entry.type.present = mode.getAttribute("Type", entry.type.value).isValid();
        mode.getChildText("Index", entry.index);
        mode.getChildText("Name", entry.name);
        mode.getChildText("CalibratedTime", entry.calibratedTime);
        readNested(mode, "BasicData", entry.basicData);
        readNested(mode, "MeasurementData", entry.measurementData);
        readNested(mode, "MeasurementDataCMF", entry.measurementDataCMF);
        mode.getChildText("HasValidMeasuredBlackValue", entry.hasValidMeasuredBlackValue);
        readNested(mode, "MonitorParameter", entry.monitorParameter);
        readNested(mode, "ProfileData", entry.profileData);
        XMLElement const lut = mode.firstChildElement("EmulationLUT");
        // These reads run before the validity check: with no EmulationLUT they leave the new
        // entry's defaults in place. Presence then comes from the element itself, so an
        // EmulationLUT without children still counts as present.
        lut.getChildText("Availability", entry.emulationLUT.availability);
        lut.getChildText("Index", entry.emulationLUT.index);
        lut.getChildText("Name", entry.emulationLUT.name);
        entry.emulationLUT.present = lut.isValid();
        return true;
    });
    return true;
}

XMLElement CalibrationModeResult::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "CalibrationModeResult");
    for (CalibrationModeResultObject const& entry : entries) {
        XMLElement const mode = element.addChildElement("ColorMode");
        mode.setAttribute("Type", entry.type.value);
        mode.addChildElement("Index", entry.index);
        mode.addChildElement("Name", entry.name);
        mode.addChildElement("CalibratedTime", entry.calibratedTime);
        if (entry.basicData.present) entry.basicData.value.toXML(mode);
        if (entry.measurementData.present) entry.measurementData.value.toXML(mode);
        if (entry.measurementDataCMF.present) entry.measurementDataCMF.value.toXML(mode);
        mode.addChildElement("HasValidMeasuredBlackValue", entry.hasValidMeasuredBlackValue);
        if (entry.monitorParameter.present) entry.monitorParameter.value.toXML(mode);
        // Unlike the nested objects above, this has no present check: an entry read without
        // ProfileData gains a default one when written.
        entry.profileData.value.toXML(mode);
        if (entry.emulationLUT.present) {
            XMLElement const lut = mode.addChildElement("EmulationLUT");
            // Availability and Index have no present flag here, so a missing one comes out as 0,
            // while an empty name is left out.
            lut.addChildElement("Availability", entry.emulationLUT.availability);
            lut.addChildElement("Index", entry.emulationLUT.index);
            if (!entry.emulationLUT.name.empty()) lut.addChildElement("Name", entry.emulationLUT.name);
        }
    }
    return element;
}

}  // namespace tw
