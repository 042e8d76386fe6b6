// Exports: version and the life cycle of handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iccwrap_internal.h"

using namespace iccwrap;

namespace iccwrap {
namespace {

bool readFile(const char* path, std::vector<uint8_t>& out) {
  // Without blocking: a FIFO at the path is refused below, not waited on.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  uint8_t head[4];
  ok = ok && ::pread(fd, head, 4, 0) == 4;
  if (ok) {
    // No more than the size field claims, nor than the file holds: the codec
    // then sees a short read as a truncated profile.
    uint64_t want = std::min<uint64_t>(loadBE32(head), uint64_t(st.st_size));
    out.resize(size_t(want));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = ::pread(fd, out.data() + done, out.size() - done, off_t(done));
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += size_t(n);
    }
  }
  ::close(fd);
  return ok;
}

// Writes next to the target and renames into place, so a failed save never
// leaves a half-written profile where a good one was. A replaced file keeps
// its permissions.
bool writeFileReplacing(const char* path, const std::vector<uint8_t>& bytes) {
  static std::atomic<unsigned> serial{0};
  std::string tmp = std::string(path) + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::stat(path, &st) != 0 || fchmod(fd, st.st_mode & 07777) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = (::close(fd) == 0) && ok;
  ok = ok && std::rename(tmp.c_str(), path) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

// The system code page is UTF-8 here, so both path forms open alike.
IccProfError IccProfOpenFile(const char* path, int32_t* handle, bool) {
  if (!path || !handle || !path[0]) return IccProfErrFailed;
  std::vector<uint8_t> bytes;
  if (!readFile(path, bytes)) return IccProfErrFailed;
  auto profile = std::make_unique<CIccProfile>();
  if (profile->read(bytes) != IccReadError::None) return IccProfErrFailed;
  return registerProfile(std::move(profile), *handle) ? IccProfSuccess : IccProfErrFailed;
}

IccProfError IccProfSaveFile(int32_t handle, const char* path, bool) {
  if (!path) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  if (!path[0]) return IccProfErrFailed;
  std::vector<uint8_t> bytes;
  if (!profile->write(bytes)) return IccProfErrFailed;
  return writeFileReplacing(path, bytes) ? IccProfSuccess : IccProfErrFailed;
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

IccProfError IccProfCreateWithBytes(const void* bytes, uint32_t count, int32_t* handle) {
  if (IccProfError e = IccProfCreate(handle)) return e;
  if (!bytes) return IccProfErrFailed;
  CIccProfile* profile = findProfile(*handle);
  if (profile->read({static_cast<const uint8_t*>(bytes), count}) != IccReadError::None) return IccProfErrFailed;
  return IccProfSuccess;
}

IccProfError IccProfSave(int32_t handle, const char* path) { return IccProfSaveFile(handle, path, false); }
IccProfError IccProfSaveUTF8(int32_t handle, const char* path) { return IccProfSaveFile(handle, path, true); }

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
  if (bufferSize < 0 || bytes.size() > size_t(bufferSize)) return IccProfErrFailed;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return IccProfSuccess;
}

IccProfError IccProfClose(int32_t handle) { return closeProfile(handle) ? IccProfSuccess : IccProfErrBadHandle; }

IccProfError IccProfAllClose(void) {
  closeAllProfiles();
  return IccProfSuccess;
}

}  // extern "C"
