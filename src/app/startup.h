// The main program's start-up and shut-down order over the plug-in framework
// and the shell. The calls go through a table, so the order can be checked
// without either library; main() hands in the real exports. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tw7 {

struct Services {
    // Plug-in framework.
    void (*setEncoding)(int32_t);
    void (*setRegistryPath)(char const*);
    void (*setAllowsOtherUserAccess)(int32_t);
    int32_t (*init)(int32_t startAutoStart);
    int32_t (*terminate)();
    char const* (*applicationName)();
    char const* (*applicationVersion)();
    char const* (*exportsPath)();
    char const* (*htmlPath)();
    // Shell.
    void (*setSettingsFilePath)(char const*);
    void (*createApplication)(int, char**);
    void (*enableComOnMainThread)();
    void (*setLocalServerIdentifier)(char const*);
    void (*setLocalStoragePath)(char const*);
    int (*initApplication)(char const* html, char const* exports, char const* packageFile);
    int (*execApplication)();
};

// Folders and identity the start-up uses; main() takes them from folders.h
// and identity.h.
struct Environment {
    std::string pluginsFolder;
    std::string dataFolder;
    std::string localStorageFolder;
    std::string identifier;  // empty: the user could not be determined
};

// Shell load results that mean another instance of this user holds the
// local server: the handed-over launch, and one that could not be told.
inline bool anotherInstanceRuns(int loadResult) { return loadResult == 4 || loadResult == 5; }

// True when an argument is exactly "--version".
bool isVersionRequest(int argc, char** argv);

// The version line: "<name>: version <version>\n".
std::string versionLine(Services const& services);

// The whole life of the program; returns the process exit code. Version
// requests write their line to `out`; start-up refusals their reason to `err`.
int run(int argc, char** argv, Services const& services, Environment const& environment, std::FILE* out,
        std::FILE* err);

}  // namespace tw7
