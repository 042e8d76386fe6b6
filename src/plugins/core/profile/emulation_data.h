// Emulation data for a monitor's emulation 3D LUT, computed by the emulation
// library from the page's emulation parameters (an emulated profile, with or
// without RGB preserved, or a film LUT file), and its "lutData" JSON form.
// Files the library needs are staged in the work folder under names of
// their own and removed afterwards; computations run one at a time.
//
// Codes are the monitor library's: 0 success, negative failure;
// kEmulationInvalidArgument for an unknown type or intent and malformed
// "lutData", kEmulationFailed when the library has no grid or the type does
// not suit the computation, else the library's own code. A work folder that
// is not the user's own is thrown as 500 "FileIOError" (work_folder.h).
#pragma once

#include <cstdint>
#include <string>

#include <libmimic_emulation.h>
#include <pocketjson/pocketjson.h>

namespace tw7 {

inline constexpr int32_t kEmulationFailed = static_cast<int32_t>(0x80000000);
inline constexpr int32_t kEmulationInvalidArgument = static_cast<int32_t>(0x80000001);
// "Unknown.": a success whose points are kept.
inline constexpr int32_t kEmulationUnknown = static_cast<int32_t>(0x80000006);

// The largest 3D LUT grid taken from the library or the page (129^3 points
// of three 16-bit values: about 13 MB).
inline constexpr uint16_t kMaxEmulationGridCount = 129;
// Points of a record, allocated for its grid count (none for 0) and freed.
// False, with nothing allocated and grid count 0, above the bound.
bool allocateEmulationPoints(EmulationData& data, uint16_t gridCount);
void freeEmulationPoints(EmulationData& data);

// A zeroed record that frees its points.
struct OwnedEmulationData {
    EmulationData data{};
    OwnedEmulationData() = default;
    ~OwnedEmulationData() { freeEmulationPoints(data); }
    OwnedEmulationData(OwnedEmulationData const&) = delete;
    OwnedEmulationData& operator=(OwnedEmulationData const&) = delete;
};

// "type" "Profile" or "Device": the profile computation; "VerEvidLUT": the
// film computation. The Base64 of a file read from a given path goes to the
// matching text (the other is left alone).
int32_t createEmulationData(std::string const& serial, std::string const& product, pocketjson::Value const& params,
                            EmulationData& data, std::string& emulationProfileData, std::string& filmLUTData);
int32_t createProfileEmulationData(std::string const& serial, std::string const& product,
                                   pocketjson::Value const& params, EmulationData& data,
                                   std::string& emulationProfileData, std::string& filmLUTData);
int32_t createFilmEmulationData(std::string const& serial, std::string const& product,
                                pocketjson::Value const& params, EmulationData& data,
                                std::string& emulationProfileData, std::string& filmLUTData);

// {"lut": {"red", "green", "blue"}, "lut3DGridCount", "lut3D"}: the points
// as Base64 of their little-endian 16-bit values.
pocketjson::Value emulationDataToJson(EmulationData const& data);
// Fills a zeroed record (LUTs, grid count, newly allocated points): 0, or
// kEmulationInvalidArgument for a negative grid count, one above
// kMaxEmulationGridCount or points that are not gridCount^3 x 6 bytes.
int32_t emulationDataFromJson(pocketjson::Value const& lutData, EmulationData& data);
// {"emulationICCProfileData", "filmLUTFileData" (each only when not empty),
// "lutData"}.
pocketjson::Value emulationResultJson(EmulationData const& data, std::string const& emulationProfileData,
                                      std::string const& filmLUTData);

// "Perceptual" 0, "Relative" 1, "Saturation" 2, "Absolute" 3; any other text
// throws std::invalid_argument "Invalid rendering intent".
int32_t renderingIntentFromName(std::string const& name);

}  // namespace tw7
