// One entity of one model of an open database, named by params "file",
// "model" and "id": GET reads it, PUT stores the data as it (listing the
// identifier when new), DELETE removes it. One object per call; each handler
// holds the database manager's mutex for its whole run.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class DatabaseEntity : public brioche::Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
