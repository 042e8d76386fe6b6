/*
 * Answers two forms of query over stored JSON entities, loading them one at a time through
 * getEntity and comparing values as text. Version 1 checks a flat set of path conditions and
 * applies order and range while it walks the identifier list, returning entities or a count.
 * Version 2 builds a tree of DBQueryItem nodes, keeps the identifiers whose entity matches the
 * root, then sorts them if a sort key is given; it returns identifiers, not entities.
 */
#include "db/query_filter.h"

#include <algorithm>
#include <utility>

#include "bridge/string_util.h"
#include "db/db_base.h"
#include "db/value_text.h"

namespace brioche::db {

namespace {

using pocketjson::Value;

Value walk(Value const& entity, std::vector<std::string> const& pieces) {
  if (pieces.empty()) return Value();
  Value current = entity;
  for (auto const& piece : pieces) {
    if (!current.isObject() || !current.hasKey(piece)) return Value();
    // Copied out first, because the member lives inside current, which the next line replaces.
    Value next = current[piece];
    current = std::move(next);
  }
  return current;
}

// Null, objects and arrays are not plain. The version 2 comparisons rely on this to reject a value
// that has no text to compare.
bool isPlain(Value const& value) { return value.isBool() || value.isNumber() || value.isString(); }

}  // namespace

// ---------------------------------------------------------------- version 1

DBQueryFilter::DBQueryFilter(Value const& query) {
  if (textOf(memberOf(query, "order")) == "descending") ascending = false;
  std::string const range = textOf(memberOf(query, "range"));
  if (!range.empty()) {
    std::vector<std::string> pieces;
    string::split(pieces, range, ":");
    // "10:5" sets the start to 10 and the count to 5; "10" alone leaves the count at its default.
    if (!pieces.empty()) rangeStart = unsignedFromLiteral(pieces[0]);
    if (pieces.size() >= 2) rangeCount = unsignedFromLiteral(pieces[1]);
  }
  if (!query.isObject()) return;
  // Every other member of the query is a condition: its name is the path and its value, as text,
  // is what the entity must hold there.
  for (auto const& [key, value] : query.object())
    if (key != "range" && key != "order") conditions[key] = textOf(value);
}

std::string DBQueryFilter::idAtIndex(uint64_t index, Value const& ids) const {
  if (!ids.isArray() || index >= ids.size()) return std::string();
  // The index check above keeps this subtraction from wrapping. In descending order with 5
  // identifiers, index 0 gives position 4 and index 4 gives position 0.
  uint64_t const position = ascending ? index : ids.size() - 1 - index;
  return textOf(ids[static_cast<unsigned long>(position)]);
}

// Version 1 paths use brackets: "a[b][c]" splits at "[" into "a", "b]" and "c]", and dropping the
// closing brackets leaves the member names a, b and c.
Value DBQueryFilter::valueWithKey(Value const& entity, std::string const& path) {
  std::vector<std::string> pieces;
  string::split(pieces, path, "[");
  for (auto& piece : pieces)
    if (!piece.empty() && piece.back() == ']') piece.pop_back();
  return walk(entity, pieces);
}

bool DBQueryFilter::filter(Value const& entity) const {
  for (auto const& [path, expected] : conditions)
    if (textOf(valueWithKey(entity, path)) != expected) return false;
  return true;
}

uint64_t DBQueryFilter::count(DBBase* db, std::string const& model, Value const& ids) const {
  uint64_t n = 0;
  uint64_t const length = ids.isArray() ? ids.size() : 0;
  for (uint64_t i = 0; i < length; ++i) {
    if (!filter(db->getEntity(model, idAtIndex(i, ids)))) continue;
    ++n;
    // Matches before the range start are counted too: with range "2:3" and ten matching entities,
    // the loop stops at 5.
    if (rangeCount != kUnlimited && rangeStart + rangeCount <= n) break;
  }
  return n;
}

Value DBQueryFilter::fetch(DBBase* db, std::string const& model, Value const& ids, Value const& excludeKeys) const {
  Value result(pocketjson::Type::Array);
  uint64_t m = 0;
  uint64_t const length = ids.isArray() ? ids.size() : 0;
  for (uint64_t i = 0; i < length; ++i) {
    Value entity = db->getEntity(model, idAtIndex(i, ids));
    if (!filter(entity)) continue;
    // m numbers the matching entities, not the identifiers. With range "2:3", matches 0 and 1 are
    // passed over, 2, 3 and 4 are kept, and the loop ends when m reaches 5, without loading the
    // rest.
    if (rangeStart <= m && (rangeCount == kUnlimited || rangeStart + rangeCount > m)) {
      // Members are removed only after the filter has run, so a condition may test a member that
      // the result leaves out.
      FilterWithKeys(entity, excludeKeys);
      result.push_back(entity);
    }
    ++m;
    if (rangeCount != kUnlimited && rangeStart + rangeCount <= m) break;
  }
  return result;
}

void FilterWithKeys(Value& entity, Value const& paths) {
  if (!paths.isArray() || paths.empty()) return;
  for (auto const& element : paths.array()) {
    std::vector<std::string> pieces;
    string::split(pieces, textOf(element), ".");
    // Paths of more than five pieces are ignored, and the remaining paths are still applied.
    if (pieces.empty() || pieces.size() > 5) continue;
    // Walk by reference so the removal lands in `entity`; check each step
    // first so the walk never adds a member.
    Value* current = &entity;
    bool reachable = entity.isObject();
    // Stops one piece short of the end: for "a.b.c" it steps into a and then b, and c is erased
    // from b below. A path of one piece skips the loop and erases from the entity itself.
    for (size_t i = 0; reachable && i + 1 < pieces.size(); ++i) {
      if (!std::as_const(*current)[pieces[i]].isObject()) reachable = false;
      else current = &(*current)[pieces[i]];
    }
    if (reachable && current->hasKey(pieces.back())) current->erase(pieces.back());
  }
}

// ---------------------------------------------------------------- version 2

Value ValueWithKey(Value const& entity, std::string const& path) {
  std::vector<std::string> pieces;
  string::split(pieces, path, ".");
  if (pieces.empty()) return Value();
  Value current = entity;
  for (auto const& piece : pieces) {
    // "*" ends the walk and returns what has been reached: "a.*" gives all of a, and "*" alone the
    // whole entity. Pieces after it are not looked at.
    if (piece == "*") return current;
    if (!current.isObject() || !current.hasKey(piece)) return Value();
    Value next = current[piece];
    current = std::move(next);
  }
  return current;
}

DBQueryItem::DBQueryItem(Value const& node) {
  std::string const kind = textOf(memberOf(node, "type"));
  if (kind == "equal") type = Type::Equal;
  else if (kind == "contain") type = Type::Contain;
  else if (kind == "combination") type = Type::Combination;
  else return;
  // Only the exact text "and" asks for all parts to match; any other operator, or none, means one
  // is enough.
  if (type != Type::Equal) operatorAnd = textOf(memberOf(node, "operator")) == "and";
  Value const& value = memberOf(node, "value");
  // A combination takes a single node or an array of nodes as its value, and each child is built
  // by this same constructor, so groups can nest.
  if (type == Type::Combination) {
    if (value.isObject()) items.emplace_back(value);
    else
      for (auto const& child : value.array()) items.emplace_back(child);
    return;
  }
  key = textOf(memberOf(node, "key"));
  // A value that is not an array becomes a list of one, so the comparisons handle only lists.
  if (value.isArray())
    for (auto const& element : value.array()) values.push_back(textOf(element));
  else
    values.push_back(textOf(value));
}

bool DBQueryItem::match(Value const& entity) const {
  switch (type) {
    case Type::Equal: return equal(entity);
    case Type::Contain: return contain(entity);
    case Type::Combination: return combination(entity);
    case Type::None: break;
  }
  // An item without a known type matches everything, so it does not narrow the result.
  return true;
}

bool DBQueryItem::equal(Value const& entity) const { return equalTo(ValueWithKey(entity, key)); }

// Searches objects and arrays to any depth and succeeds at the first plain value whose text is in
// the list. For values ["y"], the member ["x",{"k":"y"}] matches. Member names are not compared,
// and an empty object or array does not match.
bool DBQueryItem::equalTo(Value const& value) const {
  if (value.isObject()) {
    for (auto const& [name, member] : value.object())
      if (equalTo(member)) return true;
    return false;
  }
  if (value.isArray()) {
    for (auto const& element : value.array())
      if (equalTo(element)) return true;
    return false;
  }
  if (!isPlain(value)) return false;
  std::string const text = textOf(value);
  return std::find(values.begin(), values.end(), text) != values.end();
}

bool DBQueryItem::contain(Value const& entity) const {
  Value const value = ValueWithKey(entity, key);
  return operatorAnd ? containAnd(value) : containOr(value);
}

bool DBQueryItem::contain(Value const& value, std::string const& text) const {
  if (value.isObject()) {
    for (auto const& [name, member] : value.object())
      if (contain(member, text)) return true;
    return false;
  }
  if (value.isArray()) {
    for (auto const& element : value.array())
      if (contain(element, text)) return true;
    return false;
  }
  if (!isPlain(value)) return false;
  // An empty text matches any plain value, but the check above still rejects null and containers
  // with no plain value inside.
  return text.empty() || textOf(value).find(text) != std::string::npos;
}

// Each text is searched for separately, so different members may satisfy them:
// {"a":"red","b":"blue"} contains both "red" and "blue".
bool DBQueryItem::containAnd(Value const& value) const {
  for (auto const& text : values)
    if (!contain(value, text)) return false;
  return true;
}

bool DBQueryItem::containOr(Value const& value) const {
  // Without this, an empty list would match nothing here but everything in containAnd.
  if (values.empty()) return true;
  for (auto const& text : values)
    if (contain(value, text)) return true;
  return false;
}

bool DBQueryItem::combination(Value const& entity) const {
  return operatorAnd ? combinationAnd(entity) : combinationOr(entity);
}

bool DBQueryItem::combinationAnd(Value const& entity) const {
  for (auto const& item : items)
    if (!item.match(entity)) return false;
  return true;
}

bool DBQueryItem::combinationOr(Value const& entity) const {
  // An empty group matches, as it does in combinationAnd.
  if (items.empty()) return true;
  for (auto const& item : items)
    if (item.match(entity)) return true;
  return false;
}

DBQueryFilterV2::DBQueryFilterV2(Value const& query) {
  if (query.isObject() && query.hasKey("filter")) root = DBQueryItem(query["filter"]);
  Value const& sortNode = memberOf(query, "sort");
  // Without a sort object sortKey keeps its initial value, and fetch skips sorting when that key
  // is empty.
  if (!sortNode.isObject()) return;
  sortKey = textOf(sortNode["key"]);
  descending = textOf(sortNode["order"]) == "descending";
}

Value DBQueryFilterV2::filter(DBBase* db, std::string const& model, Value const& ids) const {
  Value result(pocketjson::Type::Array);
  for (auto const& element : ids.array()) {
    std::string const id = textOf(element);
    if (root.match(db->getEntity(model, id))) result.push_back(Value(id));
  }
  return result;
}

namespace {

using SortPair = std::pair<std::string, std::string>;  // identifier, sort text

bool CompareAscending(SortPair const& a, SortPair const& b) { return a.second < b.second; }
// Swaps the operands instead of negating the ascending test, which would call equal texts ordered
// both ways and break what the sort requires of a comparison.
bool CompareDescending(SortPair const& a, SortPair const& b) { return b.second < a.second; }

}  // namespace

// Loads each entity once to get its sort text, then sorts the pairs without touching the database.
// The order is that of text, so "10" comes before "9". Equal texts keep their order from ids in
// both directions.
Value DBQueryFilterV2::sort(DBBase* db, std::string const& model, Value const& ids) const {
  std::vector<SortPair> pairs;
  for (auto const& element : ids.array()) {
    std::string const id = textOf(element);
    pairs.emplace_back(id, textOf(ValueWithKey(db->getEntity(model, id), sortKey)));
  }
  std::stable_sort(pairs.begin(), pairs.end(), descending ? CompareDescending : CompareAscending);
  Value result(pocketjson::Type::Array);
  for (auto const& pair : pairs) result.push_back(Value(pair.first));
  return result;
}

Value DBQueryFilterV2::fetch(DBBase* db, std::string const& model, Value const& ids) const {
  // Filtering comes first so that only matching entities are loaded a second time for sorting.
  Value const matched = filter(db, model, ids);
  if (sortKey.empty()) return matched;
  return sort(db, model, matched);
}

}  // namespace brioche::db
