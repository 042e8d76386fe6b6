// The "updates" folder below the registry root: names of downloaded packages,
// counting, listing and removing them.
#include <sys/stat.h>
#include <unistd.h>

#include "plugin.h"
#include "updater.h"

namespace plg {

namespace {

Path updatesFolder() { return join(Registry::instance().registryPath(), "updates"); }

bool endsWithZip(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".zip") == 0; }

// The extension of the application package, from the last component of its
// address, so that the address never adds folders to the path.
std::string applicationExtension(const std::string& url) {
    std::string file = url.substr(0, url.find_first_of("?#"));
    auto slash = file.rfind('/');
    if (slash != std::string::npos) file.erase(0, slash + 1);
    auto tar = file.rfind(".tar.");
    if (tar != std::string::npos) return file.substr(tar + 1);
    auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(dot + 1);
}

}  // namespace

Path Updater::updateFilePath(const std::string& name, const std::string& version, const std::string& extension) const {
    return join(updatesFolder(), name + ".v" + version + "." + extension);
}

Path Updater::applicationFilePath() const {
    const ApplicationInformation& app = ApplicationInformation::instance();
    return updateFilePath(app.name, app.update.version.text, applicationExtension(app.update.url));
}

int32_t Updater::downloadedFileCount() const {
    if (!isDirectory(updatesFolder())) return 0;
    int32_t count = 0;
    for (const std::string& name : listEntries(updatesFolder()))
        if (endsWithZip(name)) ++count;
    return count;
}

Plg_Error Updater::downloadedFilePath(int32_t index, Path& path) const {
    const Path folder = updatesFolder();
    if (!isDirectory(folder)) return PLG_E_FILE_NOT_FOUND;
    int32_t at = 0;
    for (const std::string& name : listEntries(folder)) {
        if (!endsWithZip(name)) continue;
        if (at++ == index) {
            path = join(folder, name);
            return PLG_OK;
        }
    }
    return PLG_E_NOT_FOUND;
}

void Updater::removeDownloadedFile(const Path& path) const {
    if (isFile(path) && !isDirectory(path)) unlink(path.c_str());
    Path folder = parentOf(path);
    for (const std::string& name : listEntries(folder))
        if (endsWithZip(name)) return;
    rmdir(folder.c_str());  // only an empty folder goes
}

void Updater::removeAllDownloadedApplications() const {
    const std::string& app = ApplicationInformation::instance().name;
    const Path folder = updatesFolder();
    // Without a known application name every package would match.
    if (app.empty() || !isDirectory(folder)) return;
    std::vector<Path> matches;
    for (const std::string& name : listEntries(folder))
        if (name.compare(0, app.size(), app) == 0) matches.push_back(join(folder, name));
    for (const Path& p : matches) removeDownloadedFile(p);
}

}  // namespace plg
