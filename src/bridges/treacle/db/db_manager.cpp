#include "db/db_manager.h"

#include <vector>

#include "bridge/bridge_result.h"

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
    // Backups at open hook in here once they exist: with backup.enable and a
    // store already at target, the open goes through the backup path.
    (void)backup;
    pocketjson::Value models = database->open(target, options);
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
  if (fs::is_directory(path))
    removeTree(path);
  else if (fs::is_file(path))
    fs::remove_file(path);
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

bool removeTree(fs::Path const& path) {
  std::vector<std::string> names;
  fs::items_in_directory(names, path);
  for (auto const& name : names) {
    fs::Path entry = path;
    entry.appendPathComponent(name);
    bool const ok = fs::is_directory(entry) ? removeTree(entry) : fs::remove_file(entry);
    if (!ok) return false;
  }
  return fs::remove_directory(path);
}

}  // namespace brioche::db
