// Directory, DirectoryMove and DirectoryCopy through the exports.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cream_test_support.h"
#include "twtest/folder_tree.h"

namespace {

using creamtest::quoted;
using twtest::read_file;
using twtest::write_file;

// The test framework builds a new fixture object for each test, so each one opens the library anew
// and works in a temporary folder of its own: names such as "src" or "tree" used by several tests
// never meet. SetUp stops a test whose library or event exports could not be found.
class DirectoryResources : public creamtest::CreamTest {};

// Takes both forms of a listing: plain strings, and the objects given for "detail", of which it
// reads "name". Sorting frees the expectations from the order in which the file system lists a
// folder.
std::vector<std::string> sorted_names(pocketjson::Value const& items) {
  std::vector<std::string> names;
  for (auto const& item : items.array()) names.push_back(item.isString() ? item.toString() : item["name"].toString());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DirectoryResources, GetListsNamesOrDetails) {
  std::filesystem::create_directory(path("empty"));
  write_file(path("full/ten.bin"), "0123456789");
  write_file(path("full/.hidden"), "");
  std::filesystem::create_directory(path("full/sub"));
  std::string const full = quoted(path("full"));

  // The whole text is compared here, so that an empty folder is shown to answer an empty array,
  // not null or a missing "items".
  EXPECT_EQ(lib.get("Directory", R"({"path":)" + quoted(path("empty")) + "}").text,
            R"({"error":null,"value":{"items":[]}})");
  EXPECT_EQ(sorted_names(lib.get("Directory", R"({"path":)" + full + "}").value()["items"]),
            (std::vector<std::string>{".hidden", "sub", "ten.bin"}));

  // "detail" counts by its presence alone, as Get asks hasKey and never reads the value: false
  // still brings the detailed form.
  auto const detail = lib.get("Directory", R"({"path":)" + full + R"(,"detail":false})");
  ASSERT_EQ(detail.status, 200);
  // Keyed by name, since the entries come in listing order. Keeping each item as text lets the
  // checks below also catch a member too many.
  std::map<std::string, std::string> byName;
  for (auto const& item : detail.value()["items"].array()) byName[item["name"].toString()] = item.serialize(0);
  // The members come out in alphabetical order, not in the order Get sets them ("path" first,
  // "fileSize" last). The 10 is the byte count of "0123456789".
  EXPECT_EQ(byName["ten.bin"], R"({"fileSize":10,"isDirectory":false,"isFile":true,"name":"ten.bin","path":)" +
                                   quoted(path("full/ten.bin")) + "}");
  // A folder's item has no "fileSize" member at all, as Get sets it only for files whose size
  // could be read.
  EXPECT_EQ(byName["sub"], R"({"isDirectory":true,"isFile":false,"name":"sub","path":)" + quoted(path("full/sub")) +
                               "}");

  struct Case {
    std::string query;
    std::string text;
  };
  // The first two rows show that "exists" also works by presence, with null or 1 alike, and is
  // answered before the folder check: a path to a file gives false with it and an error without
  // it. The last row has a "path" that is no string, which is treated as a missing one.
  std::vector<Case> const cases = {
      {R"({"path":)" + full + R"(,"exists":null})", R"({"error":null,"value":true})"},
      {R"({"path":)" + quoted(path("full/ten.bin")) + R"(,"exists":1})", R"({"error":null,"value":false})"},
      {R"({"path":)" + quoted(path("full/ten.bin")) + "}",
       R"({"error":{"message":"Input path is not a directory or not existed.","name":"BadRequestError"},"value":null})"},
      {R"({"path":[]})", R"({"error":{"message":"'path' query is required.","name":"BadRequestError"},"value":null})"},
  };
  for (auto const& c : cases) EXPECT_EQ(lib.get("Directory", c.query).text, c.text) << c.query;
}

TEST_F(DirectoryResources, PutMakesParentsAndRefusesExistingFolders) {
  // None of the three levels exists yet, so one request has to make "a", "a/b" and "a/b/c".
  std::string const deep = path("a/b/c");
  EXPECT_EQ(lib.put("Directory", R"({"path":)" + quoted(deep) + "}").status, 200);
  EXPECT_TRUE(std::filesystem::is_directory(deep));

  auto const again = lib.put("Directory", R"({"path":)" + quoted(deep) + "}");
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.errorMessage(), "Input path is already existed.");

  write_file(path("file"), "x");
  // A file passes the "already existed" check, which looks for folders only. The failure then
  // comes from making the folder, hence 500 and not the 400 of the request above.
  auto const onFile = lib.put("Directory", R"({"path":)" + quoted(path("file")) + "}");
  EXPECT_EQ(onFile.status, 500);
  EXPECT_EQ(onFile.errorMessage(), "Failed to make directory.");
}

TEST_F(DirectoryResources, DeleteNeedsRecursiveOnlyForSubfolders) {
  write_file(path("flat/1"), "1");
  write_file(path("flat/2"), "2");
  // No "recursive" is sent: a folder that holds only files goes without it.
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("flat")) + "}").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("flat")));

  write_file(path("tree/sub/leaf"), "x");
  // "sub" is the only entry of "tree", so the walk stops before it has deleted anything. With
  // files listed ahead of the subfolder, those would already be gone when the 500 comes.
  auto const refused = lib.del("Directory", R"({"path":)" + quoted(path("tree")) + "}");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.errorMessage(), "Failed to remove directory.");
  EXPECT_TRUE(std::filesystem::exists(path("tree/sub/leaf")));

  // A link inside is removed, never followed.
  write_file(path("outside/keep"), "k");
  std::filesystem::create_directory_symlink(path("outside"), path("tree/link"));
  // "recursive" is sent as the string "true", not as a JSON boolean. The request can only succeed
  // if that text is read as true, because "tree" still holds "sub".
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("tree")) + R"(,"recursive":"true"})").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("tree")));
  EXPECT_EQ(read_file(path("outside/keep")), "k");

  // The same path once more, now gone: it is refused by the folder check, before any removal is
  // tried.
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("tree")) + "}").errorMessage(),
            "Input path is not a directory or not existed.");
}

// A path that is itself a link to a folder (also with trailing "/") loses the
// link only, as `rm -r latest` does: nothing the link names is listed or
// removed, with or without "recursive". A link its user may not remove stays,
// and so does everything behind it. A folder reached through a link higher up
// the path is the folder the path names, deleted as any other.
TEST_F(DirectoryResources, DeletingALinkToAFolderRemovesTheLinkOnly) {
  // One delete request and what must be left after it. linkStays is about the link in "links";
  // subfolderStays is about "outside/in", the real folder behind it. The file "outside/three.txt"
  // has no member, as it must survive every row.
  struct Case {
    char const* name;
    std::string path;
    char const* recursive;  // the member's JSON text, or none
    bool asNobody;          // in a folder that account may not write
    int status;
    bool linkStays;
    bool subfolderStays;
  };
  std::string const link = path("links/latest");
  // In the first five rows the path names the link itself once trailing "/" are dropped, so only
  // the link is at stake. In the last row the final part, "in", is a real folder reached through
  // the link: it is removed with its content while the link above it stays.
  Case const cases[] = {
      {"with recursive", link, "\"true\"", false, 200, false, true},
      {"without recursive", link, nullptr, false, 200, false, true},
      {"with a trailing /", link + "/", "\"true\"", false, 200, false, true},
      {"with two trailing /", link + "//", nullptr, false, 200, false, true},
      {"as nobody, in a folder it may not write", link, "\"true\"", true, 500, true, true},
      {"a folder through the link", link + "/in", "\"true\"", false, 200, true, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from the same tree, since the row before may have removed the link or the
    // subfolder. remove_all does not follow links, so clearing "links" cannot touch "outside";
    // that is why both are cleared by name.
    std::filesystem::remove_all(path("outside"));
    std::filesystem::remove_all(path("links"));
    write_file(path("outside/three.txt"), "three");
    write_file(path("outside/in/four.txt"), "four");
    std::filesystem::create_directory(path("links"));
    std::filesystem::create_directory_symlink(path("outside"), link);
    if (c.asNobody) {
      // Nobody passes through the test's folder and reads what is behind the
      // link; the folder of the link is neither its own nor writable.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
      // Mode 0555 takes the write permission that unlinking an entry of "links" needs. It would
      // not bind root, which is why this row's request is made through as_nobody.
      ASSERT_EQ(::chmod(path("links").c_str(), 0555), 0);
    }
    // A null `recursive` leaves the member out altogether, which is a different request from
    // sending false.
    std::string const body =
        R"({"path":)" + quoted(c.path) + (c.recursive ? std::string(R"(,"recursive":)") + c.recursive : "") + "}";
    auto const a = c.asNobody ? creamtest::as_nobody("Directory", "DELETE", body) : lib.del("Directory", body);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : "Failed to remove directory.");
    EXPECT_EQ(std::filesystem::is_symlink(link), c.linkStays);
    EXPECT_EQ(read_file(path("outside/three.txt")), "three");
    // For the row that deletes "in", the file is gone and read_file is expected to give an empty
    // text. The check after it tells that apart from a file that was merely emptied.
    EXPECT_EQ(read_file(path("outside/in/four.txt")), c.subfolderStays ? "four" : "");
    EXPECT_EQ(std::filesystem::exists(path("outside/in")), c.subfolderStays);
    // Gives back the write permission, without which an unprivileged run could not clear "links"
    // for the next row or at the end of the test.
    ASSERT_EQ(::chmod(path("links").c_str(), 0755), 0);
  }
}

// The user's home folder and the folders that hold it are never removed,
// however they are named; what lies beside or below the home stays deletable.
TEST_F(DirectoryResources, DeleteRefusesTheHomeFolderAndItsParents) {
  // "home/u" plays the home folder. "home/user" begins with the same letters but is its neighbour:
  // a check that compared the paths as bare text prefixes would confuse the two.
  write_file(path("home/u/keep"), "k");
  write_file(path("home/u/sub/leaf"), "x");
  write_file(path("home/user/leaf"), "x");
  std::filesystem::create_directory_symlink(path("home/u"), path("link"));
  std::filesystem::create_directory_symlink(path("home"), path("up"));
  // HOME is set for this scope only; it decides both what ":home" stands for and which folders are
  // protected.
  twtest::ScopedEnv home("HOME", path("home/u").c_str());
  struct Case {
    std::string path;
    char const* recursive;
  } const cases[] = {
      {":home", "true"},        {path("home/u"), "true"},    {path("home/u/"), "false"},
      {path("home/u/sub/.."), "true"}, {path("home//u/."), "true"}, {path("link"), "true"},
      {path("home"), "true"},   {path("home"), "false"},     {":home/..", "true"},
      {path("home/u/sub/../.."), "true"}, {path("up"), "true"}, {path("link/.."), "true"},
  };
  // Each spelling must be refused with 400, the answer of a request check made before any removal,
  // and not with 500, which would mean that a removal had begun. Both files are looked at after
  // each request, so a loss is reported with the path that caused it.
  for (Case const& c : cases) {
    auto const refused =
        lib.del("Directory", R"({"path":)" + quoted(c.path) + R"(,"recursive":)" + c.recursive + "}");
    EXPECT_EQ(refused.status, 400) << c.path;
    EXPECT_EQ(refused.errorMessage(), "Input path cannot be removed.") << c.path;
    EXPECT_EQ(read_file(path("home/u/keep")), "k") << c.path;
    EXPECT_TRUE(std::filesystem::exists(path("home/u/sub/leaf"))) << c.path;
  }
  // This has to come after the loop: several of its paths run through "home/u/sub", and it checks
  // the leaf in there.
  EXPECT_EQ(lib.del("Directory", R"({"path":":home/sub","recursive":true})").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("home/u/sub")));
  // A name that starts like the home's is beside it, not above it.
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("home/user")) + R"(,"recursive":true})").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("home/user")));
  EXPECT_EQ(read_file(path("home/u/keep")), "k");
}

// The root and the folders above the home are tried only where they are
// temporary folders: in a child process with its own user and mount
// namespaces, its root changed to a folder laid out as "/home/u".
TEST_F(DirectoryResources, DeleteRefusesTheRootAndEveryFolderThatHoldsTheHome) {
  write_file(path("root/keep"), "k");
  write_file(path("root/home/u/leaf"), "x");
  write_file(path("root/home/u/x/leaf"), "x");
  write_file(path("root/home/other/leaf"), "x");
  write_file(path("root/below/leaf"), "x");
  // The link's target is absolute, so it means the laid-out "home" only once the child has changed
  // its root; seen from the parent it points to the machine's own "/home".
  std::filesystem::create_directory_symlink("/home", path("root/homelink"));
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Read before the fork because the mapping below needs the ids as they are outside the new user
  // namespace; inside it, until a mapping is written, the process no longer sees its own.
  uid_t const uid = getuid();
  gid_t const gid = getgid();
  // Namespaces and a changed root hold for a whole process, so a child takes them on and the test
  // process stays as it was. The child has a single thread, which unshare requires for a new user
  // namespace, and it already has the library loaded, whose file could not be found under the new
  // root.
  pid_t const child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    // The caller's own account as the namespace's root, so its files stay its own.
    auto map = [](char const* file, std::string const& text) {
      FILE* f = fopen(file, "w");
      // The text is buffered, so a refusal by the kernel may show only when fclose writes it out.
      // For that reason both results count.
      bool const ok = f && fputs(text.c_str(), f) >= 0;
      return (f ? fclose(f) == 0 : false) && ok;
    };
    std::string out;
    // The order matters. The new user namespace comes first, as it gives the rights that chroot
    // needs; "setgroups" must be denied before an unprivileged process may write gid_map. Each map
    // line reads inside id, outside id, count: for user 1000 it is "0 1000 1". chdir follows
    // chroot, because the working folder would otherwise stay outside the new root.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !map("/proc/self/setgroups", "deny") ||
        !map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !map("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") || chroot(path("root").c_str()) != 0 ||
        chdir("/") != 0) {
      out = "skip";
    } else {
      // Adds one line per request, "path: status message". A success has an empty message, so its
      // line ends in a blank after 200, and the expected text has that blank too.
      auto del = [&](char const* home, char const* p) {
        setenv("HOME", home, 1);
        auto const a = lib.del("Directory", R"({"path":)" + quoted(p) + R"(,"recursive":true})");
        out += std::string(p) + ": " + std::to_string(a.status) + " " + a.errorMessage() + "\n";
      };
      for (char const* p : {"/", "//", "/.", "/home/..", ":home/../..", ":home/..", "/home/u/..", "/home/u/../",
                            "/home/u/x/../..", "/home/u/../..", "/home", "/homelink", "/homelink/"})
        del("/home/u", p);
      // A home named through a link is held by the folders that really hold it.
      del("/homelink/u", "/home");
      // HOME now ends in "/" and goes through the link, and so does the path, which still leads to
      // "/home".
      del("/homelink/u/", "/homelink/u/..");
      // Checked before the permitted deletions start, so that "lost" can only be the work of a
      // request that should have been refused.
      out += std::filesystem::exists("/keep") && std::filesystem::exists("/home/u/leaf") &&
                     std::filesystem::exists("/home/u/x/leaf") && std::filesystem::exists("/home/other/leaf")
                 ? "kept\n"
                 : "lost\n";
      // Beside and below the home, and elsewhere below the root.
      for (char const* p : {"/home/other", "/home/u/x", "/below"}) {
        del("/home/u", p);
        out += std::filesystem::exists(p) ? "there\n" : "gone\n";
      }
      out += std::filesystem::exists("/home/u/leaf") && std::filesystem::exists("/keep") ? "kept\n" : "lost\n";
    }
    // The child reports through the pipe, as a failed expectation in it would not reach the
    // parent's test result. _exit ends it on the spot: it must neither go on with the remaining
    // tests nor run exit handlers or flush buffers copied from the parent.
    if (write(report[1], out.data(), out.size()) < 0) _exit(2);
    _exit(0);
  }
  // The parent has to close its own writing end, or the read loop would never see the end of the
  // data. The pipe is drained before waitpid, so a child with much to write cannot block while the
  // parent waits for it.
  close(report[1]);
  std::string got;
  char buffer[512];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (got == "skip") GTEST_SKIP() << "no user namespaces here";
  // Built in the order of the child's requests: the thirteen paths of its first loop, then "/home"
  // and "/homelink/u/.." from the two calls with a linked home. One comparison thus covers each
  // status, each message and the order.
  std::string want;
  for (char const* p : {"/", "//", "/.", "/home/..", ":home/../..", ":home/..", "/home/u/..", "/home/u/../",
                        "/home/u/x/../..", "/home/u/../..", "/home", "/homelink", "/homelink/", "/home",
                        "/homelink/u/.."})
    want += std::string(p) + ": 400 Input path cannot be removed.\n";
  want += "kept\n";
  for (char const* p : {"/home/other", "/home/u/x", "/below"}) want += std::string(p) + ": 200 \ngone\n";
  want += "kept\n";
  EXPECT_EQ(got, want);
  // Looked at once more by the real paths, from the process whose root never changed.
  EXPECT_EQ(read_file(path("root/keep")), "k");
  EXPECT_EQ(read_file(path("root/home/u/leaf")), "x");
}

TEST_F(DirectoryResources, MoveNeverReplaces) {
  write_file(path("src/f"), "f");
  // The destination is an empty folder on purpose: a plain rename would replace one without
  // complaint, so this is the case that shows whether an existing destination is refused.
  std::filesystem::create_directory(path("taken"));
  auto const onto = lib.post("DirectoryMove", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                  quoted(path("taken")) + "}");
  EXPECT_EQ(onto.status, 500);
  EXPECT_EQ(onto.errorMessage(), "Failed to move directory.");

  // Moving the same source again also proves that the refused move left "src" where it was.
  EXPECT_EQ(lib.post("DirectoryMove", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                          quoted(path("moved")) + "}")
                .status,
            200);
  EXPECT_EQ(read_file(path("moved/f")), "f");
  EXPECT_EQ(lib.post("DirectoryMove",
                     R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" + quoted(path("x")) + "}")
                .errorMessage(),
            "Input source path is not a directory or not existed.");
}

TEST_F(DirectoryResources, CopyMergesIntoTheDestinationReplacingSameNamedFiles) {
  write_file(path("src/a"), "new a");
  write_file(path("src/c"), "new c");
  write_file(path("src/sub/b"), "b");
  std::string const src = quoted(path("src"));

  // "sub" makes the copy fail without "recursive". What "flat" holds by then depends on the
  // listing order, so it is not checked.
  auto const flat = lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("flat")) + "}");
  EXPECT_EQ(flat.status, 500);
  EXPECT_EQ(flat.errorMessage(), "Failed to copy directory.");

  // Neither "x" nor "x/y" exists, so the copy has to make the destination together with its
  // parent.
  EXPECT_EQ(lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("x/y")) +
                                          R"(,"recursive":true})")
                .status,
            200);
  EXPECT_EQ(read_file(path("x/y/a")), "new a");
  EXPECT_EQ(read_file(path("x/y/sub/b")), "b");

  write_file(path("dst/a"), "old a");
  write_file(path("dst/other"), "o");
  write_file(path("dst/sub/b"), "old b");
  write_file(path("outside"), "outside");
  // A same-named link is replaced by the file, never written through.
  std::filesystem::create_symlink(path("outside"), path("dst/c"));
  EXPECT_EQ(lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("dst")) +
                                          R"(,"recursive":true})")
                .status,
            200);
  EXPECT_EQ(read_file(path("dst/a")), "new a");
  EXPECT_EQ(read_file(path("dst/sub/b")), "b");
  EXPECT_EQ(read_file(path("dst/other")), "o");
  EXPECT_FALSE(std::filesystem::is_symlink(path("dst/c")));
  EXPECT_EQ(read_file(path("dst/c")), "new c");
  EXPECT_EQ(read_file(path("outside")), "outside");
  // The exact list of names also shows that no temporary file was left beside the replaced ones.
  EXPECT_EQ(sorted_names(lib.get("Directory", R"({"path":)" + quoted(path("dst")) + "}").value()["items"]),
            (std::vector<std::string>{"a", "c", "other", "sub"}));

  // A same-named link to a folder names a folder: no file replaces it.
  write_file(path("linked/inside"), "inside");
  std::filesystem::remove(path("dst/c"));
  std::filesystem::create_directory_symlink(path("linked"), path("dst/c"));
  auto const onLink = lib.post("DirectoryCopy", R"({"srcPath":)" + src + R"(,"dstPath":)" + quoted(path("dst")) +
                                                    R"(,"recursive":true})");
  EXPECT_EQ(onLink.status, 500);
  EXPECT_EQ(onLink.errorMessage(), "Failed to copy directory.");
  EXPECT_TRUE(std::filesystem::is_symlink(path("dst/c")));
  // The folder behind the link must still hold its one file: nothing was put in under the name
  // "c", and no temporary was left there.
  EXPECT_EQ(sorted_names(lib.get("Directory", R"({"path":)" + quoted(path("linked")) + "}").value()["items"]),
            (std::vector<std::string>{"inside"}));
  EXPECT_EQ(read_file(path("linked/inside")), "inside");
}

// A merge replaces only the files its user may write; what it copied before
// a refused file stays, the refused file is left as it was.
TEST_F(DirectoryResources, CopyReplacesOnlyFilesItsUserMayWrite) {
  bool const root = ::geteuid() == 0;
  std::string const own = path("own");
  std::filesystem::create_directory(own);
  // The folder belongs to the account that makes the copy, so it may create and rename files
  // there. Whether "a" is replaced is then decided by the mode of "a" alone.
  creamtest::hand_to_nobody(dir.path(), own);
  write_file(path("src/a"), "new a");
  write_file(path("src/b"), "new b");
  std::string const body = R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" + quoted(own) + "}";

  struct Case {
    char const* name;
    mode_t mode;  // of the destination's "a"
    bool asRoot;
    int status;
  };
  Case const cases[] = {
      {"a read-only file", 0444, false, 500},
      {"a writable file", 0644, false, 200},
      {"a read-only file, by root", 0444, true, 200},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // The third row relies on root passing over mode bits, so it is left out when the tests run as
    // an ordinary user.
    if (c.asRoot && !root) continue;
    std::filesystem::remove(own + "/a");
    // A "b" left by an earlier row would be mistaken for one copied by this request.
    std::filesystem::remove(own + "/b");
    write_file(own + "/a", "old a");
    creamtest::give_to_nobody(own + "/a");
    ASSERT_EQ(::chmod((own + "/a").c_str(), c.mode), 0);
    ino_t const before = creamtest::inode_of(own + "/a");

    auto const a =
        c.asRoot ? lib.post("DirectoryCopy", body) : creamtest::as_nobody("DirectoryCopy", "POST", body);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : "Failed to copy directory.");
    // A replaced "a" is another file with another inode. The new one is made while the old one
    // still exists, so the two numbers cannot be equal. Its mode has to be that of the old file in
    // both outcomes, even the 0444 that root replaces.
    creamtest::expect_after_copy(own + "/a", before, c.mode, c.status == 200);
    EXPECT_EQ(read_file(own + "/a"), c.status == 200 ? "new a" : "old a");
    // "b" is copied whole or, listed after the refused "a", not at all.
    if (c.status == 200 || std::filesystem::exists(own + "/b")) {
      EXPECT_EQ(read_file(own + "/b"), "new b");
    }
    // Only "a" and "b" belong here; a third entry would be a temporary left behind, also after a
    // refused copy.
    EXPECT_LE(std::distance(std::filesystem::directory_iterator(own), std::filesystem::directory_iterator()), 2);
  }
}

// A folder reached under several names, through links, is copied and packed
// under each of them, whatever the order the folder lists its names in.
TEST_F(DirectoryResources, AFolderReachedUnderSeveralNamesIsCopiedAndPackedUnderEach) {
  write_file(path("outside/three.txt"), "3");
  write_file(path("outside/sub/four.txt"), "4");
  // What both cases have in common. In these maps a folder is "d" and a file is "1:" with its
  // content, so "two.txt" holding "2" is "1:2".
  std::map<std::string, std::string> const sub = {{"sub", "d"}, {"sub/two.txt", "1:2"}};
  struct Case {
    char const* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in src, target
    std::map<std::string, std::string> tree;                 // besides one.txt and sub
  };
  // The target "sub" is relative and so resolves inside "src", where the link lies; the targets
  // under "outside" are full paths. The second case also has a subfolder behind each link, so the
  // repeated visit goes deeper than one level.
  Case const cases[] = {
      // Names that list before and after the folder's own.
      {"links to a folder beside them",
       {{"alias", "sub"}, {"zz", "sub"}},
       {{"alias", "d"}, {"alias/two.txt", "1:2"}, {"zz", "d"}, {"zz/two.txt", "1:2"}}},
      {"two links to one folder elsewhere",
       {{"a", path("outside")}, {"b", path("outside")}},
       {{"a", "d"},
        {"a/three.txt", "1:3"},
        {"a/sub", "d"},
        {"a/sub/four.txt", "1:4"},
        {"b", "d"},
        {"b/three.txt", "1:3"},
        {"b/sub", "d"},
        {"b/sub/four.txt", "1:4"}}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // The results are cleared along with the source, because copying and unpacking into what the
    // first case left would mix both trees. "outside" is only read and stays.
    for (auto const* made : {"src", "copied", "unpacked", "src.zip"}) std::filesystem::remove_all(path(made));
    write_file(path("src/one.txt"), "1");
    write_file(path("src/sub/two.txt"), "2");
    for (auto const& [name, target] : c.links) std::filesystem::create_directory_symlink(target, path("src/" + name));
    auto expected = c.tree;
    expected.insert(sub.begin(), sub.end());
    expected["one.txt"] = "1:1";

    auto const copy = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                    quoted(path("copied")) + R"(,"recursive":true})");
    EXPECT_EQ(copy.status, 200) << copy.text;
    EXPECT_EQ(twtest::folder_snapshot(path("copied")), expected);

    // The archive is judged by unpacking it and comparing the tree with the one expected of the
    // copy, so both walks are held to the same result.
    auto const zip = lib.post("ZipCompress", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                 quoted(path("src.zip")) + "}");
    EXPECT_EQ(zip.status, 200) << zip.text;
    auto const unzip = lib.post("ZipDecompress", R"({"srcPath":)" + quoted(path("src.zip")) + R"(,"dstPath":)" +
                                                     quoted(path("unpacked")) + "}");
    EXPECT_EQ(unzip.status, 200) << unzip.text;
    EXPECT_EQ(twtest::folder_snapshot(path("unpacked")), expected);
  }
}

TEST_F(DirectoryResources, CopyIntoItselfEnds) {
  write_file(path("src/a"), "a");
  // The link leads back to the folder that holds it, so a walk that follows links would go
  // "loop/loop/loop" without end. The request has to come back with a failure.
  std::filesystem::create_directory_symlink(path("src"), path("src/loop"));
  auto const loop = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                  quoted(path("out")) + R"(,"recursive":true})");
  EXPECT_EQ(loop.errorMessage(), "Failed to copy directory.");
  // Removes the link only. It must be gone before the next request, which would otherwise fail
  // because of the loop and prove nothing about a destination inside the source.
  std::filesystem::remove(path("src/loop"));
  auto const inside = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                                    quoted(path("src/copy")) + R"(,"recursive":true})");
  EXPECT_EQ(inside.errorMessage(), "Failed to copy directory.");
  // "src/copy" itself may have been made before the walk met it; a "copy" inside it would mean
  // that the copy had begun to copy itself.
  EXPECT_FALSE(std::filesystem::exists(path("src/copy/copy")));
}

}  // namespace
