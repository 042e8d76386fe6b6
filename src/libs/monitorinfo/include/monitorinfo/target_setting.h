// The calibration target of one colour mode ("TargetSetting"): brightness,
// black level, white point, per-channel gamma, gamut, grey balance, how the
// target was made and the advanced picture settings. Type texts decide which
// children are written; any text is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/advanced_settings.h"
#include "monitorinfo/data_object.h"

namespace tw {

class TargetSetting : public DataObject {
public:
    TargetSetting() : DataObject(3, 4) {}

    bool fromXML(XMLElement const& element) override;
    XMLElement toXML(XMLNode const& parent) const override;

    struct Brightness {
        std::string type;
        uint32_t value = 0;
        bool present = false;
    };
    struct BlackLevel {
        std::string type;
        uint32_t value = 0;
        std::vector<uint32_t> xyz;
        bool present = false;
    };
    struct WhitePoint {
        std::string type;
        uint32_t temperature = 0, x = 0, y = 0;
        bool present = false;
    };
    // The V7 forms of white point, gamma and gamut: a type and a standard.
    struct TypeAndStandard {
        std::string type;
        std::string standard;
        bool present = false;
    };
    struct GammaChannel {
        std::string type;
        uint32_t formula = 0;
        std::string standard;
        std::vector<uint32_t> lut, lut24, lut32;
    };
    struct Gamma {
        GammaChannel red, green, blue;
        std::string pqHlgClipping;
        uint32_t hlgSystemGamma = 0;
        std::string importedLutFileName;
        bool present = false;
    };
    struct Gamut {
        uint32_t redX = 0, redY = 0, greenX = 0, greenY = 0, blueX = 0, blueY = 0;
        std::string profileName;
        uint32_t gamutClipping = 0;
        bool present = false;
    };

    Optional<std::string> tintwiseVersion;
    Optional<std::string> claritone;
    Brightness brightness;
    BlackLevel blackLevel;
    WhitePoint whitePoint;
    TypeAndStandard whitePointV7;
    Gamma gamma;
    TypeAndStandard gammaV7;
    Gamut gamut;
    TypeAndStandard gamutV7;
    Optional<uint32_t> grayBalanceType;
    // The element itself: the page stores a target without a policy as an
    // empty "GrayBalance", which is written back as it was read.
    bool grayBalanceElement = false;
    Optional<std::string> creationType;
    AdvancedSettings advancedSettings;
    Optional<std::string> optimizeForLimited109;
};

}  // namespace tw
