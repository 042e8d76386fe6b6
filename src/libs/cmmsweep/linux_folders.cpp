/*
 * Works out the user's ICC profile folder and the path of the display calibration setting. Both go
 * through xdgBase, which prefers an absolute XDG variable and otherwise asks homeFolder, which
 * tries HOME and then the password database. An empty string means no absolute base was found and
 * is passed up to the caller.
 */
#include "linux_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace CMM {

namespace {

// Keeps the last character, so "/" stays the root and does not become an empty text, which would
// mean "not found".
std::string withoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string homeFolder() {
    if (char const* home = std::getenv("HOME"); home && home[0] == '/') return withoutTrailingSlashes(home);
    long const size_hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when the system states no limit, hence the fixed size. The entry's
    // strings live in this buffer, so the folder is copied out before it goes.
    std::vector<char> buffer(size_hint > 0 ? std::size_t(size_hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return withoutTrailingSlashes(found->pw_dir);
    return {};
}

// An XDG base folder: the variable when it holds an absolute path (the XDG
// rule: relative values are ignored), else the home folder plus the default.
std::string xdgBase(char const* variable, char const* home_relative) {
    if (char const* value = std::getenv(variable); value && value[0] == '/') return withoutTrailingSlashes(value);
    std::string const home = homeFolder();
    if (home.empty()) return {};
    return (home == "/" ? std::string() : home) + "/" + home_relative;
}

}  // namespace

std::string colourFolder() {
    std::string const base = xdgBase("XDG_DATA_HOME", ".local/share");
    // A root base is dropped before joining, so "/" gives "/icc" and not "//icc".
    return base.empty() ? std::string() : (base == "/" ? std::string() : base) + "/icc";
}

std::string dccSettingFile() {
    std::string const base = xdgBase("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return {};
    return (base == "/" ? std::string() : base) + "/Mirelo/Tintwise 7/display-calibration-management";
}

}  // namespace CMM
