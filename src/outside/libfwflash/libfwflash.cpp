// Package handles of the firmware-library stand-in: a handle remembers the
// file it was opened from; a count of live handles lets tests see releases.

#include "libfwflash.h"

#include <sys/stat.h>

#include <atomic>
#include <string>

struct FWMfwFile {
  std::string path;
};

namespace {

std::atomic<int32_t> g_open_files{0};

FWMfwFile* open_package(char const* path) {
  if (path == nullptr) return nullptr;
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto* file = new FWMfwFile{path};
  ++g_open_files;
  return file;
}

}  // namespace

extern "C" {

FWMfwFile* FWMfwFileCreateWithPath(char const* path) { return open_package(path); }

FWMfwFile* FWMfwFileCreateWithUtf8Path(char const* path) { return open_package(path); }

void FWMfwFileRelease(FWMfwFile* file) {
  if (file == nullptr) return;
  delete file;
  --g_open_files;
}

int32_t FWStandInOpenFileCount(void) { return g_open_files.load(); }

}  // extern "C"
