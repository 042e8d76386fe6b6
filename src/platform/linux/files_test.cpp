#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "bridge/path.h"
#include <twtest/as_nobody.h>
#include <twtest/twtest.h>

namespace {

using twtest::read_file;
using twtest::write_file;

class FilesTest : public ::testing::Test {
 protected:
  twtest::TempDir tmp;
};

TEST_F(FilesTest, KindTestsTellFilesFoldersAndMissingPaths) {
  write_file(tmp / "f", "x");
  struct Case {
    std::string path;
    bool file, directory, exists;
  } const cases[] = {
      {tmp / "f", true, false, true},
      {tmp.path(), false, true, true},
      {tmp / "missing", false, false, false},
      {"", false, false, false},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(fs::is_file(c.path), c.file) << c.path;
    EXPECT_EQ(fs::is_directory(c.path), c.directory) << c.path;
    EXPECT_EQ(fs::exists(c.path), c.exists) << c.path;
  }
}

TEST_F(FilesTest, CopyReplacesAnExistingTargetAndKeepsItsMode) {
  write_file(tmp / "src", "new content");
  write_file(tmp / "dst", "old content that is longer");
  ::chmod((tmp / "dst").c_str(), 0640);
  ASSERT_TRUE(fs::copy_file(tmp / "src", tmp / "dst"));
  EXPECT_EQ(read_file(tmp / "dst"), "new content");
  struct stat st;
  ASSERT_EQ(::stat((tmp / "dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  write_file(tmp / "empty", "");
  EXPECT_TRUE(fs::copy_file(tmp / "empty", tmp / "empty-copy"));
  EXPECT_TRUE(fs::is_file(tmp / "empty-copy"));
  EXPECT_EQ(fs::file_size_of(tmp / "empty-copy"), 0u);
}

TEST_F(FilesTest, ReplacedContentsLeaveNoSiblingBehind) {
  ASSERT_TRUE(fs::replace_file_contents(tmp / "setting", "first, and longer"));
  ASSERT_TRUE(fs::replace_file_contents(tmp / "setting", "second"));
  EXPECT_EQ(read_file(tmp / "setting"), "second");
  std::vector<std::string> names;
  fs::items_in_directory(names, tmp.path());
  EXPECT_EQ(names, std::vector<std::string>{"setting"});
  EXPECT_FALSE(fs::replace_file_contents(tmp / "missing-folder/setting", "x"));
}

// The file written beside the target has a name of its own, so a target
// name as long as the file system takes is written, onto nothing and onto a
// file. Names of 200, 240 and 255 bytes, in ASCII and in three-byte UTF-8.
TEST_F(FilesTest, CopiesAndRewritesTakeNamesAsLongAsTheFileSystemDoes) {
  write_file(tmp / "src", "new");
  for (std::size_t const bytes : {200u, 240u, 255u}) {
    std::string cjk;
    while (cjk.size() + 3 <= bytes) cjk += "\xE6\x96\x87";
    cjk.append(bytes - cjk.size(), 'n');
    for (std::string const& name : {std::string(bytes, 'n'), cjk}) {
      for (bool const onto : {false, true}) {
        SCOPED_TRACE(std::to_string(bytes) + (name == cjk ? " CJK" : " ASCII") + (onto ? " onto a file" : ""));
        std::string const out = tmp / "out";
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        if (onto) write_file(out + "/" + name, "old content");
        EXPECT_TRUE(fs::copy_file(tmp / "src", out + "/" + name));
        EXPECT_EQ(read_file(out + "/" + name), "new");
        EXPECT_TRUE(fs::replace_file_contents(out + "/" + name, "rewritten"));
        EXPECT_EQ(read_file(out + "/" + name), "rewritten");
        std::vector<std::string> names;
        fs::items_in_directory(names, out);
        EXPECT_EQ(names, std::vector<std::string>{name});
      }
    }
  }
}

TEST_F(FilesTest, CopyLargerThanOneBlockIsExact) {
  std::string big(200 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  write_file(tmp / "big", big);
  ASSERT_TRUE(fs::copy_file(tmp / "big", tmp / "big-copy"));
  EXPECT_EQ(read_file(tmp / "big-copy"), big);
}

TEST_F(FilesTest, FailedOrSelfCopyLosesNothing) {
  write_file(tmp / "keep", "precious");
  EXPECT_FALSE(fs::copy_file(tmp / "missing", tmp / "keep"));
  EXPECT_EQ(read_file(tmp / "keep"), "precious");
  EXPECT_FALSE(fs::copy_file(tmp.path(), tmp / "keep"));  // a folder is no source
  EXPECT_EQ(read_file(tmp / "keep"), "precious");
  EXPECT_FALSE(fs::copy_file(tmp / "keep", tmp / "no/such/folder/x"));

  // Copying a file onto itself must not empty it.
  EXPECT_TRUE(fs::copy_file(tmp / "keep", tmp / "keep"));
  EXPECT_EQ(read_file(tmp / "keep"), "precious");

  // No temporary files stay behind.
  std::vector<std::string> names;
  fs::items_in_directory(names, tmp.path());
  EXPECT_EQ(names, std::vector<std::string>{"keep"});
}

// Folder permissions do not bind root, and the tests run as root in CI: the
// copy runs in a child process that root drops to the account 65534. A FIFO
// at the target is the user's to write too, yet no file: the copy answers
// false at once, without waiting for a reader or writing to one.
TEST_F(FilesTest, CopyIntoAClosedFolderStillReplacesAWritableTarget) {
  uid_t const user = twtest::nobody_user();
  gid_t const group = twtest::nobody_group();
  write_file(tmp / "src", "new");
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((tmp / "src").c_str(), 0644), 0);
  struct Case {
    char const* name;
    bool fifo;
    bool read;  // the FIFO has a reader
  } const cases[] = {
      {"a regular file", false, false},
      {"a FIFO nobody reads", true, false},
      {"a FIFO someone reads", true, true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(tmp / "closed");
    std::filesystem::create_directories(tmp / "closed");
    if (c.fifo)
      ASSERT_EQ(::mkfifo((tmp / "closed/target").c_str(), 0644), 0);
    else
      write_file(tmp / "closed/target", "old");
    // The user reaches the source and owns the target, but may not create a
    // file beside it.
    ASSERT_EQ(::chown((tmp / "closed/target").c_str(), user, group), 0);
    ASSERT_EQ(::chmod((tmp / "closed").c_str(), 0555), 0);
    struct stat before;
    ASSERT_EQ(::stat((tmp / "closed/target").c_str(), &before), 0);
    int const reader = c.read ? ::open((tmp / "closed/target").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reader >= 0, c.read);
    fs::Path const source(tmp / "src"), target(tmp / "closed/target");
    // A child that hangs fails the test instead of holding it; on a FIFO it
    // must not wait at all.
    int const copied =
        twtest::exit_code_as_nobody([&] { return fs::copy_file(source, target) ? 0 : 1; }, c.fifo ? 5 : 60);
    ::chmod((tmp / "closed").c_str(), 0755);
    char byte;
    ssize_t const written = reader >= 0 ? ::read(reader, &byte, 1) : 0;
    if (reader >= 0) ::close(reader);
    ASSERT_GE(copied, 0);
    struct stat after;
    ASSERT_EQ(::stat((tmp / "closed/target").c_str(), &after), 0);
    if (c.fifo) {
      EXPECT_EQ(copied, 1) << "the copy took a FIFO for a file";
      EXPECT_TRUE(S_ISFIFO(after.st_mode));
      EXPECT_EQ(written, 0) << "the copy wrote into the FIFO";
    } else {
      EXPECT_EQ(copied, 0) << "the copy failed";
      EXPECT_EQ(read_file(tmp / "closed/target"), "new");
    }
    // Written in place: the same file, nothing left beside it.
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::vector<std::string> names;
    fs::items_in_directory(names, tmp / "closed");
    EXPECT_EQ(names, std::vector<std::string>{"target"});
  }
}

// A copy replaces only a file its user may write, as `cp` does, though the
// rename needs only the folder's right: the user's own read-only file in its
// own folder stays, also behind a link, which the copy follows. Root replaces
// it all the same.
TEST_F(FilesTest, CopyAsAUserLeavesAFileItMayNotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
  uid_t const user = twtest::kNobody;
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
  write_file(tmp / "src", "new");
  ASSERT_EQ(::chmod((tmp / "src").c_str(), 0644), 0);
  struct Case {
    char const* name;
    mode_t mode;
    bool link;  // the copy goes onto a link to the file
    bool asRoot;
    bool replaced;
  } const cases[] = {
      {"its read-only file", 0444, false, false, false},
      {"a link to its read-only file", 0444, true, false, false},
      {"its writable file", 0644, false, false, true},
      {"root onto a read-only file", 0444, false, true, true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(tmp / "own");
    std::filesystem::create_directories(tmp / "own");
    std::string const file = tmp / "own/target";
    std::string const named = c.link ? tmp / "own/link" : file;
    write_file(file, "old");
    ASSERT_EQ(::chown(file.c_str(), user, user), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.link) {
      ASSERT_EQ(::symlink(file.c_str(), named.c_str()), 0);
      ASSERT_EQ(::lchown(named.c_str(), user, user), 0);
    }
    ASSERT_EQ(::chown((tmp / "own").c_str(), user, user), 0);
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    fs::Path const source(tmp / "src"), destination(named);
    auto const copy = [&] { return fs::copy_file(source, destination) ? 0 : 1; };
    int const copied = c.asRoot ? copy() : twtest::exit_code_as_nobody(copy);
    ASSERT_GE(copied, 0);
    EXPECT_EQ(copied == 0, c.replaced);
    EXPECT_EQ(read_file(file), c.replaced ? "new" : "old");
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, !c.replaced);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.link) {
      EXPECT_TRUE(std::filesystem::is_symlink(named));
    }
    std::vector<std::string> names;
    fs::items_in_directory(names, tmp / "own");
    EXPECT_EQ(names.size(), c.link ? 2u : 1u) << "a temporary file stayed behind";
  }
}

TEST_F(FilesTest, CopyThroughALinkReplacesTheLinkedFile) {
  write_file(tmp / "real", "old");
  write_file(tmp / "src", "new");
  std::filesystem::create_symlink(tmp / "real", tmp / "link");
  ASSERT_TRUE(fs::copy_file(tmp / "src", tmp / "link"));
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "link"));
  EXPECT_EQ(read_file(tmp / "real"), "new");
}

TEST_F(FilesTest, MoveNeverReplacesAnExistingTarget) {
  write_file(tmp / "a", "A");
  write_file(tmp / "b", "B");
  EXPECT_FALSE(fs::move_file(tmp / "a", tmp / "b"));
  EXPECT_EQ(read_file(tmp / "a"), "A");
  EXPECT_EQ(read_file(tmp / "b"), "B");

  EXPECT_TRUE(fs::move_file(tmp / "a", tmp / "c"));
  EXPECT_FALSE(fs::exists(tmp / "a"));
  EXPECT_EQ(read_file(tmp / "c"), "A");
  EXPECT_FALSE(fs::move_file(tmp / "missing", tmp / "d"));
}

TEST_F(FilesTest, RemoveFileAndFolder) {
  write_file(tmp / "f", "x");
  EXPECT_TRUE(fs::remove_file(tmp / "f"));
  EXPECT_FALSE(fs::remove_file(tmp / "f"));
  std::filesystem::create_directories(tmp / "d/e");
  EXPECT_FALSE(fs::remove_directory(tmp / "d"));  // not empty
  EXPECT_TRUE(fs::remove_directory(tmp / "d/e"));
  EXPECT_TRUE(fs::remove_directory(tmp / "d"));
}

TEST_F(FilesTest, SizeAndModificationDate) {
  write_file(tmp / "f", "12345");
  EXPECT_EQ(fs::file_size_of(tmp / "f"), 5u);
  EXPECT_EQ(fs::file_size_of(tmp / "missing"), std::numeric_limits<std::uint64_t>::max());

  // 2021-03-04 05:06:07 UTC
  struct utimbuf times = {1614834367, 1614834367};
  ASSERT_EQ(::utime((tmp / "f").c_str(), &times), 0);
  EXPECT_EQ(fs::file_modification_date(tmp / "f"), DateTime(2021, 3, 4, 5, 6, 7, 0));
  EXPECT_TRUE(fs::file_modification_date(tmp / "missing").isUnknown());
}

TEST_F(FilesTest, MakeDirectoryCreatesMissingParentsAndAcceptsExistingFolders) {
  std::filesystem::create_directories(tmp / "one");
  EXPECT_TRUE(fs::make_directory(tmp / "one/two/three"));
  EXPECT_TRUE(fs::is_directory(tmp / "one/two/three"));
  EXPECT_TRUE(fs::make_directory(tmp / "one/two/three"));  // already there: still a success
  EXPECT_TRUE(fs::make_directory(tmp / "trailing/"));

  write_file(tmp / "file", "x");
  EXPECT_FALSE(fs::make_directory(tmp / "file"));
  EXPECT_FALSE(fs::make_directory(tmp / "file/below"));
  EXPECT_FALSE(fs::make_directory(fs::Path()));
}

TEST_F(FilesTest, ItemsInDirectoryAppendsNamesOnly) {
  write_file(tmp / "a", "");
  std::filesystem::create_directories(tmp / "b");
  std::vector<std::string> names{"kept"};
  fs::items_in_directory(names, tmp.path());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "kept");
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names[1], "a");
  EXPECT_EQ(names[2], "b");

  fs::items_in_directory(names, tmp / "missing");
  EXPECT_EQ(names.size(), 3u);
}

}  // namespace
