/*
 * Converts the settings of each color mode from XML and back. Reading takes whatever is there,
 * whatever the mode's type; writing uses the type to choose between a parameter setting, a target
 * or neither. The leaveOutAbsent flag selects one of two output forms: without it, absent settings
 * are filled in with defaults and some members are omitted; with it, only present settings are
 * written, along with those members.
 */
#include "monitorinfo/color_mode_settings.h"

#include "read_helpers.h"

namespace tw {

bool ColorModeSettings::fromXML(XMLElement const& element) {
    if (!beginRead(element, "ColorModeSettings")) return false;
    readEntries(element, "ColorMode", [](XMLElement const& mode, ColorModeSettingsObject& entry) {
        entry.type.present = mode.getAttribute("Type", entry.type.value).isValid();
        mode.getChildText("Index", entry.index);
        mode.getChildText("Name", entry.name);
        mode.getChildText("ModeNameSpecified", entry.modeNameSpecified);
        mode.getChildText("Availability", entry.availability);
        readNested(mode, "ParameterSetting", entry.parameterSetting);
        // The setting sits one level deeper than the others, so a TargetSetting directly under
        // ColorMode is not found.
        readNested(mode.firstChildElement("Target"), "TargetSetting", entry.targetSetting);
        readNested(mode, "ProfilePolicy", entry.profilePolicy);
        mode.getChildText("Protected", entry.protectedTarget);
        mode.getChildText("TargetName", entry.targetName);
        return true;
    });
    return true;
}

XMLElement ColorModeSettings::toXML(XMLNode const& parent) const {
    XMLElement const element = beginWrite(parent, "ColorModeSettings");
    for (ColorModeSettingsObject const& entry : entries) {
        XMLElement const mode = element.addChildElement("ColorMode");
        mode.setAttribute("Type", entry.type.value);
        mode.addChildElement("Index", entry.index);
        mode.addChildElement("Name", entry.name);
        if (leaveOutAbsent) mode.addChildElement("ModeNameSpecified", entry.modeNameSpecified);
        mode.addChildElement("Availability", entry.availability);
        std::string const& type = entry.type.value;
        // The comparison is exact: "calibration" or "Emulation" matches neither branch, and such a
        // mode gets no setting.
        if (type == "Standard" || type == "SyncSignal") {
            if (!leaveOutAbsent || entry.parameterSetting.present) {
                // The flag belongs to the nested setting and can be changed through the const
                // entry, so it is set anew before each write and keeps that value afterwards.
                entry.parameterSetting.value.writeHlgSystemGamma = writeHlgSystemGamma;
                entry.parameterSetting.value.toXML(mode);
            }
        } else if (type == "Calibration" && (!leaveOutAbsent || entry.targetSetting.present)) {
            // The Type read from the input is not kept: a Target of type "Other" is written back
            // as "Tintwise".
            XMLElement const target = mode.addChildElement("Target").setAttribute("Type", "Tintwise");
            entry.targetSetting.value.writeHlgSystemGamma = writeHlgSystemGamma;
            entry.targetSetting.value.toXML(target);
        }
        if (!leaveOutAbsent || entry.profilePolicy.present) {
            // Also set on each write, so that a value left by an earlier write in the other form
            // has no effect.
            entry.profilePolicy.value.writePageMembers = leaveOutAbsent;
            entry.profilePolicy.value.toXML(mode);
        }
        if (leaveOutAbsent) {
            mode.addChildElement("Protected", entry.protectedTarget);
            mode.addChildElement("TargetName", entry.targetName);
        }
    }
    return element;
}

}  // namespace tw
