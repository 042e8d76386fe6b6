#include "plugin.h"

#include <algorithm>
#include <cstdlib>

#include <pocketjson/pocketjson.h>

#include "callback.h"
#include "trash.h"
#include "json_file.h"
#include "zip_file.h"

namespace plg {

namespace {

using ModuleEntry = void (*)();

void callExport(const DynamicLibrary& library, const char* name) {
    if (auto entry = reinterpret_cast<ModuleEntry>(library.symbol(name))) entry();
}

// A host that ends without Plg_Terminate has its plug-ins stopped and
// unloaded here. Registered after each start that loaded a library, the
// handler runs before the exit destroys what that library and the libraries
// it uses made until then; the registry's own destructor would run only after
// those are gone. Starts of a library that is loaded already add nothing:
// terminating twice changes nothing, and each registration takes a slot of
// the process's handler table for good. At the framework's own unload it
// runs too, as the destructor would.
void terminateAtExit() { Registry::instance().terminate(); }

}  // namespace

Plugin::~Plugin() = default;

Path Plugin::manifestPath(const std::string& name) {
    return join(join(Registry::instance().registryPath(), name), kManifestName);
}

Path Plugin::mainLibraryPath() const {
    const Registry& registry = Registry::instance();
    const std::string& main = fields.mainLibrary;
    if (!registry.isReady() || !isRelativeName(main)) return Path();
    const auto& exports = fields.platformExports;
    if (std::find(exports.begin(), exports.end(), main) != exports.end()) return join(registry.exportsPath(), main);
    if (!isPlainName(main)) return Path();
    return join(join(join(registry.registryPath(), fields.name), platformKey()), main);
}

Plg_Error Plugin::start() {
    bool loadedNow = false;
    if ((fields.status == kUnloaded || !library.isLoaded()) && !fields.mainLibrary.empty()) {
        Path path = mainLibraryPath();
        if (!library.isLoaded()) {
            loadedNow = library.load(path);
            if (!loadedNow)
                notify("Plugin.start.error.failedToLoadMainLibrary", path.empty() ? fields.mainLibrary : path.string(),
                       -1);
        }
    }
    if (library.isLoaded()) {
        callExport(library, "StartPlugin");
        if (loadedNow) std::atexit(terminateAtExit);
    }
    fields.status = kRunning;
    notify("Plugin.start", fields.name, -1);
    return PLG_OK;
}

Plg_Error Plugin::stop() {
    if (fields.status != kRunning) return PLG_OK;
    if (fields.stoppable && library.isLoaded()) callExport(library, "StopPlugin");
    fields.status = kStopped;
    notify("Plugin.stop", fields.name, -1);
    return PLG_OK;
}

Plg_Error Plugin::unload() {
    stop();
    if (fields.status != kStopped) return PLG_OK;
    library.release();
    fields.status = kUnloaded;
    notify("Plugin.unload", fields.name, -1);
    return PLG_OK;
}

PluginInformation::~PluginInformation() = default;

Plg_Error PluginInformation::readFromPackage(const std::string& packagePath, PluginInformation** information) {
    if (information) *information = nullptr;
    ZipFile zip{Path(packagePath)};
    if (!zip.exists()) return PLG_E_FILE_NOT_FOUND;
    std::string text = zip.readManifest();
    if (text.empty()) return PLG_E_FILE_INVALID;
    auto info = std::make_unique<PluginInformation>();
    if (!ManifestFile().parse(pocketjson::parse(text, 0), info.get())) return PLG_E_FILE_INVALID;
    if (information) *information = info.release();
    return PLG_OK;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool isRelativeName(const std::string& name) {
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        if (!isPlainName(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool isSafePluginName(const std::string& name) {
    static const char* const reserved[] = {"exports", "html", "updates", "archives", kTrashFolderName};
    if (!isPlainName(name)) return false;
    for (const char* folder : reserved)
        if (name == folder) return false;
    return true;
}

bool isSafeSharedExportName(const std::string& name) {
    return isPlainName(name) && name != "exports" && name != "updates" && name != kTrashFolderName;
}

}  // namespace plg
