// Selecting a model's entities by conditions written in JSON. Two forms:
// DBQueryFilter (flat equality conditions on bracket paths "a[b]", a visiting
// direction and a range; counts or returns entities) and DBQueryFilterV2 (a
// tree of equal / contain / combination nodes on dotted paths "a.b", with an
// optional sort; returns identifiers). Plain values are compared by their
// text. A malformed filter never fails: it matches more, less or everything.
// Filters live for one request and read the store only through getEntity.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

namespace brioche::db {

class DBBase;

class DBQueryFilter {
 public:
  explicit DBQueryFilter(pocketjson::Value const& query);

  uint64_t count(DBBase* db, std::string const& model, pocketjson::Value const& ids) const;
  // The matches of the range in visiting order, each without the members
  // that `excludeKeys` (dotted paths) name.
  pocketjson::Value fetch(DBBase* db, std::string const& model, pocketjson::Value const& ids,
                          pocketjson::Value const& excludeKeys) const;
  std::string idAtIndex(uint64_t index, pocketjson::Value const& ids) const;
  bool filter(pocketjson::Value const& entity) const;
  static pocketjson::Value valueWithKey(pocketjson::Value const& entity, std::string const& path);

  static constexpr uint64_t kUnlimited = ~uint64_t{0};

  bool ascending = true;
  uint64_t rangeStart = 0;
  uint64_t rangeCount = kUnlimited;
  std::map<std::string, std::string> conditions;
};

// Removes from `entity` the members named by the dotted paths (one to five
// pieces each) of `paths`.
void FilterWithKeys(pocketjson::Value& entity, pocketjson::Value const& paths);

// The value at a dotted path; a piece "*" stops the walk where it is.
pocketjson::Value ValueWithKey(pocketjson::Value const& entity, std::string const& path);

class DBQueryItem {
 public:
  enum class Type { None, Equal, Contain, Combination };

  DBQueryItem() = default;
  explicit DBQueryItem(pocketjson::Value const& node);

  bool match(pocketjson::Value const& entity) const;
  bool equal(pocketjson::Value const& entity) const;
  bool contain(pocketjson::Value const& entity) const;
  bool contain(pocketjson::Value const& value, std::string const& text) const;
  bool combination(pocketjson::Value const& entity) const;
  bool equalTo(pocketjson::Value const& value) const;
  bool containAnd(pocketjson::Value const& value) const;
  bool containOr(pocketjson::Value const& value) const;
  bool combinationAnd(pocketjson::Value const& entity) const;
  bool combinationOr(pocketjson::Value const& entity) const;

  Type type = Type::None;
  bool operatorAnd = false;
  std::string key;
  std::vector<std::string> values;
  std::vector<DBQueryItem> items;
};

class DBQueryFilterV2 {
 public:
  explicit DBQueryFilterV2(pocketjson::Value const& query);

  // Identifiers (JSON strings) of the matching entities, in list order or,
  // with a sort key, by the byte order of the sort texts (ties keep list order).
  pocketjson::Value fetch(DBBase* db, std::string const& model, pocketjson::Value const& ids) const;
  pocketjson::Value filter(DBBase* db, std::string const& model, pocketjson::Value const& ids) const;
  pocketjson::Value sort(DBBase* db, std::string const& model, pocketjson::Value const& ids) const;

  DBQueryItem root;
  std::string sortKey;
  bool descending = false;
};

}  // namespace brioche::db
