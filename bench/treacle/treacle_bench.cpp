// Entity puts and gets per second through the data store (DBBase over each
// backend) beside the same key writes and reads done on LevelDB and SQLite
// directly. Every case works on one model of kEntities entities with the same
// keys, values and durability settings as the store:
//   Put  - replace an existing entity (the store also serialises it and
//          looks its id up in the model's identifier list);
//   Get  - read one entity (the store also parses it).
// Argument 0/1 is the sync flag of LevelDB writes (the store's default is 1);
// SQLite runs with its default journal and synchronous settings in both.
// Folders are made under $TMPDIR (else /tmp) and removed afterwards.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <leveldb/db.h>

#include <memory>
#include <string>
#include <vector>

#include "db/db_manager.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"

namespace {

// Times puts and gets through the store and directly on each engine, so the gap between paired
// cases shows what the store adds. Each benchmark makes its own Folder, fills a new database with
// the same kEntities records outside the timed loop, then walks the ids in a ring, so timed puts
// replace records and gets look up ones already written. The Folder is declared before the
// database in each benchmark: destruction runs in reverse, so the database closes before its
// directory is removed.
constexpr int kEntities = 1000;

// The id in the text has to agree with id(i), under which openStore files it: entityText(7) holds
// "e7" and "Target 7". Nothing else varies, so record sizes differ only by the digits of i.
std::string entityText(int i) {
  return R"({"id":"e)" + std::to_string(i) +
         R"(","kind":"target","name":"Target )" + std::to_string(i) +
         R"(","white":{"x":0.3127,"y":0.329},"luminance":120.0,"gamma":2.2,"gamut":"sRGB","created":"2024-05-01 10:00:00","flags":[1,2,3]})";
}

std::string id(int i) {
  std::string text = std::to_string(i);
  text.insert(text.begin(), 'e');
  return text;
}

struct Folder {
  Folder() {
    char const* tmp = getenv("TMPDIR");
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, which then holds the
    // real name. An empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/treacle-bench-XXXXXX";
    path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() { brioche::db::removeTree(fs::Path(path)); }
  std::string path;
};

std::unique_ptr<brioche::db::DBBase> openStore(bool sqlite, std::string const& path, bool sync) {
  std::unique_ptr<brioche::db::DBBase> db;
  if (sqlite) db = std::make_unique<brioche::db::SQLiteDB>();
  else db = std::make_unique<brioche::db::LevelDB>();
  brioche::db::DBOpenOptions options;
  options.createIfMissing = true;
  db->open(fs::Path(path), options);
  // Sync is off while the model is filled; the caller's choice is set after the last of these
  // puts, so it governs the timed ones alone.
  db->setSync(false);
  db->putModel("m");
  for (int i = 0; i < kEntities; ++i) db->putEntity("m", id(i), pocketjson::parse(entityText(i), 0), true);
  db->setSync(sync);
  return db;
}

void StorePut(benchmark::State& state, bool sqlite) {
  Folder folder;
  auto db = openStore(sqlite, folder.path + "/store", state.range(0) != 0);
  // Parsed ahead of the loop, so the timed put includes the store's own work but not the parsing
  // of the input text.
  std::vector<pocketjson::Value> values;
  for (int i = 0; i < kEntities; ++i) values.push_back(pocketjson::parse(entityText(i), 0));
  int i = 0;
  for (auto _ : state) {
    db->putEntity("m", id(i), values[i], true);
    // Wraps from 999 to 0, which keeps values[i] in range however many iterations the library
    // chooses.
    i = (i + 1) % kEntities;
  }
  // A rate counter is divided by the elapsed time, here wall-clock time because of UseRealTime:
  // 1000 iterations in 0.5 s give 2000 puts/s.
  state.counters["puts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void StoreGet(benchmark::State& state, bool sqlite) {
  Folder folder;
  // The flag is fixed because the get cases are registered without an Arg, so state.range(0) must
  // not be read here.
  auto db = openStore(sqlite, folder.path + "/store", true);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db->getEntity("m", id(i)));
    i = (i + 1) % kEntities;
  }
  state.counters["gets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------- LevelDB directly

std::unique_ptr<leveldb::DB> rawLevelDB(std::string const& path) {
  leveldb::Options options;
  options.create_if_missing = true;
  leveldb::DB* db = nullptr;
  leveldb::DB::Open(options, path, &db);
  // Default WriteOptions leave sync off, so the fill does not wait for the disk at each record.
  // Readers and writers below must build the same "m:" prefix.
  for (int i = 0; i < kEntities; ++i) db->Put(leveldb::WriteOptions(), "m:" + id(i), entityText(i));
  // Open hands over a raw pointer that the caller must delete; the unique_ptr takes that on.
  return std::unique_ptr<leveldb::DB>(db);
}

void LevelDBPut(benchmark::State& state) {
  Folder folder;
  auto db = rawLevelDB(folder.path + "/raw");
  leveldb::WriteOptions write;
  write.sync = state.range(0) != 0;
  std::vector<std::string> texts;
  for (int i = 0; i < kEntities; ++i) texts.push_back(entityText(i));
  int i = 0;
  for (auto _ : state) {
    db->Put(write, "m:" + id(i), texts[i]);
    i = (i + 1) % kEntities;
  }
  state.counters["puts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void LevelDBGet(benchmark::State& state) {
  Folder folder;
  auto db = rawLevelDB(folder.path + "/raw");
  leveldb::ReadOptions read;
  // Blocks read here do not enter the block cache, so one pass does not warm it for the next. The
  // 1000 records of under 200 bytes also fit LevelDB's default 4 MB write buffer, so these reads
  // can be answered from memory.
  read.fill_cache = false;
  std::string value;
  int i = 0;
  for (auto _ : state) {
    db->Get(read, "m:" + id(i), &value);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % kEntities;
  }
  state.counters["gets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------- SQLite directly

struct RawSQLite {
  explicit RawSQLite(std::string const& path) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The table has to exist before the statements are prepared, since preparing checks them
    // against the schema. The primary key is what makes INSERT OR REPLACE overwrite a row instead
    // of adding a second one.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS treacle (key PRIMARY KEY,value);", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO treacle (key,value) VALUES (?1,?2);", -1, &put, nullptr);
    sqlite3_prepare_v2(db, "SELECT value FROM treacle WHERE key=?1;", -1, &get, nullptr);
    // One transaction for the whole fill, in place of 1000 separate commits. After COMMIT the
    // connection is back in autocommit mode, so each timed write commits by itself.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kEntities; ++i) write("m:" + id(i), entityText(i));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
  // ones.
  ~RawSQLite() {
    sqlite3_finalize(put);
    sqlite3_finalize(get);
    sqlite3_close(db);
  }
  void write(std::string const& key, std::string const& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Bindings outlive sqlite3_reset, while the key
    // is often a temporary that is gone after the call.
    sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  // Returns an empty string when the key has no row.
  std::string read(std::string const& key) {
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string value;
    if (sqlite3_step(get) == SQLITE_ROW)
      value.assign(static_cast<char const*>(sqlite3_column_blob(get, 0)), sqlite3_column_bytes(get, 0));
    // The column's memory is valid only until the reset, so value is copied out before it. The
    // reset also ends the read and readies the statement for the next key.
    sqlite3_reset(get);
    return value;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;
};

void SQLitePut(benchmark::State& state) {
  Folder folder;
  RawSQLite db(folder.path + "/raw.db");
  std::vector<std::string> texts;
  for (int i = 0; i < kEntities; ++i) texts.push_back(entityText(i));
  int i = 0;
  for (auto _ : state) {
    db.write("m:" + id(i), texts[i]);
    i = (i + 1) % kEntities;
  }
  state.counters["puts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SQLiteGet(benchmark::State& state) {
  Folder folder;
  RawSQLite db(folder.path + "/raw.db");
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(db.read("m:" + id(i)));
    i = (i + 1) % kEntities;
  }
  state.counters["gets/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The captured bool picks the backend: false for LevelDB, true for SQLite. Each Arg makes one run
// and arrives as state.range(0). Real time is used so that waiting for the disk counts, which CPU
// time would leave out.
BENCHMARK_CAPTURE(StorePut, LevelDB, false)->ArgName("sync")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(LevelDBPut)->ArgName("sync")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK_CAPTURE(StorePut, SQLite, true)->ArgName("sync")->Arg(1)->UseRealTime();
// SQLitePut does not read its argument; the Arg only gives the run the same "sync" label as the
// store's case.
BENCHMARK(SQLitePut)->ArgName("sync")->Arg(1)->UseRealTime();
BENCHMARK_CAPTURE(StoreGet, LevelDB, false)->UseRealTime();
BENCHMARK(LevelDBGet)->UseRealTime();
BENCHMARK_CAPTURE(StoreGet, SQLite, true)->UseRealTime();
BENCHMARK(SQLiteGet)->UseRealTime();

}  // namespace
