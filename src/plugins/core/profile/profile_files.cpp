/*
 * Decides where a profile file goes and what it is called, writes it with fallback names, and
 * removes other profiles of the same mode. The destination gives the folder, while serial,
 * product, mode and target name give the file name; rotationPathIn joins the two.
 * saveConcreteProfile decodes its content first and then leaves the choice of name to
 * saveWithRotation. removeOtherProfiles finds files by the prefix that profileNameBase builds, so
 * naming and removal have to change together.
 */
#include "profile/profile_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bridge/bridge_result.h"
#include "monitor/colour_modes.h"
#include "monitor/file_data.h"
#include "monitor/value_readers.h"
#include "model/target_export.h"
#include "runtime/logger.h"

namespace tw7 {

bool addAccessRights(Path const& path) {
    // Sets owner write and read for everyone explicitly, because the umask may have left a new
    // file with fewer rights.
    if (::chmod(path.string().c_str(), 0644) != 0) {
        std::printf("chmod() failed. Error %d\n", errno);
        std::fflush(stdout);
        return false;
    }
    return true;
}

}  // namespace tw7

namespace tw7::json {

// A target file holds what an exported configuration holds of a target.
void trimTargetForFile(pocketjson::Value& target) { clearTargetForExport(target); }

}  // namespace tw7::json

namespace tw7::icc {
namespace {

// These types share the system colour directory; any other type uses the destination's own path.
bool isSystemType(std::string const& type) {
    return type == "WinSystem" || type == "MacLocalDomain" || type == "LinTW" || type == "MacUserDomain";
}

// A name is one path component: separators in a target's or mode's name
// must not lead the file elsewhere.
std::string fileComponent(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// characters stay as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

std::string nameWithMode(std::string const& serial, std::string const& product, bool useTargetName,
                         std::string const& targetName) {
    std::string const base = profileNameBase(serial, product);
    if (useTargetName) return base + targetName;
    return base + monitor::getModeName(serial, product, monitor::getCurrentMode(serial, product));
}

Path rotationPathIn(Path const& folder, std::string const& name, uint32_t index) {
    // The first file carries no number: indexes 0, 1 and 2 give name.icc, name-1.icc and
    // name-2.icc.
    std::string const suffix = index == 0 ? ".icc" : "-" + indexText(index) + ".icc";
    return folder.appendingPathComponent(fileComponent(name) + suffix);
}

}  // namespace

Path profileFolder(json::ProfileDestination const& destination) {
    std::string const type = destination.type();
    Path folder = isSystemType(type) ? Path::colorDirectory() : Path(destination.profilePath());
    std::string const text = folder.string();
    // An empty or relative path is refused before any directory is made; the empty Path tells
    // saveWithRotation to give up.
    if (text.empty() || text.front() != '/') return Path();
    make_directory(folder);
    return folder;
}

Path profilePath(json::ProfileDestination const& destination, std::string const& name) {
    return rotationPathIn(profileFolder(destination), name, 0);
}

Path rotationPath(json::ProfileDestination const& destination, std::string const& name, uint32_t index) {
    return rotationPathIn(profileFolder(destination), name, index);
}

std::string indexText(uint32_t index) { return std::to_string(index); }

std::string profileNameBase(std::string const& serial, std::string const& product) {
    char number[16];
    // The number is one above the mode index, with at least two digits: mode 0 gives 01.
    std::snprintf(number, sizeof number, "%02d", monitor::getCurrentMode(serial, product) + 1);
    return product + "(" + serial + ")" + number;
}

std::string profileFileName(std::string const& serial, std::string const& product, bool useTargetName,
                            std::string const& targetName) {
    return nameWithMode(serial, product, useTargetName, targetName);
}

std::string profileDescription(std::string const& serial, std::string const& product,
                               std::string const& profileVersion, bool useTargetName, std::string const& targetName) {
    // The target name enters the description only for version 4.2. Other versions get the mode's
    // name, even when the file name carries the target's.
    return nameWithMode(serial, product, profileVersion == "4.2" && useTargetName, targetName);
}

uint32_t rotationCount(Config const& config) {
    // Read as signed, so that 0 and negative settings become one attempt instead of none or a huge
    // number.
    int32_t const count = config.iccprofileRotationCount;
    return count < 1 ? 1u : uint32_t(count);
}

std::optional<Path> saveWithRotation(json::ProfileDestination const& destination, std::string const& name,
                                     WriteStep const& write) {
    Path const folder = profileFolder(destination);
    if (folder.string().empty()) return std::nullopt;
    uint32_t const count = rotationCount();
    std::optional<Path> written;
    // Tries the names in order until one can be written, then removes the files at the remaining
    // indexes so that no older copy is left there. With a count of 3, if name.icc fails and
    // name-1.icc succeeds, name-2.icc is removed and name.icc is left alone.
    for (uint32_t i = 0; i < count; ++i) {
        Path const path = rotationPathIn(folder, name, i);
        if (written) {
            remove_file(path);
            continue;
        }
        if (!write(path)) continue;
        written = path;
        // Missing rights are only logged; the file still counts as written.
        if (!addAccessRights(path)) ShareLogger::Instance().log(kLogWarn, "Failed to add access rights.");
    }
    return written;
}

pocketjson::Value saveConcreteProfile(pocketjson::Value const& concreteBinary,
                                      json::ProfileDestination const& destination, std::string const& name,
                                      bool noFile) {
    // Asking for the path also creates the folder, so this happens even when noFile is set.
    Path const wouldBe = profilePath(destination, name);
    pocketjson::Value const& content = concreteBinary["profileContent"];
    // Content is checked and decoded before the first write, so bad input leaves existing files
    // untouched.
    BridgeCheckError(content.isString(), "concreteBinary.profileContent is not existed.");
    std::string const text = content.toString(std::string());
    std::vector<uint8_t> const bytes = base64Decode(text);
    BridgeCheckError(!bytes.empty(), "Failed to decode base64 string.");
    Path path = wouldBe;
    if (!noFile) {
        std::optional<Path> const written = saveWithRotation(destination, name, [&bytes](Path const& p) {
            // An exception must not leave the step, or the rotation would end at the first name
            // instead of trying the next.
            try {
                writeFileData(p, bytes);
                return true;
            } catch (...) {
                return false;
            }
        });
        if (!written)
            throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to save concrete ICC Profile.");
        path = *written;
    }
    pocketjson::Value answer(pocketjson::Type::Object);
    answer["path"] = path.string();
    answer["data"] = text;
    return answer;
}

void removeOtherProfiles(std::string const& serial, std::string const& product, Path const& kept) {
    Path folder = kept;
    folder.removeLastPathComponent();
    std::string const prefix = profileNameBase(serial, product);
    // Compared without regard to ASCII case, so the kept file is spared even if the directory
    // lists it in another case.
    std::string const keptText = lowered(kept.string());
    for (Path const& file : files_in_directory(folder)) {
        if (lowered(file.string()) == keptText) continue;
        std::string const name = file.lastPathComponent();
        size_t const dot = name.find_last_of('.');
        // The prefix includes the mode number, so profiles of other modes stay. Names without a
        // dot are skipped because npos + 1 is 0, and the substring below would be the whole name.
        if (name.compare(0, prefix.size(), prefix) != 0 || dot == std::string::npos) continue;
        if (name.substr(dot + 1) == "icc") remove_file(file);
    }
}

}  // namespace tw7::icc
