/*
 * Turns a profile's four-byte CMM signature into a readable name and recognises profile files by
 * their extension. The name lookup walks a fixed table and falls back to the signature's own
 * characters.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "platform_cmm.h"

namespace CMM {

namespace {

// Five bytes hold four characters and a terminator; shorter signatures are padded with spaces, as
// in "FF  ".
struct KnownCMM {
    char signature[5];
    char const* name;
};

constexpr KnownCMM kKnown[] = {
    {"32BT", "the imaging factory CMM"},
    {"ACMS", "Agfa CMM"},
    {"ADBE", "Adobe CMM"},
    {"CCMS", "ColorGear CMM"},
    {"EFI ", "EFI CMM"},
    {"FF  ", "Fuji Film CMM"},
    {"HCMM", "Harlequin RIP CMM"},
    {"HDM ", "Heidelberg CMM"},
    {"KCMS", "Kodak CMM"},
    {"LgoS", "LogoSync CMM"},
    {"MCML", "Konica Minolta CMM"},
    {"RGMS", "DeviceLink CMM"},
    {"SICC", "SampleICC CMM"},
    {"SIGN", "Mutoh CMM"},
    {"UCCM", "ColorGear CMM Lite"},
    {"Win ", "Microsoft ICM"},
    {"appl", "Apple CMM"},
    {"argl", "Argyll CMS CMM"},
    {"lcms", "Little CMS CMM"},
    {"zc00", "Zoran CMM"},
};

}  // namespace

std::string cmmName(uint32_t signature) {
    for (auto const& known : kKnown)
        if (cmmSignature(known.signature) == signature) return known.name;
    // Unpacks from the high byte down and stops at the first zero: 0x61626300 gives "abc".
    char chars[5] = {char(signature >> 24), char(signature >> 16), char(signature >> 8), char(signature), 0};
    return std::string(chars, std::strlen(chars));
}

bool isProfileFileName(std::string const& name) {
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".icc" || extension == ".icm";
}

}  // namespace CMM
