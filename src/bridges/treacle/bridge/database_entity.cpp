/*
 * Reads, stores and removes single entities through the database that the request names. Each
 * handler first turns the params into three names, then locks the manager's mutex, and only then
 * looks the database up, so it cannot be closed by another holder of that mutex in the middle of
 * the call.
 */
#include "bridge/database_entity.h"

#include <mutex>

#include "bridge/bridge_result.h"
#include "bridge/request_names.h"
#include "db/db_manager.h"
#include "db/value_text.h"

namespace brioche::bridge {

namespace {

struct EntityRequest {
  std::string file;
  std::string model;
  std::string id;
};

// Extends uri before the check, so a refused request is still described by it. File "db.0", model
// "m" and id "a" append "Database/db.0/m/a"; one empty name refuses the request.
EntityRequest readEntityRequest(BridgeData const& request, std::string& uri) {
  EntityRequest names{db::textOf(db::memberOf(request.params, "file")),
                      db::textOf(db::memberOf(request.params, "model")),
                      db::textOf(db::memberOf(request.params, "id"))};
  uri += "Database/" + names.file + "/" + names.model + "/" + names.id;
  BridgeCheckRequestCondition(!names.file.empty() && !names.model.empty() && !names.id.empty(), "URI is invalid.");
  return names;
}

}  // namespace

BridgeResult DatabaseEntity::Get(BridgeData const& request) {
  EntityRequest const names = readEntityRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  pocketjson::Value entity = openDatabaseNamed(names.file)->getEntity(names.model, names.id);
  // A null value stands for an absent entity.
  if (entity.isNull()) throw BridgeResultError(404, "Error", "Entity is not found.");
  return BridgeResultOK(entity);
}

BridgeResult DatabaseEntity::Put(BridgeData const& request) {
  EntityRequest const names = readEntityRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  openDatabaseNamed(names.file)->putEntity(names.model, names.id, request.data, true);
  // Answers with the data as sent, not read back.
  return BridgeResultOK(request.data);
}

BridgeResult DatabaseEntity::Delete(BridgeData const& request) {
  EntityRequest const names = readEntityRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  openDatabaseNamed(names.file)->removeEntity(names.model, names.id, true);
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
