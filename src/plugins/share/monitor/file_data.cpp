#include "monitor/file_data.h"

#include <algorithm>
#include <fstream>

#include "bridge/bridge_result.h"

namespace tw7 {

std::vector<uint8_t> readFileData(Path const& path) {
    std::ifstream in(path.string(), std::ios::binary | std::ios::ate);
    if (!in.is_open()) throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to open file.");
    std::streamoff const size = in.tellg();
    if (size <= 0) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "File size is invalid.");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw BridgeResultError(BridgeStatusInternalError, "FileIOError", "Failed to read file data.");
    return bytes;
}

std::string readTextFile(Path const& path) {
    std::vector<uint8_t> const bytes = readFileData(path);
    auto const end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

}  // namespace tw7
