// The page's resource for version 2 queries: POST a filter tree and an
// optional sort, receive the identifiers of the matching entities of one
// model. Reads only. One object per call; holds the manager's mutex while it runs.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class DatabaseQuery : public brioche::Bridge {
 public:
  BridgeResult Post(BridgeData const& request) override;
};

}  // namespace brioche::bridge
