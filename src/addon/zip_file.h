// A plug-in package: a zip archive with "manifest.json", the signature member
// ".sign" and the plug-in's files at its root. A ZipFile is made on the stack
// for one operation and opens the archive afresh each time; nothing stays open
// between calls, so several may read one package at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "path.h"

namespace plg {

class HashData;

inline constexpr const char* kManifestName = "manifest.json";
inline constexpr const char* kSignatureName = ".sign";

class ZipFile {
public:
    explicit ZipFile(const Path& package) : path(package) {}
    virtual ~ZipFile() = default;

    // The package path, made absolute, names a file or a folder.
    bool exists() const;

    // Whole content of the member of that name (ASCII case ignored); empty when
    // the archive or the member cannot be read or the member is damaged.
    std::vector<uint8_t> readMember(const std::string& name) const;
    // "manifest.json" as text, up to its first zero byte.
    std::string readManifest() const;
    // Two calls: a null buffer stores the member's size in *size; a buffer
    // receives up to *size bytes (*size unchanged). PLG_E_FILE_NOT_FOUND for
    // an unknown member, PLG_E_FILE_INVALID when the archive or the member
    // cannot be opened or the member states a size its data cannot give,
    // PLG_E_FAILED when reading fails, the data ends short or the whole
    // member fails its CRC-32.
    Plg_Error getMemberContent(const std::string& name, void* buffer, uint32_t* size) const;

    // Rebuilds the destination folder from every member except the root
    // "manifest.json". Before anything is touched, every member name is
    // checked: one that is absolute, holds a ".." component, or is a link
    // leading out of the destination refuses the whole package. With a
    // progress key and 0 <= from < to, each extracted member is reported as
    // key + ".extract". False on failure; a failure after the check leaves
    // the partly filled destination for the caller to deal with.
    bool extractAll(const Path& destination, const std::string& progressKey, double from, double to) const;

    // Checks the package signature, reporting "Plugin.validate" stages.
    // 0, PLG_E_FILE_NOT_FOUND, PLG_E_FAILED, PLG_E_SIGNATURE_MISSING or
    // PLG_E_SIGNATURE_INVALID.
    Plg_Error validate() const;
    // Streams the contents of every member but those named ".sign", in
    // central-directory order, into hashData and fills its digest.
    bool computeHash(HashData& hashData) const;

    Path path;
};

// Whether a member may be extracted under a destination: relative, no ".."
// component ("\\" counts as a separator too). linkTarget is the content of a
// member stored as a symbolic link, which must stay inside as well.
bool isSafeMemberName(const std::string& name);
bool isSafeLinkTarget(const std::string& memberName, const std::string& linkTarget);

}  // namespace plg
