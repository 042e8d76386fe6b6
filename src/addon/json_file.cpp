#include "json_file.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

#include "platform_condition.h"
#include "plugin.h"
#include "text_file.h"

namespace plg {

namespace {

using pocketjson::Value;

// Lookups that yield the null value for a missing member or element, or for
// a value of the wrong kind, as every reader takes them.
const Value& member(const Value& v, const char* key) { return v.isObject() ? v[key] : Value::s_null(); }
const Value& element(const Value& v, size_t index) { return v.isArray() ? v[index] : Value::s_null(); }

std::string text(const Value& v, const char* key) { return member(v, key).toString(""); }

Version versionOf(const Value& v, const char* key) {
    Version version;
    version.parse(text(v, key));
    return version;
}

bool isValid(const Version& v) {
    if (v.text.empty()) return false;
    for (int32_t n : v.numbers)
        if (n < 0) return false;
    return true;
}

// An element of an array read as text; a string holds no elements, so each
// of its "elements" reads as the empty text.
std::vector<std::string> texts(const Value& v) {
    std::vector<std::string> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(element(v, i).toString(""));
    return out;
}

// The value as compact text; false when it cannot be written whole (a number
// that reads as infinity), so no caller ever keeps a cut-off text.
bool compact(const Value& v, std::string& out) {
    out.clear();
    if (pocketjson::Serializer::serialize(std::back_inserter(out), v, 0, nullptr)) return true;
    out.clear();
    return false;
}

bool rootAccepted(const Value& root) {
    return (root.isString() || root.isObject() || root.isArray()) && root.size() >= 1;
}

// Steps 1 to 5 of every reader: the file's text, parsed leniently.
bool readRoot(const Path& path, Value& root) {
    std::string content = readTextFile(path);
    if (content.empty()) return false;
    root = pocketjson::parse(content, 0);  // the verdict is not looked at; a failed read leaves null
    return true;
}

bool conditionHolds(const Value& condition, const std::string& os, const std::string& arch) {
    return matchesValue(member(condition, "os"), os) && matchesValue(member(condition, "arch"), arch);
}

bool entryAccepted(const UpdateEntry& e) { return !e.name.empty() && isValid(e.version) && !e.url.empty(); }

bool setFromVersionUrlOptions(const Value& v, UpdateEntry* entry) {
    entry->version = versionOf(v, "version");
    entry->url = text(v, "url");
    if (compact(member(v, "options"), entry->options)) return true;
    entry->url.clear();  // refused as a whole, never offered without its options
    return false;
}

bool readEntry(const UpdateFile& file, const Value& e, UpdateEntry* entry) {
    entry->name = text(e, "name");
    const Value& platform = member(e, platformKey().c_str());
    if (platform.isObject()) {
        if (file.parsePlatformEntry(platform, entry)) return true;
    } else {
        entry->version = versionOf(e, "version");
        const Value& url = member(e, "url");
        entry->url = url.isObject() ? text(url, platformKey().c_str()) : url.toString("");
        if (!compact(member(e, "options"), entry->options)) return false;
    }
    return entryAccepted(*entry);
}

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---------------------------------------------------------------- manifest

bool ManifestFile::read(const Path& path, Plugin* plugin) const {
    Value root;
    return plugin && readRoot(path, root) && parse(root, plugin);
}

bool ManifestFile::parse(const Value& root, Plugin* plugin) const {
    if (!plugin || !rootAccepted(root)) return false;
    PluginFields& f = plugin->fields;
    f.name = text(root, "name");
    // The name becomes the plug-in's folder below the registry root; a name
    // that is a path, or one of the registry's own folders, would let a
    // package replace or remove files outside its own folder.
    if (f.name.empty() || !isSafePluginName(f.name)) return false;
    f.version = versionOf(root, "version");
    if (!isValid(f.version)) return false;
    f.priority = member(root, "priority").toInt(0);

    const Value& platform = member(root, platformKey().c_str());
    if (platform.isObject()) {
        f.mainLibrary = text(platform, "main");
        f.platformExports = texts(member(platform, "exports"));
        for (const std::string& name : f.platformExports)
            if (!isRelativeName(name)) return false;
        // A main library below the exports folder is one of the exports.
        if (!f.mainLibrary.empty() && !isPlainName(f.mainLibrary) &&
            std::find(f.platformExports.begin(), f.platformExports.end(), f.mainLibrary) == f.platformExports.end())
            return false;
    }
    const Value& exports = member(root, "exports");
    if (exports.isObject()) {
        f.exports.clear();
        for (const auto& [key, patterns] : exports.object()) {
            if (!isSafeSharedExportName(key)) return false;
            f.exports[key] = texts(patterns);
        }
    }

    f.dependencies.clear();
    for (const Value& d : member(root, "dependencies").array()) {
        Dependency dep{text(d, "name"), versionOf(d, "version"), text(d, "condition")};
        if (dep.name.empty() || !isValid(dep.version) || dep.condition.empty()) continue;
        const Value& platforms = member(d, "platform");
        if (platforms.isString()) {
            if (platforms.toString("") == platformKey()) f.dependencies.push_back(dep);
        } else if (platforms.isArray()) {
            for (const Value& p : platforms.array())
                if (p.toString("") == platformKey()) f.dependencies.push_back(dep);
        } else {
            f.dependencies.push_back(dep);
        }
    }

    const Value& options = member(root, "options");
    f.options.clear();
    if (options.isObject() && !compact(options, f.options)) return false;
    f.autoStart = member(root, "autoStart").toBool(false);
    f.stoppable = member(root, "stoppable").toBool(true);
    f.uninstallable = member(root, "uninstallable").toBool(true);
    f.updateUrl = text(root, "updateUrl");
    return true;
}

// ---------------------------------------------------------------- app.json

bool PackageFile::read(const Path& path, ApplicationInformation* info) const {
    Value root;
    return info && readRoot(path, root) && parse(root, info);
}

bool PackageFile::parse(const Value& root, ApplicationInformation* info) const {
    if (!info || !rootAccepted(root)) return false;
    info->name = text(root, "name");
    info->version = versionOf(root, "version");
    info->updateUrl = text(root, "updateUrl");
    info->announceUrl = text(root, "announceUrl");
    return !info->name.empty() && isValid(info->version);
}

ApplicationInformation& ApplicationInformation::instance() {
    static ApplicationInformation info;
    return info;
}

bool ApplicationInformation::load() {
    std::string file = fileName;
    if (!file.empty() && (file.front() == '/' || file.front() == '\\')) file.erase(0, 1);
    Path path = join(programFolder(), file);
    if (!exists(path)) return false;
    return PackageFile().read(path, this);
}

void ApplicationInformation::clear() {
    name.clear();
    updateUrl.clear();
    version = Version();
    update = UpdateEntry();
}

Path programFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return Path();
        if (static_cast<size_t>(n) < buffer.size()) return parentOf(Path(std::string(buffer.data(), static_cast<size_t>(n))));
        buffer.resize(buffer.size() * 2);
    }
}

// ---------------------------------------------------------------- registry.json

bool RegistryFile::read(const Path& path, Registry* registry) const {
    Value root;
    return registry && readRoot(path, root) && parse(root, registry);
}

bool RegistryFile::parse(const Value& root, Registry* registry) const {
    if (!registry || !rootAccepted(root)) return false;
    const Value& plugins = member(root, "plugins");
    if (!plugins.isArray()) return false;
    for (const Value& entry : plugins.array()) {
        std::string name = text(entry, "name");
        // The entry's name picks the folder whose manifest is read; a name
        // that is a path would read (and later start) a plug-in from
        // anywhere.
        if (!isSafePluginName(name)) continue;
        auto plugin = std::make_unique<Plugin>();
        if (ManifestFile().read(Plugin::manifestPath(name), plugin.get())) registry->plugins()[name] = std::move(plugin);
    }
    return true;
}

Value RegistryFile::toJson(const Registry& registry) const {
    Value root(pocketjson::Type::Object);
    Value list(pocketjson::Type::Array);
    for (const auto& [key, plugin] : registry.plugins()) {
        Value entry(pocketjson::Type::Object);
        entry["name"] = plugin->fields.name;
        list.push_back(entry);
    }
    root["plugins"] = list;
    return root;
}

// ---------------------------------------------------------------- update lists

bool UpdateFile::parse(const Value& root, UpdateJson* list) const {
    if (!list || !rootAccepted(root)) return false;
    const Value& application = member(root, "application");
    if (application.isObject()) {
        UpdateEntry entry;
        ApplicationInformation& info = ApplicationInformation::instance();
        if (readEntry(*this, application, &entry) && entry.name == info.name) info.update = entry;
    }
    const Value& plugins = member(root, "plugins");
    if (plugins.isArray()) {
        list->table.clear();
        for (const Value& e : plugins.array()) {
            UpdateEntry entry;
            if (readEntry(*this, e, &entry)) list->table[entry.name] = entry;
        }
    }
    list->readTime = nowSeconds();
    return true;
}

bool UpdateFile::parsePlatformEntry(const Value& platform, UpdateEntry* entry) const {
    if (!setFromVersionUrlOptions(platform, entry)) return false;
    const Value& conditions = member(platform, "conditions");
    if (!conditions.isArray()) return entryAccepted(*entry);
    std::string os, arch;
    platformNames(os, arch);
    if (os.empty() || arch.empty()) return entryAccepted(*entry);
    for (const Value& condition : conditions.array()) {
        if (conditionHolds(condition, os, arch)) return setFromVersionUrlOptions(condition, entry);
    }
    return false;
}

bool writeTextFile(const Path& path, const std::string& text) { return writeFileReplacing(path, text); }

}  // namespace plg
