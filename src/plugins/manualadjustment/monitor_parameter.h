// The monitor's current parameters as the manual adjustment answers them:
// brightness and contrast steps, gains and emulation matrix from the colour
// matrix, HLG system gamma, the limited 109 % setting, the six colours as
// fractions of their ranges and the front LUT. Reads only; a failed read is
// the monitor error of its operation text.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

pocketjson::Value getMonitorParameterJson(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
