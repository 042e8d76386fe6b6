// Monitor queries the XML model needs that the monitor access layer does not
// offer yet; each keeps the access layer's name, so moving it there is a
// rename of the namespace.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "monitor/mmc.h"

namespace tw7::xml::pending {

// 0 no schedule, 2 self calibration with second-generation schedules, 3 self
// correction only. The monitor library has no query of first-generation
// schedules, so 1 is never reported here. Never fails.
int getSelfCalibrationScheduleVersion(std::string const& serial, std::string const& product);

// Whether the product's capability entry holds "candelaMap". The capability
// data is not loaded in this room yet: no product has an entry, so false.
bool supportsCandelaMap(std::string const& product);

// The product's capability flag "supportsHDR"; false without capability data.
bool productSupportsHdr(std::string const& product);

// Queries the monitor library offers no function for yet; each answers as a
// monitor without the feature does.
bool supportsCustomContrastRatio(std::string const& serial, std::string const& product);
bool supportsSyncSignalV2(std::string const& serial, std::string const& product);
// The front LUT's precision in bits; 16, as after a failed query.
int frontLutPrecision(std::string const& serial, std::string const& product);

// The standard values documents, not loaded in this room yet: the lookups
// answer as for a name the documents do not list.
// The "XYZ" of the standard's white point ({"x", "y"}), or null.
pocketjson::Value standardWhitePointXyz(std::string const& name);
bool isLutGamma(std::string const& name);
// The standard's gamma exponent; -1 without one.
double standardGammaValue(std::string const& name);
// x, y of the standard's red, green, blue (in that order); zeros when unknown
// (only "sRGB" is known).
struct Primaries {
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
};
Primaries standardPrimaries(std::string const& name);

// The monitor's (signal kind, colour-mode index) pairs of sync signal V2 and
// the names of the kinds; none while the library has no such query.
std::vector<std::pair<uint32_t, uint32_t>> getSyncSignalV2Settings(std::string const& serial, std::string const& product);
std::map<uint32_t, std::string> const& syncSignalKindNames();

// The front LUT's largest raw value at the native bit depth ("Get input
// bit-depth of LUT.", "Get Front LUT max size."); a failed read is the
// monitor error.
uint32_t getFrontLutMaxRawValue(std::string const& serial, std::string const& product);

// The monitor's current system chromaticity ("Get system chromaticity."),
// zeroed before the read; a failed read is the monitor error.
MmCtrlPrimaryColours getSystemChromaticity(std::string const& serial, std::string const& product);
// The product's chroma-up luminance list; none without capability data.
bool hasChromaUpLuminance(std::string const& product);
// The monitor's D65 (CRT) white; the library has no such query yet, so the
// standard D65 chromaticity.
colour getD65CrtColor(std::string const& serial, std::string const& product);
// The point's x, y moved into the triangle of the three primaries when it
// lies outside (to the nearest point of the triangle); the rest kept.
colour clipToTriangle(colour const& point, colour const& red, colour const& green, colour const& blue);

// The number of calibration-data records the monitor keeps the document in;
// the library has no such query yet, so one record.
uint32_t getCalibrationDataRecordCount(std::string const& serial, std::string const& product);

}  // namespace tw7::xml::pending
