// A database kept in a LevelDB folder. Writes follow the sync flag; reads
// skip checksum checks and the block cache. A folder is held by one handle at
// a time: a second open, from any process, fails with 500 "DBLockError".
// Used under the manager's mutex like every DBBase.
#pragma once

#include <memory>

#include "db/db_base.h"

namespace leveldb {
class DB;
}

namespace brioche::db {

class LevelDB : public DBBase {
 public:
  LevelDB();
  ~LevelDB() override;

  bool has(std::string const& key) override;
  std::string get(std::string const& key) override;
  void put(std::string const& key, std::string const& value) override;
  void remove(std::string const& key) override;
  void removeAll() override;
  bool exists(fs::Path const& path) const override;
  // One line per key on stdout: "<key>": <value>.
  void outputAllData() override;
  void doOpen(bool createIfMissing) override;
  void doClose() override;
  bool read(std::string const& key, std::string& value) override;
  void putAll(std::vector<KeyValue> const& pairs) override;
  // LevelDB's lock file keeps every other handle out.
  bool holdsStoreAlone() const override { return true; }

 private:
  void applyPermissions() const;
  leveldb::DB& handle();

  std::unique_ptr<leveldb::DB> db_;
};

}  // namespace brioche::db
