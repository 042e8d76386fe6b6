// Installed applications: the desktop entries of the XDG data folders, each
// with the version of its package or of its metainfo.
#include <cstdlib>

#include "internal.h"

namespace sightsys {

SgSysSnapshot* applicationSnapshotFrom(std::vector<std::string> const& folders, VersionSources const& versions) {
    std::vector<DesktopFile> listed;
    bool anyRead = false;
    for (auto const& f : folders) {
        if (!listFolder(f)) continue;
        anyRead = true;
        for (auto& file : desktopFilesIn(f))
            if (listedAsInstalled(file.entry)) listed.push_back(std::move(file));
    }
    if (!anyRead) return nullptr;
    fillVersions(listed, versions);
    auto* snapshot = new SgSysApplicationSnapshot;
    for (auto const& f : listed) {
        auto* a = snapshot->add();
        a->name = f.entry.name;
        a->second = f.entry.version;
    }
    return snapshot;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

SgSysSnapshot* SgSysCreateInstalledApplicationSnapshot(void) {
    auto const env = [](char const* name) {
        char const* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto const data = dataFolders(env("XDG_DATA_DIRS"), env("XDG_DATA_HOME"), env("HOME").value_or(""));
    VersionSources versions;
    // DPKG_ADMINDIR moves the database for dpkg itself as well.
    std::string const admin = env("DPKG_ADMINDIR").value_or("");
    versions.dpkgAdminFolder = admin.empty() ? "/var/lib/dpkg" : admin;
    std::vector<std::string> applications;
    for (auto const& d : data) {
        applications.push_back(d + "/applications");
        versions.metainfoFolders.push_back(d + "/metainfo");
        versions.metainfoFolders.push_back(d + "/appdata");  // the older name
    }
    return applicationSnapshotFrom(applications, versions);
}

}  // extern "C"
