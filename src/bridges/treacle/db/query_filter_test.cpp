// Both filter forms over a small in-memory store: conditions, ranges and
// directions of the flat form, nodes and sorting of the tree form, and the
// member removal of list reads.
#include "db/query_filter.h"

#include <gtest/gtest.h>

#include <map>

#include "db/db_base.h"

namespace {

using brioche::db::DBQueryFilter;
using brioche::db::DBQueryFilterV2;
using brioche::db::DBQueryItem;
using pocketjson::Value;

Value json(std::string const& text) { return pocketjson::parse(text, 0); }
// Expected texts in this file list object members in name order, whatever order the input had:
// {"owner":"o","k":1} comes back as {"k":1,"owner":"o"}.
std::string compact(Value const& v) { return v.serialize(0); }

// The document model over a map: enough store for the filters.
class MapStore : public brioche::db::DBBase {
 public:
  bool has(std::string const& key) override { return data.count(key) != 0; }
  // The has() check comes first because data[key] alone would insert an empty entry for a missing
  // key, and has() would then report it as present.
  std::string get(std::string const& key) override { return has(key) ? data[key] : std::string(); }
  void put(std::string const& key, std::string const& value) override { data[key] = value; }
  void remove(std::string const& key) override { data.erase(key); }
  void removeAll() override { data.clear(); }
  bool exists(fs::Path const&) const override { return true; }
  void doOpen(bool) override {}
  void doClose() override {}
  // Tells a missing key from one stored with an empty text, which get() cannot; for a missing key
  // the value is emptied and the result is false.
  bool read(std::string const& key, std::string& value) override {
    value = get(key);
    return has(key);
  }
  std::map<std::string, std::string> data;
};

// Model "m" holding the entities of `entities` (a JSON array) under k1, k2, ...
struct Fixture {
  // Identifiers count from 1 while the list counts from 0, so list[0] is stored as "k1". The
  // identifier list is read back from the store, so the tests visit entities in the order the
  // store keeps.
  explicit Fixture(std::string const& entities) {
    Value const list = json(entities);
    for (size_t i = 0; i < list.size(); ++i) {
      std::string const id = "k" + std::to_string(i + 1);
      store.putEntity("m", id, list[i], true);
    }
    ids = store.getModelIDList("m");
  }
  MapStore store;
  Value ids;
};

std::string fetchV1(Fixture& f, std::string const& query, std::string const& exclude = "null") {
  return compact(DBQueryFilter(json(query)).fetch(&f.store, "m", f.ids, json(exclude)));
}

// The number 1, the number 1.0 and the string "1" share the text "1", so that condition matches
// entities 1 to 3, while true only matches "true". Brackets step into a nested object; "a.b"
// without them is one literal member name, found in entity 8 alone. An empty condition matches
// wherever the text is empty: a missing member, null, an object, an array or "", which leaves out
// only entity 13.
TEST(QueryFilterV1, ConditionsCompareTexts) {
  Fixture f(R"([{"name":"A","n":1},{"name":"a","n":1.0},{"n":"1"},{"n":true},
               {"a":{"b":1}},{"a":{"b":"1"}},{"a":{"b":1.5}},{"a.b":"1"},
               {"x":null},{"x":{}},{"x":[]},{"x":""},{"x":"v"}])");
  struct Case {
    char const* query;
    char const* ids;  // matching positions, as 1-based numbers
  } const cases[] = {
      {R"({"name":"A"})", "[1]"},
      {R"({"n":"1"})", "[1,2,3]"},
      {R"({"n":"true"})", "[4]"},
      {R"({"a[b]":"1"})", "[5,6]"},
      {R"({"a.b":"1"})", "[8]"},
      {R"({"x":""})", "[1,2,3,4,5,6,7,8,9,10,11,12]"},
      {R"({"n":"1","name":"a"})", "[2]"},
      {R"("not an object")", "[1,2,3,4,5,6,7,8,9,10,11,12,13]"},
  };
  for (auto const& c : cases) {
    DBQueryFilter const filter(json(c.query));
    Value matched(pocketjson::Type::Array);
    for (size_t i = 0; i < f.ids.size(); ++i)
      if (filter.filter(f.store.getEntity("m", f.ids[i].toString()))) matched.push_back(Value(static_cast<int>(i + 1)));
    EXPECT_EQ(compact(matched), c.ids) << c.query;
  }
}

// A range is "start:count", and count() reports the matches up to the end of the range, skipped
// ones included: "2:3" fetches three entities but counts 2 + 3 = 5, and "1:0" fetches none but
// counts 1. A start that is negative or no whole literal, such as "2 ", becomes 0, and ":2" acts
// as a start of 2 without a limit. The huge start saturates, and adding its count of 1 must not
// wrap round to a small end. Only the exact word "descending" reverses the visit.
TEST(QueryFilterV1, RangesDirectionsAndCounts) {
  Fixture f(R"([{"v":1},{"v":2},{"v":3},{"v":4},{"v":5},{"v":6}])");
  struct Case {
    char const* query;
    char const* fetched;
    uint64_t count;
  } const cases[] = {
      {R"({"range":"2:3"})", R"([{"v":3},{"v":4},{"v":5}])", 5},
      {R"({"range":"0x2"})", R"([{"v":3},{"v":4},{"v":5},{"v":6}])", 6},
      {R"({"range":"-1:5"})", R"([{"v":1},{"v":2},{"v":3},{"v":4},{"v":5}])", 5},
      {R"({"range":"010:1"})", "[]", 6},  // octal 8
      {R"({"range":"1:0"})", "[]", 1},
      {R"({"range":":2"})", R"([{"v":3},{"v":4},{"v":5},{"v":6}])", 6},
      {R"({"range":"2 "})", R"([{"v":1},{"v":2},{"v":3},{"v":4},{"v":5},{"v":6}])", 6},
      {R"({"range":"99999999999999999999:1"})", "[]", 6},
      {R"({"order":"descending","range":"0:2"})", R"([{"v":6},{"v":5}])", 2},
      {R"({"order":"Descending","range":"0:1"})", R"([{"v":1}])", 1},
      {R"({"order":"descending","v":"2"})", R"([{"v":2}])", 1},
  };
  for (auto const& c : cases) {
    DBQueryFilter const filter(json(c.query));
    EXPECT_EQ(compact(filter.fetch(&f.store, "m", f.ids, Value())), c.fetched) << c.query;
    EXPECT_EQ(filter.count(&f.store, "m", f.ids), c.count) << c.query;
  }
  EXPECT_EQ(DBQueryFilter(json("{}")).count(&f.store, "m", Value("k1")), 0u) << "a list that is no array";
}

// With "0:10" the count ends at 10 although 25 entities match. With "5" there is no end, so the
// count is all 25 and not 20, since the skipped start is not subtracted.
TEST(QueryFilterV1, CountStopsAtTheEndOfALimitedRange) {
  std::string entities = "[";
  for (int i = 0; i < 25; ++i) entities += std::string(i ? "," : "") + "{}";
  Fixture f(entities + "]");
  EXPECT_EQ(DBQueryFilter(json(R"({"range":"0:10"})")).count(&f.store, "m", f.ids), 10u);
  EXPECT_EQ(DBQueryFilter(json(R"({"range":"5"})")).count(&f.store, "m", f.ids), 25u);
}

// Paths that lead nowhere change nothing: one has six pieces, more than the five allowed, and
// "x.y" and "comment.z" try to step into a number and a string. A bare string in place of the
// array of paths removes nothing either.
TEST(QueryFilterV1, ExcludedMembersLeaveTheStoredEntity) {
  Fixture f(R"([{"a":{"b":1,"c":2},"comment":"x","meta":{"owner":"o","k":1}},{"x":1}])");
  struct Case {
    char const* paths;
    char const* fetched;
  } const cases[] = {
      {R"(["a.b"])", R"([{"a":{"c":2},"comment":"x","meta":{"k":1,"owner":"o"}},{"x":1}])"},
      {R"(["comment","meta.owner"])", R"([{"a":{"b":1,"c":2},"meta":{"k":1}},{"x":1}])"},
      {R"(["a.b.c.d.e.f","x.y","comment.z"])", R"([{"a":{"b":1,"c":2},"comment":"x","meta":{"k":1,"owner":"o"}},{"x":1}])"},
      {R"("comment")", R"([{"a":{"b":1,"c":2},"comment":"x","meta":{"k":1,"owner":"o"}},{"x":1}])"},
  };
  for (auto const& c : cases) EXPECT_EQ(fetchV1(f, "{}", c.paths), c.fetched) << c.paths;
  // Reads the stored text directly, to show that the removals above worked on a copy and k1 still
  // has all its members.
  EXPECT_EQ(f.store.get("m:k1"), R"({"a":{"b":1,"c":2},"comment":"x","meta":{"k":1,"owner":"o"}})");
}

// With the key "*", contain searches values at any depth but not member names, so "abc" as a name
// is no match. Equal with several values needs one whole element to be the same: "y" fits
// ["x","y"], "xy" does not, and an empty value list fits nothing. A "*" inside a path ends the
// walk, so "a.*.zzz" compares what is under "a". Searching for "" needs some plain value to exist,
// hence {"t":false} matches and {} does not.
TEST(QueryFilterV2, NodesMatch) {
  // For contain with "and", the texts may sit in different elements: "xab" supplies "ab" and "cdx"
  // supplies "cd". A combination without an operator works as "or", an empty one matches even
  // under "or", and a single object stands for a list of one. A node whose type is missing or
  // spelled "Equal" sets no condition, so it matches every entity tried here.
  struct Case {
    char const* node;
    char const* entity;
    bool matches;
  } const cases[] = {
      {R"({"type":"contain","key":"*","value":"abc"})", R"({"deep":{"list":[1,"xxabcxx"]}})", true},
      {R"({"type":"contain","key":"*","value":"abc"})", R"({"deep":{"list":[1,"ab"]},"abc":0})", false},
      {R"({"type":"equal","key":"tags","value":["x","y"]})", R"({"tags":["y","z"]})", true},
      {R"({"type":"equal","key":"tags","value":["x","y"]})", R"({"tags":"x"})", true},
      {R"({"type":"equal","key":"tags","value":["x","y"]})", R"({"tags":["xy"]})", false},
      {R"({"type":"equal","key":"n","value":1})", R"({"n":1.0})", true},
      {R"({"type":"equal","key":"n","value":1})", R"({"n":true})", false},
      {R"({"type":"equal","key":"k","value":[]})", R"({"k":"anything"})", false},
      {R"({"type":"equal","key":"a.b","value":"1"})", R"({"a":{"b":{"c":1}}})", true},
      {R"({"type":"equal","key":"a.*.zzz","value":"1"})", R"({"a":{"b":1}})", true},
      {R"({"type":"contain","key":"s","value":""})", R"({"s":{"t":false}})", true},
      {R"({"type":"contain","key":"s","value":""})", R"({"s":{}})", false},
      {R"({"type":"contain","key":"s","value":""})", R"({"t":"x"})", false},
      {R"({"type":"contain","key":"s","operator":"and","value":["ab","cd"]})", R"({"s":["xab","cdx"]})", true},
      {R"({"type":"contain","key":"s","operator":"and","value":["ab","cd"]})", R"({"s":"abc"})", false},
      {R"({"type":"contain","key":"s","value":["ab","cd"]})", R"({"s":"abc"})", true},
      {R"({"type":"contain","key":"s","value":"AB"})", R"({"s":"abc"})", false},
      {R"({"type":"combination","operator":"or","value":[]})", R"({})", true},
      {R"({"type":"combination","operator":"and","value":[{"type":"equal","key":"a","value":1},
          {"type":"equal","key":"b","value":2}]})", R"({"a":1,"b":3})", false},
      {R"({"type":"combination","value":[{"type":"equal","key":"a","value":1},
          {"type":"equal","key":"b","value":2}]})", R"({"a":1,"b":3})", true},
      {R"({"type":"combination","value":{"type":"equal","key":"a","value":2}})", R"({"a":1})", false},
      {R"({"type":"combination","value":"x"})", R"({"a":1})", true},
      {R"({"type":"Equal","key":"a","value":2})", R"({"a":1})", true},
      {R"({"key":"a","value":2})", R"({"a":1})", true},
  };
  for (auto const& c : cases) EXPECT_EQ(DBQueryItem(json(c.node)).match(json(c.entity)), c.matches) << c.node << " on " << c.entity;
}

// Sorting compares texts, not numbers: the values of "n" order as "", "10", "100", "9", so k4,
// which has no "n", comes first and k1 with 9 comes last. The filter runs before the sort, which
// is why k2 is absent from the descending case. An unknown order such as "down" sorts ascending,
// and an empty or malformed sort keeps list order.
TEST(QueryFilterV2, FetchFiltersThenSortsByText) {
  Fixture f(R"([{"kind":"target","name":"b","n":9},{"kind":"result","name":"z","n":10},
               {"kind":"target","name":"c","n":100},{"kind":"target","name":"a"}])");
  struct Case {
    char const* query;
    char const* ids;
  } const cases[] = {
      {"{}", R"(["k1","k2","k3","k4"])"},
      {"[]", R"(["k1","k2","k3","k4"])"},
      {R"({"filter":{"type":"equal","key":"kind","value":"target"},"sort":{"key":"name","order":"descending"}})",
       R"(["k3","k1","k4"])"},
      {R"({"sort":{"key":"n"}})", R"(["k4","k2","k3","k1"])"},
      {R"({"sort":{"key":"n","order":"down"}})", R"(["k4","k2","k3","k1"])"},
      {R"({"sort":{"key":""}})", R"(["k1","k2","k3","k4"])"},
      {R"({"sort":"name"})", R"(["k1","k2","k3","k4"])"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(compact(DBQueryFilterV2(json(c.query)).fetch(&f.store, "m", f.ids)), c.ids) << c.query;
  // A null identifier list gives an empty array, not null.
  EXPECT_EQ(compact(DBQueryFilterV2(json("{}")).fetch(&f.store, "m", Value())), "[]");
}

}  // namespace
