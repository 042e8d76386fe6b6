#include "bridge/folder_walk.h"

#include <sys/stat.h>

#include <algorithm>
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
  if (depth() + 1 > kMaxFolderDepth) return false;
  Identity id;
  bool isFolder = false;
  if (!identity(folder, id, isFolder) || !isFolder) return false;
  if (excluded_.count(id) != 0 || std::find(inside_.begin(), inside_.end(), id) != inside_.end()) return false;
  if (!entered_.insert(id).second && ++reentries_ > kMaxFolderReentries) return false;
  inside_.push_back(id);
  return true;
}

void FolderWalk::leave() {
  if (!inside_.empty()) inside_.pop_back();
}

bool FolderWalk::exclude(Path const& path) {
  Identity id;
  bool isFolder = false;
  if (!identity(path, id, isFolder)) return false;
  excluded_.insert(id);
  return true;
}

bool FolderWalk::seen(Path const& path) const {
  Identity id;
  bool isFolder = false;
  return identity(path, id, isFolder) &&
         (excluded_.count(id) != 0 || std::find(inside_.begin(), inside_.end(), id) != inside_.end());
}

}  // namespace fs
