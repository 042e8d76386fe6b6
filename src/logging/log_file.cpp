/*
 * Opens, writes, moves, removes and reads files for the logger. Text gathers in a LogFile's buffer
 * and reaches the disk in flush, which close also calls, and through it the destructor and a
 * repeated open. Opening for writing and for reading share openNoFollow, which refuses a symbolic
 * link as the last part of the path.
 */
#include "log_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace inkprint {

namespace {

// O_NONBLOCK keeps a planted FIFO from blocking the open; it is cleared for
// the regular file that we then write.
int openNoFollow(const std::string& path, int flags, bool onlyRegular) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    // Asked of the opened descriptor, not of the path, so the answer is about the very file that
    // will be used.
    if (fstat(fd, &st) != 0 || (onlyRegular && !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

}  // namespace

LogFile::~LogFile() { close(); }

bool LogFile::open(const std::string& path, Mode mode, bool onlyRegular) {
    close();
    const int flags = O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    fd_ = openNoFollow(path, flags, onlyRegular);
    failed_ = fd_ < 0;
    sizeAtOpen_ = 0;
    if (fd_ >= 0) {
        struct stat st {};
        if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) sizeAtOpen_ = st.st_size;
    }
    return fd_ >= 0;
}

void LogFile::close() {
    if (fd_ >= 0) {
        flush();
        ::close(fd_);
    }
    fd_ = -1;
    buffer_.clear();
}

bool LogFile::flush() {
    if (fd_ < 0) {
        buffer_.clear();
        return false;
    }
    // Reset first, so that one failed flush does not keep the file in error after a later one
    // succeeds.
    failed_ = false;
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure too, or the loop might never end.
        if (n <= 0) {
            failed_ = true;
            break;
        }
        // A write may take only part of the text: of 100 bytes with 60 written, the next round
        // sends the last 40.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return !failed_;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool moveFile(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check, then move.
    struct stat st {};
    // lstat sees a link as itself, so even one that points nowhere counts as an existing target.
    if (::lstat(to.c_str(), &st) == 0) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool readFileText(const std::string& path, std::string& text, std::size_t maxBytes) {
    text.clear();
    const int fd = openNoFollow(path, O_RDONLY, true);
    if (fd < 0) return false;
    char buf[4096];
    while (text.size() < maxBytes) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    // Whole blocks are read, so a limit of 5000 can yield 8192 bytes before this cut.
    if (text.size() > maxBytes) text.resize(maxBytes);
    ::close(fd);
    return true;
}

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace inkprint
