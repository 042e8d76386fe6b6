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

    // Installed plug-ins by name, in byte order of the names.
    using PluginTable = std::map<std::string, std::unique_ptr<Plugin>>;
    PluginTable& plugins() { return plugins_; }
    const PluginTable& plugins() const { return plugins_; }

private:
    Registry() = default;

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
