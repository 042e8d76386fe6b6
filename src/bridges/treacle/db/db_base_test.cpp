// The document model over both backends: key scheme, identifier lists,
// integrity checks at open, reads that never write, and removals that leave
// the store openable whichever write an interruption hits.
#include "db/db_base.h"

#include <gtest/gtest.h>
#include <leveldb/db.h>
#include <sqlite3.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>

#include "bridge/bridge_result.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"
#include "db/test_support.h"

namespace {

using brioche::db::DBBase;
using brioche::db::DBOpenOptions;
using pocketjson::Value;
using KeyValues = std::map<std::string, std::string>;

// Parses with no options set, unlike the store's own reads, which pass kReadOption; it is meant
// for well-formed literals.
Value json(char const* text) { return pocketjson::parse(text, 0); }
// Serializes with indent 0, as the store does for what it writes, so the result can be compared
// directly with a stored text.
std::string compact(Value const& v) { return v.serialize(0); }

// Every key and value as the backend library itself sees them.
KeyValues rawContent(bool sqlite, std::string const& path) {
  // An ordered map, so two snapshots compare equal whatever order the rows came back in.
  KeyValues out;
  if (sqlite) {
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM treacle", -1, &s, nullptr), SQLITE_OK);
    // Both column texts are copied into the map at once: SQLite's pointers stay valid only until
    // the next step or the finalize.
    while (sqlite3_step(s) == SQLITE_ROW)
      out[reinterpret_cast<char const*>(sqlite3_column_text(s, 0))] =
          reinterpret_cast<char const*>(sqlite3_column_text(s, 1));
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
  }
  leveldb::DB* db = nullptr;
  leveldb::Options options;
  // LevelDB locks its folder, so this open fails while a DBBase still holds the store. Callers
  // close or destroy theirs before taking a LevelDB snapshot.
  EXPECT_TRUE(leveldb::DB::Open(options, path, &db).ok());
  std::unique_ptr<leveldb::DB> owner(db);
  // Declared after owner and therefore destroyed before it, as LevelDB requires its iterators to
  // be gone before the database is deleted.
  std::unique_ptr<leveldb::Iterator> it(db->NewIterator(leveldb::ReadOptions()));
  for (it->SeekToFirst(); it->Valid(); it->Next()) out[it->key().ToString()] = it->value().ToString();
  return out;
}

// Fails the n-th write (put or remove) from now on, as a crash there would.
template <class Backend>
class Interrupted : public Backend {
 public:
  // With 2, two writes succeed (2 to 1, 1 to 0) and the third throws. The budget then stays at 0,
  // so later writes throw as well and nothing more reaches the store after the interruption.
  int budget = -1;  // writes left before the failing one; -1: never fail
  void put(std::string const& key, std::string const& value) override {
    // Spent before the backend is called, so the failing write leaves no trace in the store.
    spend();
    Backend::put(key, value);
  }
  void remove(std::string const& key) override {
    spend();
    Backend::remove(key);
  }

 private:
  void spend() {
    if (budget == 0) throw BridgeResultError(500, "InternalError", "interrupted");
    if (budget > 0) --budget;
  }
};

// Refuses every write of several pairs at once, as a failing disk would.
template <class Backend>
class BatchRefused : public Backend {
 public:
  // Only putAll is refused. DBBase::putEntity uses it for an id not yet listed, while a listed id
  // goes through put and still succeeds.
  void putAll(std::vector<DBBase::KeyValue> const&) override {
    throw BridgeResultError(500, "InternalError", "refused");
  }
};

// Runs each test once per backend: the parameter is true for SQLite and false for LevelDB.
// GoogleTest makes a new fixture object for each run, so runs do not share dir_.
class DocumentStore : public testing::TestWithParam<bool> {
 protected:
  bool sqlite() const { return GetParam(); }
  // The store lies one folder below dir_, so a creating open also goes through the step in
  // DBBase::open that makes the parent folder.
  std::string path() const { return dir_ / (sqlite() ? "nested/store.sqlite" : "nested/store"); }

  // Returns an object that is not open yet. The explicit unique_ptr<DBBase> in one arm gives the
  // conditional a common type, as pointers to two different derived classes have none.
  std::unique_ptr<DBBase> make(bool interrupted = false) const {
    if (sqlite()) return interrupted ? std::unique_ptr<DBBase>(new Interrupted<brioche::db::SQLiteDB>)
                                     : std::make_unique<brioche::db::SQLiteDB>();
    return interrupted ? std::unique_ptr<DBBase>(new Interrupted<brioche::db::LevelDB>)
                       : std::make_unique<brioche::db::LevelDB>();
  }
  // Interrupted<SQLiteDB> and Interrupted<LevelDB> share no base that declares budget, so each is
  // tried in turn. On a store made without interruption neither cast matches and the call does
  // nothing.
  static void setBudget(DBBase& db, int budget) {
    if (auto* s = dynamic_cast<Interrupted<brioche::db::SQLiteDB>*>(&db)) s->budget = budget;
    if (auto* l = dynamic_cast<Interrupted<brioche::db::LevelDB>*>(&db)) l->budget = budget;
  }

  // A SQLite store is removed as a file, a LevelDB store as a folder with its contents. No handle
  // should be open on it at this point.
  void wipe() const {
    if (sqlite()) fs::remove_file(path());
    else brioche::db::removeTree(path());
  }

  // Starts from an empty path and returns an open store that already holds the metadata and an
  // empty model list. Tests that call it in a loop, or open the path again, rely on the earlier
  // object letting go of the store when it is destroyed.
  std::unique_ptr<DBBase> created(bool interrupted = false) const {
    wipe();
    auto db = make(interrupted);
    DBOpenOptions options;
    options.createIfMissing = true;
    EXPECT_EQ(compact(db->open(path(), options)), "[]");
    return db;
  }

  treacle_test::TempDir dir_;
};

// The last argument names the runs, so results end in /LevelDB or /SQLite instead of /0 or /1.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentStore, testing::Values(false, true),
                         [](auto const& info) { return info.param ? "SQLite" : "LevelDB"; });

TEST_P(DocumentStore, NewStoreHoldsOnlyMetadataAndEmptyModelList) {
  created()->close();
  EXPECT_EQ(rawContent(sqlite(), path()), (KeyValues{{"__meta__", R"({"version":1})"}, {"__models__", "[]"}}));
}

TEST_P(DocumentStore, OpeningToReadWritesNothing) {
  // A store whose records a writer never made: reading it must not add them.
  auto db = created();
  // A creating open would write this record back, so its absence shows whether the reading open
  // below wrote anything.
  db->remove("__meta__");
  db->putModel("a");
  db->putEntity("a", "k", json(R"({"x":1})"), true);
  db->close();
  KeyValues const before = rawContent(sqlite(), path());

  // The defaults: createIfMissing is off, checkAllKeys is on. The open therefore also looks up
  // "a:k", and must do even that without writing.
  DBOpenOptions readOnly;
  auto reader = make();
  EXPECT_EQ(compact(reader->open(path(), readOnly)), R"(["a"])");
  EXPECT_EQ(compact(reader->getEntity("a", "k")), R"({"x":1})");
  reader->close();
  EXPECT_EQ(rawContent(sqlite(), path()), before);
}

TEST_P(DocumentStore, ModelsListsAndEntities) {
  auto db = created();
  db->putModel("a");
  // The second call finds the name in the model list and returns before writing, so "a" appears
  // once.
  db->putModel("a");
  EXPECT_EQ(compact(db->getModelList()), R"(["a"])");
  EXPECT_EQ(db->get("a_id_"), "[]");

  // The value has no "id" member, so postEntity creates a UUID, writes it into the returned value
  // and stores that.
  Value const made = db->postEntity("a", json(R"({"x":1})"), "id");
  std::string const id = made["id"].toString();
  ASSERT_EQ(id.size(), 36u) << id;
  for (size_t i = 0; i < id.size(); ++i) {
    // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12; the other positions
    // must be lower-case hexadecimal digits.
    bool const dash = i == 8 || i == 13 || i == 18 || i == 23;
    EXPECT_TRUE(dash ? id[i] == '-' : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(static_cast<unsigned char>(id[i])))
        << id;
  }
  // "id" was added last but comes out first: object members are serialized in name order.
  EXPECT_EQ(compact(made), R"({"id":")" + id + R"(","x":1})");
  EXPECT_EQ(db->get("a:" + id), compact(made));

  // The value brings its own id, so all three posts write "a:k". Only the first extends the list,
  // as putEntity then finds "k" among the kept texts.
  for (int i = 0; i < 3; ++i) db->postEntity("a", json(R"({"id":"k","v":2})"), "id");
  // A number has no member to hold an id. It is stored unchanged under a new UUID that can be
  // learned only from the model's list, hence list[2] below.
  Value const numberMade = db->postEntity("a", Value(7), "id");
  EXPECT_EQ(compact(numberMade), "7");
  Value const list = db->getModelIDList("a");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].toString(), id);
  EXPECT_EQ(list[1].toString(), "k");
  EXPECT_EQ(db->get("a:" + list[2].toString()), "7");

  // Entities of a model never created get a list, not a model entry.
  db->putEntity("b", "1", json("[true]"), true);
  EXPECT_EQ(db->get("b_id_"), R"(["1"])");
  EXPECT_EQ(compact(db->getModelList()), R"(["a"])");

  // The result follows the order asked for, not the order of the list, and an id without a record
  // is left out instead of giving a null element.
  std::string const wanted = R"(["k","missing",")" + id + R"("])";
  EXPECT_EQ(compact(db->getEntities("a", json(wanted.c_str()))), R"([{"id":"k","v":2},{"id":")" + id + R"(","x":1}])");
  EXPECT_EQ(compact(db->getEntityWithIndex("a", 1)), R"({"id":"k","v":2})");
  // The list has three ids, so index 5 selects none. The empty id then leads to the key "a:",
  // which has no record, and the read gives null.
  EXPECT_TRUE(db->getEntityWithIndex("a", 5).isNull());

  db->removeModel("a");
  EXPECT_EQ(compact(db->getModelList()), "[]");
  EXPECT_FALSE(db->has("a_id_"));
  for (auto const& key : {"a:" + id, std::string("a:k")}) EXPECT_FALSE(db->has(key)) << key;
  EXPECT_TRUE(db->has("b:1"));
}

TEST_P(DocumentStore, RemovingEntities) {
  auto db = created();
  // The list holds the string "1" and the number 1. Ids are compared by their text, so removing
  // "1" and "3" below drops three elements and leaves ["2"].
  db->put("m_id_", R"(["1",1,"2","3"])");
  db->removeEntities("m", Value("1"), true);  // not an array: nothing
  EXPECT_EQ(db->get("m_id_"), R"(["1",1,"2","3"])");
  db->removeEntities("m", json(R"(["1","3"])"), true);
  EXPECT_EQ(db->get("m_id_"), R"(["2"])");

  db->put("m:x", "{}");
  db->removeEntity("m", "x", true);  // unlisted: record gone, list as it was
  EXPECT_FALSE(db->has("m:x"));
  EXPECT_EQ(db->get("m_id_"), R"(["2"])");
  // The absent list reads as null and yields no elements to keep, and the empty array built from
  // them is what gets written.
  db->removeEntity("n", "x", true);  // no list yet: an empty one appears
  EXPECT_EQ(db->get("n_id_"), "[]");
}

TEST_P(DocumentStore, OpenChecksEveryListedModelAndIdentifier) {
  struct Case {
    char const* models;
    // nullptr means that no list is stored at all.
    char const* list;
    bool checkAllKeys;
    char const* message;  // "" when the open succeeds
  };
  Case const cases[] = {
      {R"(["a"])", nullptr, true, "a does not have valid id list."},
      {R"(["a"])", R"({"k":1})", false, "a does not have valid id list."},
      {R"(["a"])", R"(["k","gone"])", true, "a does not id 'gone'."},
      {R"(["a"])", R"(["k","gone"])", false, ""},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.list ? c.list : "no list") + (c.checkAllKeys ? " checked" : ""));
    {
      // The inner block destroys the writing store before the same path is opened again.
      auto db = created();
      // Written as plain keys, because putModel and putEntity would create a matching list and
      // could not produce these states.
      db->put("__models__", c.models);
      if (c.list) db->put("a_id_", c.list);
      // "k" has a record in every case, so with ["k","gone"] it is the second id that is reported.
      // In the two cases with checkAllKeys off, the shape of the list is still checked but the
      // records are not.
      db->put("a:k", "{}");
    }
    auto db = make();
    DBOpenOptions options;
    options.checkAllKeys = c.checkAllKeys;
    if (*c.message == '\0') {
      EXPECT_NO_THROW(db->open(path(), options));
      continue;
    }
    try {
      db->open(path(), options);
      ADD_FAILURE() << "opened";
    } catch (BridgeResultError const& e) {
      EXPECT_EQ(e.statusCode, 500);
      EXPECT_EQ(e.error.name, "InternalError");
      EXPECT_EQ(e.error.message, c.message);
    }
  }
}

TEST_P(DocumentStore, BrokenModelListIsReportedNotReplaced) {
  // Valid JSON of the wrong type, a text cut short, and a bare number: getModelList rejects what
  // does not parse as well as what is not an array.
  for (char const* broken : {R"({"a":1})", R"(["a",)", "7"}) {
    SCOPED_TRACE(broken);
    created()->put("__models__", broken);
    // A creating open writes "[]" only when the key is missing. Here it is present, so the broken
    // text must survive both kinds of open.
    for (bool create : {false, true}) {
      auto db = make();
      DBOpenOptions options;
      options.createIfMissing = create;
      try {
        db->open(path(), options);
        ADD_FAILURE() << "opened";
      } catch (BridgeResultError const& e) {
        EXPECT_EQ(e.statusCode, 500);
        EXPECT_EQ(e.error.message, "Model list is broken.");
      }
      // The open threw after the backend had opened, so the store is usable here. putModel reads
      // the list before it writes, and throws at that read.
      EXPECT_THROW(db->putModel("b"), BridgeResultError);
      EXPECT_EQ(db->get("__models__"), broken);
    }
  }
}

TEST_P(DocumentStore, StoredTextsReadLeniently) {
  auto db = created();
  struct Case {
    std::string stored;
    char const* read;
  } const cases[] = {
      {"[1] x", "[1]"},
      {"\xEF\xBB\xBF{\"a\":true}\r\n", R"({"a":true})"},
      {"", "null"},
      {"nonsense", "null"},
      {"it's; DROP TABLE treacle; --", "null"},
  };
  for (auto const& c : cases) {
    // The key holds quotes and a semicolon, and one value looks like SQL: both must be stored as
    // plain data.
    db->put("k'\";", c.stored);
    // get returns the text exactly as stored, byte order mark and trailing characters included;
    // leniency belongs to getJson alone.
    EXPECT_EQ(db->get("k'\";"), c.stored);
    EXPECT_EQ(compact(db->getJson("k'\";")), c.read) << c.stored;
  }
  EXPECT_EQ(db->get("absent"), "");
  EXPECT_FALSE(db->has("absent"));
  EXPECT_NO_THROW(db->remove("absent"));
  db->removeAll();
  db->removeAll();
  EXPECT_EQ(db->get("__meta__"), "");
}

TEST_P(DocumentStore, ClosedStoreRefusesEveryOperation) {
  auto db = created();
  db->close();
  // Besides the raw slots, the list has document calls that reach a slot only indirectly.
  // getEntity must throw too, instead of answering from something kept.
  std::vector<std::function<void()>> const operations = {
      [&] { db->has("k"); },         [&] { db->get("k"); },           [&] { db->put("k", "v"); },
      [&] { db->remove("k"); },      [&] { db->removeAll(); },        [&] { db->getModelList(); },
      [&] { db->putModel("a"); },    [&] { db->getEntity("a", "k"); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    try {
      operations[i]();
      ADD_FAILURE() << "operation " << i << " ran";
    } catch (BridgeResultError const& e) {
      EXPECT_EQ(e.statusCode, 500);
      EXPECT_EQ(e.error.message, "Database is not opened.") << i;
    }
  }
  // reopen uses the path remembered from the first open, so a closed object can be used again.
  db->reopen();
  EXPECT_EQ(db->get("__models__"), "[]");
}

TEST_P(DocumentStore, SyncOnAgainRewritesMetadataOnce) {
  auto db = created();
  db->setSync(false);
  EXPECT_FALSE(db->sync());
  // The rewritten text would equal the old one, so the record is removed first to make the write
  // visible.
  db->remove("__meta__");
  db->setSync(true);
  EXPECT_EQ(db->get("__meta__"), R"({"version":1})");
  db->remove("__meta__");
  db->setSync(true);  // no change: no write
  EXPECT_FALSE(db->has("__meta__"));
}

TEST_P(DocumentStore, NewIdentifierIsWrittenWithItsRecordOrNotAtAll) {
  {
    auto db = created();
    db->putModel("m");
    db->putEntity("m", "1", Value(1), true);
    db->putEntity("m", "1", Value(11), true);  // listed already: the record alone
    db->putEntity("m", "2", Value(2), true);
  }
  KeyValues const stored = rawContent(sqlite(), path());
  EXPECT_EQ(stored.at("m_id_"), R"(["1","2"])");
  EXPECT_EQ(stored.at("m:1"), "11");
  EXPECT_EQ(stored.at("m:2"), "2");

  // A refused write leaves neither the record nor the id, on disk or in the
  // list the store keeps; the next write starts from the stored list.
  std::unique_ptr<DBBase> db;
  if (sqlite()) db = std::make_unique<BatchRefused<brioche::db::SQLiteDB>>();
  else db = std::make_unique<BatchRefused<brioche::db::LevelDB>>();
  // Opening without createIfMissing only keeps the open itself from writing; later writes are
  // still accepted.
  db->open(path(), DBOpenOptions{});
  EXPECT_THROW(db->putEntity("m", "3", Value(3), true), BridgeResultError);
  EXPECT_THROW(db->postEntity("m", json("{}"), "id"), BridgeResultError);
  // putEntity had already added "3" to the kept list when putAll threw. Its catch block drops that
  // list, so this call loads the stored one again.
  EXPECT_EQ(compact(db->getModelIDList("m")), R"(["1","2"])");
  EXPECT_FALSE(db->has("m:3"));
  // "2" is listed already, so this goes through put and not through the refused putAll.
  db->putEntity("m", "2", Value(22), true);
  db->close();
  EXPECT_EQ(rawContent(sqlite(), path()).size(), stored.size());
  EXPECT_EQ(rawContent(sqlite(), path()).at("m:2"), "22");
}

TEST_P(DocumentStore, FailureInsideTheWriteLeavesNeitherRecordNorId) {
  if (!sqlite()) GTEST_SKIP() << "a LevelDB batch cannot fail half-way";
  {
    auto db = created();
    db->putModel("m");
    db->putEntity("m", "1", Value(1), true);
  }
  // The list row is refused after the record row went in.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The pairs are ordered record first, list second. RAISE(ABORT) undoes only its own statement,
  // so a record row written by an earlier statement must be rolled back by the backend. The
  // trigger is part of the database file and so also applies to the store opened below.
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TRIGGER refuse BEFORE INSERT ON treacle WHEN NEW.key='m_id_' "
                         "BEGIN SELECT RAISE(ABORT,'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  KeyValues const before = rawContent(true, path());

  auto db = make();
  db->open(path(), DBOpenOptions{});
  EXPECT_THROW(db->putEntity("m", "2", Value(2), true), BridgeResultError);
  EXPECT_EQ(rawContent(true, path()), before);
  EXPECT_EQ(compact(db->getModelIDList("m")), R"(["1"])");
  // The id is listed, so only the row "m:1" is written and the trigger's condition does not match.
  db->putEntity("m", "1", Value(10), true);  // the store still writes
  EXPECT_EQ(db->get("m:1"), "10");
}

TEST_P(DocumentStore, KeptListsFollowEveryWayTheStoreChanges) {
  auto db = created();
  db->putModel("m");
  db->putEntity("m", "1", Value(1), true);
  EXPECT_EQ(compact(db->getModelIDList("m")), R"(["1"])");

  db->put("m_id_", R"(["1","x"])");  // a list written as a plain key
  // The put above dropped the kept list, so it is loaded again here. Extending the old kept ["1"]
  // would have stored ["1","2"] and lost "x".
  db->putEntity("m", "2", Value(2), true);
  EXPECT_EQ(db->get("m_id_"), R"(["1","x","2"])");
  db->removeEntity("m", "x", true);
  // "x" must be gone from the kept texts as well as from the list; otherwise putEntity would take
  // it for listed and write the record alone.
  db->putEntity("m", "x", Value(3), true);
  EXPECT_EQ(db->get("m_id_"), R"(["1","2","x"])");
  db->removeEntities("m", json(R"(["1","2"])"), true);
  EXPECT_EQ(compact(db->getModelIDList("m")), R"(["x"])");
  db->remove("m_id_");
  EXPECT_TRUE(db->getModelIDList("m").isNull());
  db->putModel("m");  // listed model, list gone: an empty one again
  // With no array stored for the model, putEntity starts an empty one and adds "4" to it.
  db->putEntity("m", "4", Value(4), true);
  EXPECT_EQ(db->get("m_id_"), R"(["4"])");

  db->removeModel("m");
  db->putEntity("m", "5", Value(5), true);
  EXPECT_EQ(db->get("m_id_"), R"(["5"])");
  db->removeAll();
  EXPECT_TRUE(db->getModelIDList("m").isNull());
  db->putEntity("m", "6", Value(6), true);
  EXPECT_EQ(db->get("m_id_"), R"(["6"])");

  // Written by another handle while this one was closed: read again on reopen.
  db->close();
  {
    auto other = make();
    other->open(path(), DBOpenOptions{});
    other->put("m_id_", R"(["6","7"])");
    other->put("m:7", "7");
  }
  db->reopen();
  db->putEntity("m", "8", Value(8), true);
  EXPECT_EQ(db->get("m_id_"), R"(["6","7","8"])");
  EXPECT_EQ(compact(db->getEntityWithIndex("m", 1)), "7");
}

TEST_P(DocumentStore, ReturnedListsAreTheCallersOwn) {
  auto db = created();
  db->putEntity("m", "1", Value(1), true);
  Value changed = db->getModelIDList("m");
  // getModelIDList returns a deep copy, so neither the append nor the in-place change of an
  // element may reach the kept list. If they did, the last check would find "changed" and "2" in
  // the stored text.
  changed.push_back(Value("2"));
  changed[0].setString("changed");
  EXPECT_EQ(compact(db->getModelIDList("m")), R"(["1"])");
  db->putEntity("m", "3", Value(3), true);
  EXPECT_EQ(db->get("m_id_"), R"(["1","3"])");
}

// Entities read once are kept parsed; every way the store changes a record
// must show in the next read, and a caller's changes never reach the store.
TEST_P(DocumentStore, KeptEntitiesFollowEveryWayTheStoreChanges) {
  using Step = std::function<void(DBBase&)>;
  struct Case {
    char const* name;
    Step change;
    char const* expected;  // the next read of m:1
  };
  std::vector<Case> const cases = {
      {"putEntity", [](DBBase& db) { db.putEntity("m", "1", json(R"({"a":2})"), true); }, R"({"a":2})"},
      {"putEntity unlisted", [](DBBase& db) { db.putEntity("m", "1", json(R"({"a":3})"), false); }, R"({"a":3})"},
      {"putJson", [](DBBase& db) { db.putJson("m:1", json("[4]")); }, "[4]"},
      {"put", [](DBBase& db) { db.put("m:1", "5"); }, "5"},
      {"postEntity", [](DBBase& db) { db.postEntity("m", json(R"({"id":"1","b":6})"), "id"); }, R"({"b":6,"id":"1"})"},
      {"removeEntity", [](DBBase& db) { db.removeEntity("m", "1", true); }, "null"},
      {"removeEntities", [](DBBase& db) { db.removeEntities("m", json(R"(["1"])"), false); }, "null"},
      {"remove", [](DBBase& db) { db.remove("m:1"); }, "null"},
      {"removeModel", [](DBBase& db) { db.removeModel("m"); }, "null"},
      {"removeAll", [](DBBase& db) { db.removeAll(); }, "null"},
      {"record and list in one write", [](DBBase& db) {
         db.removeEntity("m", "1", true);
         db.put("m:1", "7");                                  // read below while unlisted
         // This read keeps the parsed 7. The next putEntity writes through putAll, where a
         // backend's override bypasses put and must drop kept records through keysWritten; without
         // that the old 7 would be returned instead of 8.
         EXPECT_EQ(compact(db.getEntity("m", "1")), "7");
         db.putEntity("m", "1", json("8"), true);             // new id: one batch
       }, "8"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = created();
    db->putModel("m");
    db->putEntity("m", "1", json(R"({"a":1})"), true);
    // The first read parses the record and keeps it, so the changes made below meet a kept value.
    ASSERT_EQ(compact(db->getEntity("m", "1")), R"({"a":1})");
    Value read = db->getEntity("m", "1");                    // the kept value's copy
    read.insert("mine", Value(true));                         // in place, on the caller's copy
    read["a"] = 9;
    EXPECT_EQ(compact(db->getEntity("m", "1")), R"({"a":1})");
    c.change(*db);
    EXPECT_EQ(compact(db->getEntity("m", "1")), c.expected);
    // getEntities leaves out missing records, so a removed one gives an empty array and not
    // [null].
    EXPECT_EQ(compact(db->getEntities("m", json(R"(["1"])"))),
              std::string(c.expected) == "null" ? "[]" : "[" + std::string(c.expected) + "]");
  }
}

TEST_P(DocumentStore, KeptEntitiesDoNotOutliveTheOpenStore) {
  auto db = created();
  db->putEntity("m", "1", json("[1]"), true);
  EXPECT_EQ(compact(db->getEntity("m", "1")), "[1]");
  db->close();
  {
    auto other = make();
    other->open(path(), DBOpenOptions{});
    other->put("m:1", "[2]");
  }
  db->reopen();
  EXPECT_EQ(compact(db->getEntity("m", "1")), "[2]");
  db->close();
  {
    auto other = make();
    other->open(path(), DBOpenOptions{});
    other->put("m:1", "[3]");
  }
  // The second round comes back through open instead of reopen; both forget what was kept before
  // they open the backend.
  db->open(path(), DBOpenOptions{});
  EXPECT_EQ(compact(db->getEntity("m", "1")), "[3]");
}

// More entity text than is kept at once, and one record too long to keep:
// every read still answers what is stored.
TEST_P(DocumentStore, EntitiesBeyondWhatIsKeptReadAsStored) {
  auto db = created();
  db->setSync(false);
  // With its number, quotes and key each record counts 51206 or 51208 bytes, so 20 fit into the
  // 1048576 kept and the 21st empties the kept entities. The "big" record, over 153600 bytes,
  // exceeds the 131072 allowed for one and is parsed at every read.
  std::string const filler(50 * 1024, 'x');
  for (int i = 0; i < 30; ++i) db->putEntity("m", std::to_string(i), Value(std::to_string(i) + filler), true);
  db->putEntity("m", "big", Value(std::string(150 * 1024, 'y')), true);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 30; ++i) {
      Value const v = db->getEntity("m", std::to_string(i));
      ASSERT_EQ(v.toString().substr(0, std::to_string(i).size()), std::to_string(i)) << i;
    }
    EXPECT_EQ(db->getEntity("m", "big").toString().size(), 150u * 1024);
  }
  // In the second pass reading 10 empties the kept entities, and 10 to 29 then fit together.
  // Record 29 is thus a kept one when it is overwritten here.
  db->putEntity("m", "29", Value("changed"), true);
  EXPECT_EQ(db->getEntity("m", "29").toString(), "changed");
}

// SQLite files may be written by other connections while this one is open:
// a kept entity is used only while its stored text is unchanged.
TEST_P(DocumentStore, RecordsWrittenByAnotherConnectionAreRead) {
  if (!sqlite()) GTEST_SKIP() << "a LevelDB folder has one handle at a time";
  auto db = created();
  db->putEntity("m", "1", json(R"({"a":1})"), true);
  EXPECT_EQ(compact(db->getEntity("m", "1")), R"({"a":1})");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The update makes the stored text differ from the kept one, the delete makes the read find
  // nothing, and the insert must be parsed anew because the delete dropped the kept value.
  for (char const* sql : {"UPDATE treacle SET value='{\"a\":2}' WHERE key='m:1';", "DELETE FROM treacle WHERE key='m:1';",
                          "INSERT INTO treacle (key,value) VALUES ('m:1','{\"a\":3}');"}) {
    SCOPED_TRACE(sql);
    ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    KeyValues const raw = rawContent(true, path());
    // The SQL values are already compact JSON, so the raw text can be compared with the serialized
    // entity.
    std::string const stored = raw.count("m:1") ? raw.at("m:1") : "null";
    EXPECT_EQ(compact(db->getEntity("m", "1")), stored);
  }
  sqlite3_close(other);
}

TEST_P(DocumentStore, InterruptedRemovalLeavesAnOpenableStore) {
  using Step = std::function<void(DBBase&)>;
  std::vector<std::pair<char const*, Step>> const steps = {
      {"removeModel", [](DBBase& db) { db.removeModel("m"); }},
      {"removeEntities", [](DBBase& db) { db.removeEntities("m", json(R"(["1","2"])"), true); }},
      {"removeEntity", [](DBBase& db) { db.removeEntity("m", "2", true); }},
  };
  for (auto const& [name, step] : steps) {
    // Budgets 0 to 3 fail the first to the fourth write. removeModel makes five here (model list,
    // id list, three records), removeEntities three and removeEntity two, so for the latter two
    // the higher budgets let the removal finish.
    for (int budget = 0; budget < 4; ++budget) {
      SCOPED_TRACE(std::string(name) + " failing write " + std::to_string(budget));
      {
        auto db = created(true);
        db->putModel("m");
        for (char const* id : {"1", "2", "3"}) db->putEntity("m", id, Value(id), true);
        // Set only after the store is filled, so the setup writes are not counted.
        setBudget(*db, budget);
        try {
          step(*db);
        } catch (BridgeResultError const&) {
        }
      }
      auto db = make();
      // checkAllKeys is on by default, so a listed id without a record fails the open. If
      // removeEntity deleted the record before updating the list, budget 1 would leave "2" listed
      // without its record and this would throw.
      EXPECT_NO_THROW(db->open(path(), DBOpenOptions{}));
    }
  }
}

}  // namespace
