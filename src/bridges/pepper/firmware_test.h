// Helpers of the firmware tests: package files in a temporary folder, the
// stand-in's counts of live handles, and libfwflash swapped for a build
// without some functions.
#pragma once

#include <optional>
#include <string>

#include <pocketjson/pocketjson.h>
#include <twtest/twtest.h>

#include "bridge/library_loaders.h"

namespace pepper_test {

inline int32_t standInCount(char const* function) {
  return brioche::libfwflashLoader::loader().execThrows<int32_t>(function);
}
inline int32_t liveFiles() { return standInCount("FWStandInOpenFileCount"); }
inline int32_t liveStrings() { return standInCount("FWStandInOpenStringCount"); }
inline int32_t liveProfiles() { return standInCount("FWStandInOpenProfileCount"); }

inline std::string pathData(std::string const& path) {
  pocketjson::Value data(pocketjson::Type::Object);
  data["path"] = path;
  return data.serialize(0);
}

// A temporary folder that writes package files into itself.
class PackageFolder : public twtest::TempDir {
 public:
  std::string write(std::string const& name, std::string const& content) const {
    std::string const file = *this / name;
    twtest::write_file(file, content);
    return file;
  }
};

// The resources of this process, with its libfwflash swapped for a build that
// lacks some functions while the object lives.
class LibfwflashSwap {
 public:
  explicit LibfwflashSwap(char const* variant) { swap(std::string(TW_TEST_LIB_DIR) + "/" + variant); }
  ~LibfwflashSwap() { swap(std::nullopt); }
  LibfwflashSwap(LibfwflashSwap const&) = delete;
  LibfwflashSwap& operator=(LibfwflashSwap const&) = delete;

 private:
  static void swap(std::optional<std::string> folder) {
    brioche::libfwflashLoader::loader().release();
    brioche::set_library_exports_directory_override(std::move(folder));
  }
};

}  // namespace pepper_test
