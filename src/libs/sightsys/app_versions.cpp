// Versions of installed applications. A desktop entry does not carry one:
// it comes from the package that installed the desktop file (the dpkg
// database, read as files: no program is run) or from the application's
// AppStream metainfo.
#include <stdlib.h>

#include <cctype>
#include <climits>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

// The length test comes first because the subtraction would wrap for a text shorter than the
// ending.
bool endsWith(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The five predefined entities and numeric references of ASCII characters.
std::string xmlText(std::string const& raw) {
    static std::pair<char const*, char> const named[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        // Each entity is decoded once, from left to right, and its result is not looked at again:
        // "&amp;lt;" becomes "&lt;" and is not decoded further.
        bool replaced = false;
        for (auto const& [entity, c] : named)
            if (raw.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                out += c;
                i += std::char_traits<char>::length(entity) - 1;
                replaced = true;
                break;
            }
        if (!replaced) out += raw[i];
    }
    return trim(out);
}

// One element's start tag: its name and attributes, and where it ends.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false;
    bool selfClosing = false;
    size_t end = std::string::npos;  // just past '>'
};

// Finds the next start or closing tag at or after the given position. Broken or cut-off markup
// gives nullopt just like the end of the text, so a caller that loops keeps what it read up to
// there.
std::optional<Tag> nextTag(std::string const& xml, size_t from) {
    for (size_t at = xml.find('<', from); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml.compare(at, 4, "<!--") == 0) {
            size_t const close = xml.find("-->", at + 4);
            if (close == std::string::npos) return std::nullopt;
            // Points at the last character of the comment's end mark, and the loop's at + 1 goes
            // on behind it. Tags inside a comment are thus never returned.
            at = close + 2;
            continue;
        }
        if (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0) continue;
        Tag tag;
        size_t i = at + 1;
        if (i < xml.size() && xml[i] == '/') {
            tag.closing = true;
            ++i;
        }
        size_t const nameEnd = xml.find_first_of(" \t\r\n/>", i);
        if (nameEnd == std::string::npos) return std::nullopt;
        tag.name = xml.substr(i, nameEnd - i);
        i = nameEnd;
        // Attribute values are skipped from quote to matching quote, so a '>' or '/' inside a
        // value neither ends the tag nor marks it self-closing.
        while (i < xml.size() && xml[i] != '>') {
            if (xml[i] == '/') {
                tag.selfClosing = true;
                ++i;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(xml[i]))) {
                ++i;
                continue;
            }
            size_t const eq = xml.find('=', i);
            if (eq == std::string::npos) return std::nullopt;
            std::string const key = trim(xml.substr(i, eq - i));
            size_t q = eq + 1;
            while (q < xml.size() && std::isspace(static_cast<unsigned char>(xml[q]))) ++q;
            if (q >= xml.size() || (xml[q] != '"' && xml[q] != '\'')) return std::nullopt;
            size_t const valueEnd = xml.find(xml[q], q + 1);
            if (valueEnd == std::string::npos) return std::nullopt;
            tag.attributes[key] = xmlText(xml.substr(q + 1, valueEnd - q - 1));
            i = valueEnd + 1;
        }
        if (i >= xml.size()) return std::nullopt;
        tag.end = i + 1;
        return tag;
    }
    return std::nullopt;
}

}  // namespace

// Reads blocks of fields separated by blank lines. A package is stored under its name and, if it
// states an architecture, also under name:architecture, since dpkg names some of its list files
// that way. When two architectures are installed, the plain name holds the version read last.
std::map<std::string, std::string> installedPackageVersions(std::string const& status) {
    std::map<std::string, std::string> versions;
    std::istringstream lines(status);
    std::string line, package, architecture, state, version;
    auto const flush = [&] {
        // Only a package whose files are on the disk: not one removed with
        // its configuration kept.
        std::istringstream words(state);
        // "install ok installed" splits into these three words and passes; "deinstall ok
        // config-files" has config-files as its third word and is left out.
        std::string want, flag, current;
        words >> want >> flag >> current;
        if (!package.empty() && !version.empty() && current == "installed") {
            versions[package] = version;
            if (!architecture.empty()) versions[package + ":" + architecture] = version;
        }
        package.clear(), architecture.clear(), state.clear(), version.clear();
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty()) {
            flush();
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t') continue;  // a continued field
        auto const colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string const field = line.substr(0, colon);
        std::string const value = trim(line.substr(colon + 1));
        if (field == "Package") package = value;
        else if (field == "Architecture") architecture = value;
        else if (field == "Status") state = value;
        else if (field == "Version") version = value;
    }
    // The last block may end without a blank line. If it had one, the fields are already empty and
    // this call stores nothing.
    flush();
    return versions;
}

// Maps a wanted path to the first package whose .list file has a line exactly equal to it. A path
// that no package lists is absent from the result and makes the scan go through all the lists.
std::map<std::string, std::string> packageOwners(std::string const& infoFolder, std::set<std::string> const& paths) {
    std::map<std::string, std::string> owners;
    if (paths.empty()) return owners;
    auto const names = listFolder(infoFolder);
    if (!names) return owners;
    for (auto const& n : *names) {
        if (!endsWith(n, ".list")) continue;
        auto const text = readFile(infoFolder + "/" + n);
        if (!text) continue;
        // Cuts the five characters of ".list". "name:amd64.list" gives "name:amd64", which matches
        // the second kind of key that installedPackageVersions stores.
        std::string const package = n.substr(0, n.size() - 5);
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line))
            if (paths.count(line)) owners.emplace(line, package);
        if (owners.size() == paths.size()) break;
    }
    return owners;
}

// Walks the tags with a stack of the open elements, so that an id or a release counts only under
// the right parent. If no launchable names a desktop file, the component's id stands in for it:
// org.example.App gives org.example.App.desktop.
Metainfo parseMetainfo(std::string const& xml) {
    Metainfo info;
    std::string componentId;
    std::vector<std::string> stack;
    auto const textAfter = [&](Tag const& tag) {
        // Takes the text up to the next '<', whichever tag that starts.
        size_t const close = xml.find('<', tag.end);
        return close == std::string::npos ? std::string() : xmlText(xml.substr(tag.end, close - tag.end));
    };
    bool releaseFound = false;
    for (auto tag = nextTag(xml, 0); tag; tag = nextTag(xml, tag->end)) {
        if (tag->closing) {
            // A closing tag that does not match the innermost open element is ignored and leaves
            // the stack alone.
            if (!stack.empty() && stack.back() == tag->name) stack.pop_back();
            continue;
        }
        std::string const parent = stack.empty() ? "" : stack.back();
        // The root is "component"; the oldest files call it "application".
        bool const atRoot = stack.size() == 1 && (parent == "component" || parent == "application");
        if (atRoot && tag->name == "id" && componentId.empty()) {
            componentId = textAfter(*tag);
        } else if (atRoot && tag->name == "launchable" && tag->attributes["type"] == "desktop-id") {
            std::string const id = textAfter(*tag);
            if (!id.empty()) info.desktopIds.push_back(id);
        } else if (parent == "releases" && tag->name == "release" && !releaseFound) {
            // Releases are listed newest first; development snapshots are
            // not what is installed as the application's version.
            std::string const type = tag->attributes["type"];
            // A release without a type counts as stable. With development 3.1 listed above stable
            // 3.0 the result is 3.0, and the releases after it are ignored.
            if (type.empty() || type == "stable") {
                info.version = tag->attributes["version"];
                releaseFound = true;
            }
        }
        // A self-closing element has no closing tag to pop it, so pushing it would make it the
        // parent of what follows.
        if (!tag->selfClosing) stack.push_back(tag->name);
    }
    // Older metainfo names the desktop file by the component's id alone.
    if (info.desktopIds.empty() && !componentId.empty())
        info.desktopIds.push_back(endsWith(componentId, ".desktop") ? componentId : componentId + ".desktop");
    return info;
}

void fillVersions(std::vector<DesktopFile>& files, VersionSources const& sources) {
    if (files.empty()) return;
    // A desktop file reached through a linked folder is listed by the package
    // under its real path.
    std::map<std::string, std::string> realPaths;
    std::set<std::string> wanted;
    for (auto const& f : files) {
        wanted.insert(f.path);
        char resolved[PATH_MAX];
        if (::realpath(f.path.c_str(), resolved)) {
            realPaths[f.path] = resolved;
            wanted.insert(resolved);
        }
    }
    std::map<std::string, std::string> owners;
    std::map<std::string, std::string> packages;
    if (!sources.dpkgAdminFolder.empty()) {
        if (auto status = readFile(sources.dpkgAdminFolder + "/status")) {
            packages = installedPackageVersions(*status);
            // Without package versions an owner would be of no use, so reading the list files is
            // skipped.
            if (!packages.empty()) owners = packageOwners(sources.dpkgAdminFolder + "/info", wanted);
        }
    }
    std::map<std::string, std::string> released;
    for (auto const& folder : sources.metainfoFolders) {
        auto const names = listFolder(folder);
        if (!names) continue;
        for (auto const& n : *names) {
            if (!endsWith(n, ".xml")) continue;
            auto const text = readFile(folder + "/" + n);
            if (!text) continue;
            Metainfo const info = parseMetainfo(*text);
            if (info.version.empty()) continue;
            // An entry that is already there is kept, so the order of metainfoFolders matters: a
            // desktop id found in an earlier folder wins.
            for (auto const& id : info.desktopIds) released.emplace(id, info.version);
        }
    }
    // An empty result means no owner, or an owner that is not installed, and lets the next source
    // be tried.
    auto const packageVersion = [&](std::string const& path) -> std::string {
        auto const owner = owners.find(path);
        if (owner == owners.end()) return {};
        auto const version = packages.find(owner->second);
        return version == packages.end() ? std::string() : version->second;
    };
    for (auto& f : files) {
        std::string version = packageVersion(f.path);
        if (version.empty() && realPaths.count(f.path)) version = packageVersion(realPaths[f.path]);
        if (version.empty()) {
            auto const r = released.find(f.id);
            if (r != released.end()) version = r->second;
        }
        f.entry.version = version;
    }
}

}  // namespace sightsys
