/*
 * Carries out the requests that concern one database as a whole. Each handler checks the name with
 * readName, takes the manager's mutex and then finds or opens the database through the manager,
 * where it stays registered between requests. GET and PUT share openDatabase and answer with the
 * model list; Post picks its operation by the data member "type" and works only on a database that
 * is already open. Failures leave the handlers as exceptions, apart from the "exists" test, which
 * turns them into false.
 */
#include "bridge/database_file.h"

#include <memory>
#include <mutex>
#include <vector>

#include "bridge/bridge_result.h"
#include "bridge/folder_walk.h"
#include "bridge/request_names.h"
#include "bridge/request_text.h"
#include "db/backup.h"
#include "db/db_manager.h"
#include "db/dump_file.h"
#include "db/export_file.h"
#include "db/leveldb_db.h"
#include "db/sqlite_db.h"
#include "db/value_text.h"

namespace brioche::bridge {

namespace {

using pocketjson::Value;

bool hasMember(Value const& value, char const* key) { return value.isObject() && value.hasKey(key); }

// Returns the database name from the params. The uri is extended before the checks, so it
// describes a refused request too. "db.0" passes, while "a/b", ".." and a name holding a NUL are
// refused.
std::string readName(BridgeData const& request, std::string& uri) {
  std::string const name = db::textOf(db::memberOf(request.params, "file"));
  uri += "Database/" + name;
  BridgeCheckRequestCondition(!name.empty(), "file is empty.");
  // The name is appended to the folder of databases: it must not lead out of it.
  BridgeCheckRequestCondition(
      name.find_first_of("/\\") == std::string::npos && name != "." && name != ".." && !holds_nul(name),
      "file is invalid.");
  return name;
}

// A flag in the request's data wins, even when it is false; without one the store-wide setting
// applies.
db::DBOpenOptions accessOptions(BridgeData const& request, db::DBManager& manager) {
  db::DBOpenOptions options;
  options.allowsOtherUserAccess = hasMember(request.data, "allowsOtherUserAccess")
                                      ? db::truthOf(request.data["allowsOtherUserAccess"])
                                      : manager.allowsOtherUserAccess();
  return options;
}

// A file whose buffered tail never reached the disk is not a dump or an
// export: it goes, so nobody takes it for one. Only a regular file: the
// target may be a device.
void removeCutShort(fs::Path const& target) {
  if (fs::is_file(target)) fs::remove_file(target);
}

}  // namespace

BridgeResult DatabaseFile::openDatabase(BridgeData const& request, bool create) {
  std::string const name = readName(request, uri);
  std::string const location = requestPathOf(request.data, "path", true).string();
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());

  db::DBOpenOptions options;
  if (hasMember(request.data, "checkAllKeys")) options.checkAllKeys = db::truthOf(request.data["checkAllKeys"]);
  fs::Path const target = manager.targetFilePath(name, location);
  // A database kept in a regular file is taken for SQLite even when the request gives no type, so
  // "type" matters just for a database that is not there yet. Everything else goes to LevelDB,
  // which keeps a folder.
  bool const sqlite = db::textOf(db::memberOf(request.data, "type")) == "sqlite" || fs::is_file(target);
  auto openWith = [&](db::DBOpenOptions const& opts, db::AutoBackupSettings const& backup) {
    return sqlite ? manager.open<db::SQLiteDB>(name, location, opts, backup)
                  : manager.open<db::LevelDB>(name, location, opts, backup);
  };

  // A database already registered can be opened by definition and is left open. Otherwise it is
  // opened for the test with default backup settings and closed again, and whatever is thrown on
  // the way counts as false. A PUT ignores "exists".
  if (!create && hasMember(request.query, "exists")) {
    if (manager.at(name)) return BridgeResultOK(Value(true));
    try {
      openWith(options, db::AutoBackupSettings());
      manager.close(name);
      return BridgeResultOK(Value(true));
    } catch (...) {
      return BridgeResultOK(Value(false));
    }
  }

  Value models;
  // An open database is not opened a second time: the request's path, type, access flag and backup
  // settings have no effect on it, and the answer is its present model list.
  if (db::DBBase* registered = manager.at(name)) {
    models = registered->getModelList();
  } else {
    options.allowsOtherUserAccess = accessOptions(request, manager).allowsOtherUserAccess;
    options.createIfMissing = create;
    models = openWith(options, db::GetAutoBackupSettings(db::memberOf(request.data, "autoBackup")));
  }
  // Applies to a database that was open before as well as to one opened just now, hence the new
  // lookup by name.
  if (hasMember(request.data, "sync")) manager.at(name)->setSync(db::truthOf(request.data["sync"]));
  return BridgeResultOK(models);
}

BridgeResult DatabaseFile::Delete(BridgeData const& request) {
  std::string const name = readName(request, uri);
  // Without this member the database is closed and its files stay on disk.
  bool const permanently = db::truthOf(db::memberOf(request.data, "deletePermanently"));
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());
  if (permanently)
    manager.remove(name);
  else
    manager.close(name);
  return BridgeResultOK(Value());
}

BridgeResult DatabaseFile::Post(BridgeData const& request) {
  std::string const name = readName(request, uri);
  db::DBManager& manager = db::DBManager::manager();
  std::lock_guard<std::recursive_mutex> lock(manager.mutex());
  db::DBBase* database = manager.at(name);
  // Comes before the type is looked at, so even an unknown type gets 404 while the database is
  // closed.
  if (!database) throw BridgeResultError(404, "Error", "Database is not opened yet.");

  std::string const type = db::textOf(db::memberOf(request.data, "type"));
  // The target of the four file operations, checked before any of them starts.
  fs::Path target;
  if (type == "dump" || type == "restore" || type == "export" || type == "backup")
    target = requestPathOf(request.data, "path", false);
  if (type == "dump") {
    db::DumpFile dump;
    if (!dump.open(target, "wb")) throw BridgeResultError(500, "InternalError", "Open file.");
    if (!dump.write(database)) throw BridgeResultError(500, "InternalError", "Failed to dump DB.");
    // Buffered bytes may reach the file only at close, so a dump counts as written once close has
    // succeeded too.
    if (!dump.close()) {
      removeCutShort(target);
      throw BridgeResultError(500, "InternalError", "Failed to dump DB.");
    }
    return BridgeResultOK(Value());
  }
  if (type == "restore") {
    db::DumpFile dump;
    // Only a regular file is a dump: a FIFO or a device would wait for a
    // writer while the lock is held, or deliver whatever one writes.
    if (!dump.openRegular(target)) throw BridgeResultError(500, "InternalError", "Open file.");
    if (!dump.read(database)) throw BridgeResultError(500, "InternalError", "Failed to restore DB.");
    dump.close();
    return BridgeResultOK(Value());
  }
  if (type == "export") {
    // Without an array of models in the request, all the models of the database are exported.
    Value const models = db::memberOf(request.data, "models").isArray() ? request.data["models"]
                                                                        : database->getModelList();
    std::string const fileType = db::textOf(db::memberOf(request.data, "fileType"));
    // These two types write a new database; another value, or none, writes one text file through
    // ExportFile.
    if (fileType == "db" || fileType == "sqlite") {
      std::unique_ptr<db::DBBase> destination;
      if (fileType == "db")
        destination = std::make_unique<db::LevelDB>();
      else
        destination = std::make_unique<db::SQLiteDB>();
      db::DBOpenOptions options;
      options.createIfMissing = true;
      // Opened directly and not through the manager, so the copy is not registered under a name
      // and goes away with the unique_ptr.
      destination->open(target, options);
      exportAsDatabase(database, destination.get(), models);
    } else {
      db::ExportFile file;
      if (!file.open(target, "wb")) throw BridgeResultError(500, "InternalError", "Open file.");
      file.write(database, models);
      if (!file.close()) {
        removeCutShort(target);
        throw BridgeResultError(500, "InternalError", "Failed to write data.");
      }
    }
    return BridgeResultOK(Value());
  }
  if (type == "backup") {
    // The database is closed while its files are copied, so that they do not change underneath. It
    // is reopened before the result is tested: a failed copy must not leave a registered database
    // closed.
    fs::Path const source = database->filePath();
    database->close();
    // A LevelDB folder holds no sub-folders, so the copy is not recursive, and finding one makes
    // it fail.
    bool const copied = fs::is_directory(source) ? copyDirectory(source, target, false) : fs::copy_file(source, target);
    database->reopen();
    if (!copied) throw BridgeResultError(500, "InternalError", "Copy database.");
    return BridgeResultOK(Value());
  }
  if (type == "autoBackup") {
    db::DBOpenOptions const options = accessOptions(request, manager);
    return BridgeResultOK(
        db::ManualBackup(database, db::GetAutoBackupSettings(db::memberOf(request.data, "autoBackup")), options));
  }
  throw BridgeResultError(400, "BadRequestError", "type is invalid.");
}

// Writes the model list first, then for each model its identifier list and the entities named
// there. Post already holds this mutex; it is recursive, so the same thread may lock it again.
void DatabaseFile::exportAsDatabase(db::DBBase* source, db::DBBase* destination, Value const& models) {
  std::lock_guard<std::recursive_mutex> lock(db::DBManager::manager().mutex());
  destination->putJson(db::DBBase::kModelsKey, models);
  if (!models.isArray()) return;
  for (auto const& element : models.array()) {
    std::string const model = db::textOf(element);
    Value ids = source->getModelIDList(model);
    // A listed model needs a list, or the destination would not open again.
    if (!ids.isArray()) ids = Value(pocketjson::Type::Array);
    destination->putJson(db::DBBase::listKey(model), ids);
    for (auto const& id : ids.array()) {
      std::string const key = db::DBBase::entityKey(model, db::textOf(id));
      // The stored value passes from get to put without being parsed.
      destination->put(key, source->get(key));
    }
  }
}

namespace {

// Copies one folder level and calls itself for sub-folders, all sharing one walk. It stops at the
// first failure and leaves what was copied so far in place.
bool copyTree(fs::Path const& source, fs::Path const& destination, bool recursive, fs::FolderWalk& walk) {
  fs::FolderWalkStep const step(walk, source);
  if (!step) return false;
  if (!fs::is_directory(destination) && !fs::make_directory(destination)) return false;
  std::vector<std::string> names;
  fs::items_in_directory(names, source);
  for (auto const& name : names) {
    fs::Path from = source;
    from.appendPathComponent(name);
    fs::Path to = destination;
    to.appendPathComponent(name);
    if (fs::is_directory(from)) {
      // Without recursive a sub-folder is a failure, not something to skip, so true means that the
      // copy is complete.
      if (!recursive || !copyTree(from, to, true, walk)) return false;
    } else if (!fs::copy_file(from, to)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool copyDirectory(fs::Path const& source, fs::Path const& destination, bool recursive) {
  // Made before the walk starts, so the folder exists by the time it is excluded.
  if (!fs::is_directory(destination) && !fs::make_directory(destination)) return false;
  // A destination inside the source is not copied into itself.
  fs::FolderWalk walk;
  walk.exclude(destination);
  return copyTree(source, destination, recursive, walk);
}

}  // namespace brioche::bridge
