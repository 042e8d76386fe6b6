// The registry of open databases: where unnamed paths go, what a second open
// of a name does, removal from disk and the reset of the tear-down.
#include "db/db_manager.h"

#include <gtest/gtest.h>

#include "bridge/bridge_result.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"
#include "db/test_support.h"

namespace {

using brioche::db::AutoBackupSettings;
using brioche::db::DBManager;
using brioche::db::DBOpenOptions;
using brioche::db::LevelDB;
using brioche::db::SQLiteDB;

DBOpenOptions creating() {
  DBOpenOptions options;
  options.createIfMissing = true;
  return options;
}

class Manager : public testing::Test {
 protected:
  void SetUp() override {
    manager_.reset();
    manager_.setDirectoryPath(fs::Path(dir_ / "db"));
  }
  void TearDown() override { manager_.reset(); }

  DBManager manager_;  // a fresh registry per test, not the process's
  treacle_test::TempDir dir_;
};

TEST_F(Manager, NamesWithoutPathLiveInTheFolder) {
  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  ASSERT_NE(manager_.at("a"), nullptr);
  EXPECT_EQ(manager_.at("a")->filePath().string(), dir_ / "db/a");
  EXPECT_TRUE(fs::is_directory(dir_ / "db/a"));

  manager_.open<SQLiteDB>("label", dir_ / "elsewhere.db", creating(), AutoBackupSettings());
  EXPECT_TRUE(fs::is_file(dir_ / "elsewhere.db"));
  EXPECT_FALSE(fs::exists(dir_ / "db/label"));
}

TEST_F(Manager, SecondOpenOfANameAnswersTheRegisteredDatabase) {
  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  auto* registered = manager_.at("a");
  registered->putModel("m");
  // Another backend, path and options: none of it is used.
  EXPECT_EQ(manager_.open<SQLiteDB>("a", dir_ / "x.db", creating(), AutoBackupSettings()).serialize(0), R"(["m"])");
  EXPECT_EQ(manager_.at("a"), registered);
  EXPECT_FALSE(fs::exists(dir_ / "x.db"));
}

TEST_F(Manager, FailedOpensRegisterNothing) {
  struct Case {
    char const* name;
    std::string path;
    int status;
    char const* error;
  };
  manager_.open<LevelDB>("holder", dir_ / "shared", creating(), AutoBackupSettings());
  Case const cases[] = {
      {"missing", "", 404, "NotFoundError"},
      {"second", dir_ / "shared", 500, "DBLockError"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      manager_.open<LevelDB>(c.name, c.path, c.status == 404 ? DBOpenOptions{} : creating(), AutoBackupSettings());
      ADD_FAILURE() << "opened";
    } catch (BridgeResultError const& e) {
      EXPECT_EQ(e.statusCode, c.status);
      EXPECT_EQ(e.error.name, c.error);
    }
    EXPECT_EQ(manager_.at(c.name), nullptr);
  }
}

TEST_F(Manager, CloseAndRemove) {
  manager_.close("unknown");
  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  manager_.close("a");
  EXPECT_EQ(manager_.at("a"), nullptr);
  EXPECT_TRUE(fs::is_directory(dir_ / "db/a"));

  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  manager_.remove("a");  // registered: closed, then its folder goes
  EXPECT_EQ(manager_.at("a"), nullptr);
  EXPECT_FALSE(fs::exists(dir_ / "db/a"));

  manager_.open<SQLiteDB>("f", "", creating(), AutoBackupSettings());
  manager_.close("f");
  manager_.remove("f");  // unregistered: found in the folder
  EXPECT_FALSE(fs::exists(dir_ / "db/f"));
  EXPECT_NO_THROW(manager_.remove("nothing-there"));
}

TEST_F(Manager, NewFolderLeavesOpenDatabasesWhereTheyAre) {
  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  manager_.open<LevelDB>("b", "", creating(), AutoBackupSettings());
  manager_.close("b");
  manager_.setDirectoryPath(fs::Path(dir_ / "other"));
  EXPECT_EQ(manager_.at("a")->filePath().string(), dir_ / "db/a");
  manager_.remove("b");  // looked for in the new folder
  EXPECT_TRUE(fs::is_directory(dir_ / "db/b"));
}

TEST_F(Manager, ResetClosesAllAndRestoresTheFolderOnly) {
  manager_.open<LevelDB>("a", "", creating(), AutoBackupSettings());
  manager_.open<SQLiteDB>("b", "", creating(), AutoBackupSettings());
  manager_.setAllowsOtherUserAccess(true);
  manager_.autoBackupSettings().maxOutputCount = 4;
  manager_.reset();
  EXPECT_EQ(manager_.at("a"), nullptr);
  EXPECT_EQ(manager_.at("b"), nullptr);
  EXPECT_EQ(manager_.directoryPath().string(), std::string(getenv("HOME")) + "/.local/share/Mirelo/db");
  EXPECT_TRUE(manager_.allowsOtherUserAccess());
  EXPECT_EQ(manager_.autoBackupSettings().maxOutputCount, 4u);
  // Both stores were closed: another handle can take the LevelDB folder.
  LevelDB again;
  EXPECT_NO_THROW(again.open(dir_ / "db/a", DBOpenOptions{}));
}

}  // namespace
