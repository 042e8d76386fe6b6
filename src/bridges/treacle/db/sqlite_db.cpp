/*
 * Carries out the store's key and value operations by stepping prepared statements on one SQLite
 * connection. Opening either creates the table or only checks that it exists; each operation then
 * gets its statement from statement(), binds its texts, steps it and leaves it to Reset to make it
 * ready for the next use. Writes announce the change to the base class before they touch the
 * table. Result codes passed to check() become a BridgeResultError, 404 for a file that cannot be
 * opened and 500 otherwise. Statements belong to the connection, so they are finalized before it
 * closes.
 */
#include "db/sqlite_db.h"

#include <sys/stat.h>

#include <sqlite3.h>

#include "bridge/bridge_result.h"

namespace brioche::db {

namespace {

// The Statement enum indexes this array, so both must keep the same order: kGet is 1 and picks the
// second text. A new statement needs the same place in both.
constexpr char const* kStatementTexts[] = {
    "SELECT EXISTS(SELECT 1 FROM treacle WHERE key=?1);",
    "SELECT value FROM treacle WHERE key=?1;",
    "INSERT OR REPLACE INTO treacle (key,value) VALUES (?1,?2);",
    "DELETE FROM treacle WHERE key=?1;",
    "DELETE FROM treacle;",
};

// The columns have no declared type, so SQLite stores the bound text unconverted and a key "007"
// stays different from "7". The primary key is what lets INSERT OR REPLACE overwrite an existing
// pair.
constexpr char kCreateTable[] = "CREATE TABLE IF NOT EXISTS treacle (key PRIMARY KEY,value);";
constexpr char kHasTable[] = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='treacle';";

// Every binding is cleared (Reset) before the bound text goes out of scope,
// so SQLite may use the text where it is instead of copying it.
void bindText(sqlite3_stmt* statement, int index, std::string const& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Resets the statement whatever way the scope is left, so the next use starts clean.
struct Reset {
  sqlite3_stmt* statement;
  ~Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// The bytes are copied with their explicit length, so a NUL inside a value survives. The copy has
// to happen before the statement is reset, because SQLite's pointer is no longer valid after that.
std::string columnText(sqlite3_stmt* statement, int column) {
  auto const* text = static_cast<char const*>(sqlite3_column_blob(statement, column));
  int const size = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

}  // namespace

SQLiteDB::SQLiteDB() = default;

// Closing here, while the object is still a SQLiteDB, lets virtual calls reach this class's
// overrides; in the base destructor they no longer would.
SQLiteDB::~SQLiteDB() { close(); }

// Prepares a statement on first use and keeps it until the connection closes. After a failed
// prepare the slot stays null, so the next call tries again.
sqlite3_stmt* SQLiteDB::statement(Statement which) {
  if (!db_) throwNotOpened();
  if (!statements_[which]) {
    int const rc = sqlite3_prepare_v2(db_, kStatementTexts[which], -1, &statements_[which], nullptr);
    if (rc != SQLITE_OK) {
      std::string const message = sqlite3_errmsg(db_);
      throw BridgeResultError(rc == SQLITE_CANTOPEN ? 404 : 500,
                              rc == SQLITE_CANTOPEN ? "NotFoundError" : "InternalError", message);
    }
  }
  return statements_[which];
}

bool SQLiteDB::has(std::string const& key) {
  sqlite3_stmt* s = statement(kHas);
  Reset reset{s};
  bindText(s, 1, key);
  // EXISTS yields a row for a missing key too, holding 0, so the column must be checked as well as
  // the row.
  return sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
}

std::string SQLiteDB::get(std::string const& key) {
  sqlite3_stmt* s = statement(kGet);
  Reset reset{s};
  bindText(s, 1, key);
  // A failed step looks the same as a missing key here; read() is the call that tells them apart.
  if (sqlite3_step(s) != SQLITE_ROW) return std::string();
  return columnText(s, 0);
}

bool SQLiteDB::read(std::string const& key, std::string& value) {
  value.clear();
  sqlite3_stmt* s = statement(kGet);
  Reset reset{s};
  bindText(s, 1, key);
  int const rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    auto const* text = static_cast<char const*>(sqlite3_column_blob(s, 0));
    if (text) value.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    return true;
  }
  if (rc == SQLITE_DONE) return false;
  throw BridgeResultError(500, "InternalError", sqlite3_errmsg(db_));
}

void SQLiteDB::put(std::string const& key, std::string const& value) {
  // Fetched before the change is announced, so a closed database throws without keyChanged()
  // having run.
  sqlite3_stmt* s = statement(kPut);
  keyChanged(key);
  Reset reset{s};
  bindText(s, 1, key);
  bindText(s, 2, value);
  int const rc = sqlite3_step(s);
  // A finished step reports SQLITE_DONE, which check() would take for an error, so it is mapped to
  // SQLITE_OK first.
  check(rc == SQLITE_DONE ? SQLITE_OK : rc, false);
}

void SQLiteDB::remove(std::string const& key) {
  sqlite3_stmt* s = statement(kRemove);
  keyChanged(key);
  Reset reset{s};
  bindText(s, 1, key);
  int const rc = sqlite3_step(s);
  check(rc == SQLITE_DONE ? SQLITE_OK : rc, false);
}

void SQLiteDB::removeAll() {
  sqlite3_stmt* s = statement(kRemoveAll);
  allChanged();
  Reset reset{s};
  int const rc = sqlite3_step(s);
  check(rc == SQLITE_DONE ? SQLITE_OK : rc, false);
}

void SQLiteDB::putAll(std::vector<KeyValue> const& pairs) {
  sqlite3_stmt* s = statement(kPut);
  keysWritten(pairs);
  // Takes the write lock at once, so a database locked by another writer fails here, before any
  // pair is written and with no transaction to undo.
  check(sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), false);
  int rc = SQLITE_OK;
  for (auto const& [key, value] : pairs) {
    // Scoped to one pair: SQLite refuses new bindings on a stepped statement until it is reset,
    // and the last reset is done before COMMIT or ROLLBACK.
    Reset reset{s};
    bindText(s, 1, key);
    bindText(s, 2, value);
    rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) break;
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
  // A failed step or commit leaves nothing of the batch behind.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  // Still holds the code of the failed step or commit; the result of the rollback does not replace
  // it.
  check(rc, false);
}

bool SQLiteDB::exists(fs::Path const& path) const { return fs::is_file(path); }

void SQLiteDB::doOpen(bool createIfMissing) {
  if (db_) return;
  int flags = SQLITE_OPEN_READWRITE;
  if (createIfMissing) flags |= SQLITE_OPEN_CREATE;
  // SQLite usually hands back a connection even when opening fails, so check() is told to close
  // it.
  check(sqlite3_open_v2(filePath_.c_str(), &db_, flags, nullptr), true);
  applyPermissions();
  if (createIfMissing) {
    check(sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr), true);
    return;
  }
  // An open that must not create only looks for the table: making it would
  // write to a file that was opened to be read.
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db_, kHasTable, -1, &probe, nullptr);
  bool found = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(probe);
    found = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  // Must come before check(), which may close the connection: sqlite3_close refuses while a
  // statement is open. Finalizing a null probe does nothing.
  sqlite3_finalize(probe);
  check(rc, true);
  if (!found) {
    doClose();
    throw BridgeResultError(404, "NotFoundError", "no such table: treacle");
  }
}

void SQLiteDB::finalizeStatements() {
  for (auto& s : statements_) {
    sqlite3_finalize(s);
    s = nullptr;
  }
}

void SQLiteDB::doClose() {
  if (!db_) return;
  finalizeStatements();
  sqlite3_close(db_);
  db_ = nullptr;
  applyPermissions();
}

void SQLiteDB::check(int resultCode, bool closeOnError) {
  if (resultCode == SQLITE_OK) return;
  if (closeOnError && db_) {
    finalizeStatements();
    sqlite3_close(db_);
    db_ = nullptr;
  }
  // Looks up the text from the code alone, so it works after the connection has been closed above.
  char const* text = sqlite3_errstr(resultCode);
  std::string const message = text ? text : "";
  if (resultCode == SQLITE_CANTOPEN) throw BridgeResultError(404, "NotFoundError", message);
  throw BridgeResultError(500, "InternalError", message);
}

void SQLiteDB::applyPermissions() const {
  if (allowsOtherUserAccess_) ::chmod(filePath_.c_str(), 0666);
}

}  // namespace brioche::db
