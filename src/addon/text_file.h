// Reading the framework's small local files (JSON files, local update lists,
// announcement documents) as UTF-8 text. Any thread; no state.
#pragma once

#include <string>

#include "path.h"

namespace plg {

// The whole file as text: a leading UTF-8 byte-order mark is skipped and the
// text ends before the first zero byte. Empty when the file cannot be opened
// or is empty.
std::string readTextFile(const Path& path);

}  // namespace plg
