// Keeping the display awake while the application measures: the
// PowerManagementSettings resource and the screen saver's resource over the
// desktop services of desktop_linux.h. The resource holds the record of its
// first POST until DELETE (or TearDown) puts the settings back.
#pragma once

#include <cstdint>

#include "bridge/bridge_log.h"
#include "desktop_linux.h"

namespace brioche::power {

// Non-zero when the session's idle timer was reset.
int32_t ResetSystemIdleTimer();
detail::PowerManagementSettings* DisablePowerManagementSettings();
void RestorePowerManagementSettings(detail::PowerManagementSettings* record);
// TearDown: restores a record still held by the resource's slot.
void RestoreHeldState();

}  // namespace brioche::power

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
