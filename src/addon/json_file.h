// The framework's JSON files: package and plug-in manifests
// ("manifest.json"), the registry's "registry.json", the application
// information file ("app.json") and update lists. Readers carry no state and
// never throw: they answer true or false and fill the object they are given.
// Everything runs on the caller's thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <pocketjson/pocketjson.h>

#include "path.h"
#include "registry.h"
#include "version.h"

namespace plg {

class Plugin;

// One listed package of an update list (a plug-in or the application).
struct UpdateEntry {
    std::string name;
    Version version;
    std::string url;
    std::string options;  // the entry's "options" as compact JSON text
};

// One fetched update list.
class UpdateJson {
public:
    virtual ~UpdateJson() = default;
    int64_t readTime = 0;  // seconds since 1970-01-01 UTC, set when the list was read
    std::map<std::string, UpdateEntry> table;
};

// What "app.json" says about the application; one record per process.
class ApplicationInformation : private Noncopyable {
public:
    struct AnnounceCache {
        int64_t fetchTime = 0;
        int32_t timeToLive = 86400;
        std::string text;
    };

    static ApplicationInformation& instance();
    virtual ~ApplicationInformation() = default;

    // Reads the file named fileName in the program's folder; false when it is
    // missing or does not name the application and a valid version.
    bool load();
    // Forgets what load and the update lists filled in; the file name and
    // the announcement settings stay.
    void clear();

    std::string fileName = "app.json";
    std::string name;
    Version version;
    std::string updateUrl;
    UpdateEntry update;
    AnnounceCache announceCache;
    std::string announceUrl;

private:
    ApplicationInformation() = default;
};

class JsonFile {
public:
    virtual ~JsonFile() = default;
};

class ManifestFile : public JsonFile {
public:
    bool read(const Path& path, Plugin* plugin) const;
    // False for a manifest without a name or a valid version, and for one
    // whose name, main library or export entries are not plain names (they
    // become paths below the registry).
    bool parse(const pocketjson::Value& root, Plugin* plugin) const;
};

class PackageFile : public JsonFile {
public:
    bool read(const Path& path, ApplicationInformation* info) const;
    bool parse(const pocketjson::Value& root, ApplicationInformation* info) const;
};

class RegistryFile : public JsonFile {
public:
    // Fill the registry's plug-in table from "registry.json"; entries that
    // are not safe plug-in names or whose manifest does not read are left out.
    bool read(const Path& path, Registry* registry) const;
    bool parse(const pocketjson::Value& root, Registry* registry) const;
    // {"plugins":[{"name":...},...]} in table order.
    pocketjson::Value toJson(const Registry& registry) const;
};

class UpdateFile : public JsonFile {
public:
    // Fills the list from a parsed update list and hands the application's
    // entry to the application information when it names this application.
    bool parse(const pocketjson::Value& root, UpdateJson* list) const;
    // Reads a platform entry; true only when one of its conditions holds for
    // this system.
    bool parsePlatformEntry(const pocketjson::Value& platform, UpdateEntry* entry) const;
};

// The folder that holds the running program.
Path programFolder();

// Writes the text as the whole file, through a temporary file renamed into
// place, so a failure never leaves a cut file behind.
bool writeTextFile(const Path& path, const std::string& text);

}  // namespace plg
