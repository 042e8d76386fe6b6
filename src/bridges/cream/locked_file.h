// Files that the page writes and keeps locked (FileLock), and the
// process-wide registry that owns them by identifier until they are released
// or the library unloads. A held file carries an exclusive open-file write
// lock: libcream's writers and removers, here and in other processes, leave
// it alone; readers still read it. The lock ends when the file is closed or
// its holder's process ends.
#pragma once

#include <string>

#include "bridge/path.h"
#include "bridge/resource_manager.h"

class LockedFile {
 public:
  LockedFile() = default;
  LockedFile(LockedFile const&) = delete;
  LockedFile& operator=(LockedFile const&) = delete;
  ~LockedFile() { close(); }

  // Closes a file held before, then opens (creating when missing) and locks
  // the file without waiting, and empties it once the lock is held. False
  // when it cannot be opened or another holder has its lock; nothing stays open.
  bool open(fs::Path const& path);
  // One write at the current position; true only when all bytes went out.
  bool write(unsigned char const* bytes, unsigned long length);
  bool write(std::string const& text);
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

template <class T>
struct PtrDeleter {
  void operator()(T* p) const { delete p; }
};

// Callers hold mutex() around register_resource / unregister_resource.
class LockedFileManager final : public ResourceManager<LockedFile*, PtrDeleter<LockedFile>> {
 public:
  static LockedFileManager& manager();
  ~LockedFileManager() override = default;

 private:
  LockedFileManager() = default;
};
