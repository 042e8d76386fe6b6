// The page's standard-mode calibration of one monitor: PUT adjusts the
// monitor's standard mode to a brightness (and measures a candela map when
// asked) on the calling thread; DELETE cancels the monitor's running
// calibration, whichever calibration resource started it.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche::bridge {

class StandardModeCalibration : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
