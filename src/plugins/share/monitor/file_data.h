// Whole-file reads of the plug-ins' data files (standard values, capability
// data), failing with the request's file errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/path.h"

namespace tw7 {

// The file's bytes. 500 "FileIOError" "Failed to open file." when it cannot
// be opened, 500 "InternalError" "File size is invalid." when it is empty,
// 500 "FileIOError" "Failed to read file data." when reading fails.
std::vector<uint8_t> readFileData(Path const& path);
// readFileData's bytes up to the first NUL, as text; the same failures.
std::string readTextFile(Path const& path);

}  // namespace tw7
