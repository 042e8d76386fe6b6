// Plug-in objects behind the PlgPlugin handle: an installed plug-in
// (plg::Plugin, owned by the registry's table) that can be started, stopped
// and unloaded through its main library's StartPlugin/StopPlugin exports, and
// information read from a package (plg::PluginInformation, owned by whoever
// asked for it), which answers the same questions but never runs. Not
// guarded: one thread at a time, the thread that calls the framework.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "dynamic_library.h"
#include "path.h"
#include "registry.h"
#include "version.h"

// The handle type of the flat interface.
class PlgPlugin {
public:
    virtual ~PlgPlugin() = default;
    virtual const char* name() const = 0;
    virtual const char* version() const = 0;
    virtual int32_t status() const = 0;  // 0 running, 1 stopped, 2 unloaded, 255 information
    virtual const char* options() const = 0;
    virtual const char* updateUrl() const = 0;
    virtual const char* mainLibrary() const = 0;  // null when there is none
    virtual Plg_Error start() = 0;
    virtual Plg_Error stop() = 0;
    virtual Plg_Error unload() = 0;
    virtual const char* latestVersion() const = 0;
    virtual bool isInstalled() const = 0;
    virtual bool isFileInformation() const = 0;
};

namespace plg {

enum PluginStatus : int32_t { kRunning = 0, kStopped = 1, kUnloaded = 2, kNoStatus = 255 };

// What a manifest says about a plug-in, plus its run status and the newest
// version an update check found. Copied as a whole when an installation
// replaces a plug-in in the table.
struct PluginFields {
    std::string name;
    Version version;
    int32_t priority = 0;                // higher starts earlier at automatic start
    std::string mainLibrary;             // file name in the platform folder
    std::vector<std::string> platformExports;
    std::map<std::string, std::vector<std::string>> exports;  // folder -> file patterns
    std::vector<Dependency> dependencies;
    bool autoStart = false;
    bool stoppable = true;
    bool uninstallable = true;
    std::string updateUrl;
    std::string options;                 // compact JSON text of the manifest's object, or empty
    int32_t status = kUnloaded;
    Version latestVersion;
};

class Plugin : public PlgPlugin, private Noncopyable {
public:
    Plugin() = default;
    ~Plugin() override;  // frees a loaded main library without calling StopPlugin

    const char* name() const override { return fields.name.c_str(); }
    const char* version() const override { return fields.version.text.c_str(); }
    int32_t status() const override { return fields.status; }
    const char* options() const override { return fields.options.c_str(); }
    const char* updateUrl() const override { return fields.updateUrl.c_str(); }
    const char* mainLibrary() const override {
        return fields.mainLibrary.empty() ? nullptr : fields.mainLibrary.c_str();
    }
    // Loads the main library when needed and calls StartPlugin; the plug-in
    // counts as running even when the library cannot be loaded (that is only
    // notified). Always 0.
    Plg_Error start() override;
    // Calls StopPlugin of a running, stoppable plug-in; a running plug-in
    // becomes stopped either way. Always 0.
    Plg_Error stop() override;
    // Stops, then frees the main library. Always 0.
    Plg_Error unload() override;
    const char* latestVersion() const override { return fields.latestVersion.text.c_str(); }
    bool isInstalled() const override { return true; }
    bool isFileInformation() const override { return false; }

    // Every field but the loaded library.
    void assign(const Plugin& other) { fields = other.fields; }
    bool libraryLoaded() const { return library.isLoaded(); }

    // <registry>/<name>/manifest.json
    static Path manifestPath(const std::string& name);
    // Where the main library is loaded from: the exports folder when it is one
    // of the platform exports, else the plug-in's own platform folder. Empty
    // while no registry folder is set or the name is not a plain file name.
    Path mainLibraryPath() const;

    PluginFields fields;

private:
    DynamicLibrary library;
};

class PluginInformation : public Plugin {
public:
    ~PluginInformation() override;
    int32_t status() const override { return kNoStatus; }
    Plg_Error start() override { return PLG_E_NOT_ALLOWED; }
    Plg_Error stop() override { return PLG_E_NOT_ALLOWED; }
    Plg_Error unload() override { return PLG_E_NOT_ALLOWED; }
    const char* latestVersion() const override { return nullptr; }
    bool isInstalled() const override { return false; }
    bool isFileInformation() const override { return true; }

    // Reads the manifest of a package file without installing anything.
    // PLG_E_FILE_NOT_FOUND when the path names nothing, PLG_E_FILE_INVALID
    // when it has no manifest that reads (unsafe names included); on 0 the
    // caller owns *information.
    static Plg_Error readFromPackage(const std::string& packagePath, PluginInformation** information);
};

// Names that the framework turns into paths stay single components: not
// empty, not "." or "..", no "/" or "\\".
bool isPlainName(const std::string& name);
// A platform export's name is relative to the exports folder and may name a
// file in a folder below it: "/"-separated plain names, so it never starts
// with "/" and never leaves the folder.
bool isRelativeName(const std::string& name);
// A plug-in's name also becomes its folder below the registry root, so it must
// not be one of the registry's own folders ("exports", "html", "updates",
// "archives", the trash).
bool isSafePluginName(const std::string& name);
// A shared export folder below the root: a plain name that is not the
// exports folder, the updates folder or the trash ("html" is the page folder
// that plug-ins are meant to fill).
bool isSafeSharedExportName(const std::string& name);

}  // namespace plg
