// The guard of every recursive folder walk (delete, copy, archive). Folders
// are known by their device and inode. A folder cannot be entered while the
// walk is inside it, so a link or a mount back up ends the walk instead of
// repeating it; a folder the walk has left may be entered again under another
// name (a link to a sibling, two links to one folder), each name walked
// whole. Two bounds keep any tree finite: no walk goes deeper than
// kMaxFolderDepth levels below its start, so it cannot exhaust the stack, and
// no walk enters folders it entered before more than kMaxFolderReentries
// times in all, so links that reach one folder by ever more names cannot make
// it endless. A tree without second names never re-enters a folder. Callers
// answer a refused folder as the failure of their operation. One object per
// walk, on the caller's stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "bridge/path.h"

namespace fs {

// Levels below the folder a walk starts in; deeper folders fail the walk.
inline constexpr int kMaxFolderDepth = 256;
// Entries into folders entered before, in one walk; one more fails it.
inline constexpr std::size_t kMaxFolderReentries = 65536;

class FolderWalk {
 public:
  // Enters a folder (links followed): false when it cannot be examined, is no
  // folder, is one the walk is inside or was excluded, lies too deep, or was
  // entered before once too often. The first folder entered is level 0.
  bool enter(Path const& folder);
  // Leaves the folder entered last; it may be entered again from then on.
  void leave();
  // Counts the file or folder as walked for the whole walk without walking it
  // (a copy's destination, an archive being written): entering it fails, and
  // seen() tells a file walker to skip it. False when it cannot be examined.
  bool exclude(Path const& path);
  // Whether the path is excluded or a folder the walk is inside.
  bool seen(Path const& path) const;

  int depth() const { return static_cast<int>(inside_.size()) - 1; }

 private:
  using Identity = std::pair<std::uint64_t, std::uint64_t>;

  std::vector<Identity> inside_;  // outermost first
  std::set<Identity> excluded_;
  std::set<Identity> entered_;  // every folder entered, left or not
  std::size_t reentries_ = 0;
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
