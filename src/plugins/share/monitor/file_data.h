// Whole-file reads and writes of the plug-ins' data files (standard values,
// capability data, targets, preferences), failing with the request's file
// errors. No locks: two writers of one file race, the last write wins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/path.h"

namespace tw7 {

// The file's bytes. 500 "FileIOError" "Failed to open file." when it cannot
// be opened or is no regular file (a folder, a device, a pipe) or its path
// holds a NUL, 500 "InternalError" "File size is invalid." when it is empty,
// "File size is too large." above kMaxDataFileSize, 500 "FileIOError"
// "Failed to read file data." when reading fails.
inline constexpr uint64_t kMaxDataFileSize = 64ull << 20;
std::vector<uint8_t> readFileData(Path const& path);
// readFileData with a size limit: a file above 1048576 bytes is 500
// "InternalError" "File size is too large.".
inline constexpr uint64_t kLimitedFileSize = 1048576;
std::vector<uint8_t> readFileDataLimited(Path const& path);
// readFileData's bytes up to the first NUL, as text; the same failures.
std::string readTextFile(Path const& path);

// Replaces the file with the bytes: written to a temporary file in the same
// folder and renamed over it, so a failed write keeps the old file whole.
// Where the folder takes no new file, an existing regular file is written in
// place instead (never through a link at its name, and in a folder with the
// sticky bit only a file of the user's own or in a folder of the user's
// own); a failing write then leaves it partly written. 500 "FileIOError"
// "Failed to open file." when a regular file at the name may not be written
// by its user, or neither a temporary file can be made (a missing folder)
// nor the file be written in place; "Failed to write file data." when
// writing or the rename fails.
void writeFileData(Path const& path, std::vector<uint8_t> const& bytes);
void writeTextFile(Path const& path, std::string const& text);
// writeFileData for files that hold credentials: the file is owner-only
// (0600) from its first byte on, also when it replaces a wider one or one
// its user may not write. Never written in place: "Failed to open file."
// where no temporary file can be made.
void writeOwnerOnlyFileData(Path const& path, std::vector<uint8_t> const& bytes);

}  // namespace tw7
