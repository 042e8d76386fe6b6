// JSON forms of the outside libraries' colour record and six-colour record.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::monitor {

// One member per letter of the colour-space name ("xy" gives "x", "y";
// "XYZxy" gives "X", "Y", "Z", "x", "y"; "C" is the chroma, "T" an integer);
// "CMYK" gives the four process colours. Letters without a channel are left
// out; a text without any letter of a channel gives null.
pocketjson::Value colorToJson(colour const& record, std::string const& colourSpace);

// All members zero at first; an object with "C", "M", "Y" and "K" fills only
// the process colours, any other object R, G, B, X, Y, Z, x, y, L, a, b, C,
// h (numbers) and T (unsigned 32-bit), a missing member 0.
colour colorFromJson(pocketjson::Value const& value);

// {"red", "green", "blue", "cyan", "magenta", "yellow"} as integers.
pocketjson::Value sixColorsToJson(MMC_6COLORS_VALUE const& values);

}  // namespace tw7::monitor
