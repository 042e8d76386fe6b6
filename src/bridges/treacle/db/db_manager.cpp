#include "db/db_manager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "bridge/bridge_result.h"
#include "bridge/folder_walk.h"
#include "db/backup.h"

namespace brioche::db {

DBManager& DBManager::manager() {
  static DBManager instance;
  return instance;
}

DBManager::DBManager() { reset(); }

DBManager::~DBManager() { reset(); }

fs::Path DBManager::defaultDirectoryPath() { return fs::resolve_standard_path(":user_application_data/Mirelo/db"); }

pocketjson::Value DBManager::open(std::unique_ptr<DBBase> database, std::string const& name,
                                  std::string const& path, DBOpenOptions const& options,
                                  AutoBackupSettings const& backup) {
  if (DBBase* registered = at(name)) {
    database.reset();
    return registered->getModelList();
  }
  fs::Path const target = targetFilePath(name, path);
  try {
    // A new database has nothing to back up or restore. An aside copy left by
    // an interrupted restore counts as the database: the backup path moves it back.
    bool const present = fs::exists(target) || fs::exists(fs::Path(target.string() + "_tmp"));
    pocketjson::Value models = backup.enable && present
                                   ? OpenWithAutoBackup(database.get(), backup, target, options,
                                                        backup.disableBackupAtOpen, {})
                                   : database->open(target, options);
    databases_[name] = std::move(database);
    return models;
  } catch (BridgeResultError const&) {
    throw;  // the object, and so its store, is closed as `database` goes
  } catch (...) {
    throw BridgeResultError(500, "UnknownError", "Unknown error.");
  }
}

DBBase* DBManager::at(std::string const& name) const {
  auto const it = databases_.find(name);
  return it == databases_.end() ? nullptr : it->second.get();
}

void DBManager::close(std::string const& name) { databases_.erase(name); }

void DBManager::remove(std::string const& name) {
  fs::Path path;
  auto const it = databases_.find(name);
  if (it != databases_.end()) {
    path = it->second->filePath();
    databases_.erase(it);
  } else {
    path = targetFilePath(name, std::string());
  }
  // Only a store is deleted: a name or path that leads elsewhere removes nothing.
  if (isLevelDBFolder(path))
    removeTree(path);
  else if (isSQLiteFile(path))
    fs::remove_file(path);
}

bool isLevelDBFolder(fs::Path const& path) {
  fs::Path current = path;
  current.appendPathComponent("CURRENT");
  return fs::is_directory(path) && fs::is_file(current);
}

bool isSQLiteFile(fs::Path const& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
  if (!fs::is_file(path)) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char head[sizeof kHeader] = {};
  size_t const n = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return n == sizeof head && std::memcmp(head, kHeader, sizeof head) == 0;
}

void DBManager::reset() {
  databases_.clear();
  directoryPath_ = defaultDirectoryPath();
}

fs::Path DBManager::targetFilePath(std::string const& name, std::string const& path) const {
  if (!path.empty()) return fs::Path(path);
  fs::Path target = directoryPath_;
  target.appendPathComponent(name);
  return target;
}

namespace {

bool removeTree(fs::Path const& path, fs::FolderWalk& walk) {
  fs::FolderWalkStep const step(walk, path);
  if (!step) return false;
  std::vector<std::string> names;
  fs::items_in_directory(names, path);
  for (auto const& name : names) {
    fs::Path entry = path;
    entry.appendPathComponent(name);
    // A link is removed, never followed: what it points to is not ours.
    struct stat st;
    if (::lstat(entry.c_str(), &st) != 0) return false;
    bool const ok = S_ISDIR(st.st_mode) ? removeTree(entry, walk) : fs::remove_file(entry);
    if (!ok) return false;
  }
  return fs::remove_directory(path);
}

}  // namespace

bool removeTree(fs::Path const& path) {
  fs::FolderWalk walk;
  return removeTree(path, walk);
}

}  // namespace brioche::db
