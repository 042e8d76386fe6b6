// The fine picture adjustments that target and parameter settings carry as
// their child "AdvancedSettings": overall hue and saturation, a black level
// per primary, hue, saturation and lightness of six colours. No version
// attributes; the owner reads and writes it with its own element.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/xml.h"

namespace tw {

struct SixColorValues {
    int32_t red = 0, green = 0, blue = 0, cyan = 0, magenta = 0, yellow = 0;
    bool present = false;  // any of the six had a text
};

struct AdvancedSettings {
    Optional<int32_t> hue;
    Optional<int32_t> saturation;
    struct BlackLevel {
        int32_t red = 0, green = 0, blue = 0;
        bool present = false;
    } blackLevel;
    SixColorValues sixColorHue;
    SixColorValues sixColorSaturation;
    SixColorValues sixColorLightness;
    bool present = false;  // the element exists
};

// Reads the owner's child "AdvancedSettings"; returns the block's flag.
bool ReadAdvancedSettings(XMLElement const& owner, AdvancedSettings& block);
// Appends "AdvancedSettings" to the owner (owners call it for a present block).
XMLElement WriteAdvancedSettings(XMLElement const& owner, AdvancedSettings const& block);

// One six-colour group under the parent's child `name`: its children "red",
// "green", "blue", "cyan", "magenta", "yellow".
bool ReadSixColors(XMLElement const& parent, std::string const& name, SixColorValues& group);
XMLElement WriteSixColors(XMLElement const& parent, std::string const& name, SixColorValues const& group);

}  // namespace tw
