#include "bridge/dynamic_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bridge/library_loaders.h"

namespace {

namespace sfs = std::filesystem;

// A loader for a library that is nowhere on the search path until the test
// puts it into the exports folder; the firmware stand-in serves as its file.
class ProbeLoader final : public brioche::LibraryLoader<ProbeLoader> {
 public:
  static constexpr char kWord[] = "libtwprobe";
};

class ExportsFolder {
 public:
  ExportsFolder() {
    std::string pattern = (sfs::temp_directory_path() / "twexports.XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    brioche::set_library_exports_directory_override(path);
  }
  ~ExportsFolder() {
    brioche::set_library_exports_directory_override(std::nullopt);
    std::error_code ec;
    sfs::remove_all(path, ec);
  }
  std::string path;
};

std::string stand_in_file() { return fs::executable_directory().string() + "/libfwflash_x64.so"; }

void expect_not_found(std::function<void()> const& call, std::string const& message) {
  try {
    call();
    ADD_FAILURE() << "no error raised";
  } catch (BridgeResultError const& e) {
    EXPECT_EQ(e.statusCode, 404);
    EXPECT_EQ(e.error.name, "FunctionNotFoundError");
    EXPECT_EQ(e.error.message, message);
    EXPECT_TRUE(e.value.isNull());
  }
}

TEST(LibraryLoader, MissingLibraryAnswers404AndALaterCallLoadsIt) {
  ExportsFolder exports;
  std::string const message = "libtwprobe does not have a requested function.";
  auto count = [] { return ProbeLoader::loader().execThrows<int32_t>("FWStandInOpenFileCount"); };

  ProbeLoader::loader().release();  // a repeated run starts unloaded too
  expect_not_found(count, message);
  EXPECT_FALSE(ProbeLoader::loader().isLoaded());

  ASSERT_TRUE(sfs::exists(stand_in_file())) << stand_in_file();
  sfs::copy_file(stand_in_file(), exports.path + "/libtwprobe_x64.so");
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(ProbeLoader::loader().path().string(), exports.path + "/libtwprobe_x64.so");

  // A function the library lacks fails that call only.
  expect_not_found([] { ProbeLoader::loader().execThrows<void>("NoSuchFunction"); }, message);
  EXPECT_TRUE(ProbeLoader::loader().isLoaded());
  EXPECT_EQ(count(), 0);

  // After a release the next use loads again.
  ProbeLoader::loader().release();
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(ProbeLoader::loader().isLoaded());
}

TEST(LibraryLoader, LoadersNameTheirLibraryInTheError) {
  struct Case {
    std::function<void()> call;
    char const* message;
  } const cases[] = {
      {[] { brioche::libmmcLoader::loader().execThrows<int>("NoSuchFunction"); },
       "libmmc does not have a requested function."},
      {[] { brioche::libfwflashLoader::loader().execThrows<int>("NoSuchFunction"); },
       "libfwflash does not have a requested function."},
      {[] { brioche::libAddonLoader::loader().execThrows<char const*>("NoSuchFunction"); },
       "libAddon does not have a requested function."},
  };
  for (auto const& c : cases) expect_not_found(c.call, c.message);
}

TEST(LibraryLoader, BareNamesAreSearchedInExportsThenProgramFolder) {
  fs::Path const own = fs::executable_directory();
  {
    ExportsFolder exports;
    auto const folders = brioche::library_search_folders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].string(), exports.path);
    EXPECT_EQ(folders[1], own);
  }
  // Without a plug-in framework in the process only the program folder is known.
  auto const folders = brioche::library_search_folders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], own);
}

TEST(DynamicLibrary, PlainLibraryReportsAMissingFunctionWithoutCallingIt) {
  DynamicLibrary library;
  EXPECT_FALSE(library.load(fs::Path("/nonexistent/libnothing_x64.so")));
  EXPECT_THROW(library.execThrows<int>("anything"), BridgeResultError);

  ASSERT_TRUE(library.load(fs::Path(stand_in_file())));
  EXPECT_TRUE(library.load(fs::Path("/nonexistent/other.so")));  // never replaced
  EXPECT_EQ(library.path().string(), stand_in_file());
  EXPECT_NE(library.symbol("FWMfwFileRelease"), nullptr);
  EXPECT_EQ(library.symbol("NoSuchFunction"), nullptr);
}

}  // namespace
