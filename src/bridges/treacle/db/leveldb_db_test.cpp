// What only the LevelDB backend does: its open errors, the folder lock, the
// permissions for other users and the diagnostic listing.
#include "db/leveldb_db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "bridge/bridge_result.h"
#include "db/test_support.h"

namespace {

using brioche::db::DBOpenOptions;
using brioche::db::LevelDB;

DBOpenOptions creating(bool otherUsers = false) {
  DBOpenOptions options;
  options.createIfMissing = true;
  options.allowsOtherUserAccess = otherUsers;
  return options;
}

// Returns the error so a test can check its fields. An open that succeeds is recorded as a
// failure, and the 200 with empty texts then fails the caller's comparisons too.
BridgeResultError openError(LevelDB& db, std::string const& path, DBOpenOptions const& options) {
  try {
    db.open(path, options);
  } catch (BridgeResultError const& e) {
    return e;
  }
  ADD_FAILURE() << "opened " << path;
  return BridgeResultError(200, "", "");
}

unsigned modeOf(std::string const& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST(LevelDBBackend, MissingFolderIsNotFoundAndStaysClosed) {
  treacle_test::TempDir dir;
  LevelDB db;
  BridgeResultError const e = openError(db, dir / "missing", DBOpenOptions{});
  EXPECT_EQ(e.statusCode, 404);
  EXPECT_EQ(e.error.name, "NotFoundError");
  EXPECT_NE(e.error.message.find("does not exist"), std::string::npos) << e.error.message;
  // The failed open left no handle behind, so a read throws instead of reporting a missing key.
  EXPECT_THROW(db.get("k"), BridgeResultError);
  EXPECT_FALSE(db.exists(dir / "missing")) << "a reading open makes no folder";

  // An existing folder gets past a mere folder check; it is the absent CURRENT file that refuses
  // it, before LevelDB could leave a lock file there.
  fs::make_directory(dir / "empty");
  EXPECT_EQ(openError(db, dir / "empty", DBOpenOptions{}).error.name, "NotFoundError");
  std::vector<std::string> names;
  fs::items_in_directory(names, dir / "empty");
  EXPECT_TRUE(names.empty()) << "nothing written into an empty folder";
}

TEST(LevelDBBackend, SecondHandleOnOneFolderIsALockError) {
  treacle_test::TempDir dir;
  LevelDB first;
  first.open(dir / "db", creating());
  LevelDB second;
  BridgeResultError const e = openError(second, dir / "db", creating());
  EXPECT_EQ(e.statusCode, 500);
  EXPECT_EQ(e.error.name, "DBLockError");
  EXPECT_EQ(e.error.message.rfind("IO error: ", 0), 0u) << e.error.message;
  // Closing releases the folder lock. The second open then needs no create flag, because the first
  // handle already made the database.
  first.close();
  EXPECT_NO_THROW(second.open(dir / "db", DBOpenOptions{}));
}

TEST(LevelDBBackend, OtherUserAccessWidensFolderAndFiles) {
  treacle_test::TempDir dir;
  // This umask strips write permission for group and others from new files, so the 0777 and 0666
  // expected below can come only from the explicit widening.
  mode_t const old = ::umask(022);
  LevelDB db;
  db.open(dir / "db", creating(true));
  auto check = [&](char const* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(modeOf(dir / "db"), 0777u);
    std::vector<std::string> names;
    fs::items_in_directory(names, dir / "db");
    EXPECT_FALSE(names.empty());
    for (auto const& name : names) EXPECT_EQ(modeOf(dir / ("db/" + name)), 0666u) << name;
  };
  check("after open");
  // The store is written to and closed before the second check, which covers what the folder holds
  // once the handle is gone.
  db.put("k", "v");
  db.close();
  check("after close");
  ::umask(old);
  EXPECT_EQ(modeOf(dir.path()), 0700u) << "folders above the store stay as they are";
}

TEST(LevelDBBackend, OutputAllDataPrintsEveryKey) {
  treacle_test::TempDir dir;
  LevelDB db;
  db.open(dir / "db", creating());
  // One putModel leaves three records. They are listed in byte order of their keys: "__me" sorts
  // before "__mo", and '_' (0x5f) before 'a' (0x61).
  db.putModel("a");
  testing::internal::CaptureStdout();
  db.outputAllData();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\"__meta__\": {\"version\":1}\n\"__models__\": [\"a\"]\n\"a_id_\": []\n");
}

}  // namespace
