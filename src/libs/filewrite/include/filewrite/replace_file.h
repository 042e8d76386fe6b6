// The replacing write of a whole file, shared by the plug-ins' data files and
// the ICC library's profiles so that both follow one set of rules. C++ only,
// linked statically into each user; nothing is thrown, and no lock is taken:
// two writers of one file race, the last write wins.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace filewrite {

enum class Outcome {
    Written,
    // Nothing was written and the file at the name is as it was.
    NotOpened,
    // The write or the rename failed: a replaced file is as it was, one
    // written in place is partly written.
    NotWritten,
};

enum class Replaced {
    // The new file keeps the replaced one's mode (0644 where there was none);
    // a regular file its user may not open for writing is not replaced, and
    // where the folder takes no new file an existing one is written in place.
    KeepsItsMode,
    // For files that hold credentials: 0600 from the first byte on, whatever
    // was at the name; never written in place, as whoever opened the old
    // file could read the new content through it.
    OwnerOnly,
};

// Writes the bytes to a temporary file of a fixed-length name in the same
// folder and renames it over the name, so that a failed write keeps the old
// file whole and a name as long as the file system takes is written. Written
// in place (KeepsItsMode only, where no temporary file may be made: EACCES,
// EPERM), the existing file is opened once, never through a link at its
// name and without waiting for a FIFO's reader; only a regular file is
// written, in a folder with the sticky bit only one of the user's own or in
// a folder of the user's own, and it is emptied only with every byte in
// hand, so that a failure before the first byte leaves it as it was.
// NotOpened where the user may not write the regular file at the name, or
// neither a temporary file can be made (a missing folder) nor the file be
// written in place.
Outcome replaceFile(std::string const& target, std::span<uint8_t const> bytes, Replaced replaced);

}  // namespace filewrite
