// Texts that cannot name a file here are refused before anything is touched:
// a NUL inside a path (the system would see only the text before it), a path
// that is relative once its roots are resolved (it would be read against the
// program's working folder), a root that has no folder yet. Folder walks end
// with an answer however deep or looped the folder is.

#include <twtest/folder_tree.h>

#include <filesystem>
#include <fstream>

#include "bridge/folder_walk.h"
#include "cream_test_support.h"

namespace {

using creamtest::quoted;

// The temporary stream is closed at the end of the statement, so the content is in the file before
// the next line runs. An existing file is replaced, and binary mode keeps the bytes as given. A
// failed open is not reported here.
void write_file(std::string const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs each test with an empty registry path, so that ":registry" resolves to no folder. The path
// is set through the add-on library's own exports, and the handle used for that is held until
// TearDown.
class InputRefusal : public creamtest::CreamTest {
 protected:
  void SetUp() override {
    CreamTest::SetUp();
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the base SetUp
    // has to run first. It also ensures that the registry path is changed in the loaded copy and
    // not in a second one.
    addon = dlopen((creamtest::lib_dir() + "/libAddon_x64.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(addon, nullptr);
    // dlsym returns an untyped pointer, so nothing checks these signatures: they must be kept
    // equal to those of the exports by hand.
    auto setRegistry = reinterpret_cast<void (*)(char const*)>(dlsym(addon, "Plg_SetRegistryPath"));
    auto getRegistry = reinterpret_cast<char const* (*)()>(dlsym(addon, "Plg_GetRegistryPath"));
    ASSERT_TRUE(setRegistry && getRegistry);
    setRegistry("");  // the framework not set up yet: ":registry" has no folder
    ASSERT_STREQ(getRegistry(), "");
  }
  void TearDown() override {
    // Gives back the reference that dlopen took. TearDown also runs after a failed assertion in
    // SetUp, when the handle may still be null.
    if (addon) dlclose(addon);
  }

  void* addon = nullptr;
};

// A JSON text holding the path with "\u0000" and the rest after it.
std::string with_nul(std::string const& before, std::string const& after) {
  std::string const q = quoted(before);
  return q.substr(0, q.size() - 1) + "\\u0000" + after + "\"";
}

// Sends each resource a path it must refuse, then checks both the answer and that the folder tree
// is unchanged. Sources and destinations are tried separately, since they are refused with
// different messages.
TEST_F(InputRefusal, EveryResourceRefusesPathsThatCannotNameAFileHere) {
  std::string const victim = path("victim.txt");
  std::string const folder = path("folder");
  std::filesystem::create_directories(folder + "/sub");
  write_file(victim, "keep");
  write_file(folder + "/inner.txt", "in");
  write_file(folder + "/sub/deep.txt", "deep");
  // Makes the relative paths below dangerous ones: "inner.txt" and "." now name things that exist,
  // so a resource that resolved them against the working folder would succeed instead of refusing.
  twtest::ScopedWorkingFolder const cwd(folder);
  // A relative home: ":home/x" would still be relative.
  twtest::ScopedEnv const env("HOME", "relative-home");

  // Cut at the NUL, this is the path of the existing victim file. A resource that lost the rest of
  // the text would read, overwrite or delete that file, which the status or the final snapshot
  // would show.
  std::string const nulFile = with_nul(victim, ".bak");
  // The part before the NUL is the existing folder, so a shortened path would pass as a directory,
  // and a recursive delete would take the whole folder.
  std::string const nulFolder = with_nul(folder, "/../gone");
  // An absolute path that nothing has created, used as the acceptable half of a pair so that only
  // the other path can be the reason for the refusal.
  std::string const target = quoted(path("target"));

  // GET rows carry their JSON in query and the other methods carry it in data; the unused one
  // stays empty.
  struct Case {
    char const* resource;
    char const* method;
    std::string query;
    std::string data;
    char const* message;
  };
  // A row with two paths has one bad one, and its message shows which was refused. In the
  // ZipDecompress row with "out" the source archive does not exist either, yet the destination is
  // named: its form is checked before the source is looked up. An empty string and a number as
  // path get the same refusal as a relative path.
  std::vector<Case> const cases = {
      {"File", "GET", R"({"type":"text","path":)" + nulFile + "}", "", "Input path is not a file or not existed."},
      {"File", "GET", R"({"exists":true,"path":"inner.txt"})", "", "Input path is not a file or not existed."},
      {"File", "GET", R"({"path":":registry/x"})", "", "Input path is not a file or not existed."},
      {"File", "PUT", "", R"({"data":"gone","path":)" + nulFile + "}", "'path' is required."},
      {"File", "PUT", "", R"({"data":"gone","path":"inner.txt"})", "'path' is required."},
      {"File", "PUT", "", R"({"data":"gone","path":"~/x"})", "'path' is required."},
      {"File", "PUT", "", R"({"data":"gone","path":":home/x"})", "'path' is required."},
      {"File", "PUT", "", R"({"data":"gone","path":1e308})", "'path' is required."},
      {"File", "PUT", "", R"({"data":"gone","path":""})", "'path' is required."},
      {"File", "DELETE", "", R"({"path":)" + nulFile + "}", "Input path is not a file or not existed."},
      {"File", "DELETE", "", R"({"path":"inner.txt"})", "Input path is not a file or not existed."},
      {"FileMove", "POST", "", R"({"srcPath":)" + nulFile + R"(,"dstPath":)" + target + "}",
       "Input source path is not a file or not existed."},
      {"FileMove", "POST", "", R"({"srcPath":)" + quoted(victim) + R"(,"dstPath":"moved"})", "'dstPath' is required."},
      {"FileCopy", "POST", "", R"({"srcPath":"inner.txt","dstPath":)" + target + "}",
       "Input source path is not a file or not existed."},
      {"FileCopy", "POST", "",
       R"({"srcPath":)" + quoted(victim) + R"(,"dstPath":)" + with_nul(folder + "/inner.txt", "x") + "}",
       "'dstPath' is required."},
      {"FileCopy", "POST", "", R"({"srcPath":)" + quoted(victim) + R"(,"dstPath":":registry/x"})",
       "'dstPath' is required."},
      {"FileLock", "POST", "", R"({"data":"gone","path":)" + nulFile + "}", "'path' is required."},
      {"FileLock", "POST", "", R"({"data":"gone","path":"."})", "'path' is required."},
      {"Directory", "GET", R"({"path":"."})", "", "Input path is not a directory or not existed."},
      {"Directory", "GET", R"({"exists":null,"path":)" + nulFolder + "}", "",
       "Input path is not a directory or not existed."},
      {"Directory", "PUT", "", R"({"path":"new"})", "'path' is required."},
      {"Directory", "PUT", "", R"({"path":)" + with_nul(folder, "/new") + "}", "'path' is required."},
      {"Directory", "DELETE", "", R"({"recursive":true,"path":)" + nulFolder + "}",
       "Input path is not a directory or not existed."},
      {"Directory", "DELETE", "", R"({"recursive":true,"path":".."})", "Input path is not a directory or not existed."},
      {"Directory", "DELETE", "", R"({"recursive":true,"path":":registry/x"})",
       "Input path is not a directory or not existed."},
      {"DirectoryMove", "POST", "", R"({"srcPath":)" + nulFolder + R"(,"dstPath":)" + target + "}",
       "Input source path is not a directory or not existed."},
      {"DirectoryMove", "POST", "", R"({"srcPath":)" + quoted(folder) + R"(,"dstPath":)" + with_nul(victim, "") + "}",
       "'dstPath' is required."},
      {"DirectoryCopy", "POST", "", R"({"recursive":true,"srcPath":".","dstPath":)" + target + "}",
       "Input source path is not a directory or not existed."},
      {"DirectoryCopy", "POST", "", R"({"recursive":true,"srcPath":)" + quoted(folder) + R"(,"dstPath":"copy"})",
       "'dstPath' is required."},
      {"Hash", "GET", R"({"path":)" + nulFile + "}", "", "Input path is not existed."},
      {"Hash", "GET", R"({"path":"inner.txt"})", "", "Input path is not existed."},
      {"ZipCompress", "POST", "", R"({"srcPath":)" + nulFolder + R"(,"dstPath":)" + quoted(path("a.zip")) + "}",
       "Input path is not existed."},
      {"ZipCompress", "POST", "", R"({"srcPath":".","dstPath":)" + quoted(path("a.zip")) + "}",
       "Input path is not existed."},
      {"ZipCompress", "POST", "", R"({"srcPath":)" + quoted(folder) + R"(,"dstPath":)" + nulFile + "}",
       "'dstPath' is required."},
      {"ZipDecompress", "POST", "", R"({"srcPath":"a.zip","dstPath":)" + target + "}", "Input path is not existed."},
      {"ZipDecompress", "POST", "", R"({"srcPath":)" + quoted(path("a.zip")) + R"(,"dstPath":"out"})",
       "'dstPath' is required."},
      {"FileDownload", "POST", "", R"({"srcUrl":"http://127.0.0.1:9/\u0000x","dstPath":)" + target + "}",
       "'srcUrl' is required."},
      {"FileDownload", "POST", "", R"({"srcUrl":"http://127.0.0.1:9/x","dstPath":"."})", "'dstPath' is required."},
  };
  // Taken after the setup has written its files, so any later difference comes from the calls.
  auto const before = twtest::folder_snapshot(dir.path());
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.method + " " + c.query + c.data);
    auto const a = lib.call(c.resource, c.method, "", c.query, c.data);
    EXPECT_EQ(a.status, 400) << a.text;
    EXPECT_EQ(a.errorName(), "BadRequestError");
    EXPECT_EQ(a.errorMessage(), c.message);
  }
  // Compared once after the whole table: a change made by any row fails here, but the failure does
  // not say which row made it.
  EXPECT_EQ(twtest::folder_snapshot(dir.path()), before);
}

// Three walks, for delete, copy and archive, meet first a chain of folders far too deep and then a
// folder that links back to itself. Each must return an answer instead of running out of stack or
// never ending.
TEST_F(InputRefusal, WalksEndWithAnAnswerHoweverDeepOrLooped) {
  std::string const deep = path("deep");
  std::filesystem::create_directory(deep);
  // Even with one-letter names, 10,000 levels need some 20,000 characters, more than Linux accepts
  // in one path, so the chain is made, measured and removed by helpers.
  ASSERT_TRUE(twtest::make_folder_chain(deep, 10000));
  // The destructor removes the chain when the test ends, also after a failed check. Until then the
  // chain stays, and the check near the end relies on that.
  struct Cleanup {
    std::string folder;
    ~Cleanup() { twtest::remove_folder_chain(folder); }
  } const cleanup{deep};

  // The delete comes first and must fail without removing a level, because the copy and the
  // archive below need the same full chain.
  auto const del = lib.del("Directory", R"({"recursive":true,"path":)" + quoted(deep) + "}");
  EXPECT_EQ(del.status, 500);
  EXPECT_EQ(del.errorMessage(), "Failed to remove directory.");
  EXPECT_EQ(twtest::folder_chain_depth(deep), 10000) << "nothing was removed on the way down";

  auto const copy = lib.post("DirectoryCopy", R"({"recursive":true,"srcPath":)" + quoted(deep) + R"(,"dstPath":)" +
                                                  quoted(path("copy")) + "}");
  EXPECT_EQ(copy.status, 500);
  EXPECT_EQ(copy.errorMessage(), "Failed to copy directory.");
  // A failed copy may leave what it had already made, so only the depth is bounded, with room for
  // one folder past the limit.
  EXPECT_LE(twtest::folder_chain_depth(path("copy")), fs::kMaxFolderDepth + 1);
  twtest::remove_folder_chain(path("copy"));

  auto const zip =
      lib.post("ZipCompress", R"({"srcPath":)" + quoted(deep) + R"(,"dstPath":)" + quoted(path("deep.zip")) + "}");
  EXPECT_EQ(zip.status, 500);
  EXPECT_EQ(zip.errorMessage(), "Failed to compress src path as a zip file.");

  // A folder holding a link to its parent.
  std::string const loop = path("loop");
  std::filesystem::create_directories(loop + "/inner");
  write_file(loop + "/inner/f", "f");
  // The link text is resolved from the folder that holds it, so loop/inner/up leads to loop, and
  // following it gives loop/inner/up/inner/up without end.
  std::filesystem::create_directory_symlink("..", loop + "/inner/up");
  auto const loopCopy = lib.post("DirectoryCopy", R"({"recursive":true,"srcPath":)" + quoted(loop) + R"(,"dstPath":)" +
                                                      quoted(path("loopcopy")) + "}");
  // The copy follows the link and so meets the same folders again at growing depth; it has to give
  // up with an error.
  EXPECT_EQ(loopCopy.status, 500);
  EXPECT_EQ(loopCopy.errorMessage(), "Failed to copy directory.");
  // An archive follows links as the copy does, but leaves one back into the walk out.
  auto const loopZip =
      lib.post("ZipCompress", R"({"srcPath":)" + quoted(loop) + R"(,"dstPath":)" + quoted(path("loop.zip")) + "}");
  EXPECT_EQ(loopZip.status, 200) << loopZip.text;
  // This archive was made on purpose. It has to go before the scan at the end, which treats any
  // name containing ".zip" as a leftover.
  std::filesystem::remove(path("loop.zip"));
  // The link is removed, never followed: only the loop's own folder goes.
  auto const loopDelete = lib.del("Directory", R"({"recursive":true,"path":)" + quoted(loop) + "}");
  EXPECT_EQ(loopDelete.status, 200) << loopDelete.text;
  EXPECT_FALSE(std::filesystem::exists(loop));
  // The deep chain stands beside the loop, so its survival shows that the delete did not reach out
  // of the loop's folder.
  EXPECT_TRUE(std::filesystem::is_directory(deep));

  // No archive and no partial file are left by the failed archives.
  for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".zip"), std::string::npos) << entry.path();
}

// Each level links twice to the next: the deepest folders have 2^40 names,
// far more than any walk could take. The walk ends once it has entered
// folders kMaxFolderReentries times more than once.
TEST_F(InputRefusal, LinksThatReachOneFolderByEverMoreNamesEndTheWalk) {
  std::string level = path("names");
  // Each pass makes a real folder n and a link a to it, then steps into n. Two levels already give
  // four names, n/n, n/a, a/n and a/a, for one folder; 40 levels give 2^40 names for 41 real
  // folders.
  for (int i = 0; i < 40; ++i, level += "/n") {
    std::filesystem::create_directories(level + "/n");
    std::filesystem::create_directory_symlink("n", level + "/a");
  }
  auto const zip = lib.post("ZipCompress", R"({"srcPath":)" + quoted(path("names")) + R"(,"dstPath":)" +
                                               quoted(path("names.zip")) + "}");
  // Unlike the loop above, no link here leads back to a folder that contains it, so leaving out
  // such links would not end this walk. Only the count of repeated entries does, and reaching it
  // is an error, not a shorter archive.
  EXPECT_EQ(zip.status, 500);
  EXPECT_EQ(zip.errorMessage(), "Failed to compress src path as a zip file.");
  EXPECT_FALSE(std::filesystem::exists(path("names.zip")));
}

// The counterpart of the deep chain test: a chain of exactly kMaxFolderDepth levels must still
// work, so the bound is inclusive. A walk that stopped one level early would fail here.
TEST_F(InputRefusal, FoldersUpToTheDepthBoundAreStillWalked) {
  std::string const deep = path("deep");
  std::filesystem::create_directory(deep);
  ASSERT_TRUE(twtest::make_folder_chain(deep, fs::kMaxFolderDepth));
  auto const zip =
      lib.post("ZipCompress", R"({"srcPath":)" + quoted(deep) + R"(,"dstPath":)" + quoted(path("deep.zip")) + "}");
  EXPECT_EQ(zip.status, 200) << zip.text;
  auto const copy = lib.post("DirectoryCopy", R"({"recursive":true,"srcPath":)" + quoted(deep) + R"(,"dstPath":)" +
                                                  quoted(path("copy")) + "}");
  EXPECT_EQ(copy.status, 200) << copy.text;
  // Success alone would not show a copy cut short, so the depth is measured too: the last level
  // must have arrived.
  EXPECT_EQ(twtest::folder_chain_depth(path("copy")), fs::kMaxFolderDepth);
  // The delete has to reach the same depth as the archive and the copy, for the original chain as
  // well as for the copied one.
  for (auto const* folder : {"deep", "copy"}) {
    auto const del = lib.del("Directory", R"({"recursive":true,"path":)" + quoted(path(folder)) + "}");
    EXPECT_EQ(del.status, 200) << del.text;
    EXPECT_FALSE(std::filesystem::exists(path(folder)));
  }
}

}  // namespace
