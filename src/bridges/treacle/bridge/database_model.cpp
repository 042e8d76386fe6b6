/*
 * Answers GET, PUT, POST and DELETE for one model of an open database. Each handler reads the file
 * and model names first, then takes the manager's recursive mutex and only then looks the database
 * up, so the pointer is used under the lock. Get chooses the shape of its answer from the members
 * of the query. A PUT with an array goes through PUT_all, which hands each element to PUT_loose;
 * other data at most creates the model. A missing model or position is reported by throwing a
 * BridgeResultError.
 */
#include "bridge/database_model.h"

#include <cmath>
#include <mutex>

#include "bridge/bridge_result.h"
#include "bridge/request_names.h"
#include "db/db_manager.h"
#include "db/query_filter.h"
#include "db/value_text.h"

namespace brioche::bridge {

namespace {

using pocketjson::Value;

// Looks at the key and not at its value, so {"count":false} still asks for a count.
bool hasMember(Value const& value, char const* key) { return value.isObject() && value.hasKey(key); }

// Position named by query "index": lenient, never negative.
unsigned long positionOf(Value const& value) {
  switch (value.type()) {
    case pocketjson::Type::Boolean: return value.toBool(false) ? 1 : 0;
    case pocketjson::Type::Integer: {
      long long const n = value.toInt64(0);
      return n < 0 ? 0 : static_cast<unsigned long>(n);
    }
    case pocketjson::Type::Double: {
      // Rounds halves away from zero: 2.5 names position 3.
      double const r = std::round(value.toDouble(0.0));
      // NaN and values out of range must be sorted out before the cast, which is undefined for
      // them. Anything above 2^63 falls back to position 0.
      if (std::isnan(r) || r < 0 || r > 9223372036854775808.0) return 0;
      // A double cannot hold 2^63 - 1, so this literal is 2^63 itself. Only exactly that value
      // gets here, and it is answered as 2^63 - 1.
      if (r >= 9223372036854775807.0) return 9223372036854775807UL;
      return static_cast<unsigned long>(r);
    }
    case pocketjson::Type::String: return db::unsignedFromLiteral(value.toString());
    // Null, arrays and objects name the first position.
    default: return 0;
  }
}

}  // namespace

BridgeResult DatabaseModel::Get(BridgeData const& request) {
  ModelRequest const names = readModelRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  db::DBBase* database = openDatabaseNamed(names.file);

  Value const ids = database->getModelIDList(names.model);
  if (!ids.isArray()) throw BridgeResultError(404, "Error", "Model is not found.");

  Value const& query = request.query;
  // The order of these tests is the precedence: a query with both "count" and "id" is counted.
  if (hasMember(query, "count")) {
    db::DBQueryFilter const filter(query);
    return BridgeResultOK(Value(static_cast<unsigned long long>(filter.count(database, names.model, ids))));
  }
  // The list goes out unfiltered; other members of the query have no effect here.
  if (hasMember(query, "id")) return BridgeResultOK(ids);
  if (hasMember(query, "index")) {
    Value entity = database->getEntityWithIndex(names.model, positionOf(query["index"]));
    if (entity.isNull()) throw BridgeResultError(404, "Error", "Not found.");
    return BridgeResultOK(entity);
  }
  db::DBQueryFilter const filter(query);
  // An "ids" array in the data takes the place of the model's own list, even when it is empty. Any
  // other "ids" is ignored.
  Value const& visited = db::memberOf(request.data, "ids").isArray() ? request.data["ids"] : ids;
  return BridgeResultOK(filter.fetch(database, names.model, visited, db::memberOf(request.data, "excludeKeys")));
}

BridgeResult DatabaseModel::Put(BridgeData const& request) {
  ModelRequest const names = readModelRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  db::DBBase* database = openDatabaseNamed(names.file);

  Value const ids = database->getModelIDList(names.model);
  if (ids.isArray() && request.data.isArray()) return PUT_all(request, names.model, database);
  // Entities sent to a model that does not exist would be dropped while the
  // answer said success; the page has to create the model first.
  if (!ids.isArray() && request.data.isArray() && !request.data.empty())
    throw BridgeResultError(404, "Error", "Model is not found.");
  // Reached with data that is no array, whose content is not stored, or with an empty array for a
  // model that does not exist yet.
  database->putModel(names.model);
  return BridgeResultOK(Value());
}

BridgeResult DatabaseModel::PUT_all(BridgeData const& request, std::string const& model, db::DBBase* database) {
  // Each slot is overwritten with what was stored for it, so the answer keeps the order and length
  // of the request.
  Value results = request.data;
  for (size_t i = 0; i < results.size(); ++i) {
    Value const written = PUT_loose(results[i], model, database);
    results[i] = written;
  }
  if (db::truthOf(db::memberOf(request.query, "replaceAll"))) {
    // Read again after the writes, so it holds old and new ids; those not written just now are
    // removed. With a and b stored and b and c written, the list is a, b, c and only a goes.
    Value const current = database->getModelIDList(model);
    if (current.isArray()) {
      std::vector<std::string> left;
      for (auto const& element : current.array()) left.push_back(db::textOf(element));
      for (auto const& entity : results.array()) {
        std::string const id = db::textOf(db::memberOf(entity, "id"));
        for (auto it = left.begin(); it != left.end(); ++it)
          if (*it == id) {
            // The erase invalidates the iterator, so the loop has to end here.
            left.erase(it);
            break;
          }
      }
      Value stale(pocketjson::Type::Array);
      for (auto const& id : left) stale.push_back(Value(id));
      database->removeEntities(model, stale, true);
    }
  }
  return BridgeResultOK(results);
}

Value DatabaseModel::PUT_loose(Value const& entity, std::string const& model, db::DBBase* database) {
  // A null "id" counts as none: postEntity then stores the entity, and its result is returned
  // instead of the input.
  Value const& id = db::memberOf(entity, "id");
  if (!id.isNull()) {
    database->putEntity(model, db::textOf(id), entity, true);
    return entity;
  }
  return database->postEntity(model, entity, "id");
}

BridgeResult DatabaseModel::Post(BridgeData const& request) {
  ModelRequest const names = readModelRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  db::DBBase* database = openDatabaseNamed(names.file);

  Value const& attribute = db::memberOf(request.query, "idAttribute");
  // Only a scalar can name the attribute; a missing, null, array or object value falls back to
  // "id".
  bool const plain = attribute.isBool() || attribute.isNumber() || attribute.isString();
  std::string const idAttribute = plain ? db::textOf(attribute) : std::string("id");
  return BridgeResultOK(database->postEntity(names.model, request.data, idAttribute));
}

BridgeResult DatabaseModel::Delete(BridgeData const& request) {
  ModelRequest const names = readModelRequest(request, uri);
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  db::DBBase* database = openDatabaseNamed(names.file);

  // Only "no data" (none, or the text "null" that callers send for it) or an
  // object without "ids" means the whole model; any other text (data that is
  // no JSON at all) is no request to remove everything.
  bool const none = request.data.isNull() || request.rawData == "null";
  BridgeCheckRequestCondition(none || request.data.isObject(), "data is invalid.");
  // An empty "ids" array still takes this branch, so it removes no model; {} takes the other one.
  if (hasMember(request.data, "ids")) {
    // A malformed "ids" must never widen into removing the whole model.
    Value const& ids = request.data["ids"];
    BridgeCheckRequestCondition(ids.isArray(), "ids is invalid.");
    database->removeEntities(names.model, ids, true);
  } else {
    database->removeModel(names.model);
  }
  return BridgeResultOK(Value());
}

}  // namespace brioche::bridge
