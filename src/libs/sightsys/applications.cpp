#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

// The escapes a desktop-entry string value may carry.
std::string unescape(std::string const& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        switch (v[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: out += v[i]; break;
        }
    }
    return out;
}

bool isFolder(std::string const& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Desktop files of a folder and its sub-folders, in name order.
void collect(std::string const& folder, std::vector<DesktopEntry>& out, int depth) {
    auto const names = listFolder(folder);
    if (!names || depth > 8) return;
    for (auto const& n : *names) {
        std::string const path = folder + "/" + n;
        if (isFolder(path)) {
            collect(path, out, depth + 1);
        } else if (n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0) {
            if (auto text = readFile(path))
                if (auto e = parseDesktopEntry(*text)) out.push_back(*e);
        }
    }
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string const& text) {
    std::istringstream lines(text);
    std::string line, group, type, name;
    bool hidden = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            group = line;
            continue;
        }
        if (group != "[Desktop Entry]") continue;
        auto const eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string const key = trim(line.substr(0, eq));
        std::string const value = trim(line.substr(eq + 1));
        if (key == "Type") type = value;
        else if (key == "Name") name = unescape(value);
        // Entries kept out of menus are the system's own parts, and hidden ones
        // are deleted.
        else if ((key == "NoDisplay" || key == "Hidden") && value == "true") hidden = true;
    }
    if (type != "Application" || name.empty() || hidden) return std::nullopt;
    // The "Version" key is the version of the desktop-entry format, not of
    // the application, which a desktop entry does not tell.
    return DesktopEntry{name, ""};
}

std::vector<std::string> applicationFolders(std::optional<std::string> const& dataDirs,
                                            std::optional<std::string> const& dataHome, std::string const& home) {
    std::vector<std::string> folders;
    std::string const dirs = dataDirs && !dataDirs->empty() ? *dataDirs : "/usr/local/share:/usr/share";
    std::istringstream list(dirs);
    std::string d;
    while (std::getline(list, d, ':'))
        if (!d.empty() && d.front() == '/') folders.push_back(d + (d.back() == '/' ? "" : "/") + "applications");
    std::string const user = dataHome && !dataHome->empty() && dataHome->front() == '/'
                                 ? *dataHome
                                 : (home.empty() ? std::string() : home + "/.local/share");
    if (!user.empty()) folders.push_back(user + "/applications");
    return folders;
}

SgSysSnapshot* applicationSnapshotFrom(std::vector<std::string> const& folders) {
    std::vector<DesktopEntry> entries;
    bool anyRead = false;
    for (auto const& f : folders) {
        if (!isFolder(f)) continue;
        anyRead = true;
        collect(f, entries, 0);
    }
    if (!anyRead) return nullptr;
    auto* snapshot = new SgSysApplicationSnapshot;
    for (auto const& e : entries) {
        auto* a = snapshot->add();
        a->name = e.name;
        a->second = e.version;
    }
    return snapshot;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

SgSysSnapshot* SgSysCreateInstalledApplicationSnapshot(void) {
    auto const env = [](char const* name) {
        char const* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    return applicationSnapshotFrom(applicationFolders(env("XDG_DATA_DIRS"), env("XDG_DATA_HOME"),
                                                      env("HOME").value_or("")));
}

}  // extern "C"
