#include "db/db_base.h"

#include "bridge/bridge_result.h"
#include "bridge/uuid.h"
#include "db/value_text.h"

namespace brioche::db {

namespace {

// Kept parsed entities: at most this many bytes of stored text in all (their
// values take several times that), none whose text is over an eighth of it.
constexpr size_t kKeptEntityBytes = 1u << 20;
constexpr size_t kKeptEntityMaxBytes = kKeptEntityBytes / 8;

pocketjson::Value emptyArray() { return pocketjson::Value(pocketjson::Type::Array); }

bool listHolds(pocketjson::Value const& list, std::string const& text) {
  for (auto const& element : list.array())
    if (textOf(element) == text) return true;
  return false;
}

std::string compactText(pocketjson::Value const& value) {
  std::string error;
  std::string text = value.serialize(0, &error);
  // A partial text would be stored as if it were the value.
  if (!error.empty()) throw BridgeResultError(500, "InternalError", error);
  return text;
}

}  // namespace

void throwNotOpened() { throw BridgeResultError(500, "InternalError", "Database is not opened."); }

pocketjson::Value DBBase::open(fs::Path const& path, DBOpenOptions const& options) {
  filePath_ = path;
  allowsOtherUserAccess_ = options.allowsOtherUserAccess;
  forgetAll();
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
    pocketjson::Value const& ids = idList(name).stored;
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

pocketjson::Value DBBase::getModelIDList(std::string const& model) { return idList(model).stored.clone(); }

DBBase::IdList& DBBase::idList(std::string const& model) {
  auto found = idLists_.find(model);
  if (found != idLists_.end()) return found->second;
  pocketjson::Value stored = getJson(listKey(model));
  IdList& kept = idLists_[model];
  kept.stored = std::move(stored);
  for (auto const& element : kept.stored.array()) kept.texts.insert(textOf(element));
  return kept;
}

void DBBase::keepIdList(std::string const& model, pocketjson::Value list) {
  IdList& kept = idLists_[model];
  kept.stored = std::move(list);
  kept.texts.clear();
  for (auto const& element : kept.stored.array()) kept.texts.insert(textOf(element));
}

void DBBase::keyChanged(std::string const& key) {
  // Only list keys end so; a record key that happens to costs a reload.
  static constexpr size_t kSuffix = sizeof("_id_") - 1;
  if (key.size() >= kSuffix && key.compare(key.size() - kSuffix, kSuffix, "_id_") == 0)
    idLists_.erase(key.substr(0, key.size() - kSuffix));
  forgetEntity(key);
}

void DBBase::keysWritten(std::vector<KeyValue> const& pairs) {
  for (auto const& pair : pairs) forgetEntity(pair.first);
}

void DBBase::forgetEntity(std::string const& key) {
  if (entities_.empty()) return;
  auto kept = entities_.find(key);
  if (kept == entities_.end()) return;
  entityBytes_ -= kept->second.bytes;
  entities_.erase(kept);
}

void DBBase::putAll(std::vector<KeyValue> const& pairs) {
  for (auto const& [key, value] : pairs) put(key, value);
}

bool DBBase::readRecord(std::string const& key) {
  // One buffer for every read: a record's text is only needed until parsed.
  return read(key, readBuffer_) && !readBuffer_.empty();
}

pocketjson::Value DBBase::getJson(std::string const& key) {
  if (!readRecord(key)) return pocketjson::Value();
  return pocketjson::parse(readBuffer_, kReadOption);
}

void DBBase::putJson(std::string const& key, pocketjson::Value const& value) { put(key, compactText(value)); }

pocketjson::Value DBBase::getEntity(std::string const& model, std::string const& id) {
  std::string key = entityKey(model, id);
  // Kept values leave as deep copies: a caller may change the value in place,
  // and its reference counts must not reach the kept one. A backend that
  // holds its store alone sees every write, so a kept value is current; any
  // other is read again and the kept value used only for the same text.
  auto kept = entities_.find(key);
  bool const alone = holdsStoreAlone();
  if (alone && kept != entities_.end()) return kept->second.value.clone();
  if (!readRecord(key)) {
    if (kept != entities_.end()) forgetEntity(key);
    return pocketjson::Value();
  }
  if (kept != entities_.end()) {
    if (kept->second.text == readBuffer_) return kept->second.value.clone();
    forgetEntity(key);
  }
  pocketjson::Value value = pocketjson::parse(readBuffer_, kReadOption);
  size_t const bytes = readBuffer_.size() + key.size();
  if (value.isNull() || bytes > kKeptEntityMaxBytes) return value;
  if (entityBytes_ + bytes > kKeptEntityBytes) {
    entities_.clear();
    entityBytes_ = 0;
  }
  entities_.emplace(std::move(key), KeptEntity{value.clone(), alone ? std::string() : readBuffer_, bytes});
  entityBytes_ += bytes;
  return value;
}

pocketjson::Value DBBase::getEntityWithIndex(std::string const& model, unsigned long index) {
  pocketjson::Value const& list = idList(model).stored;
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
  std::string key = entityKey(model, id);
  std::string text = compactText(value);
  if (!updateIdList) {
    put(key, text);
    return;
  }
  IdList& kept = idList(model);
  if (kept.stored.isArray() && kept.texts.count(id)) {
    put(key, text);
    return;
  }
  // A new id: the record and the longer list in one write, so that neither
  // is ever stored without the other.
  try {
    if (!kept.stored.isArray()) kept.stored = emptyArray();
    kept.stored.push_back(pocketjson::Value(id));
    kept.texts.insert(id);
    std::vector<KeyValue> const pairs{{std::move(key), std::move(text)}, {listKey(model), compactText(kept.stored)}};
    putAll(pairs);
  } catch (...) {
    idLists_.erase(model);
    throw;
  }
}

pocketjson::Value DBBase::postEntity(std::string const& model, pocketjson::Value const& value,
                                     std::string const& idKey) {
  pocketjson::Value result = value;
  if (value.isObject() && value.hasKey(idKey) && !value[idKey].isNull()) {
    putEntity(model, textOf(value[idKey]), result, true);
    return result;
  }
  IdList const& kept = idList(model);
  bool const listed = kept.stored.isArray();
  std::string id;
  do {
    id = uuid::create();
    if (id.empty()) throw BridgeResultError(500, "InternalError", "Failed to create identifier.");
  } while (listed && kept.texts.count(id));
  if (result.isObject()) result[idKey] = id;
  putEntity(model, id, result, true);
  return result;
}

void DBBase::removeEntity(std::string const& model, std::string const& id, bool updateIdList) {
  // List first, record second: an interrupted removal leaves an unlisted
  // record behind, not a listed id whose record is gone.
  if (updateIdList) {
    pocketjson::Value kept = emptyArray();
    bool erased = false;
    for (auto const& element : idList(model).stored.array()) {
      if (!erased && textOf(element) == id) {
        erased = true;
        continue;
      }
      kept.push_back(element);
    }
    putJson(listKey(model), kept);
    keepIdList(model, std::move(kept));
  }
  remove(entityKey(model, id));
}

void DBBase::removeEntities(std::string const& model, pocketjson::Value const& ids, bool updateIdList) {
  if (!ids.isArray()) return;
  if (updateIdList) {
    std::unordered_set<std::string> removed;
    for (auto const& element : ids.array()) removed.insert(textOf(element));
    pocketjson::Value kept = emptyArray();
    for (auto const& element : idList(model).stored.array()) {
      std::string text = textOf(element);
      if (!removed.count(text)) kept.push_back(pocketjson::Value(std::move(text)));
    }
    putJson(listKey(model), kept);
    keepIdList(model, std::move(kept));
  }
  for (auto const& element : ids.array()) remove(entityKey(model, textOf(element)));
}

void DBBase::putModel(std::string const& model) {
  pocketjson::Value models = getModelList();
  if (listHolds(models, model)) return;
  models.push_back(pocketjson::Value(model));
  putJson(kModelsKey, models);
  if (!idList(model).stored.isArray()) {
    put(listKey(model), "[]");
    keepIdList(model, emptyArray());
  }
}

void DBBase::removeModel(std::string const& model) {
  pocketjson::Value const ids = idList(model).stored;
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
