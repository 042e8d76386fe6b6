/*
 * Collects the raw bytes first and cuts the text out of them afterwards, so a file that cannot be
 * opened simply yields an empty string.
 */
#include "text_file.h"

#include <cstdio>
#include <cstring>

namespace plg {

std::string readTextFile(const Path& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[1024];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
        std::fclose(f);
    }
    // The bytes EF BB BF 41 00 42 give start 3 and end 4, which leaves "A".
    size_t start = bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    return bytes.substr(start, end - start);
}

}  // namespace plg
