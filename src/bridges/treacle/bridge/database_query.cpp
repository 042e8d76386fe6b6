#include "bridge/database_query.h"

#include <mutex>

#include "bridge/request_names.h"
#include "db/db_manager.h"
#include "db/query_filter.h"

namespace brioche::bridge {

BridgeResult DatabaseQuery::Post(BridgeData const& request) {
  ModelRequest const names = readModelRequest(request, uri, "/Query");
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  db::DBBase* database = openDatabaseNamed(names.file);

  // A model without list is visited as empty: the answer is [].
  pocketjson::Value const ids = database->getModelIDList(names.model);
  db::DBQueryFilterV2 const filter(request.data);
  return BridgeResultOK(filter.fetch(database, names.model, ids));
}

}  // namespace brioche::bridge
