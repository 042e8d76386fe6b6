#include "db/db_base.h"

#include "bridge/bridge_result.h"
#include "bridge/uuid.h"
#include "db/value_text.h"

namespace brioche::db {

namespace {

// Anything after the value is ignored, as the stored texts were always read.
constexpr pocketjson::ParseOption kReadOption{0x02};

pocketjson::Value emptyArray() { return pocketjson::Value(pocketjson::Type::Array); }

pocketjson::Value arrayOrEmpty(pocketjson::Value const& value) {
  return value.isArray() ? value : emptyArray();
}

bool listHolds(pocketjson::Value const& list, std::string const& text) {
  for (auto const& element : list.array())
    if (textOf(element) == text) return true;
  return false;
}

}  // namespace

void throwNotOpened() { throw BridgeResultError(500, "InternalError", "Database is not opened."); }

pocketjson::Value DBBase::open(fs::Path const& path, DBOpenOptions const& options) {
  filePath_ = path;
  allowsOtherUserAccess_ = options.allowsOtherUserAccess;
  if (options.createIfMissing) {
    std::string const& text = path.string();
    size_t const slash = text.rfind('/');
    if (slash != std::string::npos && slash > 0) fs::make_directory(fs::Path(text.substr(0, slash)));
  }
  doOpen(options.createIfMissing);

  // Only an open that may create writes the records of a new store, and only
  // those that are missing or differ: a read leaves the store untouched.
  if (options.createIfMissing) {
    std::string stored;
    if (!read(kMetaKey, stored) || stored != metaData().serialize(0)) writeMetaData();
    if (!read(kModelsKey, stored)) put(kModelsKey, "[]");
  }
  pocketjson::Value models = getModelList();
  for (auto const& element : models.array()) {
    std::string const name = textOf(element);
    pocketjson::Value const ids = getModelIDList(name);
    if (!ids.isArray()) throw BridgeResultError(500, "InternalError", name + " does not have valid id list.");
    if (!options.checkAllKeys) continue;
    for (auto const& id : ids.array()) {
      std::string const idText = textOf(id);
      if (!has(entityKey(name, idText)))
        throw BridgeResultError(500, "InternalError", name + " does not id '" + idText + "'.");
    }
  }
  return models;
}

pocketjson::Value DBBase::metaData() const {
  pocketjson::Value meta(pocketjson::Type::Object);
  meta["version"] = 1;
  return meta;
}

void DBBase::writeMetaData() { put(kMetaKey, metaData().serialize(0)); }

pocketjson::Value DBBase::getModelList() {
  std::string text;
  if (!read(kModelsKey, text)) return emptyArray();
  pocketjson::Value models;
  std::string error;
  // A broken list is reported, never replaced: replacing it would drop every model.
  if (!pocketjson::parse(models, text, kReadOption, &error) || !models.isArray())
    throw BridgeResultError(500, "InternalError", "Model list is broken.");
  return models;
}

pocketjson::Value DBBase::getModelIDList(std::string const& model) { return getJson(listKey(model)); }

pocketjson::Value DBBase::getJson(std::string const& key) {
  std::string text;
  if (!read(key, text) || text.empty()) return pocketjson::Value();
  return pocketjson::parse(text, kReadOption);
}

void DBBase::putJson(std::string const& key, pocketjson::Value const& value) {
  std::string error;
  std::string const text = value.serialize(0, &error);
  // A partial text would be stored as if it were the value.
  if (!error.empty()) throw BridgeResultError(500, "InternalError", error);
  put(key, text);
}

pocketjson::Value DBBase::getEntity(std::string const& model, std::string const& id) {
  return getJson(entityKey(model, id));
}

pocketjson::Value DBBase::getEntityWithIndex(std::string const& model, unsigned long index) {
  pocketjson::Value const list = getModelIDList(model);
  std::string id;
  if (list.isArray() && index < list.size()) id = textOf(list[index]);
  return getEntity(model, id);
}

pocketjson::Value DBBase::getEntities(std::string const& model, pocketjson::Value const& ids) {
  pocketjson::Value result = emptyArray();
  size_t const size = (ids.isArray() || ids.isObject() || ids.isString()) ? ids.size() : 0;
  for (size_t i = 0; i < size; ++i) {
    std::string const id = ids.isArray() ? textOf(ids[i]) : std::string();
    pocketjson::Value entity = getEntity(model, id);
    if (!entity.isNull()) result.push_back(entity);
  }
  return result;
}

void DBBase::putEntity(std::string const& model, std::string const& id, pocketjson::Value const& value,
                       bool updateIdList) {
  // Entity first: a failure in between leaves an unlisted record, never a
  // listed id without record (which would stop the store from opening).
  putJson(entityKey(model, id), value);
  if (!updateIdList) return;
  pocketjson::Value list = arrayOrEmpty(getModelIDList(model));
  if (listHolds(list, id)) return;
  list.push_back(pocketjson::Value(id));
  putJson(listKey(model), list);
}

pocketjson::Value DBBase::postEntity(std::string const& model, pocketjson::Value const& value,
                                     std::string const& idKey) {
  pocketjson::Value result = value;
  if (value.isObject() && value.hasKey(idKey) && !value[idKey].isNull()) {
    putEntity(model, textOf(value[idKey]), result, true);
    return result;
  }
  pocketjson::Value const list = arrayOrEmpty(getModelIDList(model));
  std::string id;
  do {
    id = uuid::create();
    if (id.empty()) throw BridgeResultError(500, "InternalError", "Failed to create identifier.");
  } while (listHolds(list, id));
  if (result.isObject()) result[idKey] = id;
  putEntity(model, id, result, true);
  return result;
}

void DBBase::removeEntity(std::string const& model, std::string const& id, bool updateIdList) {
  // List first, record second: an interrupted removal leaves an unlisted
  // record behind, not a listed id whose record is gone.
  if (updateIdList) {
    pocketjson::Value list = arrayOrEmpty(getModelIDList(model));
    pocketjson::Value kept = emptyArray();
    bool erased = false;
    for (auto const& element : list.array()) {
      if (!erased && textOf(element) == id) {
        erased = true;
        continue;
      }
      kept.push_back(element);
    }
    putJson(listKey(model), kept);
  }
  remove(entityKey(model, id));
}

void DBBase::removeEntities(std::string const& model, pocketjson::Value const& ids, bool updateIdList) {
  if (!ids.isArray()) return;
  if (updateIdList) {
    pocketjson::Value const current = arrayOrEmpty(getModelIDList(model));
    pocketjson::Value kept = emptyArray();
    for (auto const& element : current.array()) {
      std::string const text = textOf(element);
      if (!listHolds(ids, text)) kept.push_back(pocketjson::Value(text));
    }
    putJson(listKey(model), kept);
  }
  for (auto const& element : ids.array()) remove(entityKey(model, textOf(element)));
}

void DBBase::putModel(std::string const& model) {
  pocketjson::Value models = getModelList();
  if (listHolds(models, model)) return;
  models.push_back(pocketjson::Value(model));
  putJson(kModelsKey, models);
  if (!getModelIDList(model).isArray()) put(listKey(model), "[]");
}

void DBBase::removeModel(std::string const& model) {
  pocketjson::Value const ids = getModelIDList(model);
  // Unlist the model, then its list, then its records: whatever step an
  // interruption hits, every listed model keeps a valid list.
  pocketjson::Value models = getModelList();
  pocketjson::Value kept = emptyArray();
  bool erased = false;
  for (auto const& element : models.array()) {
    if (!erased && textOf(element) == model) {
      erased = true;
      continue;
    }
    kept.push_back(element);
  }
  if (erased) putJson(kModelsKey, kept);
  remove(listKey(model));
  removeEntities(model, ids, false);
}

void DBBase::setSync(bool sync) {
  if (sync != sync_) TreacleLogger::Instance().log(kLogDebug, std::string("Change sync option ") + (sync ? "true" : "false"));
  bool const wasOff = !sync_;
  sync_ = sync;
  // A synchronous write carries every earlier unsynchronised one to disk.
  if (wasOff && sync_) writeMetaData();
}

}  // namespace brioche::db
