// Removal as a transaction: items are moved into the trash folder "__tmp"
// under the registry root, at their relative path, and either deleted
// together at the end (empty) or moved back (restore). Also the path and move
// helpers that extraction and installation share. Runs on the caller's thread;
// one transaction at a time, since all share the one trash folder.
#pragma once

#include <string>
#include <vector>

#include "path.h"

namespace plg {

// Full path, with "." and ".." resolved lexically (links are not followed);
// the path itself when it cannot be made absolute.
Path absolutePath(const Path& path);

// Cuts the text before its last separator, in place; unchanged without one or
// when the only separator is the first character.
void removeLastComponent(Path& path);

// The path's place under base, both made absolute: the rest after base and its
// separator, the empty text when both are the same folder, and the whole
// absolute path when the path does not lie under base. Components are
// compared whole, so "/r/ab" does not lie under "/r/a".
std::string relativePath(const Path& path, const Path& base);

// Moves a file or a folder, never replacing an existing destination. Makes
// the destination's missing parents, and removes the source's folder when the
// move left it empty (one level only).
bool moveItem(const Path& source, const Path& destination);

// Removes a folder and everything in it; links are removed, never followed.
// Stops at the first entry that cannot be removed. False for a missing folder.
bool removeDirectoryTree(const Path& folder);

struct Trash {
    std::vector<Path> folders;  // moved by moveFolderToTrash, in order, as they were before
    std::vector<Path> files;    // moved by moveFileToTrash, in order

    // <root>/__tmp/<item relative to root>; empty for the root itself and for
    // anything outside the root, which are never moved into the trash.
    static std::string pathInTrash(const Path& item);

    // Moves the item to its trash place and records it. Whatever an
    // interrupted transaction left at that place is removed first; a place
    // that an item of this transaction holds is never cleared.
    bool moveFileToTrash(const Path& item);
    bool moveFolderToTrash(const Path& item);

    // Ends a successful transaction: removes the trash folder (false when
    // there is none or something in it cannot be removed).
    bool empty();
    // Undoes the transaction: every recorded item goes back, files first. True
    // when all came back. The trash folder is removed only when nothing is
    // left in it, so an item that cannot go back is kept, never deleted.
    bool restore();
};

inline constexpr const char* kTrashFolderName = "__tmp";

}  // namespace plg
