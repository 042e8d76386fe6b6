// Further monitor queries of the access layer: single values of the monitor
// (XYZ format, EVN priority, usage time, maximum luminance, front-LUT size
// and raw maximum, calibration-data record count, D65 (CRT) colour), the
// media-emulation LUTs, the system chromaticities and their completion, the
// colour matrix, the model test and the sync-signal V2 settings. Every
// failed libmmc or libpigment call is the monitor error of its operation
// text; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "libmmc_queries.h"
#include "monitor/standard_codes.h"

namespace tw7::monitor {

// The two models whose contrast and gains are read relative to the largest
// gain (whole product text, exact).
bool isG5Model(std::string const& product);

// Writes nine doubles (row by row) into the middle colour-matrix slot of the
// mode in use. 0 when both the count read and the write succeed (0x80000006
// counts as success), else the first failing code; throws nothing.
int32_t setColorMatrix(std::string const& serial, std::string const& product, double const* matrix) noexcept;

// False without XYZ-format support.
bool getXyzFormat(std::string const& serial, std::string const& product);
// "Brightness" for 2, else (also without the feature) "Uniformity".
std::string getEvnPriority(std::string const& serial, std::string const& product);
// "Brightness" or "Uniformity" (else 400 "BadRequestError"); the current
// value is not written again.
void setEvnPriority(std::string const& serial, std::string const& product, std::string const& priority);
PrimaryColours getSystemChromaticity(std::string const& serial, std::string const& product);
// {"hour", "minute"}
pocketjson::Value getUsageTime(std::string const& serial, std::string const& product);
// cd/m2 as a double; null without maximum-luminance support.
pocketjson::Value getMaxCandela(std::string const& serial, std::string const& product);
// The front LUT's entries at the native bit depth (256 when the depth
// cannot be read); the size call itself reports no failure.
uint32_t getFrontLutSize(std::string const& serial, std::string const& product);
uint32_t getFrontLutMaxRawValue(std::string const& serial, std::string const& product);
uint32_t getCalibrationDataRecordCount(std::string const& serial, std::string const& product);
colour getD65CrtColor(std::string const& serial, std::string const& product);

// {"lut": {"red", "green", "blue"} of 256 doubles (every fourth entry of the
// monitor's), "lut3DGridCount", "lut3D" (Base64 of n x n x n x 6 bytes)}.
// A grid count of 0 is 500 "InternalError" "Invalid 3d lut count.".
pocketjson::Value getMediaEmulationLuts(std::string const& serial, std::string const& product);
// A monitor with none is the monitor error 0x80000007 "Connected monitor is
// not supported system chromaticities.".
std::vector<PrimaryColours> getSystemChromaticities(std::string const& serial, std::string const& product);
// X, Y, Z of red, green, blue and white from their x, y (white Y = 1, the
// primaries' Y from the RGB-to-XYZ matrix); black untouched.
PrimaryColours fillSystemChromaticityXyz(PrimaryColours colours);

// Kind of incoming signal to its name ("SdrBt709" .. "OtherOther").
std::map<int32_t, std::string> const& syncSignalKindNames();
std::vector<SyncSignalV2Setting> getSyncSignalV2Settings(std::string const& serial, std::string const& product);
// Nothing is written to a monitor without settings; a list of another length
// is 500 "InternalError".
void writeSyncSignalV2Settings(std::string const& serial, std::string const& product,
                               std::vector<SyncSignalV2Setting> const& settings);
// Applies "colorModeMapping" {kind name: mode index} of the JSON; the whole
// mapping is checked (400 "BadRequestError") before anything is written.
void setSyncSignalV2Settings(std::string const& serial, std::string const& product,
                             pocketjson::Value const& settings);
// Those checks alone: nothing is written.
void checkSyncSignalV2Settings(std::string const& serial, std::string const& product,
                               pocketjson::Value const& settings);

}  // namespace tw7::monitor
