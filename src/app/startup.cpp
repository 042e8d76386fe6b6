#include "startup.h"

#include <cstring>

#include "folders.h"
#include "identity.h"

namespace tw7 {

bool isVersionRequest(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (argv && argv[i] && std::strcmp(argv[i], "--version") == 0) return true;
    return false;
}

std::string versionLine(Services const& s) {
    char const* name = s.applicationName ? s.applicationName() : nullptr;
    char const* version = s.applicationVersion ? s.applicationVersion() : nullptr;
    return std::string(name ? name : "") + ": version " + (version ? version : "") + "\n";
}

int run(int argc, char** argv, Services const& s, Environment const& env, std::FILE* out, std::FILE* err) {
    s.setEncoding(1);
    s.setRegistryPath(env.pluginsFolder.c_str());
    s.setAllowsOtherUserAccess(1);
    std::string const settingsFile = Path(env.dataFolder).appendingPathComponent("config.json").string();
    s.setSettingsFilePath(settingsFile.c_str());

    if (isVersionRequest(argc, argv)) {
        s.init(0);
        std::string const line = versionLine(s);
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
        s.terminate();
        return 0;
    }

    // Without a user of its own the instance would share its local server and
    // marker with every other such user: refuse before anything starts.
    if (env.identifier.empty()) {
        std::fputs("Tintwise 7: the current user could not be determined; not starting.\n", err);
        std::fflush(err);
        return 1;
    }

    s.init(1);
    s.createApplication(argc, argv);
    s.enableComOnMainThread();
    s.setLocalServerIdentifier(env.identifier.c_str());
    Path const marker = createInstanceMarker(env.identifier, Path(env.dataFolder));
    s.setLocalStoragePath(env.localStorageFolder.c_str());

    std::string const exports = s.exportsPath() ? s.exportsPath() : "";
    std::string const html = s.htmlPath() ? s.htmlPath() : "";
    int const status = s.initApplication(html.c_str(), exports.c_str(), "package.json");
    int const code = status == 0 ? s.execApplication() : 0;

    // The marker of a running instance of this user is that instance's.
    if (!anotherInstanceRuns(status)) std::remove(marker.c_str());
    s.terminate();
    return code;
}

}  // namespace tw7
