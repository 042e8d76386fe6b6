/*
 * Implements the store on a LevelDB handle that exists only between doOpen and doClose; reads and
 * writes reach it through handle(), which throws while the store is closed. Writes get the handle
 * first, then announce the change to the base class, then write with the sync_ flag and turn a
 * failed status into a 500. Opening and closing also refresh the permissions for other users.
 */
#include "db/leveldb_db.h"

#include <sys/stat.h>

#include <iostream>
#include <vector>

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include "bridge/bridge_result.h"

namespace brioche::db {

namespace {

leveldb::ReadOptions readOptions() {
  leveldb::ReadOptions options;
  options.verify_checksums = false;
  options.fill_cache = false;
  return options;
}

bool startsWith(std::string const& text, char const* prefix) { return text.rfind(prefix, 0) == 0; }

// LevelDB has no status code of its own for a held lock, only a general IO error, so the text
// decides. The last form accepts an IO error that names the LOCK file inside the folder.
bool isLockError(std::string const& text) {
  return startsWith(text, "IO error: acquiring lock") || startsWith(text, "IO error: lock") ||
         (startsWith(text, "IO error: ") && text.find("/LOCK") != std::string::npos);
}

}  // namespace

LevelDB::LevelDB() = default;

LevelDB::~LevelDB() { close(); }

leveldb::DB& LevelDB::handle() {
  if (!db_) throwNotOpened();
  return *db_;
}

bool LevelDB::has(std::string const& key) {
  std::string value;
  return handle().Get(readOptions(), key, &value).ok();
}

// A missing key, a failed read and a stored empty value all come back as an empty string; read()
// tells them apart.
std::string LevelDB::get(std::string const& key) {
  std::string value;
  if (!handle().Get(readOptions(), key, &value).ok()) return std::string();
  return value;
}

bool LevelDB::read(std::string const& key, std::string& value) {
  // Cleared first so that a false return does not leave the caller's earlier text behind.
  value.clear();
  leveldb::Status const status = handle().Get(readOptions(), key, &value);
  if (status.ok()) return true;
  if (status.IsNotFound()) return false;
  throw BridgeResultError(500, "InternalError", status.ToString());
}

void LevelDB::put(std::string const& key, std::string const& value) {
  leveldb::DB& db = handle();
  // Runs after handle() has refused a closed store but before the write, so the base class hears
  // of the change even if the write then fails.
  keyChanged(key);
  leveldb::WriteOptions options;
  options.sync = sync_;
  leveldb::Status const status = db.Put(options, key, value);
  if (!status.ok()) throw BridgeResultError(500, "InternalError", status.ToString());
}

void LevelDB::putAll(std::vector<KeyValue> const& pairs) {
  leveldb::DB& db = handle();
  keysWritten(pairs);
  // A batch is applied as a whole or not at all, and a later pair with the same key wins.
  leveldb::WriteBatch batch;
  for (auto const& [key, value] : pairs) batch.Put(key, value);
  leveldb::WriteOptions options;
  options.sync = sync_;
  leveldb::Status const status = db.Write(options, &batch);
  if (!status.ok()) throw BridgeResultError(500, "InternalError", status.ToString());
}

void LevelDB::remove(std::string const& key) {
  leveldb::DB& db = handle();
  keyChanged(key);
  leveldb::WriteOptions options;
  options.sync = sync_;
  leveldb::Status const status = db.Delete(options, key);
  if (!status.ok()) throw BridgeResultError(500, "InternalError", status.ToString());
}

// Gathers one deletion per key and applies them in a single batch, so a failed write does not
// leave the store half emptied. The batch grows with the number of keys.
void LevelDB::removeAll() {
  leveldb::DB& db = handle();
  allChanged();
  std::unique_ptr<leveldb::Iterator> it(db.NewIterator(readOptions()));
  if (!it) return;
  leveldb::WriteBatch batch;
  for (it->SeekToFirst(); it->Valid(); it->Next()) batch.Delete(it->key());
  // The batch holds its own copies of the keys, so the iterator and the view of the store it pins
  // can go before the write.
  it.reset();
  leveldb::WriteOptions options;
  options.sync = sync_;
  leveldb::Status const status = db.Write(options, &batch);
  if (!status.ok()) throw BridgeResultError(500, "InternalError", status.ToString());
}

bool LevelDB::exists(fs::Path const& path) const { return fs::is_directory(path); }

void LevelDB::outputAllData() {
  std::unique_ptr<leveldb::Iterator> it(handle().NewIterator(readOptions()));
  if (!it) {
    std::cerr << "Iterator not found!" << std::endl;
    return;
  }
  for (it->SeekToFirst(); it->Valid(); it->Next())
    std::cout << '"' << it->key().ToString() << "\": " << it->value().ToString() << std::endl;
}

void LevelDB::doOpen(bool createIfMissing) {
  if (db_) return;
  // LevelDB makes the folder and its lock file before it finds that there is
  // no database; an open that must not create is refused before that, with
  // the library's own text.
  if (!createIfMissing) {
    // CURRENT names the live manifest, so a folder without it holds no database, even if the
    // folder itself exists.
    fs::Path current = filePath_;
    current.appendPathComponent("CURRENT");
    if (!fs::is_file(current))
      throw BridgeResultError(404, "NotFoundError",
                              "Invalid argument: " + filePath_.string() + ": does not exist (create_if_missing is false)");
  }
  leveldb::Options options;
  options.create_if_missing = createIfMissing;
  leveldb::DB* raw = nullptr;
  // The first open replays the log into a table; the handle we keep then
  // starts from a settled folder.
  leveldb::DB::Open(options, filePath_.string(), &raw);
  // The first handle must be gone before the second open, or its own lock would refuse it. If the
  // first open failed, raw is null and this does nothing; the second open then supplies the error
  // that is reported.
  delete raw;
  raw = nullptr;
  leveldb::Status const status = leveldb::DB::Open(options, filePath_.string(), &raw);
  if (status.ok()) {
    db_.reset(raw);
    applyPermissions();
    return;
  }
  delete raw;
  std::string const text = status.ToString();
  if (isLockError(text)) throw BridgeResultError(500, "DBLockError", text);
  if (status.IsInvalidArgument() && text.find("does not exist") != std::string::npos)
    throw BridgeResultError(404, "NotFoundError", text);
  throw BridgeResultError(500, "InternalError", text);
}

void LevelDB::doClose() {
  if (!db_) return;
  db_.reset();
  // Applied again after the handle is gone, since LevelDB makes new files while it is open and
  // those start with the umask's permissions.
  applyPermissions();
}

void LevelDB::applyPermissions() const {
  if (!allowsOtherUserAccess_) return;
  ::chmod(filePath_.c_str(), 0777);
  // The folder got execute bits so that others can enter it; the files in it need only read and
  // write.
  std::vector<std::string> names;
  fs::items_in_directory(names, filePath_);
  for (auto const& name : names) {
    fs::Path entry = filePath_;
    entry.appendPathComponent(name);
    ::chmod(entry.c_str(), 0666);
  }
}

}  // namespace brioche::db
