// The colour modes of a monitor ("ColorModeSettings", one "ColorMode" each):
// type, index, name and availability, the fixed parameters of a standard or
// sync-signal mode, the target of a calibration mode, the profile policy.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/data_object.h"
#include "monitorinfo/parameter_setting.h"
#include "monitorinfo/profile_policy.h"
#include "monitorinfo/target_setting.h"

namespace tw {

struct ColorModeSettingsObject {
    Optional<std::string> type;  // "Standard", "SyncSignal", "Calibration" or any other text
    Optional<uint32_t> index;
    Optional<std::string> name;
    Optional<uint32_t> availability;
    Optional<ParameterSetting> parameterSetting;
    Optional<TargetSetting> targetSetting;  // under "Target" in the XML
    Optional<ProfilePolicy> profilePolicy;
    // The page's own members of a mode, as texts: read always, written only
    // in the stored form (leaveOutAbsent), never into reports.
    Optional<std::string> modeNameSpecified;  // "ModeNameSpecified"
    Optional<std::string> protectedTarget;    // "Protected"
    Optional<std::string> targetName;         // "TargetName"
};

class ColorModeSettings : public DataArrayObject<ColorModeSettingsObject> {
public:
    ColorModeSettings() : DataArrayObject(2, 0) {}

    bool fromXML(XMLElement const& element) override;
    // Standard and sync-signal modes write their parameter setting, calibration
    // modes their target setting, each whatever its present flag says (unless
    // leaveOutAbsent), and each with this object's HLG system gamma flag.
    XMLElement toXML(XMLNode const& parent) const override;

    // Leaves out the parameter, target and profile-policy elements of entries
    // that have none, instead of writing them empty, and writes the page's own
    // members of each mode and of its profile policy: the monitor's stored
    // document is written so, as its readers refuse empty ones and the page
    // reads its members back.
    bool leaveOutAbsent = false;
};

}  // namespace tw
