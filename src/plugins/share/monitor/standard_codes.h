// The monitor's target codes and the standard colour spaces: the code tables
// of the standards and of the preset colour modes, and the conversions of
// colour-temperature and gamma codes to their JSON forms. Process-wide
// constant tables, built once on first use; callable from any thread; no
// monitor access.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::monitor {

// The monitor's system chromaticity: red, green, blue, white, black.
using PrimaryColours = MmCtrlPrimaryColours;

// One row of the standard tables; 0 in a field defines nothing there.
struct StandardCodes {
    int32_t whiteCode = 0;   // colour-temperature code
    int32_t gammaCode = 0;
    int32_t gamutIndex = 0;
};

// Standard name to its codes (21 rows).
std::map<std::string, StandardCodes> const& standardColorSpaceTable();
// Claritone value of a preset colour mode to the target it implies (12 rows).
std::map<int32_t, StandardCodes> const& standardPresetTable();

// The name of the first row (in name order) whose column holds the code; the
// empty text for none (a code of 0 never matches).
std::string standardNameFromWhiteCode(int32_t code);
std::string standardNameFromGammaCode(int32_t code);
std::string standardNameFromGamutIndex(int32_t index);

// {"type": "Temperature", "value": kelvin}, {"type": "Native"},
// {"type": "Standard", "value": name}, {"type": "User"}, or null. The preset
// code 0x1000FFFE names the white of the Claritone value's preset.
pocketjson::Value whitePointToJson(int32_t code, int32_t claritone);
// {"type": "Gamma", "value": (code + 13) x 0.1}, {"type": "LStar"},
// {"type": "Standard", "value": name} (PQ curves "PQ" with "pqClipping"), or
// null. The preset code 253 names the curve of the Claritone value's preset.
pocketjson::Value gammaToJson(int32_t code, int32_t claritone);
// "value", "_" and "pqClipping" as texts: "PQ_1000", "PQ_Auto".
std::string pqStandardName(pocketjson::Value const& gamma);

// The code of the JSON form; 0 for none. With a Claritone value other than
// -1 a "Standard" white point or gamma is the preset code (0x1000FFFE, 253).
int32_t whitePointFromJson(pocketjson::Value const& json, int32_t claritone);
// "Gamma": value x 10 - 13 + 0.5, truncated.
int32_t gammaFromJson(pocketjson::Value const& json, int32_t claritone);
// {"type": "Native"} for 1, {"type": "Standard", "value": name} for 2..254,
// else null. With a Claritone value other than -1 the index is the preset's
// (null without a preset row).
pocketjson::Value gamutToJson(int32_t index, int32_t claritone);
int32_t gamutFromJson(pocketjson::Value const& json);
// pqStandardName for a "Standard" "PQ" gamma, else "value" as text.
std::string gammaStandardName(pocketjson::Value const& gamma);

// Exact look-ups in the standard table; 0 for a name that is no row.
int32_t whiteCodeFromStandardName(std::string const& name);
int32_t gamutIndexFromStandardName(std::string const& name);

// From the standard values document: only x and y set (zeros for a standard
// the document lacks); the document's load errors pass through.
colour getStandardWhitePoint(std::string const& name);
// x and y of red, green and blue; white and black zero.
PrimaryColours getStandardSystemChromaticity(std::string const& name);

// Custom contrast ratios 500, 600 .. 2000 are the codes 1 .. 16; anything
// else 0 either way. The table is built when the library loads.
std::map<uint32_t, int32_t> const& customContrastRatioTable();
int32_t contrastRatioToCode(uint32_t ratio);
uint32_t contrastRatioFromCode(int32_t code);

// HLG system gamma: indexes 0..5 are 1.0 .. 1.5; 0x80000000 (and any other
// index) is no system gamma, 0.0.
double hlgSystemGammaFromIndex(int32_t index);
// x x 100 + 0.5 truncated: 0 gives 0x80000000, 100, 110 .. 150 give 0 .. 5,
// anything else -1.
int32_t hlgSystemGammaToIndex(double value);

}  // namespace tw7::monitor
