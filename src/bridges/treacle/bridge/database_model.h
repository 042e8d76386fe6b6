// The page's resource for the models of an open database: identifier lists,
// counted or filtered entity reads, reads by position, bulk writes, single
// additions and removals. One object per call, on the caller's thread; each
// handler holds the database manager's mutex for its whole run.
#pragma once

#include <string>

#include "bridge/bridge_log.h"
#include "db/db_base.h"

namespace brioche::bridge {

class DatabaseModel : public brioche::Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;

  BridgeResult PUT_all(BridgeData const& request, std::string const& model, brioche::db::DBBase* db);
  pocketjson::Value PUT_loose(pocketjson::Value const& entity, std::string const& model, brioche::db::DBBase* db);
};

}  // namespace brioche::bridge
