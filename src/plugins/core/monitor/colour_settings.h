// The white point, gamma and gamut of the colour mode a monitor shows, in the
// page's plain forms (a number or a standard's name). Monitors with the mode
// interface carry codes of their own; on older (Claritone) monitors a
// standard means that of the current preset. Stateless; the request's
// thread. A failed libmmc call is the monitor error of its operation text;
// a value that names no code is refused before anything is written.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

namespace tw7::monitor {

// The temperature, or "Native", "User", a standard's name.
pocketjson::Value getWhitePoint(std::string const& serial, std::string const& product);
// An object writes the RGB gains only; a number the temperature code; a
// text the standard's code (native or the preset's on older monitors).
void setWhitePoint(std::string const& serial, std::string const& product, pocketjson::Value const& value);
// The exponent, or a standard's name ("PQ" for every PQ curve).
pocketjson::Value getGamma(std::string const& serial, std::string const& product);
void setGamma(std::string const& serial, std::string const& product, pocketjson::Value const& value);
// A standard's name, "Native", "User", or the empty text.
pocketjson::Value getGamut(std::string const& serial, std::string const& product);
// Nothing on monitors without gamut indexes.
void setGamut(std::string const& serial, std::string const& product, pocketjson::Value const& value);

// -1 with the mode interface, else the Claritone value shown.
int32_t currentClaritone(std::string const& serial, std::string const& product);

}  // namespace tw7::monitor
