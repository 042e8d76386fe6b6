/*
 * Reads and changes the store-wide settings held by the database manager. Both handlers extend uri
 * first, then hold the manager's recursive mutex, so a GET sees a PUT's settings either all
 * changed or not at all.
 */
#include "bridge/database.h"

#include <mutex>

#include "bridge/request_names.h"
#include "db/db_manager.h"
#include "db/value_text.h"

namespace brioche::bridge {

using pocketjson::Value;

BridgeResult Database::Get(BridgeData const& request) {
  uri += "Database";
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());
  // With "path" in the query the answer is the bare string, not an object.
  if (request.query.isObject() && request.query.hasKey("path"))
    return BridgeResultOK(Value(manager.directoryPath().string()));
  Value settings(pocketjson::Type::Object);
  settings["path"] = manager.directoryPath().string();
  settings["allowsOtherUserAccess"] = manager.allowsOtherUserAccess();
  settings["autoBackup"] = manager.autoBackupSettings().toJson();
  return BridgeResultOK(settings);
}

BridgeResult Database::Put(BridgeData const& request) {
  uri += "Database";
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());
  Value const& data = request.data;
  // Data that is not an object changes nothing and is still answered OK.
  if (data.isObject()) {
    // Both folders are checked before any setting changes.
    fs::Path const folder = data.hasKey("path") ? requestPathOf(data, "path", false) : fs::Path();
    // Works on a copy, stored last: if apply throws, the manager's settings are untouched.
    db::AutoBackupSettings backup = manager.autoBackupSettings();
    if (data.hasKey("autoBackup")) backup.apply(data["autoBackup"]);
    if (data.hasKey("path")) manager.setDirectoryPath(folder);
    if (data.hasKey("allowsOtherUserAccess")) manager.setAllowsOtherUserAccess(db::truthOf(data["allowsOtherUserAccess"]));
    manager.autoBackupSettings() = backup;
  }
  return BridgeResultOK(Value());
}

}  // namespace brioche::bridge
