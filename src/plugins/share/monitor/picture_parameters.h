// A colour mode's picture parameters: brightness and contrast steps, the
// gains folded into its colour matrix, the HLG system gamma and the
// "limited 109%" setting; and RGB gains as fractions of the gain range. The
// reader works inside the critical-section and target-selection guards; the
// writers act on the mode shown and undo nothing when a later step fails.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

struct HlgSystemGammaState {
    int32_t enable = 0;
    int32_t gamma = static_cast<int32_t>(0x80000000u);  // no system gamma
    int32_t clipping = 0;
};

// {"brightness", "contrast", "gain", "gainMatrix", "emulationMatrix",
// "hlgSystemGamma" and "hlgClipping" (with HLG system gamma),
// "limited109Setting"}; mode -1 the mode shown.
pocketjson::Value getPictureParameters(std::string const& serial, std::string const& product, int32_t mode);
void setPictureParameters(std::string const& serial, std::string const& product, pocketjson::Value const& params);
// Writes gainMatrix (or the "gain" diagonal) x emulationMatrix as the current
// mode's colour matrix; 400 for a missing gain, a gain matrix or emulation
// matrix of fewer than nine entries.
void setGains(std::string const& serial, std::string const& product, pocketjson::Value const& params);
HlgSystemGammaState getHlgSystemGamma(std::string const& serial, std::string const& product);

// Fractions of the gain range: 0 at the lower end, 1 at the upper end (0 for
// a range whose ends are equal).
pocketjson::Value getRgbGains(std::string const& serial, std::string const& product);
void setRgbGains(std::string const& serial, std::string const& product, pocketjson::Value const& gains);
pocketjson::Value rgbGainsToRaw(std::string const& serial, std::string const& product, pocketjson::Value const& gains);

// Switches "limited 109%" on for numeric gammas (1..239) and off for the
// others, except on a calibration-flavoured mode.
void setLimited109ForGamma(std::string const& serial, std::string const& product, int32_t gammaIndex);

}  // namespace tw7::monitor
