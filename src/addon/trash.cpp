/*
 * Moves files and folders without replacing anything, and builds on that a trash that can be
 * emptied or undone. An item's trash place is worked out from its path relative to the registry
 * root, so just the original path is recorded, and the root must stay the same from the first move
 * until restore() or empty(). Setting an item aside clears stale leftovers from its place, moves
 * it there and records it last. Neither ending clears the two lists, so a new transaction needs a
 * new Trash.
 */
#include "trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "logger.h"
#include "registry.h"

namespace plg {

namespace stdfs = std::filesystem;

Path absolutePath(const Path& path) {
    if (path.empty()) return path;
    std::error_code ec;
    auto full = stdfs::absolute(path.string(), ec);
    if (ec) return path;
    return Path(full.lexically_normal().string());
}

void removeLastComponent(Path& path) { path = parentOf(path); }

// With base "/r", "/r/a" gives "a": the text from index 3, past the separator. The base "/" is its
// own separator, so there the cut is at 1.
std::string relativePath(const Path& path, const Path& base) {
    const std::string p = absolutePath(path).string();
    const std::string b = absolutePath(base).string();
    if (p == b) return std::string();
    if (p.size() > b.size() && p.compare(0, b.size(), b) == 0 && (p[b.size()] == '/' || b == "/"))
        return p.substr(b == "/" ? 1 : b.size() + 1);
    return p;
}

namespace {

bool entryExists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Copy-then-remove for a move across file systems.
bool moveAcross(const std::string& source, const std::string& destination) {
    std::error_code ec;
    // Without this check the recursive copy would merge a folder into an existing one, and the
    // clean-up after a failed copy would delete what was there before.
    if (entryExists(destination)) return false;
    stdfs::copy(source, destination, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks, ec);
    if (ec) {
        // A partial copy goes again, so the source stays the one full copy.
        stdfs::remove_all(destination, ec);
        return false;
    }
    stdfs::remove_all(source, ec);
    return !ec;
}

// With RENAME_NOREPLACE the kernel checks and renames in one step, so nothing can appear at the
// destination in between. An existing destination ends in the last return false.
bool renameNoReplace(const std::string& source, const std::string& destination) {
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EXDEV) return moveAcross(source, destination);
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the no-replace flag: check, then rename.
        if (entryExists(destination)) return false;
        return rename(source.c_str(), destination.c_str()) == 0;
    }
    return false;
}

}  // namespace

bool moveItem(const Path& source, const Path& destination) {
    Path destinationParent = destination;
    removeLastComponent(destinationParent);
    if (!isDirectory(destinationParent) && !makeDirectories(destinationParent)) return false;
    if (!renameNoReplace(source.string(), destination.string())) return false;
    Path sourceParent = source;
    removeLastComponent(sourceParent);
    // For a path such as "/a" or "a" the cut changes nothing, so the "parent" would be the item
    // itself. The result of rmdir is ignored because the move has already succeeded.
    if (sourceParent != source && isDirectory(sourceParent) && listEntries(sourceParent).empty())
        rmdir(sourceParent.c_str());
    return true;
}

bool removeDirectoryTree(const Path& folder) {
    for (const std::string& name : listEntries(folder)) {
        Path entry = join(folder, name);
        struct stat st;
        // lstat describes a link itself, so a link to a folder takes the unlink branch instead of
        // the recursion.
        if (lstat(entry.c_str(), &st) != 0) return false;
        bool removed = S_ISDIR(st.st_mode) ? removeDirectoryTree(entry) : unlink(entry.c_str()) == 0;
        if (!removed) return false;
    }
    return rmdir(folder.c_str()) == 0;
}

namespace {

Path trashFolder() { return join(Registry::instance().registryPath(), kTrashFolderName); }

bool removeEntry(const Path& item) {
    struct stat st;
    if (lstat(item.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) return removeDirectoryTree(item);
    return unlink(item.c_str()) == 0;
}

// Whether the trash place of an item of this transaction holds target or
// lies above or below it.
bool overlapsRecorded(const Trash& trash, const std::string& target) {
    // Two places overlap when the shorter text is the whole of the longer or ends there at a '/':
    // "/r/__tmp/a" overlaps "/r/__tmp/a/f" but not "/r/__tmp/ab".
    auto overlaps = [&](const std::vector<Path>& items) {
        for (const Path& item : items) {
            const std::string t = Trash::pathInTrash(item);
            const std::string& shorter = t.size() < target.size() ? t : target;
            const std::string& longer = t.size() < target.size() ? target : t;
            if (longer.compare(0, shorter.size(), shorter) == 0 &&
                (longer.size() == shorter.size() || longer[shorter.size()] == '/'))
                return true;
        }
        return false;
    };
    return overlaps(trash.files) || overlaps(trash.folders);
}

// What an interrupted transaction left where an item is to go (the item's
// old copy, or a file where a folder of the path should be) is not this
// transaction's to keep: it goes, so a set-aside never fails on it.
bool clearLeftover(const Trash& trash, const Path& target) {
    // This must come before any removal: a recorded place holds the sole copy of something
    // restore() may need.
    if (overlapsRecorded(trash, target.string())) return false;
    const Path top = trashFolder();
    std::vector<Path> chain;
    // Collected from the target upwards and walked in reverse. For "/r/__tmp/a/b" the checks run
    // on "__tmp", "a", then "b".
    for (Path p = target; p.string().size() > top.string().size(); p = parentOf(p)) chain.push_back(p);
    chain.push_back(top);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        struct stat st;
        if (lstat(it->c_str(), &st) != 0) return true;  // nothing further down can be in the way
        if (*it == target) return removeEntry(target);
        // A file or link in the place of a folder is unlinked, and nothing of the trash can lie
        // below it, so the walk ends. moveItem then makes the folders anew.
        if (!S_ISDIR(st.st_mode)) return unlink(it->c_str()) == 0;
    }
    return true;
}

bool moveToTrash(Trash& trash, const Path& item, std::vector<Path>& record) {
    std::string target = Trash::pathInTrash(item);
    if (target.empty() || !clearLeftover(trash, Path(target)) || !moveItem(item, Path(target))) return false;
    // Recorded after the move has succeeded, so restore() never looks for an item that was not
    // moved.
    record.push_back(item);
    return true;
}

}  // namespace

std::string Trash::pathInTrash(const Path& item) {
    const Path& root = Registry::instance().registryPath();
    if (root.empty()) return std::string();
    std::string relative = relativePath(item, root);
    // Outside the root the relative text is the absolute path itself: such an
    // item is not the registry's to remove.
    if (relative.empty() || relative.front() == '/') return std::string();
    return join(trashFolder(), relative).string();
}

bool Trash::moveFileToTrash(const Path& item) { return moveToTrash(*this, item, files); }

bool Trash::moveFolderToTrash(const Path& item) { return moveToTrash(*this, item, folders); }

bool Trash::empty() {
    Logger::releaseLibrary();
    return removeDirectoryTree(trashFolder());
}

bool Trash::restore() {
    Logger::releaseLibrary();
    bool allBack = true;
    auto bringBack = [&](const std::vector<Path>& items) {
        for (const Path& item : items) {
            // A failure does not stop the loop; the remaining items are still brought back.
            if (!moveItem(Path(pathInTrash(item)), item)) {
                allBack = false;
                logFormatted(Logger::instance(), kLogError, "Failed to restore %s; it stays in %s", item.c_str(),
                             pathInTrash(item).c_str());
            }
        }
    };
    bringBack(files);
    bringBack(folders);
    // The result of empty() is ignored: when the last item lay directly in the trash folder,
    // moveItem has already removed that folder, and empty() then returns false although the
    // restore succeeded.
    if (allBack) empty();
    return allBack;
}

}  // namespace plg
