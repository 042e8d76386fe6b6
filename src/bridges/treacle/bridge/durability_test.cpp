// Nothing acknowledged is lost: a writer process adds entities through the
// library's exports and is killed with SIGKILL while it writes; every entity
// it had been told was stored must be there when the store is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bridge/test_library.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"
#include "db/test_support.h"

extern char** environ;

namespace {

// The parameter chooses the backend: true for SQLite, false for LevelDB.
class KilledWriter : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Backends, KilledWriter, testing::Values(false, true),
                         [](auto const& info) { return info.param ? "SQLite" : "LevelDB"; });

TEST_P(KilledWriter, FindsEveryAcknowledgedEntity) {
  bool const sqlite = GetParam();
  treacle_test::TempDir dir;
  std::string const store = dir / "store";
  // The writer has to be a process of its own: SIGKILL gives it no chance to flush or close, while
  // the test lives on to inspect the store.
  std::string const program = treacle_test::Library::folder() + "/treacle_kill_writer";

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The writer's standard output becomes the pipe, on which it reports one id per line.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string const folder = treacle_test::Library::folder();
  // The list only points into program, folder and store, which must outlive the spawn, and it ends
  // with a null pointer.
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(folder.c_str()),
                             const_cast<char*>(sqlite ? "sqlite" : "leveldb"), const_cast<char*>(store.c_str()),
                             nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  // Kill as soon as enough writes were acknowledged: the writer is then in
  // the middle of the next one.
  constexpr size_t kAcknowledged = 150;
  std::string lines;
  size_t count = 0;
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[4096];
  while (count < kAcknowledged && std::chrono::steady_clock::now() < deadline) {
    ssize_t const n = ::read(out[0], buffer, sizeof buffer);
    // Zero means the writer closed its end, a negative value a failed read; the status check below
    // then decides.
    if (n <= 0) break;
    lines.append(buffer, static_cast<size_t>(n));
    // A read can end in the middle of a line, so newlines are counted over the whole text and an
    // unfinished line does not count.
    count = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A writer that exited or crashed by itself carries another status and fails here.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early, status " << status;
  // Lines printed before the kill can still sit in the pipe; they were acknowledged too, so they
  // are checked as well.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  ASSERT_GE(std::count(lines.begin(), lines.end(), '\n'), static_cast<long>(kAcknowledged));

  std::unique_ptr<brioche::db::DBBase> db;
  if (sqlite) db = std::make_unique<brioche::db::SQLiteDB>();
  else db = std::make_unique<brioche::db::LevelDB>();
  ASSERT_EQ(db->open(store, brioche::db::DBOpenOptions{}).serialize(0), R"(["m"])");
  std::string const listed = db->getModelIDList("m").serialize(0);
  size_t checked = 0;
  // Text after the last newline is an id cut off by the kill and is skipped.
  for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string const id = lines.substr(start, end - start);
    // The id is one character followed by the entity's number: an id ending in 17 must hold
    // "n":17.
    std::string const n = id.substr(1);
    EXPECT_EQ(db->getEntity("m", id).serialize(0), R"({"id":")" + id + R"(","n":)" + n + "}");
    // The quotes keep an id ending in 1 from being found inside one ending in 17.
    EXPECT_NE(listed.find("\"" + id + "\""), std::string::npos) << id << " not listed";
    ++checked;
  }
  EXPECT_GE(checked, kAcknowledged);
}

}  // namespace
