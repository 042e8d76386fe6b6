#include "bridge/request_names.h"

#include "bridge/bridge_result.h"
#include "bridge/request_text.h"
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

fs::Path requestPathOf(pocketjson::Value const& args, char const* key, bool emptyAllowed) {
  std::string const text = db::textOf(db::memberOf(args, key));
  if (text.empty() && emptyAllowed) return fs::Path();
  return request_path(text, std::string(key) + " is invalid.", PathRoots::Standard);
}

brioche::db::DBBase* openDatabaseNamed(std::string const& file) {
  db::DBBase* database = db::DBManager::manager().at(file);
  if (!database) throw BridgeResultError(404, "Error", "Database is not opened yet.");
  return database;
}

}  // namespace brioche::bridge
