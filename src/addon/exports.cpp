// The flat interface: thin forwarders to the framework objects. Nothing may
// throw across it, so every call that can allocate is guarded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "addon/plg.h"
#include "announce.h"
#include "callback.h"
#include "json_file.h"
#include "logger.h"
#include "plugin.h"
#include "registry.h"
#include "updater.h"
#include "zip_file.h"

using plg::Registry;

extern "C" {

void Plg_SetCallback(Plg_Callback callback, void* user) { plg::CallbackController::instance().set(callback, user); }

void Plg_SetEncoding(int32_t encoding) { Registry::instance().setEncoding(encoding); }

int32_t Plg_GetEncoding(void) { return Registry::instance().encoding(); }

void Plg_SetEnableLogging(int32_t enable) { plg::Logger::instance().setEnabled(enable != 0); }

void Plg_SetRegistryPath(const char* folder) {
    try {
        Registry::instance().setRegistryPath(plg::pathFromInterface(folder));
    } catch (...) {
    }
}

void Plg_SetAllowsOtherUserAccess(int32_t allow) { Registry::instance().setAllowsOtherUserAccess(allow != 0); }

const char* Plg_GetRegistryPath(void) { return plg::pathToInterface(Registry::instance().registryPath()); }

const char* Plg_GetRegistryExportsPath(void) { return plg::pathToInterface(Registry::instance().exportsPath()); }

const char* Plg_GetRegistryHtmlPath(void) { return plg::pathToInterface(Registry::instance().htmlPath()); }

const char* Plg_GetArchitecture(void) { return plg::platformKey().c_str(); }

}  // extern "C"


struct PlgData {
    std::vector<uint8_t> bytes;
};

namespace {

using plg::ApplicationInformation;
using plg::Updater;

// Runs f and turns anything thrown into the fallback: nothing may cross the
// interface.
template <typename T, typename F>
T guarded(T fallback, F&& f) {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void guardedVoid(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

bool ready() { return Registry::instance().isReady(); }

std::string textOrEmpty(const char* text) { return text ? std::string(text) : std::string(); }

plg::Plugin* installed(PlgPlugin* handle) {
    return handle && handle->isInstalled() ? static_cast<plg::Plugin*>(handle) : nullptr;
}

template <typename F>
const char* updateEntryText(const char* url, const char* name, F&& pick) {
    if (!url || !name) return nullptr;
    return guarded<const char*>(nullptr, [&]() -> const char* {
        Updater& u = Updater::instance();
        if (u.loadUpdateJson(url) < 0) return nullptr;
        const plg::UpdateEntry* e = u.entry(url, name);
        return e ? pick(*e).c_str() : nullptr;
    });
}

template <typename F>
const char* applicationUpdateText(F&& pick) {
    return guarded<const char*>(nullptr, [&]() -> const char* {
        if (Updater::instance().checkApplicationUpdate() < 0) return nullptr;
        return pick(ApplicationInformation::instance().update).c_str();
    });
}

}  // namespace

extern "C" {

void Plg_EnableAutoProxyConfiguration(void) { Updater::instance().autoProxy = true; }

void Plg_EnableManualProxyConfiguration(const char* proxy) {
    guardedVoid([&] {
        Updater& u = Updater::instance();
        u.autoProxy = false;
        u.manualProxy = textOrEmpty(proxy);
        u.proxyBypass.clear();
        u.proxyOther.clear();
    });
}

Plg_Error Plg_Init(int32_t start) {
    return guarded(PLG_E_FAILED, [&] { return Registry::instance().init(start != 0); });
}

Plg_Error Plg_Terminate(void) {
    if (!ready()) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [] { return Registry::instance().terminate(); });
}

int32_t Plg_IsPluginInstalled(const char* name) {
    return name && Registry::instance().plugins().count(name) ? 1 : 0;
}

uint32_t Plg_GetPluginCount(void) { return static_cast<uint32_t>(Registry::instance().plugins().size()); }

PlgPlugin* Plg_GetPluginAtIndex(uint32_t index) {
    auto& table = Registry::instance().plugins();
    if (index >= table.size()) return nullptr;
    auto it = table.begin();
    std::advance(it, index);
    return it->second.get();
}

PlgPlugin* Plg_GetPluginForName(const char* name) {
    if (!name) return nullptr;
    auto& table = Registry::instance().plugins();
    auto it = table.find(name);
    return it == table.end() ? nullptr : it->second.get();
}

const char* Plg_GetPluginName(PlgPlugin* plugin) { return plugin ? plugin->name() : nullptr; }
const char* Plg_GetPluginVersion(PlgPlugin* plugin) { return plugin ? plugin->version() : nullptr; }
int32_t Plg_GetPluginStatus(PlgPlugin* plugin) { return plugin ? plugin->status() : 255; }
const char* Plg_GetPluginUpdateUrl(PlgPlugin* plugin) { return plugin ? plugin->updateUrl() : nullptr; }
const char* Plg_GetPluginOptions(PlgPlugin* plugin) { return plugin ? plugin->options() : nullptr; }
const char* Plg_GetPluginMainLibrary(PlgPlugin* plugin) { return plugin ? plugin->mainLibrary() : nullptr; }
const char* Plg_GetPluginLatestVersion(PlgPlugin* plugin) { return plugin ? plugin->latestVersion() : nullptr; }

Plg_Error Plg_Install(const char* source, int32_t start, PlgPlugin** out) {
    if (!ready() || !source) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::Plugin* plugin = nullptr;
        Plg_Error r = Registry::instance().install(plg::pathFromInterface(source), start != 0, &plugin);
        if (r >= 0 && out) *out = plugin;
        return r;
    });
}

Plg_Error Plg_Uninstall(PlgPlugin* handle) {
    if (!ready() || !handle) return PLG_E_FAILED;
    plg::Plugin* plugin = installed(handle);
    if (!plugin) return PLG_E_NOT_ALLOWED;
    return guarded(PLG_E_FAILED, [&] { return Registry::instance().uninstall(*plugin); });
}

Plg_Error Plg_Start(PlgPlugin* plugin) {
    if (!ready() || !plugin) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] { return plugin->start(); });
}

Plg_Error Plg_Stop(PlgPlugin* plugin) {
    if (!ready() || !plugin) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] { return plugin->stop(); });
}

Plg_Error Plg_Unload(PlgPlugin* plugin) {
    if (!ready() || !plugin) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] { return plugin->unload(); });
}

Plg_Error Plg_Validate(const char* package) {
    if (!package) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] { return plg::ZipFile(plg::Path(plg::pathFromInterface(package))).validate(); });
}

Plg_Error Plg_CreatePluginFileInformation(const char* package, PlgPlugin** information) {
    if (!package || !information) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::PluginInformation* info = nullptr;
        Plg_Error r = plg::PluginInformation::readFromPackage(plg::pathFromInterface(package), &info);
        *information = info;
        return r;
    });
}

void Plg_ReleasePluginFileInformation(PlgPlugin* information) {
    if (information && information->isFileInformation()) delete information;
}

Plg_Error Plg_GetPluginFileContent(const char* package, const char* member, void* buffer, uint32_t* size) {
    if (!package || !member || !size) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::ZipFile zip{plg::Path(plg::pathFromInterface(package))};
        if (!zip.exists()) return PLG_E_FILE_NOT_FOUND;
        return zip.getMemberContent(member, buffer, size);
    });
}

Plg_Error Plg_CheckUpdate(PlgPlugin* handle) {
    if (!ready() || !handle) return PLG_E_FAILED;
    plg::Plugin* plugin = installed(handle);
    if (!plugin) return PLG_E_NOT_ALLOWED;
    return guarded(PLG_E_FAILED, [&] { return Updater::instance().checkUpdate(*plugin, std::string()); });
}

Plg_Error Plg_Update(PlgPlugin* handle, int32_t verify) {
    if (!ready() || !handle) return PLG_E_FAILED;
    plg::Plugin* plugin = installed(handle);
    if (!plugin) return PLG_E_NOT_ALLOWED;
    return guarded(PLG_E_FAILED, [&] { return Updater::instance().updatePlugin(*plugin, verify != 0); });
}

Plg_Error Plg_DownloadUpdateFile(PlgPlugin* handle) {
    if (!ready() || !handle) return PLG_E_FAILED;
    plg::Plugin* plugin = installed(handle);
    if (!plugin) return PLG_E_NOT_ALLOWED;
    return guarded(PLG_E_FAILED, [&] { return Updater::instance().downloadUpdateFile(*plugin); });
}

Plg_Error Plg_GetDownloadedFileCount(void) {
    if (!ready()) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [] { return Updater::instance().downloadedFileCount(); });
}

const char* Plg_GetDownloadedFilePath(int32_t index) {
    static std::string path;
    if (!ready()) return nullptr;
    return guarded<const char*>(nullptr, [&]() -> const char* {
        plg::Path found;
        if (Updater::instance().downloadedFilePath(index, found) < 0) return nullptr;
        path = found.string();
        return path.c_str();
    });
}

const char* Plg_GetUpdatePluginName(const char* url, uint32_t index) {
    if (!url) return nullptr;
    return guarded<const char*>(nullptr, [&]() -> const char* {
        Updater& u = Updater::instance();
        if (u.loadUpdateJson(url) < 0) return nullptr;
        const std::string* name = u.nameAt(url, index);
        return name ? name->c_str() : nullptr;
    });
}


const char* Plg_GetUpdatePluginVersion(const char* url, const char* name) {
    return updateEntryText(url, name, [](const plg::UpdateEntry& e) -> const std::string& { return e.version.text; });
}

const char* Plg_GetUpdatePluginUrl(const char* url, const char* name) {
    return updateEntryText(url, name, [](const plg::UpdateEntry& e) -> const std::string& { return e.url; });
}

const char* Plg_GetUpdatePluginOptions(const char* url, const char* name) {
    return updateEntryText(url, name, [](const plg::UpdateEntry& e) -> const std::string& { return e.options; });
}

void Plg_SetUpdateCheckQueryString(const char* query) {
    guardedVoid([&] { Updater::instance().queryString = textOrEmpty(query); });
}

void Plg_SetUpdateCheckUrlReplaceRule(const char* find, const char* replace) {
    guardedVoid([&] {
        Updater::instance().replaceOld = textOrEmpty(find);
        Updater::instance().replaceNew = textOrEmpty(replace);
    });
}

void Plg_SetUpdateCheckHttpHeader(const char* lines) {
    guardedVoid([&] { Updater::setHeaderLines(textOrEmpty(lines), Updater::instance().checkHeaders); });
}

void Plg_ClearUpdateCheckCache(void) { Updater::instance().cache.clear(); }

Plg_Error Plg_DownloadFile(const char* url, const char* path) {
    if (!url || !path) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::Downloader d = Updater::instance().createDownloader();
        int32_t code = PLG_OK;
        bool ok = d.downloadFile(url, plg::Path(plg::pathFromInterface(path)), code);
        return !ok && code >= 0 ? PLG_E_DOWNLOAD_FAILED : code;
    });
}

Plg_Error Plg_GetDownloadFileName(const char* url, char* buffer, uint32_t* size) {
    if (!url || (buffer && !size)) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::Downloader d = Updater::instance().createDownloader();
        int32_t code = PLG_OK;
        std::string name;
        if (!d.downloadFileName(url, name, code)) return code < 0 ? code : PLG_E_DOWNLOAD_FAILED;
        const uint32_t needed = static_cast<uint32_t>(name.size() + 1);
        if (buffer) std::memcpy(buffer, name.c_str(), std::min(needed, *size));
        if (size) *size = needed;
        return code;
    });
}

Plg_Error Plg_DownloadData(const char* url, PlgData** data) {
    if (!url) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [&] {
        plg::Downloader d = Updater::instance().createDownloader();
        int32_t code = PLG_OK;
        std::vector<uint8_t> bytes = d.downloadData(url, code);
        if (bytes.empty()) return code < 0 ? code : PLG_E_DOWNLOAD_FAILED;
        if (data) *data = new PlgData{std::move(bytes)};
        return code;
    });
}

Plg_Error Plg_CancelDownloading(void) {
    if (!ready()) return PLG_E_FAILED;
    Updater::instance().cancelRequested = true;
    return PLG_OK;
}

void Plg_SetDownloadHttpHeader(const char* lines) {
    guardedVoid([&] { Updater::setHeaderLines(textOrEmpty(lines), Updater::instance().downloadHeaders); });
}

void Plg_SetApplicationInformationFilename(const char* name) {
    guardedVoid([&] { ApplicationInformation::instance().fileName = name ? name : "app.json"; });
}

const char* Plg_GetApplicationName(void) { return ApplicationInformation::instance().name.c_str(); }
const char* Plg_GetApplicationVersion(void) { return ApplicationInformation::instance().version.text.c_str(); }
const char* Plg_GetApplicationUrl(void) { return ApplicationInformation::instance().updateUrl.c_str(); }
const char* Plg_GetApplicationAnnounceURL(void) { return ApplicationInformation::instance().announceUrl.c_str(); }

Plg_Error Plg_CheckApplicationUpdate(void) {
    if (!ready()) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [] { return Updater::instance().checkApplicationUpdate(); });
}


const char* Plg_GetUpdateApplicationVersion(void) {
    return applicationUpdateText([](const plg::UpdateEntry& e) -> const std::string& { return e.version.text; });
}

const char* Plg_GetUpdateApplicationOptions(void) {
    return applicationUpdateText([](const plg::UpdateEntry& e) -> const std::string& { return e.options; });
}

const char* Plg_GetUpdateApplicationUrl(void) {
    return applicationUpdateText([](const plg::UpdateEntry& e) -> const std::string& { return e.url; });
}

Plg_Error Plg_DownloadApplication(void) {
    if (!ready()) return PLG_E_FAILED;
    return guarded(PLG_E_FAILED, [] { return Updater::instance().downloadApplication(); });
}

const char* Plg_GetDownloadedApplicationPath(void) {
    static std::string path;
    if (!ready()) return nullptr;
    return guarded<const char*>(nullptr, [&]() -> const char* {
        Updater& u = Updater::instance();
        if (u.checkApplicationUpdate() < 0) return nullptr;
        plg::Path p = u.applicationFilePath();
        if (!plg::exists(p)) return nullptr;
        path = p.string();
        return path.c_str();
    });
}

void Plg_RemoveAllDownloadedApplications(void) {
    if (!ready()) return;
    guardedVoid([] { Updater::instance().removeAllDownloadedApplications(); });
}

void Plg_SetApplicationAnnounceUrl(const char* url) {
    guardedVoid([&] { plg::setApplicationAnnounceUrl(ApplicationInformation::instance(), textOrEmpty(url)); });
}

void Plg_SetApplicationAnnounceCacheTTL(int32_t seconds) {
    ApplicationInformation::instance().announceCache.timeToLive = seconds;
}

Plg_Error Plg_GetApplicationAnnounce(char* buffer, uint32_t* size) {
    return guarded(PLG_E_FAILED, [&] {
        ApplicationInformation& app = ApplicationInformation::instance();
        return plg::getApplicationAnnounce(app.announceCache, std::string(app.announceUrl), buffer, size);
    });
}

void PlgDataRelease(PlgData* data) { delete data; }

uint32_t PlgDataGetLength(PlgData* data) { return data ? static_cast<uint32_t>(data->bytes.size()) : 0; }

const uint8_t* PlgDataGetBytesPtr(PlgData* data) { return data ? data->bytes.data() : nullptr; }

}  // extern "C"
