// The resource for one database as a whole: GET opens an existing database
// (or, with the query member "exists", only tests that it can be opened),
// PUT opens it and creates it when missing, DELETE closes it or deletes it
// from disk. One object per call; holds the manager's mutex while it runs.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class DatabaseFile : public brioche::Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override { return openDatabase(request, false); }
  BridgeResult Put(BridgeData const& request) override { return openDatabase(request, true); }
  BridgeResult Delete(BridgeData const& request) override;

  BridgeResult openDatabase(BridgeData const& request, bool create);
};

}  // namespace brioche::bridge
