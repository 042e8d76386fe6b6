// The white points, gammas and gamuts a monitor offers, and whether a code
// is among them. Read only; on a Claritone monitor some answers follow the
// Claritone value it shows.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// {"value": [kelvin ...], "standard": ["Native", standard names ...]}
pocketjson::Value getWhitePointChoices(std::string const& serial, std::string const& product);
// {"value": [gammas ...], "standard": [names, PQ curves as "PQ_<clipping>"]}
pocketjson::Value getGammaChoices(std::string const& serial, std::string const& product);
// {"standard": [names ...], "clipping": boolean}
pocketjson::Value getGamutChoices(std::string const& serial, std::string const& product);
bool supportsGamutClipping(std::string const& serial, std::string const& product);
// False on Claritone monitors.
bool supportsColorTemperatureIndex(std::string const& serial, std::string const& product, int32_t code);
bool supportsGamutIndex(std::string const& serial, std::string const& product, int32_t index);

}  // namespace tw7::monitor
