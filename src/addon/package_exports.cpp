/*
 * Puts a package's files into place outside the plug-in's own folder, takes them out again, and
 * settles what an interrupted run left behind. Each install step moves an item that stands in its
 * way into the trash, places its own and records it in the transaction; commit then empties the
 * trash, while roll back deletes the recorded items and restores the trash. Shared exports are not
 * kept as a list of files: sharedExportPairs works them out by walking the plug-in's folder, so
 * that folder must still be in place when they are uninstalled or recovered.
 */
#include "package_exports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <pocketjson/pocketjson.h>

#include "callback.h"
#include "json_file.h"
#include "text_file.h"
#include "zip_file.h"
#include "plugin.h"
#include "registry.h"

namespace plg {

namespace stdfs = std::filesystem;

namespace {

const Path& root() { return Registry::instance().registryPath(); }

Path exportsFolder() { return Registry::instance().exportsPath(); }

// Removes a file or a whole folder; links are removed, never followed.
bool removeItem(const Path& item) {
    struct stat st;
    // An item that is not there counts as removed, so roll back does not fail over something
    // already gone.
    if (lstat(item.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) return removeDirectoryTree(item);
    return unlink(item.c_str()) == 0;
}

// Uses lstat, so a link whose target is missing still counts as an entry in the way; exists()
// follows links and would report the place as free.
bool entryExists(const Path& item) {
    struct stat st;
    return lstat(item.c_str(), &st) == 0;
}

// Removes the empty folders above a removed item, up to the registry root.
void removeEmptyParents(Path item) {
    const Path& top = root();
    // With root /r and item /r/a/b/f this tries /r/a/b, then /r/a, and stops at /r. The test
    // parent != item ends the walk where parentOf can go no higher and returns its argument.
    for (Path parent = parentOf(item); parent != item && parent != top && !relativePath(parent, top).empty() &&
                                       relativePath(parent, top).front() != '/';
         item = parent, parent = parentOf(parent)) {
        if (!isDirectory(parent) || !listEntries(parent).empty() || rmdir(parent.c_str()) != 0) break;
    }
}

// Makes a folder and records the topmost folder that did not exist before.
bool makeTracked(const Path& folder, InstallTransaction& transaction) {
    if (isDirectory(folder)) return true;
    Path topmost = folder;
    // With only /r present and folder /r/a/b/c, topmost climbs to /r/a. Recording that one folder
    // is enough, because roll back removes it with everything below it.
    for (Path p = parentOf(folder); p != topmost && !entryExists(p); p = parentOf(p)) topmost = p;
    if (!makeDirectories(folder)) return false;
    transaction.created(topmost);
    return true;
}

std::vector<std::regex> compile(const std::vector<std::string>& patterns) {
    std::vector<std::regex> out;
    for (const std::string& p : patterns) {
        try {
            out.emplace_back(p, std::regex::ECMAScript);
        } catch (const std::regex_error&) {
            // a pattern that does not compile selects nothing
        }
    }
    return out;
}

// Files that other installed plug-ins export, which an uninstall must leave.
std::set<std::string> filesOfOtherPlugins(const Plugin& plugin, bool platform) {
    std::set<std::string> out;
    for (const auto& [name, other] : Registry::instance().plugins()) {
        // The name is compared as well as the address, so a second Plugin object for the same
        // plug-in is not taken for another owner of its files.
        if (other.get() == &plugin || other->fields.name == plugin.fields.name) continue;
        if (platform) {
            for (const std::string& x : other->fields.platformExports) out.insert(join(exportsFolder(), x).string());
        } else {
            // Passes false because this is only a question about ownership; no destination folders
            // may appear on behalf of the other plug-ins.
            for (const ExportPair& pair : sharedExportPairs(*other, false)) out.insert(pair.second.string());
        }
    }
    return out;
}

}  // namespace

InstallTransaction::~InstallTransaction() {
    // A step that throws InstallStepError leaves the transaction open, so unwinding the stack
    // undoes the install.
    if (open_) rollBack();
}

bool InstallTransaction::setAside(const Path& item) { return trash_.moveFileToTrash(item); }

void InstallTransaction::commit() {
    if (!open_) return;
    // Closed before the trash is emptied, so the destructor cannot start a roll back once the kept
    // items are being deleted.
    open_ = false;
    if (!trash_.files.empty() || !trash_.folders.empty()) trash_.empty();
}

bool InstallTransaction::rollBack() {
    if (!open_) return true;
    open_ = false;
    bool ok = true;
    // Newest first, so files go before the folders recorded ahead of them. A failed removal is
    // remembered but does not stop the others.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        if (!removeItem(*it)) ok = false;
        removeEmptyParents(*it);
    }
    // Runs after the removals because the new items occupy the places the old ones return to.
    // restore() stands first in the expression so that an earlier failure does not skip it.
    if (!trash_.files.empty() || !trash_.folders.empty()) ok = trash_.restore() && ok;
    return ok;
}

void movePlatformExports(const Plugin& plugin, InstallTransaction& transaction) {
    const Path exports = exportsFolder();
    makeTracked(exports, transaction);
    const auto& list = plugin.fields.platformExports;
    const double n = static_cast<double>(list.size());
    int k = 0;
    const Path source = join(join(root(), plugin.fields.name), platformKey());
    for (const std::string& x : list) {
        Path s = join(source, x);
        // A name listed twice is skipped the second time, since its source has already moved;
        // without this test the freshly placed file would be set aside.
        if (!exists(s)) continue;
        Path t = join(exports, Path(x).string());
        // The old export waits in the trash until the install is committed.
        // Setting it aside may take its emptied folder along, so the folder
        // is made afterwards.
        if (entryExists(t) && !transaction.setAside(t)) throw InstallStepError("remove_file");
        Path parent = parentOf(t);
        if (!exists(parent) && !makeTracked(parent, transaction)) throw InstallStepError("make_directory");
        if (rename(s.c_str(), t.c_str()) != 0) throw InstallStepError("move_file");
        // Recorded only once the rename has succeeded. Roll back deletes the file at its new place
        // and does not return it to the source folder.
        transaction.created(t);
        ++k;
        // k is already raised here, so four exports report 0.725, 0.75, 0.775 and 0.8. Skipped
        // names are not counted, and the last value then stays below 0.8.
        notify("Plugin.install.export", Path(x).string(), k / n * 0.1 + 0.7);
    }
}

// The recursion changes folder but keeps base, so results stay relative to the starting folder:
// with base /r/p/html, the entry /r/p/html/js/a.js is tested and stored as "js/a.js".
void collectMatchingFiles(const std::string& base, const Path& folder, const std::vector<std::regex>& patterns,
                          std::vector<std::string>& result) {
    for (const std::string& name : listEntries(folder)) {
        Path entry = join(folder, name);
        struct stat st;
        if (lstat(entry.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            collectMatchingFiles(base, entry, patterns, result);
        } else if (S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && isFile(entry) && !isDirectory(entry))) {
            std::string relative = entry.string();
            if (relative.compare(0, base.size(), base) == 0) relative.erase(0, base.size());
            if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
            for (const std::regex& r : patterns) {
                if (std::regex_match(relative, r)) {
                    result.push_back(relative);
                    // One match is enough; going on would list a file once for each pattern that
                    // fits it.
                    break;
                }
            }
        }
    }
}

std::vector<ExportPair> sharedExportPairs(const Plugin& plugin, bool makeFolders) {
    std::vector<ExportPair> pairs;
    if (!Registry::instance().isReady()) return pairs;
    for (const auto& [key, patterns] : plugin.fields.exports) {
        // isSafeSharedExportName lets "archives" through, so it is excluded here by name; that
        // folder holds the kept package files. The same pair of tests guards the other loops over
        // the exports and must stay in step with this one.
        if (key == "archives" || !isSafeSharedExportName(key)) continue;
        Path from = join(join(root(), plugin.fields.name), key);
        Path to = join(root(), key);
        auto expressions = compile(patterns);
        if (makeFolders) makeDirectories(to);
        std::vector<std::string> relatives;
        if (isDirectory(from)) collectMatchingFiles(from.string(), from, expressions, relatives);
        for (const std::string& r : relatives) {
            Path destination = join(to, r);
            if (makeFolders && !isDirectory(parentOf(destination))) makeDirectories(parentOf(destination));
            // For key "html" and relative path "js/a.js" the pair is <root>/<name>/html/js/a.js
            // and <root>/html/js/a.js.
            pairs.emplace_back(join(from, r), destination);
        }
    }
    return pairs;
}

void copySharedExports(const Plugin& plugin, InstallTransaction& transaction) {
    // Makes the folder of each accepted key even when no file matches its patterns.
    for (const auto& [key, patterns] : plugin.fields.exports)
        if (key != "archives" && isSafeSharedExportName(key)) makeTracked(join(root(), key), transaction);
    // Passes false so that folders are made through makeTracked alone; those made inside
    // sharedExportPairs would be unknown to the transaction and survive a roll back.
    auto pairs = sharedExportPairs(plugin, false);
    const double n = static_cast<double>(pairs.size());
    int k = 0;
    for (const auto& [from, to] : pairs) {
        if (entryExists(to) && !transaction.setAside(to)) throw InstallStepError("copy_file");
        // Follows the set-aside for the same reason as in movePlatformExports: the old file's
        // folder may have gone with it.
        if (!makeTracked(parentOf(to), transaction)) throw InstallStepError("copy_file");
        std::error_code ec;
        // A copy, not a move: the source has to stay in the plug-in's folder for sharedExportPairs
        // to find this export again later.
        stdfs::copy_file(from.string(), to.string(), stdfs::copy_options::overwrite_existing, ec);
        if (ec) throw InstallStepError("copy_file");
        transaction.created(to);
        // k is raised afterwards here, so four files report 0.8, 0.825, 0.85 and 0.875.
        notify("Plugin.install.exports", to.string(), k / n * 0.1 + 0.8);
        ++k;
    }
}

void archivePackage(const Plugin& plugin, const Path& package, InstallTransaction& transaction) {
    Path folder = join(join(join(root(), "archives"), plugin.fields.name), plugin.fields.version.text);
    const std::string& p = package.string();
    auto cut = p.rfind('/');
    // Keeps only the file name: /tmp/p.zip goes to <root>/archives/<name>/<version>/p.zip.
    Path target = join(folder, cut == std::string::npos ? p : p.substr(cut + 1));
    if (entryExists(target) && !transaction.setAside(target)) throw InstallStepError("copy_file");
    // The result is not tested, because without the folder the copy below fails and throws.
    makeTracked(folder, transaction);
    std::error_code ec;
    stdfs::copy_file(p, target.string(), stdfs::copy_options::overwrite_existing, ec);
    if (ec) throw InstallStepError("copy_file");
    transaction.created(target);
    notify("Plugin.install.archive", target.string(), 0.9);
}

void trashSharedExports(const Plugin& plugin, Trash& trash) {
    const auto others = filesOfOtherPlugins(plugin, false);
    for (const auto& [from, to] : sharedExportPairs(plugin, true))
        if (!others.count(to.string())) trash.moveFileToTrash(to);
    for (const auto& [key, patterns] : plugin.fields.exports) {
        if (key == "archives" || !isSafeSharedExportName(key)) continue;
        Path folder = join(root(), key);
        // Other plug-ins may share this folder, so it goes only when nothing is left in it.
        if (isDirectory(folder) && listEntries(folder).empty()) rmdir(folder.c_str());
    }
}

void trashPlatformExports(const Plugin& plugin, Trash& trash) {
    const auto others = filesOfOtherPlugins(plugin, true);
    for (const std::string& x : plugin.fields.platformExports) {
        Path t = join(exportsFolder(), x);
        if (!entryExists(t) || others.count(t.string()) || !trash.moveFileToTrash(t)) continue;
        // A name in a folder of its own leaves no empty folders behind; the
        // exports folder itself is the move's to remove.
        for (Path parent = parentOf(t); parent.string().size() > exportsFolder().string().size();
             parent = parentOf(parent)) {
            if (!entryExists(parent)) continue;  // the move took it along
            if (!isDirectory(parent) || !listEntries(parent).empty() || rmdir(parent.c_str()) != 0) break;
        }
    }
}

namespace {

// The plug-in names that "registry.json" lists; false when it cannot be read.
bool listedNames(std::vector<std::string>& names) {
    std::string text = readTextFile(join(root(), "registry.json"));
    if (text.empty()) return false;
    pocketjson::Value document;
    if (!pocketjson::parse(document, text, 0) || !document.isObject()) return false;
    const pocketjson::Value& plugins = document["plugins"];
    if (!plugins.isArray()) return false;
    for (const pocketjson::Value& entry : plugins.array()) {
        std::string name = entry.isObject() ? entry["name"].toString("") : std::string();
        // The name becomes a folder below the root, so one with a separator or equal to a reserved
        // folder is dropped. An entry that is no object gives an empty name, which is dropped too.
        if (isSafePluginName(name)) names.push_back(name);
    }
    // True even when no name was found: a readable table with no plug-ins means that nothing in
    // the trash is wanted, unlike a table that cannot be read.
    return true;
}

// Moves an item back from the trash when its place is free, or in any case
// when what is in place belongs to an install that never finished.
void bringBack(const Path& item, bool replace) {
    Path inTrash(Trash::pathInTrash(item));
    if (inTrash.empty() || !entryExists(inTrash)) return;
    // Reached only when a kept item exists, so nothing in place is deleted without something to
    // put there.
    if (replace && !removeItem(item)) return;
    if (!entryExists(item)) moveItem(inTrash, item);
}

}  // namespace

void resolveLeftoverTrash() {
    const Path trash = join(root(), kTrashFolderName);
    if (root().empty() || !entryExists(trash)) return;
    std::vector<std::string> names;
    // Without the table nothing can be judged; the trash waits, and the next
    // set-aside replaces what stands in its way.
    if (!listedNames(names)) return;
    std::set<std::string> unfinished;
    for (const std::string& name : names) {
        const Path folder = join(root(), name);
        const Path kept(Trash::pathInTrash(folder));
        if (!entryExists(kept)) continue;
        // The manifest is the last file an install writes: a folder without
        // one is an extraction cut short, and the kept version is the
        // installed one, with every file it had.
        if (entryExists(folder) && !exists(join(folder, kManifestName)) && exists(join(kept, kManifestName)))
            unfinished.insert(name);
        bringBack(folder, unfinished.count(name) > 0);
    }
    // A second pass, because the manifests and the shared export files are read from the plug-in
    // folders that the first pass brought back.
    for (const std::string& name : names) {
        Plugin plugin;
        if (!ManifestFile().read(Plugin::manifestPath(name), &plugin)) continue;
        const bool replace = unfinished.count(name) > 0;
        for (const std::string& x : plugin.fields.platformExports) bringBack(join(exportsFolder(), x), replace);
        for (const ExportPair& pair : sharedExportPairs(plugin, false)) bringBack(pair.second, replace);
        const Path archive = join(join(join(root(), "archives"), name), plugin.fields.version.text);
        // Lists the version's folder inside the trash, since the manifest does not give the
        // package's file name here.
        for (const std::string& file : listEntries(Path(Trash::pathInTrash(archive))))
            bringBack(join(archive, file), replace);
    }
    // Deletes what was not brought back, including items of plug-ins that the table no longer
    // lists.
    removeItem(trash);
}

}  // namespace plg
