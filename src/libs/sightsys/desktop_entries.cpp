// Desktop entries: the files through which Linux desktops know their
// applications, their names in the user's language and the window class
// their windows carry.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <set>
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

void collect(std::string const& folder, std::string const& idPrefix, std::vector<DesktopFile>& out, int depth) {
    auto const names = listFolder(folder);
    if (!names || depth > 8) return;
    for (auto const& n : *names) {
        std::string const path = folder + "/" + n;
        if (isFolder(path)) {
            collect(path, idPrefix + n + "-", out, depth + 1);
        } else if (n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0) {
            if (auto text = readFile(path)) out.push_back({path, idPrefix + n, readDesktopEntry(*text)});
        }
    }
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

DesktopEntry readDesktopEntry(std::string const& text) {
    std::istringstream lines(text);
    std::string line, group;
    DesktopEntry e;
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
        if (key == "Type") e.application = value == "Application";
        else if (key == "Name") e.name = unescape(value);
        else if (key.size() > 6 && key.compare(0, 5, "Name[") == 0 && key.back() == ']')
            e.localizedNames.emplace(key.substr(5, key.size() - 6), unescape(value));
        else if (key == "StartupWMClass") e.startupWMClass = unescape(value);
        else if (key == "NoDisplay") e.noDisplay = value == "true";
        else if (key == "Hidden") e.hidden = value == "true";
    }
    // "Version" is the version of the desktop-entry format, not of the
    // application: the application's comes from its package.
    return e;
}

bool listedAsInstalled(DesktopEntry const& e) {
    // Entries kept out of menus are the system's own parts, and hidden ones
    // are deleted.
    return e.application && !e.name.empty() && !e.hidden && !e.noDisplay;
}

std::optional<DesktopEntry> parseDesktopEntry(std::string const& text) {
    DesktopEntry e = readDesktopEntry(text);
    if (!listedAsInstalled(e)) return std::nullopt;
    return e;
}

std::vector<DesktopFile> desktopFilesIn(std::string const& folder) {
    std::vector<DesktopFile> files;
    if (isFolder(folder)) collect(folder, "", files, 0);
    return files;
}

std::vector<std::string> dataFolders(std::optional<std::string> const& dataDirs,
                                     std::optional<std::string> const& dataHome, std::string const& home) {
    std::vector<std::string> folders;
    std::string const dirs = dataDirs && !dataDirs->empty() ? *dataDirs : "/usr/local/share:/usr/share";
    std::istringstream list(dirs);
    std::string d;
    while (std::getline(list, d, ':')) {
        if (d.empty() || d.front() != '/') continue;
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        folders.push_back(d);
    }
    std::string const user = dataHome && !dataHome->empty() && dataHome->front() == '/'
                                 ? *dataHome
                                 : (home.empty() ? std::string() : home + "/.local/share");
    if (!user.empty()) folders.push_back(user);
    return folders;
}

std::vector<std::string> applicationFolders(std::optional<std::string> const& dataDirs,
                                            std::optional<std::string> const& dataHome, std::string const& home) {
    std::vector<std::string> folders = dataFolders(dataDirs, dataHome, home);
    for (auto& f : folders) f += "/applications";
    return folders;
}

std::vector<std::string> desktopLocales(LocaleEnvironment const& env) {
    std::string const messages =
        !env.lcAll.empty() ? env.lcAll : !env.lcMessages.empty() ? env.lcMessages : env.lang;
    std::string const base = messages.substr(0, messages.find_first_of(".@"));
    // As for translated messages: the C locale means untranslated.
    if (base.empty() || base == "C" || base == "POSIX") return {};
    std::vector<std::string> wanted;
    std::istringstream list(env.language);
    std::string item;
    while (std::getline(list, item, ':'))
        if (!item.empty()) wanted.push_back(item);
    wanted.push_back(messages);

    std::vector<std::string> out;
    std::set<std::string> seen;
    auto const add = [&](std::string const& name) {
        if (!name.empty() && seen.insert(name).second) out.push_back(name);
    };
    for (auto const& locale : wanted) {
        auto const at = locale.find('@');
        std::string const modifier = at == std::string::npos ? "" : locale.substr(at);
        std::string const main = locale.substr(0, std::min(at, locale.find('.')));
        if (main == "C" || main == "POSIX") continue;
        std::string const language = main.substr(0, main.find('_'));
        bool const hasCountry = main.size() > language.size();
        if (hasCountry && !modifier.empty()) add(main + modifier);
        if (hasCountry) add(main);
        if (!modifier.empty()) add(language + modifier);
        add(language);
    }
    return out;
}

std::string localizedName(DesktopEntry const& entry, std::vector<std::string> const& locales) {
    for (auto const& l : locales) {
        auto const found = entry.localizedNames.find(l);
        if (found != entry.localizedNames.end() && !found->second.empty()) return found->second;
    }
    return entry.name;
}

std::string applicationNameOfClass(std::vector<DesktopFile> const& files, std::string const& windowClass,
                                   std::vector<std::string> const& locales) {
    if (windowClass.empty()) return {};
    auto const usable = [](DesktopFile const& f) {
        return f.entry.application && !f.entry.hidden && !f.entry.name.empty();
    };
    // The same file id further down is shadowed by the first one.
    std::set<std::string> ids;
    std::vector<DesktopFile const*> visible;
    for (auto const& f : files)
        if (ids.insert(f.id).second && usable(f)) visible.push_back(&f);
    for (auto const* f : visible)
        if (f->entry.startupWMClass == windowClass) return localizedName(f->entry, locales);
    std::string const cls = lowered(windowClass);
    for (auto const* f : visible)
        if (f->entry.startupWMClass.empty() && lowered(f->id.substr(0, f->id.size() - 8)) == cls)
            return localizedName(f->entry, locales);
    return {};
}

}  // namespace sightsys
