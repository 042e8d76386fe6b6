#include "bridge/database_file.h"

#include <mutex>

#include "bridge/bridge_result.h"
#include "db/db_manager.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"
#include "db/value_text.h"

namespace brioche::bridge {

namespace {

using pocketjson::Value;

bool hasMember(Value const& value, char const* key) { return value.isObject() && value.hasKey(key); }

std::string readName(BridgeData const& request, std::string& uri) {
  std::string const name = db::textOf(db::memberOf(request.params, "file"));
  uri += "Database/" + name;
  BridgeCheckRequestCondition(!name.empty(), "file is empty.");
  return name;
}

}  // namespace

BridgeResult DatabaseFile::openDatabase(BridgeData const& request, bool create) {
  std::string const name = readName(request, uri);
  std::string const location = db::textOf(db::memberOf(request.data, "path"));
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());

  db::DBOpenOptions options;
  if (hasMember(request.data, "checkAllKeys")) options.checkAllKeys = db::truthOf(request.data["checkAllKeys"]);
  fs::Path const target = manager.targetFilePath(name, location);
  bool const sqlite = db::textOf(db::memberOf(request.data, "type")) == "sqlite" || fs::is_file(target);
  auto openWith = [&](db::DBOpenOptions const& opts, db::AutoBackupSettings const& backup) {
    return sqlite ? manager.open<db::SQLiteDB>(name, location, opts, backup)
                  : manager.open<db::LevelDB>(name, location, opts, backup);
  };

  if (!create && hasMember(request.query, "exists")) {
    if (manager.at(name)) return BridgeResultOK(Value(true));
    try {
      openWith(options, db::AutoBackupSettings());
      manager.close(name);
      return BridgeResultOK(Value(true));
    } catch (...) {
      return BridgeResultOK(Value(false));
    }
  }

  Value models;
  if (db::DBBase* registered = manager.at(name)) {
    models = registered->getModelList();
  } else {
    options.allowsOtherUserAccess = hasMember(request.data, "allowsOtherUserAccess")
                                        ? db::truthOf(request.data["allowsOtherUserAccess"])
                                        : manager.allowsOtherUserAccess();
    options.createIfMissing = create;
    models = openWith(options, manager.autoBackupSettings());
  }
  if (hasMember(request.data, "sync")) manager.at(name)->setSync(db::truthOf(request.data["sync"]));
  return BridgeResultOK(models);
}

BridgeResult DatabaseFile::Delete(BridgeData const& request) {
  std::string const name = readName(request, uri);
  bool const permanently = db::truthOf(db::memberOf(request.data, "deletePermanently"));
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());
  if (permanently)
    manager.remove(name);
  else
    manager.close(name);
  return BridgeResultOK(Value());
}

}  // namespace brioche::bridge
