// Preloaded into a helper program of the tests, it stands in for another user
// of a folder that anyone may write: right after the process creates its
// first temporary ".tw-*.part", or first opens the file named by
// TW_TEST_SWAP_NAMED with O_NOFOLLOW (the check that no link is there), that
// user puts a link to the file named by TW_TEST_SWAP_TO in its place, before
// anything was written to it. Only the first of these is swapped.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> swapped{false};

bool is_temporary(char const* path) {
  char const* slash = std::strrchr(path, '/');
  char const* name = slash ? slash + 1 : path;
  std::size_t const n = std::strlen(name);
  return n > 9 && std::strncmp(name, ".tw-", 4) == 0 && std::strcmp(name + n - 5, ".part") == 0;
}

int open_and_swap(char const* path, int flags, va_list args) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(args, mode_t);
  using Open = int (*)(char const*, int, ...);
  auto const real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
  if (real == nullptr) return -1;
  int const fd = real(path, flags, mode);
  char const* target = std::getenv("TW_TEST_SWAP_TO");
  char const* named = std::getenv("TW_TEST_SWAP_NAMED");
  bool const creates = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  bool const checked = (flags & O_NOFOLLOW) != 0 && named != nullptr && std::strcmp(path, named) == 0;
  if (fd >= 0 && target != nullptr && ((creates && is_temporary(path)) || checked) && !swapped.exchange(true)) {
    ::unlink(path);
    ::symlink(target, path);
  }
  return fd;
}

}  // namespace

// Exported, so they come before the C library's own for every library loaded after.
extern "C" __attribute__((visibility("default"))) int open(char const* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int const fd = open_and_swap(path, flags, args);
  va_end(args);
  return fd;
}

// The same call on a 64-bit system.
extern "C" __attribute__((visibility("default"), alias("open"))) int open64(char const* path, int flags, ...);
