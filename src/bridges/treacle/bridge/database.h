// The store-wide settings as a resource: GET reads the folder of databases
// (alone with the query member "path"), the other-user access flag and the
// automatic-backup settings; PUT sets any of them. No state of its own: the
// values live in the database manager, read and written under its mutex.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class Database : public brioche::Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
};

}  // namespace brioche::bridge
