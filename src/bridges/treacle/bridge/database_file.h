// The resource for one database as a whole: GET opens an existing database
// (or, with the query member "exists", only tests that it can be opened),
// PUT opens it and creates it when missing, DELETE closes it or deletes it
// from disk, POST dumps, restores, exports, copies or backs up an open one.
// "file" is a name, never a path: one with a separator or a "." / ".."
// component is refused. One object per call; holds the manager's mutex while it runs.
#pragma once

#include "bridge/bridge_log.h"
#include "db/db_base.h"

namespace brioche::bridge {

class DatabaseFile : public brioche::Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override { return openDatabase(request, false); }
  BridgeResult Put(BridgeData const& request) override { return openDatabase(request, true); }
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;

  BridgeResult openDatabase(BridgeData const& request, bool create);
  // Copies the models' lists and entity records into another open database.
  void exportAsDatabase(brioche::db::DBBase* source, brioche::db::DBBase* destination,
                        pocketjson::Value const& models);
};

// Copies the folder's files (and, when recursive, its sub-folders) into the
// destination, made when missing; false at the first failure.
bool copyDirectory(fs::Path const& source, fs::Path const& destination, bool recursive);

}  // namespace brioche::bridge
