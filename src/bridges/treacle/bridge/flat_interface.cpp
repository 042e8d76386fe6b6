// The flat interface for other native libraries: each request function
// builds the four texts of one resource request, runs the resource in-process
// as its export does and returns the bridge helper's response identifier.
// Functions that change the store then raise "databaseChanged" when the
// answer's status is 200, on the caller's thread, before they return; the
// answer stays stored for the caller. Arguments are NUL-terminated UTF-8
// texts; a null argument counts as the empty text.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include <bridgehelper/bridge_helper.h>

#include "bridge/bridge_template.h"
#include "bridge/database.h"
#include "bridge/database_entity.h"
#include "bridge/database_file.h"
#include "bridge/database_model.h"
#include "db/leveldb_db.h"

namespace {

using pocketjson::Value;
using Members = std::initializer_list<std::pair<char const*, char const*>>;

// Constructing a std::string from a null pointer is undefined, so null is caught here.
std::string textOr(char const* text) { return text ? std::string(text) : std::string(); }

// Builds the text through a Value so that quotes and backslashes in names are escaped: the model
// q"\m becomes "q\"\\m". All values are written as strings, a null one as "".
std::string object(Members members) {
  Value value(pocketjson::Type::Object);
  for (auto const& [key, text] : members) value[key] = textOr(text);
  return value.serialize(0);
}

std::string settings(char const* method) { return object({{"method", method}}); }

// The temporary settings text lives until the full call expression ends, so its pointer stays
// valid while the resource runs.
template <class Resource>
uint32_t run(char const* method, std::string const& params, std::string const& query, std::string const& data) {
  return bridge_call<Resource>(settings(method).c_str(), params.c_str(), query.c_str(), data.c_str());
}

// "databaseChanged" for a request answered with 200; the answer stays stored.
uint32_t announce(uint32_t id, char const* kind, Members members) {
  // With a null buffer the call serves only to learn the status; the length is not used.
  size_t length = 0;
  if (BridgeHelperGetResponse(id, nullptr, &length) != 200) return id;
  // The kind goes under "type" beside the given members, for example
  // {"file":"db.0","type":"fileOpened"}.
  Value event(pocketjson::Type::Object);
  event["type"] = kind;
  for (auto const& [key, text] : members) event[key] = textOr(text);
  BridgeHelperDispatchEvent("databaseChanged", event.serialize(0).c_str());
  return id;
}

constexpr char kEmptyObject[] = "{}";

}  // namespace

using brioche::bridge::Database;
using brioche::bridge::DatabaseEntity;
using brioche::bridge::DatabaseFile;
using brioche::bridge::DatabaseModel;

// The event carries its type alone; a listener that needs the new folder has to ask for it.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseSetDirectoryPath(char const* path) {
  return announce(run<Database>("PUT", kEmptyObject, kEmptyObject, object({{"path", path}})), "pathChanged", {});
}

// The "path" member makes the answer the folder alone; without it GET answers all settings.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseGetDirectoryPath() {
  return run<Database>("GET", kEmptyObject, R"({"path":null})", "");
}

// Opening a file that is already open is answered with 200 too, so the event is raised again.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileOpen(char const* file) {
  return announce(run<DatabaseFile>("PUT", object({{"file", file}}), "", ""), "fileOpened", {{"file", file}});
}

// The path travels in the data and is left out of the event.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileOpenWithPath(char const* file, char const* path) {
  return announce(run<DatabaseFile>("PUT", object({{"file", file}}), "", object({{"path", path}})), "fileOpened",
                  {{"file", file}});
}

// Only the status decides about the event, so closing a file that was never open also raises
// "fileClosed".
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileClose(char const* file) {
  return announce(run<DatabaseFile>("DELETE", object({{"file", file}}), kEmptyObject, ""), "fileClosed",
                  {{"file", file}});
}

// The same DELETE as for closing; "deletePermanently" in the data is what makes the difference.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileDelete(char const* file) {
  return announce(run<DatabaseFile>("DELETE", object({{"file", file}}), kEmptyObject, R"({"deletePermanently":true})"),
                  "fileDeleted", {{"file", file}});
}

// A file that is not there is answered with 404 and is not created.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileGetModels(char const* file) {
  return run<DatabaseFile>("GET", object({{"file", file}}), kEmptyObject, "");
}

// Dump and restore share one POST and differ in "type".
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileDump(char const* file, char const* path) {
  return run<DatabaseFile>("POST", object({{"file", file}}), kEmptyObject, object({{"type", "dump"}, {"path", path}}));
}

// The identifier is returned directly, so no "databaseChanged" follows even a 200 answer.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseFileRestore(char const* file, char const* path) {
  return run<DatabaseFile>("POST", object({{"file", file}}), kEmptyObject,
                           object({{"type", "restore"}, {"path", path}}));
}

// DatabaseModel::Get tests only that "id" is present; its value does not matter.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseModelGetIDs(char const* file, char const* model) {
  return run<DatabaseModel>("GET", object({{"file", file}, {"model", model}}), R"({"id":true})", "");
}

// Empty data is no array, so Put creates the model and writes no entities.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseModelCreate(char const* file, char const* model) {
  return announce(run<DatabaseModel>("PUT", object({{"file", file}, {"model", model}}), kEmptyObject, ""),
                  "modelCreated", {{"file", file}, {"model", model}});
}

// Without data Delete removes the whole model; an "ids" array there would limit it to single
// entities.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseModelDelete(char const* file, char const* model) {
  return announce(run<DatabaseModel>("DELETE", object({{"file", file}, {"model", model}}), kEmptyObject, ""),
                  "modelDeleted", {{"file", file}, {"model", model}});
}

// The query holds none of "count", "id" and "index", so Get reaches its filter with no condition
// set and answers the entities themselves.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseModelGetEntities(char const* file, char const* model) {
  return run<DatabaseModel>("GET", object({{"file", file}, {"model", model}}), kEmptyObject, "");
}

// The data is passed on as the caller wrote it, not wrapped as a string member. The event names no
// id; the caller finds the stored entity in the answer.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseEntityAdd(char const* file, char const* model, char const* data) {
  return announce(run<DatabaseModel>("POST", object({{"file", file}, {"model", model}}), kEmptyObject, textOr(data)),
                  "entityAdded", {{"file", file}, {"model", model}});
}

// An entity that is not found is answered with 404.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseEntityGet(char const* file, char const* model, char const* id) {
  return run<DatabaseEntity>("GET", object({{"file", file}, {"model", model}, {"id", id}}), kEmptyObject, "");
}

// The id in the event is the argument, whatever "id" the data itself contains.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseEntityUpdate(char const* file, char const* model, char const* id,
                                                       char const* data) {
  return announce(
      run<DatabaseEntity>("PUT", object({{"file", file}, {"model", model}, {"id", id}}), kEmptyObject, textOr(data)),
      "entityUpdated", {{"file", file}, {"model", model}, {"id", id}});
}

// In an open database, deleting an entity that does not exist is answered with 200, so the event
// does not prove that something was removed.
BRIDGE_EXPORT_VISIBILITY uint32_t DatabaseEntityDelete(char const* file, char const* model, char const* id) {
  return announce(run<DatabaseEntity>("DELETE", object({{"file", file}, {"model", model}, {"id", id}}), kEmptyObject, ""),
                  "entityDeleted", {{"file", file}, {"model", model}, {"id", id}});
}

// Prints a LevelDB store's pairs for diagnosis: 0 printed, 1 failed, 2 no folder.
BRIDGE_EXPORT_VISIBILITY int32_t DatabaseOutputAllData(char const* path) {
  // No exception may reach the native caller, so each one becomes 1.
  try {
    fs::Path const folder(textOr(path));
    brioche::db::LevelDB store;
    // Tested before the open, so that a missing folder (2) is told apart from a folder without a
    // store (1).
    if (!fs::is_directory(folder)) return 2;
    brioche::db::DBOpenOptions options;
    options.checkAllKeys = false;
    // LevelDB lets one holder open a store at a time, so a store still open elsewhere ends in the
    // 1 below.
    store.open(folder, options);
    store.outputAllData();
    store.close();
    return 0;
  } catch (...) {
    return 1;
  }
}
