// FileLock through the exports: what it writes, what a held file refuses,
// and that a lock ends with its holder's process.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cream_test_support.h"

// POSIX leaves this declaration to the program; posix_spawn below takes it to give the child the
// environment of this process.
extern char** environ;

namespace {

using creamtest::quoted;
using twtest::read_file;
using twtest::write_file;

// 8-4-4-4-12 lower-case hexadecimal digits.
bool isLowerUuid(std::string const& id) {
  // 32 digits and 4 dashes make 36; the dashes fall at 8, then 8+5=13, 18 and 23.
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    bool const dash = i == 8 || i == 13 || i == 18 || i == 23;
    char const c = id[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Fixture that takes and releases locks through the exported calls and checks, in one place, how a
// held file answers the other resources.
class FileLockResource : public creamtest::CreamTest {
 protected:
  // The members are spliced in after "path", so they must be bare JSON members without braces. An
  // empty string leaves "data" out altogether. A failed lock is only recorded, and the test goes
  // on with whatever value came back.
  std::string lock(std::string const& file, std::string const& members = R"("data":"held")") {
    auto const a = lib.post("FileLock", R"({"path":)" + quoted(file) + (members.empty() ? "" : "," + members) + "}");
    EXPECT_EQ(a.status, 200) << a.text;
    return a.value().toString();
  }
  // The identifier travels in the params, the third argument; in the body it would be refused with
  // 400.
  int unlock(std::string const& id) { return lib.call("FileLock", "DELETE", R"({"id":)" + quoted(id) + "}", "", "").status; }

  // The refusals a held file gives through the File resources.
  void expectHeld(std::string const& file) {
    // Since each request here must be refused, the file stays as it was and the whole sequence can
    // be run again on it.
    auto const put = lib.put("File", R"({"path":)" + quoted(file) + R"(,"data":"overwritten"})");
    EXPECT_EQ(put.status, 500);
    EXPECT_EQ(put.errorMessage(), "Failed to write string to file.");
    auto const append = lib.put("File", R"({"path":)" + quoted(file) + R"(,"data":"YQ==","type":"base64","mode":"append"})");
    EXPECT_EQ(append.errorMessage(), "Failed to write bytes to file.");
    auto const del = lib.del("File", R"({"path":)" + quoted(file) + "}");
    EXPECT_EQ(del.status, 500);
    EXPECT_EQ(del.errorMessage(), "Failed to remove file.");
    // The copy needs a real source: without one it would get 400 before the held destination is
    // even tried.
    write_file(path("other.txt"), "other");
    auto const copy = lib.post("FileCopy", R"({"srcPath":)" + quoted(path("other.txt")) + R"(,"dstPath":)" +
                                               quoted(file) + "}");
    EXPECT_EQ(copy.errorMessage(), "Failed to copy file.");
    // Here the held file is the source, because a move would take it away from its name.
    auto const move = lib.post("FileMove", R"({"srcPath":)" + quoted(file) + R"(,"dstPath":)" +
                                               quoted(path("moved.txt")) + "}");
    EXPECT_EQ(move.errorMessage(), "Failed to move file.");
    // A second lock fails while opening, before its data could replace what the holder wrote.
    auto const again = lib.post("FileLock", R"({"path":)" + quoted(file) + R"(,"data":"second"})");
    EXPECT_EQ(again.status, 500);
    EXPECT_EQ(again.errorMessage(), "Failed to open file.");
    EXPECT_TRUE(std::filesystem::exists(file));
  }
};

TEST_F(FileLockResource, WritesTheDataAndAnswersAnIdentifier) {
  struct Case {
    std::string members;
    std::string before;
    std::string content;
  };
  // Keys come out sorted, so {"b":1,"a":[true]} is written with "a" first, and a "pretty" of 1
  // counts as true. "AP8=" decodes to the bytes 00 FF; the expected string needs its explicit
  // length of 2, as it starts with a NUL.
  std::vector<Case> const cases = {
      {R"("data":{"b":1,"a":[true]})", "", R"({"a":[true],"b":1})"},
      {R"("data":{"a":1},"pretty":1)", "", "{\n  \"a\": 1\n}"},
      {"", "", "null"},
      {R"("data":12,"type":"text")", "", "12"},
      {R"("data":"AP8=","type":"base64")", "", std::string("\x00\xFF", 2)},
      // An earlier, longer file is replaced whole, not overwritten at its start.
      {R"("data":"new")", std::string(100, 'o'), "new"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.members);
    // In the first case neither folder exists, so the lock has to make both. Later cases find the
    // file the case before left: "null" must fully replace the 12 characters of the pretty-printed
    // object.
    std::string const file = path("missing/folder/locked.txt");
    if (!c.before.empty()) write_file(file, c.before);
    std::string const id = lock(file, c.members);
    EXPECT_TRUE(isLowerUuid(id)) << id;
    EXPECT_EQ(read_file(file), c.content) << "a held file stays readable";
    EXPECT_EQ(unlock(id), 200);
    EXPECT_TRUE(std::filesystem::exists(file)) << "unlocking keeps the file";
  }
}

TEST_F(FileLockResource, HeldFileRefusesWritersUntilUnlocked) {
  std::string const file = path("held.txt");
  std::string const id = lock(file);
  auto const read = lib.get("File", R"({"path":)" + quoted(file) + R"(,"type":"text"})");
  EXPECT_EQ(read.value()["data"].toString(), "held");
  expectHeld(file);
  EXPECT_EQ(read_file(file), "held");
  // Reading it above closed other descriptors of the file; the lock must still hold.
  expectHeld(file);

  EXPECT_EQ(unlock(id), 200);
  EXPECT_EQ(unlock(id), 200) << "a released identifier is harmless";
  // The same kind of write was refused above, so its success shows that the lock alone stood in
  // the way.
  EXPECT_EQ(lib.put("File", R"({"path":)" + quoted(file) + R"(,"data":"free"})").status, 200);
  EXPECT_EQ(read_file(file), "free");
  EXPECT_EQ(lib.del("File", R"({"path":)" + quoted(file) + "}").status, 200);
}

TEST_F(FileLockResource, FolderDeleteAndMergingCopySpareAHeldFile) {
  std::string const file = path("tree/held.txt");
  std::string const id = lock(file);
  // Asking for a recursive delete does not get round the lock: the request fails as a whole and
  // the held file survives.
  EXPECT_EQ(lib.del("Directory", R"({"path":)" + quoted(path("tree")) + R"(,"recursive":true})").errorMessage(),
            "Failed to remove directory.");
  write_file(path("src/held.txt"), "copy");
  // Copies "src" into a folder that already exists, so the two are merged and the entry named
  // held.txt collides with the one there.
  auto copy_into = [&](char const* folder) {
    return lib.post("DirectoryCopy", R"({"srcPath":)" + quoted(path("src")) + R"(,"dstPath":)" +
                                         quoted(path(folder)) + "}");
  };
  EXPECT_EQ(copy_into("tree").errorMessage(), "Failed to copy directory.");
  EXPECT_EQ(read_file(file), "held");

  // A link to the held file is replaced itself; the held file is not touched.
  std::filesystem::create_directory(path("links"));
  std::filesystem::create_symlink(file, path("links/held.txt"));
  EXPECT_EQ(copy_into("links").status, 200);
  EXPECT_FALSE(std::filesystem::is_symlink(path("links/held.txt")));
  EXPECT_EQ(read_file(path("links/held.txt")), "copy");
  EXPECT_EQ(read_file(file), "held");

  // Released, it is replaced like any other file.
  EXPECT_EQ(unlock(id), 200);
  EXPECT_EQ(copy_into("tree").status, 200);
  EXPECT_EQ(read_file(file), "copy");
}

TEST_F(FileLockResource, ChecksItsArguments) {
  struct Case {
    char const* method;
    std::string params;
    std::string data;
    int status;
    std::string message;
  };
  // A request that is malformed gets 400, one that fails while being carried out gets 500. The
  // DELETE with its "id" in the body is refused because only the params are read, while an unknown
  // "id" in the params succeeds.
  std::vector<Case> const cases = {
      {"POST", "", R"({"data":"x"})", 400, "'path' is required."},
      {"POST", "", R"({"path":)" + quoted(path("b.txt")) + R"(,"type":"base64","data":1})", 400, "'data' is not string."},
      {"POST", "", R"({"path":)" + quoted(path("b.txt")) + R"(,"type":"base64","data":"Y"})", 500,
       "Failed to decode Base64 string."},
      {"POST", "", R"({"path":)" + quoted(dir.path()) + "}", 500, "Failed to open file."},
      {"DELETE", "", R"({"id":"x"})", 400, "'id' is required."},
      {"DELETE", R"({"id":"unknown"})", "", 200, ""},
      {"GET", "", "", 405, "GET method is not allowed."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    auto const a = lib.call("FileLock", c.method, c.params, "", c.data);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.errorMessage(), c.message);
  }
  // Both Base64 refusals named this file, and both come before it is opened, so it must not have
  // been created.
  EXPECT_FALSE(std::filesystem::exists(path("b.txt")));
}

// Another process holds the lock; killing it must free the file.
TEST_F(FileLockResource, LockOfAnotherProcessEndsWithIt) {
  std::string const file = path("shared.txt");
  // Index 0 of a pipe is its read end and 1 its write end; the child gets toChild as standard
  // input and fromChild as standard output.
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // The child must not keep the parent's ends: holding the write end of its own input, it could
  // never see that input end.
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  std::string const program = creamtest::lib_dir() + "/cream_lock_holder";
  std::string const folder = creamtest::lib_dir();
  // posix_spawn wants an array of char* closed by a null pointer. The pointers lead into program,
  // folder and file, which must outlive the call.
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                  const_cast<char*>(file.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns an error number instead of setting errno, so 0 is the only success.
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);

  // The child's report is read byte by byte up to its newline. The parent has closed its own copy
  // of the write end, so a child that dies early ends the loop instead of blocking it.
  std::string line;
  char c;
  while (::read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
  // rfind with position 0 matches at the start only, so the line has to begin with "200 ". Waiting
  // for it ensures that the checks below run after the child has reported.
  ASSERT_EQ(line.rfind("200 ", 0), 0u) << line;

  // The write end of the child's input is still open here, so the child sees no end of input
  // before it is killed.
  expectHeld(file);
  EXPECT_EQ(read_file(file), "held");

  ::kill(child, SIGKILL);
  int status = 0;
  // Once waitpid returns, the child has ended and the kernel has closed its files. Without the
  // wait, the write below could still meet the lock.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(toChild[1]);
  ::close(fromChild[0]);

  EXPECT_EQ(lib.put("File", R"({"path":)" + quoted(file) + R"(,"data":"mine"})").status, 200);
  EXPECT_EQ(read_file(file), "mine");
  // The file can also be locked again, so nothing of the dead process's lock is left behind.
  std::string const id = lock(file);
  EXPECT_EQ(unlock(id), 200);
}

}  // namespace
