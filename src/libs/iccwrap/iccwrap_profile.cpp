// Exports: version and the life cycle of handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "filewrite/replace_file.h"
#include "iccwrap_internal.h"

using namespace iccwrap;

namespace iccwrap {
namespace {

// Fills out with the file's profile bytes. On false the contents of out are unspecified, and the
// descriptor is closed on success and failure alike.
bool readFile(const char* path, std::vector<uint8_t>& out) {
  // Without blocking: a FIFO at the path is refused below, not waited on.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  // Checks the open descriptor and not the path, so the file tested is the one that is read.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  uint8_t head[4];
  // A profile starts with its own size as a big-endian 32-bit number. A file under four bytes, an
  // empty one included, fails here.
  ok = ok && ::pread(fd, head, 4, 0) == 4;
  if (ok) {
    // No more than the size field claims, nor than the file holds: the codec
    // then sees a short read as a truncated profile.
    uint64_t want = std::min<uint64_t>(loadBE32(head), uint64_t(st.st_size));
    // A 500-byte file that claims 400 yields 400 bytes, and one that claims 600 yields 500.
    out.resize(size_t(want));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file shrank after fstat; treating it as failure also keeps the loop from
      // spinning.
      ok = n > 0;
      if (ok) done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

// The system code page is UTF-8 here, so both path forms open alike.
IccProfError IccProfOpenFile(const char* path, int32_t* handle, bool) {
  if (!path || !handle || !path[0]) return IccProfErrFailed;
  std::vector<uint8_t> bytes;
  if (!readFile(path, bytes)) return IccProfErrFailed;
  auto profile = std::make_unique<CIccProfile>();
  // Parsing comes before registration, so a refused file uses up no handle.
  if (profile->read(bytes) != IccReadError::None) return IccProfErrFailed;
  return registerProfile(std::move(profile), *handle) ? IccProfSuccess : IccProfErrFailed;
}

IccProfError IccProfSaveFile(int32_t handle, const char* path, bool) {
  // Order matters to callers: a null path is reported before a bad handle, an empty path after it.
  if (!path) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  if (!path[0]) return IccProfErrFailed;
  std::vector<uint8_t> bytes;
  // The whole profile is encoded in memory first, so an encoding failure leaves the file
  // untouched.
  if (!profile->write(bytes)) return IccProfErrFailed;
  // The plug-ins' write: a failed save keeps the old profile whole.
  return filewrite::replaceFile(path, bytes, filewrite::Replaced::KeepsItsMode) == filewrite::Outcome::Written
             ? IccProfSuccess
             : IccProfErrFailed;
}

}  // namespace iccwrap

extern "C" {

uint32_t IccWrapVersion(void) { return 0x01040000; }

IccProfError IccProfCreate(int32_t* handle) {
  if (!handle) return IccProfErrFailed;
  auto profile = std::make_unique<CIccProfile>();
  profile->initDefaults();
  return registerProfile(std::move(profile), *handle) ? IccProfSuccess : IccProfErrFailed;
}

IccProfError IccProfOpen(const char* path, int32_t* handle) { return IccProfOpenFile(path, handle, false); }
IccProfError IccProfOpenUTF8(const char* path, int32_t* handle) { return IccProfOpenFile(path, handle, true); }

// Registers a default profile before looking at the bytes. On a null or unreadable input the
// handle therefore stays open, and the caller has to close it.
IccProfError IccProfCreateWithBytes(const void* bytes, uint32_t count, int32_t* handle) {
  if (IccProfError e = IccProfCreate(handle)) return e;
  if (!bytes) return IccProfErrFailed;
  CIccProfile* profile = findProfile(*handle);
  if (profile->read({static_cast<const uint8_t*>(bytes), count}) != IccReadError::None) return IccProfErrFailed;
  return IccProfSuccess;
}

IccProfError IccProfSave(int32_t handle, const char* path) { return IccProfSaveFile(handle, path, false); }
IccProfError IccProfSaveUTF8(int32_t handle, const char* path) { return IccProfSaveFile(handle, path, true); }

// Reports the header's size field without encoding anything: zero for a new profile, and after an
// edit still the size from the last write or read.
IccProfError IccProfGetSize(int32_t handle, uint32_t* size) {
  if (!size) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  *size = profile->header.size;
  return IccProfSuccess;
}

IccProfError IccProfGetBytes(int32_t handle, void* buffer, int32_t bufferSize) {
  ICCWRAP_LOOKUP(profile, handle);
  if (!buffer) return IccProfErrFailed;
  std::vector<uint8_t> bytes;
  if (!profile->write(bytes)) return IccProfErrFailed;
  // The sign test must come first, since a negative size cast to size_t would look huge. Nothing
  // is copied when the buffer is too small.
  if (bufferSize < 0 || bytes.size() > size_t(bufferSize)) return IccProfErrFailed;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return IccProfSuccess;
}

IccProfError IccProfClose(int32_t handle) { return closeProfile(handle) ? IccProfSuccess : IccProfErrBadHandle; }

// Handle numbers start again at 1 afterwards, so a number kept from before may come to name a new
// profile.
IccProfError IccProfAllClose(void) {
  closeAllProfiles();
  return IccProfSuccess;
}

}  // extern "C"
