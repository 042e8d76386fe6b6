// Folders: listing with opendir/readdir, the executable's folder from
// /proc/self/exe and the desktop folder by the XDG user-dirs rules.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "mtk/mtk.h"

namespace {

bool is_folder(const std::string& path, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_UNKNOWN) return false;
    // Some file systems leave the type open; lstat so links stay unfollowed.
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Appends the entries of folder; false when it cannot be opened.
// Symbolic links to folders are not followed, so a link loop cannot
// recurse without end.
bool list_into(const std::string& folder, bool recursive, std::vector<std::string>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        std::string path = folder + "/" + name;
        const bool descend = recursive && is_folder(path, entry);
        out.push_back(path);
        // A sub-folder we may not read is listed without its contents.
        if (descend) list_into(path, true, out);
    }
    closedir(dir);
    return true;
}

// Copies text into (buf, *size) per the buffer-size protocol of mtk.h.
mtk_status put_text(const std::string& text, char* buf, uint32_t* size, uint32_t at_least) {
    const uint64_t needed = std::max<uint64_t>(text.size() + 1, at_least);
    if (!buf) {
        *size = static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX));
        return MTK_OK;
    }
    if (*size < needed) return MTK_E_BUFSIZE;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return MTK_OK;
}

bool executable_path(std::string& out) {
    // Reads grow the buffer from 1024 to 65536 bytes; a name that still
    // fills the buffer is cut and is refused rather than used.
    for (std::size_t cap = 1024; cap <= 65536; cap *= 2) {
        std::string buf(cap, '\0');
        const ssize_t n = readlink("/proc/self/exe", buf.data(), cap);
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < cap) {
            buf.resize(static_cast<std::size_t>(n));
            out = std::move(buf);
            return true;
        }
    }
    return false;
}

std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long cap = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(cap > 0 ? static_cast<std::size_t>(cap) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// The value of one XDG_DESKTOP_DIR="..." line, or empty when the line is
// another one or its value is neither "$HOME/..." nor absolute.
std::string desktop_line_value(const std::string& line, const std::string& home) {
    std::size_t i = line.find_first_not_of(" \t");
    static const char key[] = "XDG_DESKTOP_DIR";
    if (i == std::string::npos || line.compare(i, sizeof key - 1, key) != 0) return {};
    i = line.find_first_not_of(" \t", i + sizeof key - 1);
    if (i == std::string::npos || line[i] != '=') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"') return {};
    std::string raw;
    bool closed = false;
    for (++i; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            raw += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            raw += line[i];
        }
    }
    if (!closed) return {};
    std::string value;
    if (raw.compare(0, 5, "$HOME") == 0 && (raw.size() == 5 || raw[5] == '/'))
        value = home + raw.substr(5);
    else if (!raw.empty() && raw[0] == '/')
        value = raw;
    else
        return {};
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

bool desktop_folder(std::string& out) {
    const std::string home = home_folder();
    if (home.empty()) return false;
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/')
        config = c;
    else
        config = home + "/.config";
    std::string found;
    std::ifstream file(config + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        if (std::string v = desktop_line_value(line, home); !v.empty()) found = std::move(v);
    }
    out = found.empty() ? home + "/Desktop" : found;
    return true;
}

}  // namespace

extern "C" {

int mtk_fs_list_paths(const char* folder, int recursive, char*** out) {
    if (!folder || !out) return -1;
    std::vector<std::string> paths;
    try {
        if (!list_into(folder, recursive == 1, paths)) return -1;
    } catch (...) {
        return -1;
    }
    if (paths.empty()) return 0;
    if (paths.size() > static_cast<std::size_t>(INT32_MAX)) return -1;
    auto** items = static_cast<char**>(std::calloc(paths.size(), sizeof(char*)));
    if (!items) return -1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        items[i] = static_cast<char*>(std::malloc(paths[i].size() + 1));
        if (!items[i]) {
            for (std::size_t j = 0; j < i; ++j) std::free(items[j]);
            std::free(items);
            return -1;
        }
        std::memcpy(items[i], paths[i].c_str(), paths[i].size() + 1);
    }
    *out = items;
    return static_cast<int>(paths.size());
}

mtk_status mtk_fs_get_executable_dir(char* buf, uint32_t* size) {
    if (!size) return MTK_E_INVALIDARG;
    try {
        std::string path;
        if (!executable_path(path)) return MTK_E_FAILED;
        const std::size_t slash = path.rfind('/');
        if (slash == 0)
            path = "/";  // a program in the root folder
        else if (slash != std::string::npos)
            path.resize(slash);
        return put_text(path, buf, size, 0);
    } catch (...) {
        return MTK_E_FAILED;
    }
}

mtk_status mtk_fs_get_app_bundle_dir(char* buf, uint32_t* size) {
    return mtk_fs_get_executable_dir(buf, size);
}

mtk_status mtk_fs_get_desktop_dir(char* buf, uint32_t* size) {
    if (!size) return MTK_E_INVALIDARG;
    try {
        std::string path;
        const bool known = desktop_folder(path);
        if (!buf) {
            if (!known) path.clear();
            return put_text(path, nullptr, size, MTK_DESKTOP_DIR_MIN_SIZE);
        }
        if (*size < MTK_DESKTOP_DIR_MIN_SIZE) return MTK_E_BUFSIZE;
        if (!known) return MTK_E_FAILED;
        return put_text(path, buf, size, 0);
    } catch (...) {
        return MTK_E_FAILED;
    }
}

}  // extern "C"
