#include "install.h"

#include <chrono>
#include <thread>

#include <pocketjson/pocketjson.h>

#include "callback.h"
#include "json_file.h"
#include "logger.h"
#include "plugin.h"
#include "registry.h"
#include "zip_file.h"

namespace plg {

namespace {

// Pause after stopping a plug-in, so its own threads can wind down before
// its files move.
constexpr auto kStopPause = std::chrono::milliseconds(50);

Logger& log() { return Logger::instance(); }

}  // namespace

Plg_Error checkInstallable(const Plugin& plugin) {
    const auto& table = Registry::instance().plugins();
    auto present = table.find(plugin.fields.name);
    if (present != table.end() && present->second->fields.version == plugin.fields.version)
        return PLG_E_ALREADY_INSTALLED;
    for (const Dependency& d : plugin.fields.dependencies) {
        auto found = table.find(d.name);
        if (found == table.end()) {
            logFormatted(log(), kLogError, "Dependent plugin %s is not installed yet.", d.name.c_str());
            return PLG_E_DEPENDENCY_MISSING;
        }
        const Version& installed = found->second->fields.version;
        if (!matchesCondition(d.version, installed, d.condition)) {
            logFormatted(log(), kLogError, "Dependent plugin %s is not installed. v%s %s v%s", d.name.c_str(),
                         d.version.text.c_str(), d.condition.c_str(), installed.text.c_str());
            return PLG_E_DEPENDENCY_MISSING;
        }
    }
    return PLG_OK;
}

Plg_Error installPackage(const Path& package, InstallTransaction& transaction, std::unique_ptr<Plugin>& out) {
    const std::string& p = package.string();
    logFormatted(log(), kLogDebug, "Installing %s", p.c_str());
    notify("Plugin.install.path", p, 0);
    ZipFile zip(package);
    if (!zip.exists()) {
        logFormatted(log(), kLogError, "File is not found %s", p.c_str());
        notify("Plugin.install.error.fileNotFound", p, -1);
        transaction.commit();  // nothing was touched
        return PLG_E_FILE_NOT_FOUND;
    }
    Plg_Error code = PLG_E_FAILED;
    auto plugin = std::make_unique<Plugin>();
    try {
        std::string manifest = zip.readManifest();
        if (manifest.empty() || !ManifestFile().parse(pocketjson::parse(manifest, 0), plugin.get())) {
            code = PLG_E_FILE_INVALID;
            notify("Plugin.install.error.fileInvalid", p, -1);
            logFormatted(log(), kLogError, "Manifest file is invalid.");
            throw InstallStepError("File is invalid.");
        }
        const std::string name = plugin->fields.name;
        notify("Plugin.install", name, 0.1);
        Plg_Error installable = checkInstallable(*plugin);
        if (installable < 0) {
            code = installable;
            notify("Plugin.install.error.notInstallable", name, -1);
            throw InstallStepError("Cannot install plugin.");
        }
        Logger::releaseLibrary();

        // The installed version's folder is kept aside, not deleted, until
        // the new one is complete.
        const Path folder = join(Registry::instance().registryPath(), name);
        if (exists(folder) && !transaction.setAside(folder)) throw InstallStepError("remove_file");
        transaction.created(folder);
        if (!zip.extractAll(folder, "Plugin.install", 0.1, 0.7)) {
            code = PLG_E_FAILED;
            logFormatted(log(), kLogError, "Cannot extract file.");
            throw InstallStepError("Failed to extract file.");
        }
        notify("Plugin.install", name, 0.7);
        movePlatformExports(*plugin, transaction);
        copySharedExports(*plugin, transaction);
        archivePackage(*plugin, package, transaction);
        if (!writeTextFile(join(folder, kManifestName), manifest)) throw InstallStepError("failed to open write file.");
        notify("Plugin.install.extract", kManifestName, 0.95);

        out = std::move(plugin);
        notify("Plugin.install", name, 1);
        logFormatted(log(), kLogDebug, "Finish installing %s v%s.", name.c_str(), out->fields.version.text.c_str());
        return PLG_OK;
    } catch (const std::exception&) {
        // InstallStepError and allocation failures alike end the install.
    }
    transaction.rollBack();
    return code < 0 ? code : PLG_E_FAILED;
}

Plg_Error uninstallFiles(Plugin& plugin, Trash& trash) {
    const std::string name = plugin.fields.name;
    notify("Plugin.uninstall", name, 0);
    bool refused = false;
    for (const auto& [other, installed] : Registry::instance().plugins()) {
        for (const Dependency& d : installed->fields.dependencies)
            if (d.name == name && matchesCondition(d.version, plugin.fields.version, d.condition)) refused = true;
    }
    if (!refused) {
        plugin.stop();
        Logger::releaseLibrary();
        std::this_thread::sleep_for(kStopPause);
        if (plugin.fields.uninstallable) {
            plugin.unload();
            trashSharedExports(plugin, trash);
            trashPlatformExports(plugin, trash);
            bool moved = trash.moveFolderToTrash(join(Registry::instance().registryPath(), name));
            notify("Plugin.uninstall", name, 1);
            return moved ? PLG_OK : PLG_E_FAILED;
        }
    }
    notify("Plugin.uninstall.error.notUninstallable", name, -1);
    logFormatted(log(), kLogError, "%s v%s is not uninstallable.", name.c_str(), plugin.fields.version.text.c_str());
    return PLG_E_UNINSTALL_FORBIDDEN;
}

}  // namespace plg
