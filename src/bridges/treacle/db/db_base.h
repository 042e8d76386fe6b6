// The document model of the data store over a flat key-value store of texts:
// named models, an ordered identifier list per model, one JSON value per
// entity. A backend supplies the key-value slots; everything else is here.
// One object is one database; it takes no lock of its own (callers hold the
// manager's mutex). Every failure is thrown as BridgeResultError.
//
// Keys: "__meta__" ({"version":1}), "__models__" (array of model names),
// "<model>_id_" (the model's identifier list), "<model>:<id>" (an entity).
// Names go into keys as they are; values are compact JSON texts.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_log.h"
#include "bridge/path.h"

namespace brioche {

// The data store's logger ("Treacle"); made on first use, lives until unload.
BRIOCHE_LOGGER_CLASS(TreacleLogger, "Treacle");

namespace db {

struct DBOpenOptions {
  bool allowsOtherUserAccess = false;  // files readable and writable by every user
  bool createIfMissing = false;        // create the store and the folder holding it
  bool checkAllKeys = true;            // verify at open that every listed id has an entity
};

class DBBase {
 public:
  DBBase() = default;
  virtual ~DBBase() = default;
  DBBase(DBBase const&) = delete;
  DBBase& operator=(DBBase const&) = delete;

  // Key-value slots. On a closed store each throws 500 "Database is not opened.".
  // Reads report a missing key as false / "". A backend's put, remove and
  // removeAll call keyChanged / allChanged, so the kept id lists follow
  // writes made from outside the document model.
  virtual bool has(std::string const& key) = 0;
  virtual std::string get(std::string const& key) = 0;
  virtual void put(std::string const& key, std::string const& value) = 0;
  virtual void remove(std::string const& key) = 0;
  virtual void removeAll() = 0;
  virtual bool exists(fs::Path const& path) const = 0;
  virtual void setSync(bool sync);
  virtual void outputAllData() {}
  virtual void doOpen(bool createIfMissing) = 0;
  virtual void doClose() = 0;
  // Like get, but a read that fails (as opposed to a missing key) throws 500
  // "InternalError", so callers never mistake a broken store for an empty one.
  // Returns whether the key is present.
  virtual bool read(std::string const& key, std::string& value) = 0;
  // Writes every pair or none of them. This one writes them one by one; a
  // backend that can do it atomically overrides it (and calls keysWritten).
  using KeyValue = std::pair<std::string, std::string>;
  virtual void putAll(std::vector<KeyValue> const& pairs);
  // Whether no other handle, in this process or another, can write the store
  // while this one has it open: then a kept entity is used without reading.
  virtual bool holdsStoreAlone() const { return false; }

  // Opens the store at `path` and returns the model names. A store opened
  // without createIfMissing is only read: nothing is written to it.
  pocketjson::Value open(fs::Path const& path, DBOpenOptions const& options);
  pocketjson::Value metaData() const;
  // The model names; [] for a store without a list. A list that cannot be read
  // or is not an array throws 500 "InternalError".
  pocketjson::Value getModelList();
  pocketjson::Value getModelIDList(std::string const& model);  // null when absent
  void reopen() {
    forgetAll();
    doOpen(false);
  }
  void close() {
    forgetAll();
    doClose();
  }
  fs::Path const& filePath() const { return filePath_; }

  // Stored JSON; null for a missing key, the parser's partial value for a text
  // that does not parse. A failed read throws.
  pocketjson::Value getJson(std::string const& key);
  void putJson(std::string const& key, pocketjson::Value const& value);

  pocketjson::Value getEntity(std::string const& model, std::string const& id);
  pocketjson::Value getEntityWithIndex(std::string const& model, unsigned long index);
  pocketjson::Value getEntities(std::string const& model, pocketjson::Value const& ids);
  void putEntity(std::string const& model, std::string const& id, pocketjson::Value const& value,
                 bool updateIdList);
  // Stores under the value's member idKey, or under a new UUID written into it.
  pocketjson::Value postEntity(std::string const& model, pocketjson::Value const& value,
                               std::string const& idKey);
  void removeEntity(std::string const& model, std::string const& id, bool updateIdList);
  void removeEntities(std::string const& model, pocketjson::Value const& ids, bool updateIdList);
  void putModel(std::string const& model);
  void removeModel(std::string const& model);

  bool sync() const { return sync_; }
  bool allowsOtherUserAccess() const { return allowsOtherUserAccess_; }

  static std::string listKey(std::string const& model) { return model + "_id_"; }
  static std::string entityKey(std::string const& model, std::string const& id) { return model + ":" + id; }
  static constexpr char kMetaKey[] = "__meta__";
  static constexpr char kModelsKey[] = "__models__";
  // Anything after the value is ignored, as the stored texts were always read.
  static constexpr pocketjson::ParseOption kReadOption{0x02};

 protected:
  fs::Path filePath_;
  bool allowsOtherUserAccess_ = false;
  bool sync_ = true;

  // To be called by a backend before it writes or removes `key` / every key.
  void keyChanged(std::string const& key);
  void allChanged() { forgetAll(); }
  // To be called by a putAll override before it writes: drops what is kept of
  // those records (not the kept id lists, which the document model updates).
  void keysWritten(std::vector<KeyValue> const& pairs);

 private:
  // A model's identifier list as stored (null when absent, the parser's
  // partial value for a broken text), kept while the store is open so that
  // writes neither read nor parse it again, with the texts of its elements.
  struct IdList {
    pocketjson::Value stored;
    std::unordered_set<std::string> texts;
  };
  IdList& idList(std::string const& model);
  void keepIdList(std::string const& model, pocketjson::Value list);
  void writeMetaData();
  // Reads the record into readBuffer_; false when it is missing or empty.
  bool readRecord(std::string const& key);

  void forgetAll() {
    idLists_.clear();
    entities_.clear();
    entityBytes_ = 0;
  }

  std::unordered_map<std::string, IdList> idLists_;
  // Parsed entities by key, so that reading one again costs a copy instead of
  // a parse (and, for a backend holding its store alone, no read either).
  // Dropped on every write of the key; bounded by the length of their stored
  // texts, emptied when full.
  struct KeptEntity {
    pocketjson::Value value;
    std::string text;  // as stored; empty for a backend holding its store alone
    size_t bytes;
  };
  void forgetEntity(std::string const& key);
  std::unordered_map<std::string, KeptEntity> entities_;
  size_t entityBytes_ = 0;
  std::string readBuffer_;
};

// "Database is not opened." and the other backend errors.
[[noreturn]] void throwNotOpened();

}  // namespace db
}  // namespace brioche
