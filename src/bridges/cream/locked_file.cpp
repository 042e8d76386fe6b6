#include "locked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool LockedFile::open(fs::Path const& path) {
  close();
  // Close-on-exec: a child program must not inherit, and so prolong, the lock.
  int const fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Without waiting: a request must not hang on a file that someone else holds.
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool LockedFile::write(unsigned char const* bytes, unsigned long length) {
  if (fd_ < 0) return false;
  if (length == 0) return true;
  ssize_t n;
  do {
    n = ::write(fd_, bytes, length);
  } while (n < 0 && errno == EINTR);
  return n >= 0 && static_cast<unsigned long>(n) == length;
}

bool LockedFile::write(std::string const& text) {
  return write(reinterpret_cast<unsigned char const*>(text.data()), text.size());
}

void LockedFile::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

LockedFileManager& LockedFileManager::manager() {
  static LockedFileManager instance;
  return instance;
}
