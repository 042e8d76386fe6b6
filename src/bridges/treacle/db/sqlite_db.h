// A database kept in one SQLite file with the one table
// "treacle (key PRIMARY KEY,value)". Keys and values only ever travel as
// bound parameters of prepared statements. Used under the manager's mutex
// like every DBBase; the statements are prepared once per open connection.
#pragma once

#include "db/db_base.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brioche::db {

class SQLiteDB : public DBBase {
 public:
  SQLiteDB();
  ~SQLiteDB() override;

  bool has(std::string const& key) override;
  std::string get(std::string const& key) override;
  void put(std::string const& key, std::string const& value) override;
  void remove(std::string const& key) override;
  void removeAll() override;
  bool exists(fs::Path const& path) const override;
  void doOpen(bool createIfMissing) override;
  void doClose() override;
  bool read(std::string const& key, std::string& value) override;
  void putAll(std::vector<KeyValue> const& pairs) override;

 private:
  enum Statement { kHas, kGet, kPut, kRemove, kRemoveAll, kStatementCount };
  sqlite3_stmt* statement(Statement which);
  // Throws for a failing result code; closes the connection first when asked.
  void check(int resultCode, bool closeOnError);
  void applyPermissions() const;
  void finalizeStatements();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
};

}  // namespace brioche::db
