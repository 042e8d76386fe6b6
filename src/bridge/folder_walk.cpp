#include "bridge/folder_walk.h"

#include <sys/stat.h>

#include <string>

namespace fs {

namespace {

bool identity(Path const& path, std::pair<std::uint64_t, std::uint64_t>& id, bool& folder) {
  // A text with a NUL would be examined as its part before the NUL.
  if (path.string().find('\0') != std::string::npos) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  folder = S_ISDIR(st.st_mode);
  return true;
}

}  // namespace

bool FolderWalk::enter(Path const& folder) {
  if (depth_ + 1 > kMaxFolderDepth) return false;
  std::pair<std::uint64_t, std::uint64_t> id;
  bool isFolder = false;
  if (!identity(folder, id, isFolder) || !isFolder) return false;
  if (!entered_.insert(id).second) return false;
  ++depth_;
  return true;
}

void FolderWalk::leave() {
  if (depth_ >= 0) --depth_;
}

bool FolderWalk::exclude(Path const& path) {
  std::pair<std::uint64_t, std::uint64_t> id;
  bool isFolder = false;
  if (!identity(path, id, isFolder)) return false;
  entered_.insert(id);
  return true;
}

bool FolderWalk::seen(Path const& path) const {
  std::pair<std::uint64_t, std::uint64_t> id;
  bool isFolder = false;
  return identity(path, id, isFolder) && entered_.count(id) != 0;
}

}  // namespace fs
