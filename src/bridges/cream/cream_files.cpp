#include "cream_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "bridge/folder_walk.h"
#include "bridge/uuid.h"

namespace fs {

namespace {

// Open-file-description locks: they conflict between descriptors of one
// process too, and closing an unrelated descriptor of the file keeps them.
int set_write_lock(int fd) {
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock);
}

bool lock_conflict(int error) { return error == EAGAIN || error == EACCES; }

bool has_foreign_write_lock(int fd) {
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Holds the write lock of an existing file while it is replaced or removed, so
// no FileLock can take it meanwhile. acquire() is false when another holder
// has it; a missing file, a folder or a file system without locks hold nothing.
// With Links::Own the path's own entry counts: a link there holds nothing,
// since only the link is replaced, never the file it points to.
enum class Links { Follow, Own };

class ExclusiveUse {
 public:
  ExclusiveUse() = default;
  ExclusiveUse(ExclusiveUse const&) = delete;
  ExclusiveUse& operator=(ExclusiveUse const&) = delete;
  ~ExclusiveUse() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool acquire(Path const& path, Links links = Links::Follow) {
    int const flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Own ? O_NOFOLLOW : 0);
    int const fd = ::open(path.c_str(), O_RDWR | flags);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR) return true;
      if (links == Links::Own && errno == ELOOP) return true;
      // Not writable by us: we can still see whether someone holds it.
      int const probe = ::open(path.c_str(), O_RDONLY | flags);
      if (probe < 0) return true;
      bool const locked = has_foreign_write_lock(probe);
      ::close(probe);
      return !locked;
    }
    if (set_write_lock(fd) != 0 && lock_conflict(errno)) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }

 private:
  int fd_ = -1;
};

// Whether the file at path, when one is there, may be written by us. The
// rename that replaces it needs only the folder's write right; a file its
// user may not write is not replaced either, as a write into it would not be.
// A link counts as itself: replacing it leaves its target alone.
bool may_write(Path const& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  int const fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno != EACCES && errno != EPERM && errno != EROFS;
}

// The replaced file's permission bits for the file that replaces it. The new
// file is its writer's, in the group its folder gives it: a set-user-id or
// set-group-id bit is kept only where the new file has the old one's owner or
// group, or a copy by root onto another user's program would make a program
// that runs as root.
mode_t kept_mode(struct stat const& replaced, int fd) {
  mode_t mode = replaced.st_mode & 07777;
  struct stat made;
  if (::fstat(fd, &made) != 0) return mode & ~mode_t{S_ISUID | S_ISGID};
  if (made.st_uid != replaced.st_uid) mode &= ~mode_t{S_ISUID};
  if (made.st_gid != replaced.st_gid) mode &= ~mode_t{S_ISGID};
  return mode;
}

bool copy_tree(Path const& source, Path const& destination, bool recursive, FolderWalk& walk) {
  FolderWalkStep const step(walk, source);
  if (!step) return false;
  if (!is_directory(destination) && !make_directory(destination)) return false;
  std::vector<std::string> names;
  items_in_directory(names, source);
  for (auto const& name : names) {
    Path from = source;
    from.appendPathComponent(name);
    Path to = destination;
    to.appendPathComponent(name);
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      // A folder the walk is inside (a link back up) or the destination
      // inside the source fails in the walk's step instead of repeating; a
      // folder left before (a link to a sibling) is copied again here.
      if (!recursive || !copy_tree(from, to, recursive, walk)) return false;
    } else if (S_ISREG(st.st_mode)) {
      if (!copy_unlocked_file(from, to)) return false;
    } else {
      return false;  // pipes, sockets and devices have no content to copy
    }
  }
  return true;
}

bool remove_tree(Path const& folder, bool recursive, FolderWalk& walk) {
  FolderWalkStep const step(walk, folder);
  if (!step) return false;
  std::vector<Path> entries;
  paths_in_directory(entries, folder);
  for (auto const& entry : entries) {
    struct stat st;
    if (::lstat(entry.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (!recursive || !remove_tree(entry, true, walk)) return false;
    } else if (S_ISLNK(st.st_mode)) {
      if (::unlink(entry.c_str()) != 0) return false;
    } else if (!remove_unlocked_file(entry)) {
      return false;
    }
  }
  return remove_directory(folder);
}

}  // namespace

Path parent_directory(Path const& path) {
  std::string const& text = path.string();
  auto const cut = text.find_last_of('/');
  if (cut == std::string::npos) return path;
  if (cut == 0) return Path("/");
  return Path(text.substr(0, cut));
}

std::int64_t file_size(Path const& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::FILE* open_file(Path const& path, char const* mode) {
  std::string const m = mode ? mode : "";
  if (m == "rb") return std::fopen(path.c_str(), "rbe");
  if (m != "wb" && m != "ab") return nullptr;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (m == "ab") flags |= O_APPEND;
  int const fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  return open_for_writing(fd, m.c_str());
}

namespace {

// Readies a descriptor opened without blocking for writing: blocking writes
// from here on, its write lock taken, and with `empty` its content gone.
bool take_for_writing(int fd, bool empty) {
  int const status = ::fcntl(fd, F_GETFL);
  // Empty the file only once its lock is ours, so a held file is never touched.
  return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 &&
         (set_write_lock(fd) == 0 || !lock_conflict(errno)) && (!empty || ::ftruncate(fd, 0) == 0);
}

}  // namespace

std::FILE* open_for_writing(int fd, char const* mode) {
  std::string const m = mode ? mode : "";
  // Opened without blocking, so a FIFO nobody reads fails at the open instead
  // of waiting for a reader; what is written then blocks as usual.
  if ((m != "wb" && m != "ab") || !take_for_writing(fd, m == "wb")) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, m.c_str());
  if (file == nullptr) ::close(fd);
  return file;
}

std::vector<std::uint8_t> bytes_with_contents_of_file(Path const& path, IOError* error) {
  if (error) *error = 0;
  std::vector<std::uint8_t> bytes;
  std::FILE* file = open_file(path, "rb");
  if (file == nullptr) {
    if (error) *error = kIOErrorOpen;
    return bytes;
  }
  std::uint8_t block[64 * 1024];
  for (;;) {
    std::size_t const n = std::fread(block, 1, sizeof block, file);
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  std::fclose(file);
  return bytes;
}

bool write_string_to_file(Path const& path, std::string const& text, bool utf8BOM, char const* mode) {
  std::FILE* file = open_file(path, mode);
  if (file == nullptr) return false;
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  bool ok = true;
  if (utf8BOM) ok = std::fwrite(kBom, 1, 3, file) == 3;
  if (ok && !text.empty()) ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

bool is_write_locked(Path const& path) {
  ExclusiveUse use;
  return !use.acquire(path);
}

bool remove_unlocked_file(Path const& path) {
  ExclusiveUse use;
  if (!use.acquire(path)) return false;
  return remove_file(path);
}

namespace {

// A new, empty file in `folder` under a name of its own of fixed length.
TemporaryFile temporary_in(Path const& folder, mode_t mode) {
  for (int attempt = 0; attempt < 32; ++attempt) {
    std::string id = uuid::create();
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    if (id.empty()) {
      errno = EIO;
      return TemporaryFile{};
    }
    Path temp = folder;
    temp.appendPathComponent(".tw-" + id + ".part");
    int const fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return TemporaryFile{temp, fd};
    if (errno != EEXIST) return TemporaryFile{};
  }
  errno = EEXIST;
  return TemporaryFile{};
}

// A file without a name, of mode 0600, in the system's temporary folder, open
// for reading and writing; -1 when none can be made. /tmp is tried after a
// TMPDIR the user may not write, so that one setting cannot fail every use.
int unnamed_temporary() {
  std::vector<std::string> folders{temporary_directory().string()};
  if (folders.front() != "/tmp") folders.push_back("/tmp");
  for (auto const& folder : folders) {
    int const fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) continue;
    // No unnamed files on that file system: a named one, unlinked at once.
    TemporaryFile const named = temporary_in(Path(folder), 0600);
    if (named.fd < 0) continue;
    ::unlink(named.path.c_str());
    return named.fd;
  }
  return -1;
}

}  // namespace

TemporaryFile temporary_beside(Path const& path) {
  // Not built from the destination's name: that may already be as long as
  // the file system takes.
  return temporary_in(parent_directory(path), 0666);
}

bool replace_unlocked_file(Path const& source, Path const& destination) {
  ExclusiveUse use;
  if (!use.acquire(destination, Links::Own) || !may_write(destination)) return false;
  // rename() swaps the entry itself: a link is replaced, its target untouched.
  return ::rename(source.c_str(), destination.c_str()) == 0;
}

namespace {

// In a folder with the sticky bit the system lets a user replace only a file
// of its own, or any file in a folder of its own. Anyone else who may write
// such a folder may have put the file there to be handed what is written.
bool may_write_in_sticky_folder(Path const& destination, struct stat const& file) {
  struct stat folder;
  if (::stat(parent_directory(destination).c_str(), &folder) != 0) return false;
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  uid_t const user = ::geteuid();
  return file.st_uid == user || folder.st_uid == user;
}

// The new content of a destination written in place, made whole before the
// destination is touched: written by `write` into a file without a name.
// The descriptor to read it from its start; -1 when it could not be made.
int staged_content(Path const& destination, WriteContent const& write) {
  int const fd = unnamed_temporary();
  if (fd < 0) return -1;
  // `write` gets the destination's name, which a walk it makes leaves out.
  if (!write(TemporaryFile{destination, fd}) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The existing destination's new content written into the file itself, for a
// folder in which no file can be made. Only a regular file is written, never
// through a link at its name, and only once its lock is ours. It is emptied
// only once the new content is whole, so a failure before that leaves it as
// it was; a failure while it is filled leaves it as far as it was written.
bool write_in_place(Path const& destination, SameFile const& same, WriteContent const& write,
                    OpenContent const& whole) {
  int const fd = ::open(destination.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && may_write_in_sticky_folder(destination, st);
  struct stat source;
  if (ok && ::stat(same.source.c_str(), &source) == 0 && source.st_dev == st.st_dev && source.st_ino == st.st_ino) {
    // Emptied, the destination would take the source's content with it.
    ::close(fd);
    return same.answer;
  }
  ok = ok && take_for_writing(fd, false);
  int const content = !ok ? -1 : whole ? whole() : staged_content(destination, write);
  ok = content >= 0 && ::ftruncate(fd, 0) == 0 && copy_descriptor(content, fd);
  if (content >= 0) ::close(content);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace

bool write_and_replace(Path const& destination, SameFile const& same, WriteContent const& write,
                       OpenContent const& whole) {
  // A folder, or a link to one, is never replaced by a file.
  if (is_directory(destination)) return false;
  struct stat st;
  bool const existing = ::lstat(destination.c_str(), &st) == 0;
  // The whole content is made beside the destination first, so a failure at
  // any point leaves the old file in place.
  TemporaryFile const temp = temporary_beside(destination);
  if (temp.fd < 0)
    return existing && (errno == EACCES || errno == EPERM) && write_in_place(destination, same, write, whole);
  bool ok = write(temp);
  // Only after the write: a write by an unprivileged user clears set-id bits.
  if (ok && existing && S_ISREG(st.st_mode)) ok = ::fchmod(temp.fd, kept_mode(st, temp.fd)) == 0;
  ok = (::close(temp.fd) == 0) && ok;
  if (ok) ok = replace_unlocked_file(temp.path, destination);
  if (!ok) ::unlink(temp.path.c_str());
  return ok;
}

bool copy_unlocked_file(Path const& source, Path const& destination) {
  // Onto its own file (the same name or a hard link), a copy has nothing to do.
  return write_and_replace(
      destination, SameFile{source, true}, [&](TemporaryFile const& temp) { return copy_file_into(source, temp.fd); },
      [&] { return open_source(source); });
}

bool move_unlocked_file(Path const& source, Path const& destination) {
  ExclusiveUse use_source;
  if (!use_source.acquire(source)) return false;
  return move_file(source, destination);
}

void paths_in_directory(std::vector<Path>& paths, Path const& folder) {
  std::vector<std::string> names;
  items_in_directory(names, folder);
  for (auto const& name : names) {
    Path entry = folder;
    entry.appendPathComponent(name);
    paths.push_back(entry);
  }
}

bool remove_directory(Path const& folder, bool recursive) {
  FolderWalk walk;
  return remove_tree(folder, recursive, walk);
}

bool copy_directory(Path const& source, Path const& destination, bool recursive) {
  if (!is_directory(destination) && !make_directory(destination)) return false;
  // The destination counts as walked, so copying a folder into a folder of
  // its own stops there instead of copying its copies.
  FolderWalk walk;
  walk.exclude(destination);
  return copy_tree(source, destination, recursive, walk);
}

}  // namespace fs
