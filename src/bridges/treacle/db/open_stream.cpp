/*
 * Opens descriptors without blocking, then hands them to stdio with O_NONBLOCK cleared, so later
 * reads and writes behave normally. Modes other than "w" passed to openStream go straight to
 * fopen.
 */
#include "db/open_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace brioche::db {

namespace {

constexpr int kNoWait = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Takes ownership of fd: it is closed here on failure, and otherwise by fclose on the returned
// stream.
std::FILE* streamOf(int fd, char const* mode) {
  int const flags = ::fcntl(fd, F_GETFL);
  std::FILE* const file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::FILE* openStream(fs::Path const& path, char const* mode) {
  if (mode[0] != 'w') return std::fopen(path.c_str(), mode);
  int const access = std::strchr(mode, '+') ? O_RDWR : O_WRONLY;
  // For write-only access, a FIFO without a reader makes this fail with ENXIO instead of waiting.
  int const fd = ::open(path.c_str(), access | O_CREAT | O_TRUNC | kNoWait, 0666);
  return fd < 0 ? nullptr : streamOf(fd, mode);
}

std::FILE* openRegularFile(fs::Path const& path) {
  int const fd = ::open(path.c_str(), O_RDONLY | kNoWait);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return streamOf(fd, "rb");
}

}  // namespace brioche::db
