#include "bridge/fwmfw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace sfs = std::filesystem;

// Opens packages and counts live handles through the firmware stand-in,
// which the loader finds in the program folder.
class FirmwareFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (sfs::temp_directory_path() / "twfw.XXXXXX").string();
    folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
    package = folder + "/package.mfw";
    std::ofstream(package) << "package";
  }
  void TearDown() override {
    std::error_code ec;
    sfs::remove_all(folder, ec);
  }
  FWMfwFile* open() {
    return brioche::libfwflashLoader::loader().execThrows<FWMfwFile*>("FWMfwFileCreateWithUtf8Path", package.c_str());
  }
  int32_t live() { return brioche::libfwflashLoader::loader().execThrows<int32_t>("FWStandInOpenFileCount"); }

  std::string folder, package;
};

TEST_F(FirmwareFiles, ManagerReleasesEachPackageOnce) {
  int32_t const before = live();
  auto& manager = brioche::MfwFileManager::manager();
  std::string const a = manager.registerResource(open(), true);
  std::string const b = manager.registerResource(open(), true);
  EXPECT_EQ(live(), before + 2);

  manager.unregisterResource(a, true);
  manager.unregisterResource(a, true);
  EXPECT_EQ(live(), before + 1);
  manager.unregisterResource(b, true);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(&manager, &brioche::MfwFileManager::manager());
}

TEST_F(FirmwareFiles, AManagerGoingAwayReleasesWhatIsLeft) {
  int32_t const before = live();
  {
    ResourceManager<FWMfwFile*, brioche::FWMfwFileDeleter> manager;
    manager.register_resource(open());
    manager.register_resource(open());
    EXPECT_EQ(live(), before + 2);
  }
  EXPECT_EQ(live(), before);
}

TEST_F(FirmwareFiles, ReleaseGoesThroughTheLibrary) {
  int32_t const before = live();
  FWMfwFile* file = open();
  ASSERT_NE(file, nullptr);
  brioche::FWMfwFileRelease(file);
  EXPECT_EQ(live(), before);
  EXPECT_EQ(brioche::libfwflashLoader::loader().execThrows<FWMfwFile*>("FWMfwFileCreateWithUtf8Path",
                                                                       (folder + "/missing").c_str()),
            nullptr);
}

}  // namespace
