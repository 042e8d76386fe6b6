// The update service: the settings every download copies (proxy mode, header
// lines, query string and replace rule of update-list requests, the cancel
// flag), the cache of fetched update lists, the update checks and updates of
// plug-ins and of the application, and the "updates" folder of downloaded
// packages. One per process; one thread at a time, except the cancel flag,
// which any thread may set.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addon/plg.h"
#include "downloader.h"
#include "json_file.h"
#include "path.h"
#include "registry.h"
#include "version.h"

namespace plg {

class Plugin;

class Updater : private Noncopyable {
public:
    static Updater& instance();
    virtual ~Updater();

    // Settings, replaced whole by their setters.
    std::string queryString;
    std::string replaceOld;
    std::string replaceNew;
    std::vector<std::string> checkHeaders;
    std::vector<std::string> downloadHeaders;
    std::map<std::string, UpdateJson> cache;  // keyed by the URL as the caller gave it
    std::atomic<bool> cancelRequested{false};
    bool autoProxy = true;
    std::string manualProxy;
    std::string proxyBypass;
    std::string proxyOther;
    // Only tests set these: a CA file for their own servers and a shorter
    // pause between resends.
    std::string extraCaFile;
    int32_t resendPauseMs = 10;

    // Splits at CR and LF, drops empty lines, replaces the list.
    static void setHeaderLines(const std::string& text, std::vector<std::string>& list);
    Downloader createDownloader() const;
    void resetCancel() { cancelRequested = false; }

    // Update lists: fetched (or read from "file://") once an hour per URL.
    Plg_Error loadUpdateJson(const std::string& url);
    // The entry of that name in the cached list of url; null when absent.
    const UpdateEntry* entry(const std::string& url, const std::string& name) const;
    // The name at that position in the cached list; null when out of range.
    const std::string* nameAt(const std::string& url, uint32_t index) const;

    Plg_Error checkApplicationUpdate();
    Plg_Error fetchApplicationEntry();
    Plg_Error checkUpdate(Plugin& plugin, const std::string& url);
    Plg_Error fetchLatestVersion(Plugin& plugin, const std::string& url);
    // Packages that arrive over the network are always checked against the
    // package key; the flag is kept for the interface's sake.
    Plg_Error updatePlugin(Plugin& plugin, bool validate);
    Plg_Error updateTo(const std::string& name, const Version& version, const std::string& url, bool validate);
    Plg_Error updateDependency(const Dependency& dependency, const std::string& url, bool validate);
    Plg_Error downloadUpdateFile(Plugin& plugin);
    Plg_Error downloadUpdateFile(const std::string& url, const std::string& name, const Path& path);
    Plg_Error downloadApplication();

    // The "updates" folder.
    Path updateFilePath(const std::string& name, const std::string& version, const std::string& extension) const;
    Path applicationFilePath() const;
    int32_t downloadedFileCount() const;
    Plg_Error downloadedFilePath(int32_t index, Path& path) const;
    void removeDownloadedFile(const Path& path) const;
    void removeAllDownloadedApplications() const;

private:
    Updater() = default;
    std::string requestUrl(const std::string& url) const;
    // Names whose update or download is under way, so a dependency cycle in
    // the lists is refused instead of followed for ever.
    std::set<std::string> inProgress_;
};

}  // namespace plg
