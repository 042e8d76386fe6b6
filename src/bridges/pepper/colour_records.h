// Colour values as they cross libmmc's interface and their JSON forms: the
// five-record PrimaryColours (red, green, blue, white, black; 720 bytes, the
// layout libmmc reads and writes), the page's colour object to one `colour`,
// and chosen records or components to JSON. Pure functions; they never fail.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/colour.h"
#include "bridge/colour_json.h"

struct PrimaryColours {
  colour red, green, blue, white, black;
};
static_assert(sizeof(PrimaryColours) == 720, "PrimaryColours layout is fixed by libmmc");

// X, Y, Z and the chromaticity x, y of one measured colour.
struct XYZColour {
  double X, Y, Z, x, y;
};

namespace brioche {

// The page's colour object: the CMYK form when "C", "M", "Y" and "K" are all
// numbers (then nothing else is read), else every numeric member of x, y, X,
// Y, Z, R, G, B, L, a, b, C (chroma), h and T. Anything else stays zero.
colour ToColour(pocketjson::Value const& value);

// The records chosen by the letters R, G, B, W, K as members "red" ...
// "black", each in `model` (see ToJson of one colour); null when no letter
// chooses one.
pocketjson::Value ToJson(PrimaryColours const& colours, std::string const& letters, std::string const& model);

// The components chosen by the letters X, Y, Z, x, y; null when none is.
pocketjson::Value ToJson(XYZColour const& value, std::string const& letters);

// Colour names of the queries, exact and case-sensitive: "r"/"red",
// "g"/"green", "b"/"blue"; IsRGBWString adds "w"/"white".
bool IsRGBString(std::string const& name);
bool IsRGBWString(std::string const& name);
// The MmCtrlRGBParameter of a name: red 0, green 1, blue 2, anything else 3.
int32_t StringToRGBParameter(std::string const& name);

}  // namespace brioche
