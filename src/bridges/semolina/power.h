// Keeping the display and the system awake, the screen saver switched off
// and back on, the idle timer reset, and the running screen saver detected
// and closed. On Linux the "execution state" is DPMS and an inhibit of the
// session's screen-saver service, and the screen-saver-active setting is the
// X server's screen-saver time-out (0 is off). Without a display the X steps
// are skipped.
#pragma once

#include <cstdint>

#include "bridge/bridge_log.h"

namespace brioche::power {

// The saved power state: what a restore puts back.
struct SavedPowerState {
  uint32_t previousExecutionState = 0;
  int32_t screenSaverActive = 0;
  // The X screen-saver settings the time-out belongs to.
  int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
  bool dpmsEnabled = false, haveDisplay = false;
};

int32_t ResetSystemIdleTimer();
SavedPowerState* DisablePowerManagementSettings();
void RestorePowerManagementSettings(SavedPowerState* state);
// The execution state now (continuous, system required 0x1, display required 0x2).
uint32_t ExecutionState();
// TearDown: restores a record still held by the resource's slot.
void RestoreHeldState();

}  // namespace brioche::power

namespace brioche::system {
// Closes a running screen saver; 500 "Failed to open desktop." without a display.
void CancelScreenSaver();
}  // namespace brioche::system

namespace brioche::bridge {

class PowerManagementSettings : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Post(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

class SystemScreenSaver : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
