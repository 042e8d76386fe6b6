// The page's list of connected monitors (export Monitors, path "Monitors"):
// GET answers [{"product", "serial"}] in libmmc's list order, searching the
// connections again first when the query's "update" is true; DELETE makes
// libmmc release what it holds. One object per request.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class Monitors : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
