// The process-wide framework state behind the flat interface: encoding, the
// registry folder and the folders derived from it. Made on first use; callers
// make one call at a time (the framework has no locks).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "path.h"

namespace plg {

class Plugin;

class Noncopyable {
protected:
    Noncopyable() = default;
    ~Noncopyable() = default;
public:
    Noncopyable(const Noncopyable&) = delete;
    Noncopyable& operator=(const Noncopyable&) = delete;
};

// The platform key naming platform sections, platform folders and update
// entries.
const std::string& platformKey();

class Registry : private Noncopyable {
public:
    static Registry& instance();
    virtual ~Registry();

    // Normalises the folder, creates it when missing, makes it absolute and
    // derives the exports and html folders (neither is created).
    void setRegistryPath(const std::string& folder);

    // Ready once a registry folder is set; every operation that works in the
    // registry checks this first.
    bool isReady() const { return !registryPath_.empty(); }
    const Path& registryPath() const { return registryPath_; }
    const Path& exportsPath() const { return exportsPath_; }
    const Path& htmlPath() const { return htmlPath_; }

    int32_t encoding() const { return encoding_; }
    void setEncoding(int32_t e) { encoding_ = e; }
    bool allowsOtherUserAccess() const { return allowsOtherUserAccess_; }
    void setAllowsOtherUserAccess(bool allow) { allowsOtherUserAccess_ = allow; }

    // Start-up: the application information, then "registry.json" into the
    // table, then (start flag) the automatic-start plug-ins by priority.
    // PLG_E_FILE_NOT_FOUND when the registry file cannot be read.
    int32_t init(bool start);
    // Unloads and deletes every plug-in, empties the update cache and the
    // application information. 0.
    int32_t terminate();
    // A package file, or an http:// or https:// address whose package is
    // downloaded into "updates" and must pass the signature check. The
    // table changes only once "registry.json" is saved; any failure leaves
    // files and table as they were. *installed (may be null) on success.
    int32_t install(const std::string& source, bool start, Plugin** installed);
    // Moves the plug-in's files into the trash, drops it from the table and
    // saves; any failure brings files and table entry back.
    int32_t uninstall(Plugin& plugin);
    bool load();
    bool save() const;

    // Installed plug-ins by name, in byte order of the names.
    using PluginTable = std::map<std::string, std::unique_ptr<Plugin>>;
    PluginTable& plugins() { return plugins_; }
    const PluginTable& plugins() const { return plugins_; }

private:
    Registry();

    int32_t encoding_ = 0;
    bool allowsOtherUserAccess_ = false;
    Path registryPath_;
    Path exportsPath_;
    Path htmlPath_;
    PluginTable plugins_;
};

// Interface texts to and from UTF-8. Both encodings are UTF-8 on this
// platform, so these are the identity; they mark where paths cross.
inline std::string pathFromInterface(const char* text) { return text ? std::string(text) : std::string(); }
inline const char* pathToInterface(const Path& path) { return path.c_str(); }

}  // namespace plg
