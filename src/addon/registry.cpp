/*
 * Keeps the table of installed plug-ins, their files on disk and the registry file in step.
 * Start-up reads the file into the table and then starts the plug-ins marked for it. Install and
 * uninstall share one pattern: change the files, change the table, save, and undo the first two
 * when the save fails, so the saved file decides whether a change counts. The registry folder has
 * to be set before init, and a plug-in that survives a reload or an update keeps its object.
 */
#include "registry.h"

#include <algorithm>
#include <filesystem>

#include "callback.h"
#include "install.h"
#include "json_file.h"
#include "logger.h"
#include "package_exports.h"
#include "plugin.h"
#include "trash.h"
#include "updater.h"
#include "zip_file.h"

namespace plg {

namespace {

constexpr const char* kRegistryFileName = "registry.json";

bool isAddress(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

}  // namespace

const std::string& platformKey() {
    static const std::string key = std::string("linux") + "." + "x86_64";
    return key;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// The objects that termination uses are made first, so they outlive the
// registry when the library is unloaded.
Registry::Registry() {
    CallbackController::instance();
    Updater::instance();
    ApplicationInformation::instance();
}

Registry::~Registry() {
    try {
        // An exception that left a destructor would end the process, so whatever terminate throws
        // stops here.
        terminate();
    } catch (...) {
    }
}

void Registry::setRegistryPath(const std::string& folder) {
    Path path(folder);
    if (path.empty()) {  // an empty text leaves the framework not ready
        registryPath_ = exportsPath_ = htmlPath_ = Path();
        return;
    }
    if (!isDirectory(path)) makeDirectories(path);  // a failure shows later, when the folder is used
    std::error_code ec;
    // When this fails, the path stays as it was given. Otherwise the dots are resolved as text, so
    // "reg/./sub/../final" ends in "reg/final", and a later change of working directory no longer
    // moves the registry.
    auto absolute = std::filesystem::absolute(path.string(), ec);
    if (!ec) path.assign(absolute.lexically_normal().string());
    registryPath_ = path;
    exportsPath_ = join(join(path, "exports"), platformKey());
    htmlPath_ = join(path, "html");
}

bool Registry::load() {
    // Objects already in the table (a second start-up without termination)
    // are kept, running or not, when the file still lists them.
    PluginTable previous;
    // The read fills an empty table, and a failed read is undone by swapping the old table back,
    // which also drops whatever was read so far.
    previous.swap(plugins_);
    if (!RegistryFile().read(join(registryPath_, kRegistryFileName), this)) {
        plugins_.swap(previous);
        return false;
    }
    // With a and b in the old table and b and c in the file, a is unloaded and then deleted along
    // with previous, b keeps its old object instead of the freshly read one, and c stays as read.
    for (auto& [name, plugin] : previous) {
        auto fresh = plugins_.find(name);
        if (fresh != plugins_.end())
            fresh->second = std::move(plugin);
        else
            plugin->unload();
    }
    return true;
}

bool Registry::save() const {
    return writeTextFile(join(registryPath_, kRegistryFileName), RegistryFile().toJson(*this).serialize(0));
}

int32_t Registry::init(bool start) {
    if (!isReady()) return PLG_E_FAILED;
    resolveLeftoverTrash();
    notify("Registry.init", "start", 0);
    // No search path is changed: libraries of the exports folder are opened
    // by full path and find each other through their run path.
    ApplicationInformation& app = ApplicationInformation::instance();
    // Missing application information is a warning and start-up goes on; an unreadable registry
    // file, further down, ends it.
    if (!app.load()) {
        std::string file = app.fileName;
        // One leading slash is dropped so that the name is joined as a relative one below the
        // program folder.
        if (!file.empty() && file.front() == '/') file.erase(0, 1);
        notify("Registry.init.warning.failedToLoadApplicationInfo", join(programFolder(), file).string(), -1);
    }
    if (!load()) {
        notify("Registry.init.error.fileNotFound", kRegistryFileName, -1);
        return PLG_E_FILE_NOT_FOUND;
    }
    notify("Registry.init.pluginCount", std::to_string(plugins_.size()), 0.2);
    if (start) {
        std::vector<Plugin*> autoStart;
        for (auto& [name, plugin] : plugins_)
            if (plugin->fields.autoStart) autoStart.push_back(plugin.get());
        // The pointers were gathered in name order and the sort is stable, so equal priorities
        // start by name: a with 1, b with 5 and c with 5 start as b, c, a.
        std::stable_sort(autoStart.begin(), autoStart.end(),
                         [](const Plugin* a, const Plugin* b) { return a->fields.priority > b->fields.priority; });
        const double n = static_cast<double>(autoStart.size());
        for (size_t i = 0; i < autoStart.size(); ++i) {
            autoStart[i]->start();
            // Starting plug-ins covers the progress from 0.2 to 0.9: two of them report 0.55 and
            // 0.9. With none to start the loop is not entered, so n is not used as a divisor when
            // it is 0.
            notify("Registry.init.autoStart", autoStart[i]->fields.name, 0.2 + 0.7 * static_cast<double>(i + 1) / n);
        }
    }
    notify("Registry.init", "complete", 1);
    return PLG_OK;
}

// The registry folder and its file are left alone, so isReady() still holds and a later init can
// fill the table again.
int32_t Registry::terminate() {
    for (auto& [name, plugin] : plugins_) {
        plugin->unload();
        // The object goes before the next plug-in is unloaded; its entry holds a null pointer
        // until the table is cleared.
        plugin.reset();
    }
    plugins_.clear();
    Updater::instance().cache.clear();
    ApplicationInformation::instance().clear();
    return PLG_OK;
}

int32_t Registry::install(const std::string& source, bool start, Plugin** installed) {
    Updater& updater = Updater::instance();
    Path package(source);
    const bool downloaded = isAddress(source);
    if (downloaded) {
        package = updater.updateFilePath("unknown", "", "zip");
        Downloader d = updater.createDownloader();
        int32_t code = PLG_E_FAILED;
        bool ok = d.downloadFile(source, package, code);
        if (!ok || code < 0) {
            updater.removeDownloadedFile(package);
            // A download that fails without a negative code must not look like success to the
            // caller, so it is turned into PLG_E_FAILED.
            return code < 0 ? code : PLG_E_FAILED;
        }
        // Code from the network is never installed unchecked.
        Plg_Error valid = ZipFile(package).validate();
        if (valid < 0) {
            updater.removeDownloadedFile(package);
            return valid;
        }
    }

    int32_t result = PLG_E_FAILED;
    {
        // The inner block ends the transaction before the downloaded package is removed below.
        InstallTransaction transaction;
        std::unique_ptr<Plugin> plugin;
        result = installPackage(package, transaction, plugin);
        if (result >= 0) {
            const std::string name = plugin->fields.name;
            // Looked up before the insertion and used again after a failed save. Inserting into a
            // map leaves its iterators valid, so present == end() still means that the plug-in was
            // new.
            auto present = plugins_.find(name);
            Plugin* target = nullptr;
            PluginFields before;
            if (present == plugins_.end()) {
                target = (plugins_[name] = std::move(plugin)).get();
            } else {
                // An update changes the existing object in place, so pointers to the plug-in stay
                // valid. The copy of its fields is what a failed save puts back.
                target = present->second.get();
                before = target->fields;
                const int32_t status = target->fields.status;
                target->assign(*plugin);
                // A plug-in whose library stays loaded keeps its status, so a
                // later stop or unload still reaches the library.
                if (target->libraryLoaded()) target->fields.status = status;
            }
            if (!save()) {
                // Files and table go back to what the unchanged registry
                // file describes.
                transaction.rollBack();
                if (present == plugins_.end())
                    plugins_.erase(name);
                else
                    target->fields = before;
                result = PLG_E_FAILED;
            } else {
                // The new files become final once the registry file describes them. The start
                // comes after that, and its outcome does not alter the returned result.
                transaction.commit();
                if (start && target->fields.autoStart) target->start();
                if (installed) *installed = target;
            }
        }
    }
    if (downloaded) updater.removeDownloadedFile(package);
    return result;
}

int32_t Registry::uninstall(Plugin& plugin) {
    // Copies, because plugin may refer to the table's own object, which is deleted before the last
    // log line uses both texts.
    const std::string name = plugin.fields.name;
    const std::string version = plugin.fields.version.text;
    logFormatted(Logger::instance(), kLogDebug, "Uninstalling %s v%s.", name.c_str(), version.c_str());
    Trash trash;
    int32_t result = uninstallFiles(plugin, trash);
    if (result < 0) {
        trash.restore();
        return result;
    }
    auto entry = plugins_.find(name);
    // The object is taken out of the table but kept alive, so that save writes the list without it
    // while a failed save can still put the same object back.
    std::unique_ptr<Plugin> removed;
    if (entry != plugins_.end()) {
        removed = std::move(entry->second);
        plugins_.erase(entry);
    }
    if (!save()) {
        trash.restore();
        if (removed) plugins_[name] = std::move(removed);  // the unchanged file still lists it
        return PLG_E_FAILED;
    }
    removed.reset();
    if (!trash.empty()) return PLG_E_FAILED;
    logFormatted(Logger::instance(), kLogDebug, "Finish uninstalling %s v%s.", name.c_str(), version.c_str());
    return result;
}

}  // namespace plg
