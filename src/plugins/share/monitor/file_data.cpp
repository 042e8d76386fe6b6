/*
 * Reads whole files into memory under a size limit and replaces whole files through
 * filewrite::replaceFile, turning failures into BridgeResultError. The two byte readers share one
 * routine and differ only in their limit; the two byte writers share another and differ in the
 * permissions the replaced file gets. The text functions sit on top of the byte functions.
 */
#include "monitor/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bridge/bridge_result.h"
#include "filewrite/replace_file.h"

namespace tw7 {
namespace {

[[noreturn]] void fileError(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "FileIOError", message);
}

// Only a regular file is read: a folder opens, but its "size" is no size,
// and a device or pipe may never end. The size is bounded before anything
// is allocated.
std::vector<uint8_t> readWhole(Path const& path, uint64_t limit) {
    std::string const name = path.string();
    // A C string ends at the first NUL, so such a path would open a different, shorter name.
    if (name.empty() || name.find('\0') != std::string::npos) fileError("Failed to open file.");
    // Without O_NONBLOCK, opening a FIFO that has no writer would block before its type could be
    // checked.
    int const fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fileError("Failed to open file.");
    // Closes the descriptor on every way out, including the throws below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) fileError("Failed to open file.");
    if (info.st_size <= 0) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "File size is invalid.");
    if (static_cast<uint64_t>(info.st_size) > limit)
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "File size is too large.");
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        ssize_t const n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means the file shrank after its size was taken; that is a failure, not a
        // shorter result.
        if (n <= 0) fileError("Failed to read file data.");
        got += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> readFileData(Path const& path) { return readWhole(path, kMaxDataFileSize); }

std::vector<uint8_t> readFileDataLimited(Path const& path) { return readWhole(path, kLimitedFileSize); }

std::string readTextFile(Path const& path) {
    std::vector<uint8_t> const bytes = readFileData(path);
    auto const end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

namespace {

void replaceFile(Path const& path, std::vector<uint8_t> const& bytes, filewrite::Replaced replaced) {
    filewrite::Outcome const outcome = filewrite::replaceFile(path.string(), bytes, replaced);
    if (outcome == filewrite::Outcome::NotOpened) fileError("Failed to open file.");
    if (outcome == filewrite::Outcome::NotWritten) fileError("Failed to write file data.");
}

}  // namespace

void writeFileData(Path const& path, std::vector<uint8_t> const& bytes) {
    replaceFile(path, bytes, filewrite::Replaced::KeepsItsMode);
}

void writeOwnerOnlyFileData(Path const& path, std::vector<uint8_t> const& bytes) {
    replaceFile(path, bytes, filewrite::Replaced::OwnerOnly);
}

void writeTextFile(Path const& path, std::string const& text) {
    // NULs inside the text are written too, although readTextFile would stop at the first one.
    writeFileData(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tw7
