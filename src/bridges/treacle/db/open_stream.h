// Streams of the dump and export files. The page names their paths and the
// caller holds the database manager's lock, so no open may wait: a FIFO with
// nobody at its other end fails at once instead of holding every later call.
#pragma once

#include <cstdio>

#include "bridge/path.h"

namespace brioche::db {

// "w" modes (created 0666 less the umask, or emptied) are opened without
// blocking, which is cleared before anything is written; other modes as
// std::fopen. nullptr on failure.
std::FILE* openStream(fs::Path const& path, char const* mode);

// A regular file to read as bytes, or nullptr. Checked on the descriptor that
// is then read; a FIFO or a device is refused without waiting for a writer.
std::FILE* openRegularFile(fs::Path const& path);

}  // namespace brioche::db
