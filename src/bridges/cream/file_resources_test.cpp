// File, FileMove and FileCopy through the exports, on real files.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "cream_test_support.h"
#include "twtest/fifo.h"

namespace {

using creamtest::quoted;
using twtest::read_file;
using twtest::write_file;

class FileResources : public creamtest::CreamTest {};

TEST_F(FileResources, GetAnswersExistenceSizeAndContents) {
  write_file(path("plain.txt"), "hello");
  write_file(path("bom.txt"), std::string("\xEF\xBB\xBF") + "text");
  write_file(path("nul.bin"), std::string("ab\0cd", 5));
  write_file(path("obj.json"), R"({"a":[1,2]})");
  write_file(path("trailing.json"), R"({"a":1} more)");
  write_file(path("empty.txt"), "");
  std::filesystem::create_directory(path("folder"));

  struct Case {
    std::string query;
    int status;
    std::string value;  // the answer's value as compact JSON, or the error message
  };
  std::string const plain = quoted(path("plain.txt"));
  std::vector<Case> const cases = {
      {R"({"path":)" + plain + R"(,"exists":null})", 200, "true"},
      {R"({"path":)" + quoted(path("folder")) + R"(,"exists":false})", 200, "false"},
      {R"({"path":)" + quoted(path("missing")) + R"(,"exists":1})", 200, "false"},
      {R"({"path":)" + plain + "}", 200, R"({"fileSize":5,"path":)" + plain + "}"},
      {R"({"path":)" + plain + R"(,"type":"base64"})", 200, R"({"data":"aGVsbG8=","fileSize":5,"path":)" + plain + "}"},
      {R"({"path":)" + quoted(path("empty.txt")) + R"(,"type":"base64"})", 200,
       R"({"data":"","fileSize":0,"path":)" + quoted(path("empty.txt")) + "}"},
      {R"({"path":)" + quoted(path("bom.txt")) + R"(,"type":"text"})", 200,
       R"({"data":"text","fileSize":7,"path":)" + quoted(path("bom.txt")) + "}"},
      {R"({"path":)" + quoted(path("nul.bin")) + R"(,"type":"text"})", 200,
       R"({"data":"ab","fileSize":5,"path":)" + quoted(path("nul.bin")) + "}"},
      {R"({"path":)" + quoted(path("obj.json")) + R"(,"type":"json"})", 200,
       R"({"data":{"a":[1,2]},"fileSize":11,"path":)" + quoted(path("obj.json")) + "}"},
      // An unknown type parses when it can and falls back to the text.
      {R"({"path":)" + quoted(path("obj.json")) + R"(,"type":"xml"})", 200,
       R"({"data":{"a":[1,2]},"fileSize":11,"path":)" + quoted(path("obj.json")) + "}"},
      {R"({"path":)" + quoted(path("trailing.json")) + R"(,"type":"xml"})", 200,
       R"({"data":"{\"a\":1} more","fileSize":12,"path":)" + quoted(path("trailing.json")) + "}"},
      {R"({"path":)" + quoted(path("empty.txt")) + R"(,"type":null})", 200,
       R"({"data":"","fileSize":0,"path":)" + quoted(path("empty.txt")) + "}"},
      {R"({"path":)" + quoted(path("trailing.json")) + R"(,"type":"json"})", 500, "Failed to parse json string."},
      {R"({"path":)" + quoted(path("empty.txt")) + R"(,"type":"json"})", 500, "Failed to parse json string."},
      {R"({"path":)" + quoted(path("folder")) + "}", 400, "Input path is not a file or not existed."},
      {R"({"path":5})", 400, "'path' query is required."},
      {"", 400, "'path' query is required."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.query);
    auto const a = lib.get("File", c.query);
    EXPECT_EQ(a.status, c.status) << a.text;
    if (c.status == 200)
      EXPECT_EQ(a.value().serialize(0), c.value);
    else
      EXPECT_EQ(a.errorMessage(), c.value);
  }
}

TEST_F(FileResources, PutWritesEachFormOfData) {
  struct Case {
    std::string members;  // besides "path"
    std::string before;   // file content before the write
    std::string after;
  };
  std::vector<Case> const cases = {
      {R"("data":{"b":[1,2],"a":"x"})", "", R"({"a":"x","b":[1,2]})"},
      {R"("data":{"a":[1]},"pretty":true)", "", "{\n  \"a\": [\n    1\n  ]\n}"},
      {R"("data":{"a":1},"type":"text")", "", ""},
      {R"("data":42,"type":"text")", "", "42"},
      {"", "old content", "null"},
      {R"("data":"line","utf8BOM":1)", "", "\xEF\xBB\xBFline"},
      {R"("data":"more","mode":"append","utf8BOM":"true")", "start", "start\xEF\xBB\xBFmore"},
      {R"("data":"short")", "a much longer old content", "short"},
      {R"("data":"AAEC/w==","type":"base64")", "xxxxxxxx", std::string("\x00\x01\x02\xFF", 4)},
      {R"("data":"YWI=","type":"base64","mode":"append")", "xy", "xyab"},
      // Flags other than true, non-zero numbers and "true" are off.
      {R"("data":"t","utf8BOM":"TRUE")", "", "t"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.members);
    std::string const file = path("put.txt");
    write_file(file, c.before);
    std::string body = R"({"path":)" + quoted(file) + (c.members.empty() ? "" : "," + c.members) + "}";
    auto const a = lib.put("File", body);
    EXPECT_EQ(a.text, R"({"error":null,"value":null})");
    EXPECT_EQ(read_file(file), c.after);
  }
}

TEST_F(FileResources, PutCreatesMissingFoldersAndRefusesBadInput) {
  std::string const deep = path("one/two/file.txt");
  EXPECT_EQ(lib.put("File", R"({"path":)" + quoted(deep) + R"(,"data":"x"})").status, 200);
  EXPECT_EQ(read_file(deep), "x");

  struct Case {
    std::string body;
    int status;
    std::string message;
  };
  std::string const file = quoted(path("bad.txt"));
  std::vector<Case> const cases = {
      {R"({"data":"x"})", 400, "'path' is required."},
      {R"({"path":)" + file + R"(,"type":"base64","data":5})", 400, "'data' is not string."},
      {R"({"path":)" + file + R"(,"type":"base64","data":"abc"})", 500, "Failed to decode Base64 string."},
      {R"({"path":)" + quoted(dir.path()) + R"(,"data":"x"})", 500, "Failed to write string to file."},
      {R"({"path":)" + quoted(dir.path()) + R"(,"data":[1]})", 500, "Failed to write JSON string to file."},
      {R"({"path":)" + quoted(dir.path()) + R"(,"type":"base64","data":"YQ=="})", 500,
       "Failed to write bytes to file."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.body);
    auto const a = lib.put("File", c.body);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.errorMessage(), c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(path("bad.txt"))) << "nothing is written for a refused request";
}

// A FIFO is written only while someone reads it: with nobody reading, the
// write fails at once instead of waiting for a reader. It stays a FIFO.
TEST_F(FileResources, PutOntoAFifoNeverWaitsForAReader) {
  std::string const fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    char const* name;
    std::string members;  // besides "path"
    bool reading;
    int status;
    std::string message;
    std::string read;  // what the reader finds in it
  };
  std::vector<Case> const cases = {
      {"text, nobody reading", R"("data":"abc")", false, 500, "Failed to write string to file.", ""},
      {"base64 appended, nobody reading", R"("data":"YWI=","type":"base64","mode":"append")", false, 500,
       "Failed to write bytes to file.", ""},
      {"appended while read", R"("data":"abc","mode":"append")", true, 200, "", "abc"},
      {"replaced while read", R"("data":"abc")", true, 500, "Failed to write string to file.", ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    int const reader = c.reading ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reader >= 0, c.reading);
    creamtest::Answer a;
    std::string const body = R"({"path":)" + quoted(fifo) + "," + c.members + "}";
    EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] { a = lib.put("File", body); }))
        << "the write waited for a reader";
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.message);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    if (c.reading) {
      char buffer[16];
      ssize_t const n = ::read(reader, buffer, sizeof buffer);
      EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), c.read);
      ::close(reader);
    }
  }
}

TEST_F(FileResources, DeleteRemovesOnlyExistingFiles) {
  write_file(path("gone.txt"), "x");
  EXPECT_EQ(lib.del("File", R"({"path":)" + quoted(path("gone.txt")) + "}").status, 200);
  EXPECT_FALSE(std::filesystem::exists(path("gone.txt")));

  std::filesystem::create_directory(path("folder"));
  for (auto const& target : {path("gone.txt"), path("folder")}) {
    auto const a = lib.del("File", R"({"path":)" + quoted(target) + "}");
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.errorMessage(), "Input path is not a file or not existed.");
  }
  EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
  EXPECT_EQ(lib.del("File", "{}").errorMessage(), "'path' is required.");
}

TEST_F(FileResources, CopyReplacesWhatIsAtTheDestinationMoveNever) {
  namespace sfs = std::filesystem;
  write_file(path("a.txt"), "A");
  write_file(path("aside.txt"), "aside");
  write_file(path("linked/inside"), "inside");
  std::string const a = quoted(path("a.txt"));
  std::string const b = quoted(path("b.txt"));

  // What stands at the destination before the copy.
  struct Case {
    char const* name;
    std::function<void(std::string const&)> make;
    int status;
    bool link = false;  // a refused copy leaves a link there
  };
  std::vector<Case> const cases = {
      {"nothing", [](std::string const&) {}, 200},
      {"a file", [](std::string const& to) { write_file(to, "a longer old content"); }, 200},
      // The link itself is replaced; the file it points to is not written.
      {"a link to a file", [&](std::string const& to) { sfs::create_symlink(path("aside.txt"), to); }, 200},
      {"a dangling link", [&](std::string const& to) { sfs::create_symlink(path("nowhere.txt"), to); }, 200},
      {"a folder", [](std::string const& to) { sfs::create_directory(to); }, 500},
      // Named through a link, a folder is still a folder.
      {"a link to a folder", [&](std::string const& to) { sfs::create_directory_symlink(path("linked"), to); }, 500,
       true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    sfs::remove_all(path("b.txt"));
    c.make(path("b.txt"));
    auto const answer = lib.post("FileCopy", R"({"srcPath":)" + a + R"(,"dstPath":)" + b + "}");
    EXPECT_EQ(answer.status, c.status) << answer.text;
    if (c.status == 200) {
      EXPECT_FALSE(sfs::is_symlink(path("b.txt")));
      EXPECT_EQ(read_file(path("b.txt")), "A");
    } else {
      EXPECT_EQ(answer.errorMessage(), "Failed to copy file.");
      EXPECT_TRUE(sfs::is_directory(path("b.txt")));
      EXPECT_EQ(sfs::is_symlink(path("b.txt")), c.link);
    }
    EXPECT_EQ(read_file(path("aside.txt")), "aside");
    EXPECT_FALSE(sfs::exists(path("nowhere.txt")));
    EXPECT_EQ(std::distance(sfs::directory_iterator(path("linked")), sfs::directory_iterator()), 1);
    EXPECT_EQ(read_file(path("linked/inside")), "inside");
    // No temporary file is left beside the copy.
    EXPECT_EQ(std::distance(sfs::directory_iterator(dir.path()), sfs::directory_iterator()), 4);
  }

  // A replaced file keeps its permission bits.
  sfs::remove_all(path("b.txt"));
  write_file(path("b.txt"), "B");
  sfs::permissions(path("b.txt"), sfs::perms::owner_read | sfs::perms::owner_write | sfs::perms::group_read);
  ASSERT_EQ(lib.post("FileCopy", R"({"srcPath":)" + a + R"(,"dstPath":)" + b + "}").status, 200);
  EXPECT_EQ(sfs::status(path("b.txt")).permissions() & sfs::perms::all,
            sfs::perms::owner_read | sfs::perms::owner_write | sfs::perms::group_read);

  // A move never replaces, whatever else the request carries.
  write_file(path("b.txt"), "B");
  for (std::string const extra : {"", R"(,"overwrite":true)"}) {
    auto const answer = lib.post("FileMove", R"({"srcPath":)" + a + R"(,"dstPath":)" + b + extra + "}");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.errorMessage(), "Failed to move file.");
    EXPECT_EQ(read_file(path("a.txt")), "A");
    EXPECT_EQ(read_file(path("b.txt")), "B");
  }
  EXPECT_EQ(lib.post("FileMove", R"({"srcPath":)" + a + R"(,"dstPath":)" + quoted(path("d.txt")) + "}").status, 200);
  EXPECT_EQ(read_file(path("d.txt")), "A");
  EXPECT_FALSE(sfs::exists(path("a.txt")));
}

// The temporary files of a copy have names of their own: a destination name
// as long as the file system takes is copied to, onto nothing and onto a file.
TEST_F(FileResources, CopiesTakeNamesAsLongAsTheFileSystemDoes) {
  namespace sfs = std::filesystem;
  write_file(path("source.txt"), "new");
  for (auto const& [what, name] : creamtest::long_file_names()) {
    for (bool const onto : {false, true}) {
      SCOPED_TRACE(what + (onto ? " onto a file" : " onto nothing"));
      sfs::remove_all(path("files"));
      sfs::remove_all(path("merged"));
      sfs::create_directory(path("files"));
      write_file(path("tree/" + name), "new " + name);
      if (onto) {
        write_file(path("files/" + name), "old content");
        write_file(path("merged/" + name), "old content");
      }
      auto const file = lib.post("FileCopy", R"({"srcPath":)" + quoted(path("source.txt")) + R"(,"dstPath":)" +
                                                 quoted(path("files/" + name)) + "}");
      EXPECT_EQ(file.status, 200) << file.text;
      EXPECT_EQ(read_file(path("files/" + name)), "new");
      auto const folder = lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("tree")) + R"(,"dstPath":)" +
                                                        quoted(path("merged")) + "}");
      EXPECT_EQ(folder.status, 200) << folder.text;
      EXPECT_EQ(read_file(path("merged/" + name)), "new " + name);
      for (auto const* in : {"files", "merged"})
        EXPECT_EQ(std::distance(sfs::directory_iterator(path(in)), sfs::directory_iterator()), 1) << in;
      sfs::remove(path("tree/" + name));
    }
  }
}

// The rename that replaces a file needs only the folder's write right; a copy
// still replaces only a file its user may write, as a write into it would.
TEST_F(FileResources, CopyReplacesOnlyAFileItsUserMayWrite) {
  namespace sfs = std::filesystem;
  bool const root = ::geteuid() == 0;
  std::string const own = path("own");
  sfs::create_directory(own);
  creamtest::hand_to_nobody(dir.path(), own);
  write_file(path("source.txt"), "new");
  ::chmod(path("source.txt").c_str(), 0644);
  std::string const body =
      R"({"srcPath":)" + quoted(path("source.txt")) + R"(,"dstPath":)" + quoted(own + "/b.txt") + "}";

  struct Case {
    char const* name;
    mode_t mode;
    bool others;  // owned by root rather than by the user copying
    bool asRoot;  // copied by root instead
    int status;
    mode_t left;  // the mode of what is there afterwards
  };
  Case const cases[] = {
      {"a read-only file", 0444, false, false, 500, 0444},
      {"another user's file", 0644, true, false, 500, 0644},
      {"a writable file", 0644, false, false, 200, 0644},
      // Written, never read: it can be opened for writing.
      {"a write-only file", 0200, false, false, 200, 0200},
      {"a read-only file, by root", 0444, false, true, 200, 0444},
      // The new file has the owner and group of the user copying.
      {"the user's own set-id file", 06755, false, false, 200, 06755},
      {"another user's set-id file, by root", 06755, false, true, 200, 0755},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.others || c.asRoot) && !root) continue;  // needs a second account
    sfs::remove_all(own + "/b.txt");
    write_file(own + "/b.txt", "old content");
    if (!c.others) creamtest::give_to_nobody(own + "/b.txt");
    ASSERT_EQ(::chmod((own + "/b.txt").c_str(), c.mode), 0);
    ino_t const before = creamtest::inode_of(own + "/b.txt");

    auto const a = c.asRoot ? lib.post("FileCopy", body) : creamtest::as_nobody("FileCopy", "POST", body);
    EXPECT_EQ(a.status, c.status) << a.text;
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : "Failed to copy file.");
    creamtest::expect_after_copy(own + "/b.txt", before, c.left, c.status == 200);
    ::chmod((own + "/b.txt").c_str(), 0644);
    EXPECT_EQ(read_file(own + "/b.txt"), c.status == 200 ? "new" : "old content");
    EXPECT_EQ(std::distance(sfs::directory_iterator(own), sfs::directory_iterator()), 1);
  }

  // In a set-group-id folder the new file takes the folder's group, whoever
  // copies: root's copy onto its own file of that group keeps both bits.
  if (root) {
    ASSERT_EQ(::chmod(own.c_str(), 02755), 0);
    sfs::remove_all(own + "/b.txt");
    write_file(own + "/b.txt", "old content");
    ASSERT_EQ(::chown((own + "/b.txt").c_str(), 0, creamtest::kNobody), 0);
    ASSERT_EQ(::chmod((own + "/b.txt").c_str(), 06755), 0);
    ino_t const before = creamtest::inode_of(own + "/b.txt");
    EXPECT_EQ(lib.post("FileCopy", body).status, 200);
    creamtest::expect_after_copy(own + "/b.txt", before, 06755, true);
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
  }

  // A link is replaced itself, whatever the file it points to allows.
  write_file(path("read-only.txt"), "kept");
  ASSERT_EQ(::chmod(path("read-only.txt").c_str(), 0444), 0);
  sfs::remove_all(own + "/b.txt");
  sfs::create_symlink(path("read-only.txt"), own + "/b.txt");
  EXPECT_EQ(creamtest::as_nobody("FileCopy", "POST", body).status, 200);
  EXPECT_FALSE(sfs::is_symlink(own + "/b.txt"));
  EXPECT_EQ(read_file(own + "/b.txt"), "new");
  EXPECT_EQ(read_file(path("read-only.txt")), "kept");
}

// Where no file can be made beside the destination, a copy or an archive
// writes the existing file itself, and refuses there whatever the rename
// would have refused. Each row runs as the unprivileged user, in a folder it
// may not write.
TEST_F(FileResources, InAFolderClosedToNewFilesTheDestinationIsWrittenInPlace) {
  namespace sfs = std::filesystem;
  bool const root = ::geteuid() == 0;
  std::string const closed = path("closed");
  std::string const target = closed + "/b.txt";
  std::string const elsewhere = path("elsewhere.txt");
  write_file(path("source.txt"), "new");
  write_file(path("tree/b.txt"), "new");
  // Sources that fail once read: a file the user may not read, alone in
  // "unreadable" and among others in "partly".
  write_file(path("unreadable/b.txt"), "new");
  write_file(path("partly/a.txt"), "new");
  write_file(path("partly/b.txt"), "new");
  write_file(path("partly/c.txt"), "new");
  for (auto const* made : {"source.txt", "tree/b.txt", "partly/a.txt", "partly/c.txt"})
    ::chmod(path(made).c_str(), 0644);
  for (auto const* made : {"unreadable/b.txt", "partly/b.txt"}) ::chmod(path(made).c_str(), 0);
  for (auto const* made : {"tree", "unreadable", "partly"}) ::chmod(path(made).c_str(), 0755);
  // A temporary folder closed to the user: the archive is made in /tmp.
  std::string const closedTemporary = path("closed-temporary");
  std::filesystem::create_directory(closedTemporary);
  ::chmod(closedTemporary.c_str(), 0755);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);

  enum class At { File, Link, Fifo, Held, Nothing, HardLinkToSource, LinkToSource };
  struct Case {
    char const* name;
    std::string resource;
    At at;
    mode_t mode = 0644;    // of the file at the name
    mode_t folder = 0555;  // of the folder, the user's own unless sticky
    bool others = false;   // the file and a sticky folder are root's
    int status = 500;
    std::string source = "source.txt";
    char const* left = "old";  // the content at the name afterwards
    std::vector<std::string> environment = {};
  };
  Case const cases[] = {
      {"its own writable file", "FileCopy", At::File, 0644, 0555, false, 200, "source.txt", "new"},
      {"its own read-only file", "FileCopy", At::File, 0444},
      {"a link to its own file elsewhere", "FileCopy", At::Link},
      {"a FIFO", "FileCopy", At::Fifo},
      {"a held file", "FileCopy", At::Held, 0644, 0555, false, 500, "source.txt", "held"},
      {"nothing", "FileCopy", At::Nothing},
      {"the source's own name", "FileCopy", At::File, 0644, 0555, false, 200, "closed/b.txt"},
      {"a hard link to the source", "FileCopy", At::HardLinkToSource, 0644, 0555, false, 200, "closed/source.txt"},
      {"a symbolic link to the source", "FileCopy", At::LinkToSource, 0644, 0555, false, 500, "closed/source.txt"},
      // In a sticky folder anyone may write, another user's file is never
      // replaced; in one only root may write, it is not written in place.
      {"root's file in root's 1777 folder", "FileCopy", At::File, 0666, 01777, true},
      {"root's file in root's 1755 folder", "FileCopy", At::File, 0666, 01755, true},
      {"its own file, merged", "DirectoryCopy", At::File, 0644, 0555, false, 200, "tree", "new"},
      {"its own file, archived over", "ZipCompress", At::File, 0644, 0555, false, 200},
      {"its own file, archived over with TMPDIR closed to it", "ZipCompress", At::File, 0644, 0555, false, 200,
       "source.txt", "old", {"TMPDIR=" + closedTemporary}},
      {"the file archived onto itself", "ZipCompress", At::File, 0644, 0555, false, 500, "closed/b.txt"},
      // Nothing is emptied before the new content is whole.
      {"its own file, copied onto from a file it may not read", "FileCopy", At::File, 0644, 0555, false, 500,
       "unreadable/b.txt"},
      {"its own file, merged from a file it may not read", "DirectoryCopy", At::File, 0644, 0555, false, 500,
       "unreadable"},
      {"its own file, archived over from a folder with a file it may not read", "ZipCompress", At::File, 0644, 0555,
       false, 500, "partly"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.others && !root) continue;  // needs a second account
    sfs::remove_all(closed);
    sfs::create_directory(closed);
    sfs::remove_all(elsewhere);
    write_file(elsewhere, "its own");
    creamtest::give_to_nobody(elsewhere);
    std::vector<std::string> entries = {"b.txt"};
    switch (c.at) {
      case At::File:
      case At::Held:
        write_file(target, "old");
        break;
      case At::Link:
        sfs::create_symlink(elsewhere, target);
        break;
      case At::Fifo:
        ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        break;
      case At::Nothing:
        entries.clear();
        break;
      case At::HardLinkToSource:
      case At::LinkToSource:
        write_file(path(c.source), "old");
        if (c.at == At::HardLinkToSource) {
          sfs::create_hard_link(path(c.source), target);
        } else {
          sfs::create_symlink(path(c.source), target);
        }
        entries.push_back("source.txt");
        break;
    }
    bool const file = c.at == At::File || c.at == At::Held || c.at == At::HardLinkToSource;
    if (file && !c.others) creamtest::give_to_nobody(target);
    if (file) {
      ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    }
    if (c.at == At::LinkToSource) creamtest::give_to_nobody(path(c.source));
    if (c.at == At::Fifo) creamtest::give_to_nobody(target);
    ino_t const before = creamtest::inode_of(target);
    std::string held;
    if (c.at == At::Held) {
      auto const lock = lib.post("FileLock", R"({"path":)" + quoted(target) + R"(,"data":"held","type":"text"})");
      ASSERT_EQ(lock.status, 200) << lock.text;
      held = lock.value().toString();
    }
    if (!c.others) creamtest::give_to_nobody(closed);
    ASSERT_EQ(::chmod(closed.c_str(), c.folder), 0);

    std::string const body = R"({"srcPath":)" + quoted(path(c.source)) + R"(,"dstPath":)" +
                             quoted(c.resource == "DirectoryCopy" ? closed : target) + "}";
    creamtest::Answer a;
    EXPECT_TRUE(twtest::ends_without_fifo_partner(
        target, [&] { a = creamtest::as_nobody(c.resource.c_str(), "POST", body, c.environment); }));
    EXPECT_EQ(a.status, c.status) << a.text;
    std::string const failure = c.resource == "FileCopy"        ? "Failed to copy file."
                                : c.resource == "DirectoryCopy" ? "Failed to copy directory."
                                                                : "Failed to compress src path as a zip file.";
    EXPECT_EQ(a.errorMessage(), c.status == 200 ? "" : failure);

    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    if (!held.empty()) {
      EXPECT_EQ(lib.call("FileLock", "DELETE", R"({"id":)" + creamtest::quoted(held) + "}", "", "").status, 200);
    }
    std::vector<std::string> names;
    for (auto const& entry : sfs::directory_iterator(closed)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, entries);
    EXPECT_EQ(read_file(elsewhere), "its own");
    if (c.at == At::Link || c.at == At::LinkToSource) {
      EXPECT_TRUE(sfs::is_symlink(target));
    }
    if (c.at == At::LinkToSource) {
      EXPECT_EQ(read_file(path(c.source)), "old");
    }
    if (c.at == At::Fifo) {
      EXPECT_TRUE(sfs::is_fifo(target));
    }
    if (!file) continue;
    creamtest::expect_after_copy(target, before, c.mode, false);
    if (c.resource == "ZipCompress" && c.status == 200) {
      ASSERT_EQ(
          lib.post("ZipDecompress", R"({"srcPath":)" + quoted(target) + R"(,"dstPath":)" + quoted(path("out")) + "}")
              .status,
          200);
      EXPECT_EQ(read_file(path("out/source.txt")), "new");
    } else {
      ::chmod(target.c_str(), 0644);
      EXPECT_EQ(read_file(target), c.left);
    }
  }
}

// In a folder that anyone may write, another user can put a link in place of
// a temporary once it is made, or of an extracted file once it was checked:
// what is written goes on into the file made or checked for it, never into
// the file the link leads to.
TEST_F(FileResources, ATemporarySwappedForALinkLeavesTheLinkedFileAlone) {
  namespace sfs = std::filesystem;
  std::string const shared = path("shared");
  write_file(path("source/a.txt"), "new");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
  std::string const victim = shared + "/victim.txt";
  auto const body = [&](std::string const& source, std::string const& destination) {
    return R"({"srcPath":)" + quoted(path(source)) + R"(,"dstPath":)" + quoted(path(destination)) + "}";
  };
  ASSERT_EQ(lib.post("ZipCompress", body("source", "source.zip")).status, 200);
  ASSERT_EQ(::chmod(path("source.zip").c_str(), 0644), 0);
  struct Case {
    char const* resource;
    std::string body;
    std::string written;  // the file the temporary was to become, or the extracted file
    bool named = false;   // the stand-in swaps `written` once checked, not a temporary
  };
  Case const cases[] = {
      {"FileCopy", body("source/a.txt", "shared/copy.txt"), "shared/copy.txt"},
      // The merge copies each file as FileCopy does.
      {"DirectoryCopy", body("source", "shared"), "shared/a.txt"},
      {"ZipCompress", body("source", "shared/out.zip"), "shared/out.zip"},
      // An entry is made without following a link at its name; the link comes after.
      {"ZipDecompress", body("source.zip", "shared"), "shared/a.txt", true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    sfs::remove_all(shared);
    sfs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    // The file of the account that makes the request.
    write_file(victim, "its own");
    creamtest::give_to_nobody(victim);
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    ino_t const before = creamtest::inode_of(victim);

    std::vector<std::string> environment = {creamtest::preloading("libcream_swap_temporary.so"),
                                            "TW_TEST_SWAP_TO=" + victim};
    if (c.named) environment.push_back("TW_TEST_SWAP_NAMED=" + path(c.written));
    auto const a = creamtest::as_nobody(c.resource, "POST", c.body, environment);
    EXPECT_NE(a.status, 0) << "the request was made";
    // The swapped name, a link by then, is in place (a temporary was renamed there).
    EXPECT_TRUE(sfs::is_symlink(path(c.written))) << "the stand-in swapped it";
    EXPECT_EQ(read_file(victim), "its own");
    creamtest::expect_after_copy(victim, before, 0644, false);
    for (auto const& entry : sfs::directory_iterator(shared))
      EXPECT_NE(entry.path().filename().string().rfind(".tw-", 0), 0u) << entry.path() << " is left";
  }
}

TEST_F(FileResources, MoveAndCopyCheckTheirArguments) {
  write_file(path("a.txt"), "A");
  std::filesystem::create_directory(path("folder"));
  struct Case {
    char const* resource;
    std::string body;
    std::string message;
  };
  std::vector<Case> const cases = {
      {"FileMove", R"({"dstPath":"x"})", "'srcPath' is required."},
      {"FileCopy", R"({"srcPath":"x","dstPath":7})", "'dstPath' is required."},
      {"FileMove", R"({"srcPath":)" + quoted(path("folder")) + R"(,"dstPath":)" + quoted(path("f2")) + "}",
       "Input source path is not a file or not existed."},
      {"FileCopy", R"({"srcPath":)" + quoted(path("none")) + R"(,"dstPath":)" + quoted(path("f2")) + "}",
       "Input source path is not a file or not existed."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.body);
    auto const a = lib.post(c.resource, c.body);
    EXPECT_EQ(a.status, 400);
    EXPECT_EQ(a.errorMessage(), c.message);
  }
  // The destination's folder is not made.
  auto const a = lib.post("FileCopy", R"({"srcPath":)" + quoted(path("a.txt")) + R"(,"dstPath":)" +
                                          quoted(path("no/such/b.txt")) + "}");
  EXPECT_EQ(a.errorMessage(), "Failed to copy file.");
}

TEST_F(FileResources, MethodsItDoesNotServeAnswer405) {
  auto const a = lib.post("File", R"({"path":"x"})");
  EXPECT_EQ(a.status, 405);
  EXPECT_EQ(a.text, R"({"error":{"message":"POST method is not allowed.","name":"MethodError"},"value":null})");
  // Unknown methods run as GET.
  write_file(path("p.txt"), "x");
  EXPECT_EQ(lib.call("File", "patch", "", R"({"path":)" + quoted(path("p.txt")) + R"(,"exists":0})", "").text,
            R"({"error":null,"value":true})");
}

}  // namespace
