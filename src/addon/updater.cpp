#include "updater.h"

#include <chrono>

#include <pocketjson/pocketjson.h>

#include "callback.h"
#include "logger.h"
#include "plugin.h"
#include "text_file.h"
#include "zip_file.h"

namespace plg {

namespace {

constexpr int64_t kCacheSeconds = 3600;
constexpr const char* kFileScheme = "file://";

int64_t nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

Logger& log() { return Logger::instance(); }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A package's manifest read into a new object; false when missing or unusable.
bool readPackageManifest(const Path& package, Plugin& plugin) {
    std::string text = ZipFile(package).readManifest();
    return !text.empty() && ManifestFile().parse(pocketjson::parse(text, 0), &plugin);
}

// Marks a name as under way for the life of the guard.
class InProgress {
public:
    InProgress(std::set<std::string>& names, const std::string& name) : names_(names), name_(name) {
        entered_ = names_.insert(name_).second;
    }
    ~InProgress() {
        if (entered_) names_.erase(name_);
    }
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;
    bool entered() const { return entered_; }

private:
    std::set<std::string>& names_;
    std::string name_;
    bool entered_;
};

}  // namespace

Updater& Updater::instance() {
    static Updater updater;
    return updater;
}

Updater::~Updater() = default;

void Updater::setHeaderLines(const std::string& text, std::vector<std::string>& list) {
    list.clear();
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) list.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) list.push_back(line);
}

Downloader Updater::createDownloader() const {
    Downloader d;
    d.autoProxy = autoProxy;
    d.manualProxy = manualProxy;
    d.proxyBypass = proxyBypass;
    d.proxyOther = proxyOther;
    d.headers = downloadHeaders;
    d.extraCaFile = extraCaFile;
    d.resendPauseMs = resendPauseMs;
    return d;
}

std::string Updater::requestUrl(const std::string& url) const {
    std::string out = url;
    if (!replaceOld.empty() && replaceOld != replaceNew) {
        for (size_t at = out.find(replaceOld); at != std::string::npos; at = out.find(replaceOld, at)) {
            out.replace(at, replaceOld.size(), replaceNew);
            at += replaceNew.size();
        }
    }
    return out + queryString;
}

Plg_Error Updater::loadUpdateJson(const std::string& url) {
    auto cached = cache.find(url);
    if (cached != cache.end() && nowSeconds() - cached->second.readTime <= kCacheSeconds) return PLG_OK;
    const std::string request = requestUrl(url);
    std::string text;
    if (startsWith(request, kFileScheme)) {
        text = readTextFile(Path(request.substr(7)));
        if (text.empty()) return PLG_E_FILE_NOT_FOUND;
    } else {
        Downloader d = createDownloader();
        d.headers = checkHeaders;
        int32_t code = PLG_OK;
        std::vector<uint8_t> bytes = d.downloadData(request, code);
        text.assign(bytes.begin(), bytes.end());
        text = text.substr(0, text.find('\0'));
        if (code < 0) return code;
    }
    if (text.empty()) return PLG_E_UPDATE_LIST_INVALID;
    UpdateJson list;
    if (!UpdateFile().parse(pocketjson::parse(text, 0), &list)) return PLG_E_UPDATE_LIST_INVALID;
    cache[url] = list;
    return PLG_OK;
}

const UpdateEntry* Updater::entry(const std::string& url, const std::string& name) const {
    auto list = cache.find(url);
    if (list == cache.end()) return nullptr;
    auto found = list->second.table.find(name);
    return found == list->second.table.end() ? nullptr : &found->second;
}

const std::string* Updater::nameAt(const std::string& url, uint32_t index) const {
    auto list = cache.find(url);
    if (list == cache.end() || index >= list->second.table.size()) return nullptr;
    auto it = list->second.table.begin();
    std::advance(it, index);
    return &it->first;
}

Plg_Error Updater::fetchApplicationEntry() {
    ApplicationInformation& app = ApplicationInformation::instance();
    Plg_Error code = loadUpdateJson(app.updateUrl);
    if (code < 0) return code;
    return app.update.name == app.name ? PLG_OK : PLG_E_NOT_FOUND;
}

Plg_Error Updater::checkApplicationUpdate() {
    ApplicationInformation& app = ApplicationInformation::instance();
    notify("Plugin.checkApplicationUpdate", app.name, -1);
    Plg_Error code = fetchApplicationEntry();
    if (code < 0) return code;
    if (app.version < app.update.version) {
        notify("Plugin.checkApplicationUpdate.availableNewerVersion", app.name, -1);
        return PLG_UPDATE_AVAILABLE;
    }
    notify("Plugin.checkApplicationUpdate.upToDate", app.name, -1);
    return PLG_UP_TO_DATE;
}

Plg_Error Updater::fetchLatestVersion(Plugin& plugin, const std::string& url) {
    const std::string list = url.empty() ? plugin.fields.updateUrl : url;
    Plg_Error code = loadUpdateJson(list);
    if (code < 0) return code;
    const UpdateEntry* e = entry(list, plugin.fields.name);
    if (!e) return PLG_E_NOT_FOUND;
    plugin.fields.latestVersion = e->version;
    return PLG_OK;
}

Plg_Error Updater::checkUpdate(Plugin& plugin, const std::string& url) {
    const std::string name = plugin.fields.name;
    notify("Plugin.checkUpdate", name, -1);
    Plg_Error code = fetchLatestVersion(plugin, url);
    if (code < 0) return code;
    if (plugin.fields.version < plugin.fields.latestVersion) {
        notify("Plugin.checkUpdate.availableNewerVersion", name, -1);
        return PLG_UPDATE_AVAILABLE;
    }
    notify("Plugin.checkUpdate.upToDate", name, -1);
    return PLG_UP_TO_DATE;
}

Plg_Error Updater::updatePlugin(Plugin& plugin, bool validate) {
    Plg_Error code = checkUpdate(plugin, std::string());
    if (code != PLG_UPDATE_AVAILABLE) return code;
    plugin.unload();
    // Copies: the install replaces the fields of the object in the table.
    const std::string name = plugin.fields.name;
    const Version latest = plugin.fields.latestVersion;
    const std::string url = plugin.fields.updateUrl;
    return updateTo(name, latest, url, validate);
}

Plg_Error Updater::updateTo(const std::string& name, const Version& version, const std::string& url, bool) {
    InProgress guard(inProgress_, name);
    if (!guard.entered()) {
        logFormatted(log(), kLogError, "Dependency cycle at %s.", name.c_str());
        return PLG_E_UPDATE_LIST_INVALID;
    }
    if (!isSafePluginName(name)) return PLG_E_NOT_FOUND;  // the name becomes a file name
    notify("Plugin.update", name, 0);
    logFormatted(log(), kLogDebug, "Updating %s to v%s.", name.c_str(), version.text.c_str());
    const Path package = updateFilePath(name, version.text, "zip");
    if (!ZipFile(package).exists()) {
        Plg_Error code = downloadUpdateFile(url, name, package);
        if (code < 0) return code;
    }
    if (!ZipFile(package).exists()) return PLG_E_NOT_FOUND;
    notify("Plugin.update", name, 0.2);
    // Everything in the updates folder came over the network: it is checked
    // whatever the caller asked for.
    Plg_Error code = ZipFile(package).validate();
    if (code < 0) return code;
    Plugin manifest;
    if (!readPackageManifest(package, manifest)) return PLG_E_FILE_INVALID;
    for (const Dependency& d : manifest.fields.dependencies) {
        code = updateDependency(d, manifest.fields.updateUrl, true);
        if (code < 0) return code;
    }
    notify("Plugin.update", name, 0.4);
    code = Registry::instance().install(package.string(), true, nullptr);
    if (code < 0) return code;
    removeDownloadedFile(package);
    notify("Plugin.update", name, 1);
    logFormatted(log(), kLogDebug, "Finish updating %s to v%s.", name.c_str(), version.text.c_str());
    return code;
}

Plg_Error Updater::updateDependency(const Dependency& dependency, const std::string& url, bool validate) {
    auto& table = Registry::instance().plugins();
    auto found = table.find(dependency.name);
    if (found == table.end()) return updateTo(dependency.name, dependency.version, url, validate);
    Plugin& installed = *found->second;
    if (matchesCondition(dependency.version, installed.fields.version, dependency.condition)) return PLG_OK;
    notify("Registry.update.dependency", dependency.name, -1);
    if (checkUpdate(installed, url) == PLG_UPDATE_AVAILABLE) {
        installed.unload();
        const std::string name = installed.fields.name;
        const Version latest = installed.fields.latestVersion;
        updateTo(name, latest, url, validate);
    }
    return PLG_OK;
}

Plg_Error Updater::downloadUpdateFile(Plugin& plugin) {
    return downloadUpdateFile(plugin.fields.updateUrl, plugin.fields.name,
                              updateFilePath(plugin.fields.name, plugin.fields.latestVersion.text, "zip"));
}

Plg_Error Updater::downloadUpdateFile(const std::string& url, const std::string& name, const Path& path) {
    InProgress guard(inProgress_, "download:" + name);
    if (!guard.entered()) {
        logFormatted(log(), kLogError, "Dependency cycle at %s.", name.c_str());
        return PLG_E_UPDATE_LIST_INVALID;
    }
    Plg_Error code = loadUpdateJson(url);
    if (code < 0) return code;
    if (!ZipFile(path).exists()) {
        const UpdateEntry* e = entry(url, name);
        if (!e) return PLG_E_NOT_FOUND;
        const std::string packageUrl = e->url;  // the download may refill the cache
        Downloader d = createDownloader();
        int32_t result = PLG_OK;
        bool ok = d.downloadFile(packageUrl, path, result);
        if (result < 0) return result;
        if (!ok) return PLG_E_DOWNLOAD_FAILED;
    }
    Plugin manifest;
    if (!readPackageManifest(path, manifest)) return PLG_OK;
    for (const Dependency& d : manifest.fields.dependencies) {
        auto& table = Registry::instance().plugins();
        auto found = table.find(d.name);
        if (found != table.end() && matchesCondition(d.version, found->second->fields.version, d.condition)) continue;
        code = loadUpdateJson(url);
        if (code < 0) return code;
        const UpdateEntry* e = entry(url, d.name);
        if (!e || !isSafePluginName(d.name)) return PLG_E_NOT_FOUND;
        code = downloadUpdateFile(url, d.name, updateFilePath(d.name, e->version.text, "zip"));
        if (code < 0) return code;
    }
    return PLG_OK;
}

Plg_Error Updater::downloadApplication() {
    ApplicationInformation& app = ApplicationInformation::instance();
    Plg_Error code = loadUpdateJson(app.updateUrl);
    if (code < 0) return code;
    Downloader d = createDownloader();
    int32_t result = PLG_OK;
    const std::string url = app.update.url;
    bool ok = d.downloadFile(url, applicationFilePath(), result);
    if (result < 0) return result;
    return ok ? PLG_OK : PLG_E_DOWNLOAD_FAILED;
}

}  // namespace plg
