#include "bridge/request_names.h"

#include "bridge/bridge_result.h"
#include "db/db_manager.h"
#include "db/value_text.h"

namespace brioche::bridge {

ModelRequest readModelRequest(BridgeData const& request, std::string& uri, char const* suffix) {
  ModelRequest names{db::textOf(db::memberOf(request.params, "file")),
                     db::textOf(db::memberOf(request.params, "model"))};
  uri += "Database/" + names.file + "/" + names.model + suffix;
  BridgeCheckRequestCondition(!names.file.empty() && !names.model.empty(), "URI is invalid.");
  return names;
}

brioche::db::DBBase* openDatabaseNamed(std::string const& file) {
  db::DBBase* database = db::DBManager::manager().at(file);
  if (!database) throw BridgeResultError(404, "Error", "Database is not opened yet.");
  return database;
}

}  // namespace brioche::bridge
