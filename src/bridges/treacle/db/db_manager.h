// The process-wide registry of open databases by name, the store-wide
// settings and the one recursive mutex under which every request of the data
// store runs. The manager owns each registered database until it is closed;
// its own operations take no lock: callers hold mutex() for a whole request.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/path.h"
#include "db/db_base.h"

namespace brioche::db {

// Automatic backups of databases as they are opened (flows in db/backup.h).
struct AutoBackupSettings {
  bool enable = false;
  bool disableBackupAtOpen = false;
  fs::Path outputDirectory;  // empty: the "backup" folder inside the database folder
  uint64_t maxOutputCount = 1;  // archives kept per database, 0 to 4294967295

  // Overlays the members present in an object; anything else changes nothing.
  void apply(pocketjson::Value const& value);
  // The four members; an unset folder shows as the default backup folder.
  pocketjson::Value toJson() const;
};

class DBManager {
 public:
  static DBManager& manager();

  // Registers and opens `database` (ownership passes in) under `name` at
  // `path`, or at directoryPath()/name when `path` is empty, and returns its
  // model names. A name already registered returns the registered database's
  // models and drops the object passed in. On failure nothing is registered.
  pocketjson::Value open(std::unique_ptr<DBBase> database, std::string const& name, std::string const& path,
                         DBOpenOptions const& options, AutoBackupSettings const& backup);
  template <class Backend>
  pocketjson::Value open(std::string const& name, std::string const& path, DBOpenOptions const& options,
                         AutoBackupSettings const& backup) {
    return open(std::make_unique<Backend>(), name, path, options, backup);
  }

  DBBase* at(std::string const& name) const;
  void close(std::string const& name);
  // Closes the database if registered, then deletes its folder or file when
  // that is a store (a LevelDB folder or an SQLite file); anything else stays.
  void remove(std::string const& name);
  // Closes everything and restores the default folder; settings stay.
  void reset();

  fs::Path targetFilePath(std::string const& name, std::string const& path) const;
  fs::Path const& directoryPath() const { return directoryPath_; }
  void setDirectoryPath(fs::Path const& path) { directoryPath_ = path; }
  bool allowsOtherUserAccess() const { return allowsOtherUserAccess_; }
  void setAllowsOtherUserAccess(bool allows) { allowsOtherUserAccess_ = allows; }
  AutoBackupSettings& autoBackupSettings() { return autoBackupSettings_; }
  std::recursive_mutex& mutex() { return mutex_; }

  DBManager();
  ~DBManager();
  DBManager(DBManager const&) = delete;
  DBManager& operator=(DBManager const&) = delete;

  static fs::Path defaultDirectoryPath();

 private:
  std::map<std::string, std::unique_ptr<DBBase>> databases_;
  std::recursive_mutex mutex_;
  fs::Path directoryPath_;
  bool allowsOtherUserAccess_ = false;
  AutoBackupSettings autoBackupSettings_;
};

// Deletes a folder with everything below it; stops at the first entry that
// cannot be deleted and leaves the rest.
bool removeTree(fs::Path const& path);
bool isLevelDBFolder(fs::Path const& path);  // a folder holding a CURRENT file
bool isSQLiteFile(fs::Path const& path);     // a file that starts with the SQLite header

}  // namespace brioche::db
