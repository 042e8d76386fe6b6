// What only the SQLite backend does: its open errors, the file permissions
// for other users, and leaving files it was only asked to read untouched.
#include "db/sqlite_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include "bridge/bridge_result.h"
#include "db/test_support.h"

namespace {

using brioche::db::DBOpenOptions;
using brioche::db::SQLiteDB;

// Returns a copy of the error that open() throws. An open that succeeds is recorded as a failure,
// and the 200 returned then also fails the caller's status check.
BridgeResultError openError(SQLiteDB& db, std::string const& path, DBOpenOptions const& options) {
  try {
    db.open(path, options);
  } catch (BridgeResultError const& e) {
    return e;
  }
  ADD_FAILURE() << "opened " << path;
  return BridgeResultError(200, "", "");
}

TEST(SQLiteBackend, MissingFileIsNotFoundAndStaysClosed) {
  treacle_test::TempDir dir;
  SQLiteDB db;
  BridgeResultError const e = openError(db, dir / "missing.db", DBOpenOptions{});
  EXPECT_EQ(e.statusCode, 404);
  EXPECT_EQ(e.error.name, "NotFoundError");
  EXPECT_EQ(e.error.message, sqlite3_errstr(SQLITE_CANTOPEN));
  EXPECT_THROW(db.get("k"), BridgeResultError);
  EXPECT_FALSE(fs::exists(dir / "missing.db"));
}

// SQLite accepts a zero-length file as an empty database, so the open gets as far as looking for
// the table and ends in 404; the size of 0 shows that nothing was written. A file of plain text is
// no database at all, which gives 500 instead.
TEST(SQLiteBackend, FileThatIsNoStoreIsNotChangedByAReadingOpen) {
  treacle_test::TempDir dir;
  std::ofstream(dir / "empty.db").close();
  SQLiteDB db;
  BridgeResultError const e = openError(db, dir / "empty.db", DBOpenOptions{});
  EXPECT_EQ(e.statusCode, 404);
  EXPECT_EQ(e.error.name, "NotFoundError");
  EXPECT_EQ(fs::file_size_of(dir / "empty.db"), 0u);
  EXPECT_THROW(db.get("k"), BridgeResultError);

  std::ofstream(dir / "text.db") << "not a database at all, just some text of some length";
  BridgeResultError const other = openError(db, dir / "text.db", DBOpenOptions{});
  EXPECT_EQ(other.statusCode, 500);
  EXPECT_EQ(other.error.name, "InternalError");
}

TEST(SQLiteBackend, OtherUserAccessWidensTheFile) {
  treacle_test::TempDir dir;
  // Under this mask a new file would normally get 0644, so finding 0666 proves the mode was set
  // explicitly. The mask belongs to the whole process and is put back at the end.
  mode_t const old = ::umask(022);
  SQLiteDB db;
  DBOpenOptions options;
  options.createIfMissing = true;
  options.allowsOtherUserAccess = true;
  db.open(dir / "sub/store.db", options);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "sub/store.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  ::chmod((dir / "sub/store.db").c_str(), 0600);
  // The file was just narrowed to 0600, so 0666 afterwards can only come from closing.
  db.close();
  ASSERT_EQ(::stat((dir / "sub/store.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u) << "close applies the mode again";
  ::umask(old);
}

}  // namespace
