// The replacing write of a whole file: a temporary file renamed over the
// name, or the existing file written in place where the folder takes no new
// one.
#include "filewrite/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace filewrite {
namespace {

bool writeAll(int fd, uint8_t const* data, size_t size) {
    while (size > 0) {
        ssize_t const written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The file at the name for writing, neither made nor emptied: never through a
// link at the name, and without waiting for a FIFO's reader.
int openExisting(std::string const& target) {
    return ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

std::string folderOf(std::string const& target) {
    auto const cut = target.find_last_of('/');
    return cut == std::string::npos ? "." : cut == 0 ? "/" : target.substr(0, cut);
}

// Whether the user may write the regular file at the name, when one is there:
// the rename that replaces it needs only the folder's right, but a file its
// user may not open for writing is not replaced either. A link counts as
// itself, as the rename replaces the link and leaves its target alone.
bool mayReplace(std::string const& target) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return true;
    int const fd = openExisting(target);
    if (fd < 0) return errno != EACCES && errno != EPERM && errno != EROFS;
    ::close(fd);
    return true;
}

// In a folder with the sticky bit the system lets a user replace only a file
// of its own, or any file in a folder of its own: anyone else who may write
// there may have put the file there to be handed what is written.
bool mayWriteInStickyFolder(std::string const& target, struct stat const& file) {
    struct stat folder {};
    if (::stat(folderOf(target).c_str(), &folder) != 0) return false;
    if ((folder.st_mode & S_ISVTX) == 0) return true;
    uid_t const user = ::geteuid();
    return file.st_uid == user || folder.st_uid == user;
}

// The new content written into the existing file itself, for a folder in
// which no file can be made: opened once, and only a regular file goes on.
// The file keeps its inode and owner; the bytes are all in hand before it is
// emptied, so only a failing write leaves it partly written.
Outcome writeInPlace(std::string const& target, std::span<uint8_t const> bytes) {
    int const fd = openExisting(target);
    if (fd < 0) return Outcome::NotOpened;
    struct stat file {};
    int const status = ::fcntl(fd, F_GETFL);
    bool const opened = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && mayWriteInStickyFolder(target, file) &&
                        status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    bool const written =
        opened && ::ftruncate(fd, 0) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    bool const closed = ::close(fd) == 0;
    if (!opened) return Outcome::NotOpened;
    return written && closed ? Outcome::Written : Outcome::NotWritten;
}

}  // namespace

Outcome replaceFile(std::string const& target, std::span<uint8_t const> bytes, Replaced replaced) {
    // An owner-only file is made owner-only whatever the old one's mode was,
    // so that mode is neither kept nor asked.
    if (replaced == Replaced::KeepsItsMode && !mayReplace(target)) return Outcome::NotOpened;
    // A name of its own length: the file's may already be as long as the file
    // system takes.
    std::string temporary = folderOf(target) + "/.tw-XXXXXX.part";
    // mkstemps makes the file for its owner only: owner-only content is
    // never readable by others, not even for a moment.
    int const fd = ::mkstemps(temporary.data(), 5);
    if (fd < 0) {
        if (replaced == Replaced::KeepsItsMode && (errno == EACCES || errno == EPERM))
            return writeInPlace(target, bytes);
        return Outcome::NotOpened;
    }
    mode_t mode = 0600;
    if (replaced == Replaced::KeepsItsMode) {
        struct stat existing {};
        mode = ::stat(target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
    }
    ::fchmod(fd, mode);
    bool const written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    bool const closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Outcome::NotWritten;
    }
    return Outcome::Written;
}

}  // namespace filewrite
