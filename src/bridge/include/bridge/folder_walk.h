// The guard of every recursive folder walk (delete, copy, archive): a folder
// is entered at most once per walk, known by its device and inode, so a link
// or a mount back up ends the walk instead of repeating it, and no walk goes
// deeper than kMaxFolderDepth levels below its start, so it cannot exhaust
// the stack. Callers answer a refused folder as the failure of their
// operation. One object per walk, on the caller's stack.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "bridge/path.h"

namespace fs {

// Levels below the folder a walk starts in; deeper folders fail the walk.
inline constexpr int kMaxFolderDepth = 256;

class FolderWalk {
 public:
  // Enters a folder (links followed): false when it cannot be examined, is no
  // folder, was entered before in this walk or lies too deep. The first folder
  // entered is level 0.
  bool enter(Path const& folder);
  // Leaves the folder entered last.
  void leave();
  // Counts the file or folder as entered without walking it (a copy's
  // destination, an archive being written): entering it later fails, and
  // seen() tells a file walker to skip it. False when it cannot be examined.
  bool exclude(Path const& path);
  bool seen(Path const& path) const;

  int depth() const { return depth_; }

 private:
  std::set<std::pair<std::uint64_t, std::uint64_t>> entered_;
  int depth_ = -1;
};

// Enters a folder for the lifetime of the object; true when entered.
class FolderWalkStep {
 public:
  FolderWalkStep(FolderWalk& walk, Path const& folder) : walk_(walk), entered_(walk.enter(folder)) {}
  ~FolderWalkStep() {
    if (entered_) walk_.leave();
  }
  FolderWalkStep(FolderWalkStep const&) = delete;
  FolderWalkStep& operator=(FolderWalkStep const&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  FolderWalk& walk_;
  bool const entered_;
};

}  // namespace fs
