// The fixed picture setting of a standard or sync-signal colour mode
// ("ParameterSetting"): how brightness, white point, gamma and gamut are set,
// a custom contrast ratio, the limited-range setting and the advanced
// picture settings. The four groups are always written.
#pragma once

#include <cstdint>
#include <string>

#include "monitorinfo/advanced_settings.h"
#include "monitorinfo/data_object.h"

namespace tw {

class ParameterSetting : public DataObject {
public:
    ParameterSetting() : DataObject(2, 0) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    struct Brightness {
        std::string type;
        uint32_t value = 0;
        bool present = false;
    } brightness;
    struct WhitePoint {
        std::string type;
        uint32_t temperature = 0;
        std::string fixed;
        uint32_t rGain = 0, gGain = 0, bGain = 0;
        bool present = false;
    } whitePoint;
    struct Gamma {
        std::string type;
        uint32_t value = 0;
        std::string fixed;
        std::string pqHlgClipping;
        uint32_t hlgSystemGamma = 0;
        bool present = false;
    } gamma;
    struct Gamut {
        std::string type;
        std::string fixed;
        uint32_t clipping = 0;
        bool present = false;
    } gamut;
    Optional<std::string> customContrastRatio;
    AdvancedSettings advancedSettings;
    Optional<uint32_t> limited109Setting;
};

}  // namespace tw
