// POSIX file operations behind fs::. Whole-file rewrites go through a
// temporary file in the destination's folder, so a failure never leaves a
// half-written destination or destroys the previous one.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <string>

#include "bridge/path.h"

namespace fs {

namespace {

std::string parent_of(std::string const& text) {
  auto const cut = text.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return text.substr(0, cut);
}

bool write_all(int fd, char const* data, std::size_t size) {
  while (size > 0) {
    ssize_t const n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new, empty file beside `target` that no other call can be using.
// Its name has a fixed length, so a target whose name is as long as the file
// system takes still gets one.
int create_sibling(std::string const& target, std::string& created) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string const dir = parent_of(target);
  for (int attempt = 0; attempt < 32; ++attempt) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "/.tw-%016llx.part", static_cast<unsigned long long>(rng()));
    std::string const name = dir + leaf;
    int const fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Whether the user may not write the file, which a copy then leaves alone as
// `cp` would: the rename that replaces it needs only the folder's right.
bool refused_for_writing(std::string const& file) {
  int const fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

bool copy_fd(int in, int out) {
  char block[64 * 1024];
  for (;;) {
    ssize_t const n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;  // a read error is a failed copy, not an end
    if (n == 0) return true;
    if (!write_all(out, block, static_cast<std::size_t>(n))) return false;
  }
}

}  // namespace

bool is_file(Path const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(Path const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(Path const& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool copy_file(Path const& source, Path const& destination) {
  int const in = open_source(source);
  if (in < 0) return false;
  struct stat src_st;
  if (::fstat(in, &src_st) != 0) {
    ::close(in);
    return false;
  }

  // Copying onto a link replaces the file it points to, as writing through it would.
  std::string target = destination.string();
  struct stat dst_st;
  bool const dst_exists = ::lstat(target.c_str(), &dst_st) == 0;
  if (dst_exists && S_ISLNK(dst_st.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  bool const target_exists = ::stat(target.c_str(), &dst_st) == 0;
  if (target_exists && S_ISDIR(dst_st.st_mode)) {
    ::close(in);
    return false;
  }

  // Copying a file onto itself has nothing to do (and must not empty it).
  if (target_exists && dst_st.st_dev == src_st.st_dev && dst_st.st_ino == src_st.st_ino) {
    ::close(in);
    return true;
  }
  if (target_exists && S_ISREG(dst_st.st_mode) && refused_for_writing(target)) {
    ::close(in);
    return false;
  }

  std::string temp;
  int const out = create_sibling(target, temp);
  if (out < 0) {
    // A writable file in a folder we may not create files in: write in place.
    // Opened without blocking and emptied only once it is known to be a
    // regular file, so a FIFO or a device at the target fails at once.
    bool ok = false;
    if (target_exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      int const direct = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (direct >= 0) {
        struct stat opened;
        int const flags = ::fcntl(direct, F_GETFL);
        ok = ::fstat(direct, &opened) == 0 && S_ISREG(opened.st_mode) && flags >= 0 &&
             ::fcntl(direct, F_SETFL, flags & ~O_NONBLOCK) == 0 && ::ftruncate(direct, 0) == 0 &&
             copy_fd(in, direct);
        ok = (::close(direct) == 0) && ok;
      }
    }
    ::close(in);
    return ok;
  }
  bool ok = copy_fd(in, out);
  // An existing destination keeps its permission bits.
  if (ok && target_exists) ok = ::fchmod(out, dst_st.st_mode & 07777) == 0;
  ok = (::close(out) == 0) && ok;
  ::close(in);
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

int open_source(Path const& source) {
  int const in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  struct stat st;
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return -1;
  }
  return in;
}

bool copy_descriptor(int in, int out) { return copy_fd(in, out); }

bool copy_file_into(Path const& source, int fd) {
  int const in = open_source(source);
  if (in < 0) return false;
  bool const ok = copy_fd(in, fd);
  ::close(in);
  return ok;
}

bool replace_file_contents(Path const& path, std::string const& bytes) {
  std::string const target = path.string();
  std::string temp;
  int const out = create_sibling(target, temp);
  if (out < 0) return false;
  bool ok = write_all(out, bytes.data(), bytes.size());
  ok = (::close(out) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool move_file(Path const& source, Path const& destination) {
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without no-replace renames: check, then rename.
  struct stat st;
  if (::lstat(destination.c_str(), &st) == 0) return false;
  return ::rename(source.c_str(), destination.c_str()) == 0;
}

bool remove_file(Path const& path) { return ::unlink(path.c_str()) == 0; }

std::uint64_t file_size_of(Path const& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(st.st_size);
}

DateTime file_modification_date(Path const& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return DateTime();
  std::tm tm{};
  time_t const t = st.st_mtim.tv_sec;
  if (::gmtime_r(&t, &tm) == nullptr) return DateTime();
  return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

bool make_directory(Path const& path) {
  std::string const text = path.string();
  if (text.empty()) return false;
  if (::mkdir(text.c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return is_directory(path);
  if (errno != ENOENT) return false;
  std::string const parent = parent_of(text);
  if (parent == text || parent == "." || parent == "/") return false;
  if (!make_directory(Path(parent))) return false;
  if (::mkdir(text.c_str(), 0777) == 0) return true;
  return errno == EEXIST && is_directory(path);
}

bool remove_directory(Path const& path) { return ::rmdir(path.c_str()) == 0; }

void items_in_directory(std::vector<std::string>& names, Path const& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string const name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  ::closedir(dir);
}

}  // namespace fs
