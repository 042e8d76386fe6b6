// The exports of libsemolina: Setup, TearDown, one resource export per row of
// resources.def, and the three plain power-management functions.
#include "bridge/bridge_template.h"
#include "resources.h"

BRIDGE_EXPORT_VISIBILITY void Setup() {
  brioche::notification::RegisterSystemChangeNotification();
  brioche::notification::StartWatcher();
}

BRIDGE_EXPORT_VISIBILITY void TearDown() {
  brioche::notification::UnregisterDeviceChangeNotification();
  brioche::notification::StopWatcher();
  brioche::power::RestoreHeldState();
}

#define SEMOLINA_RESOURCE(Export, Class, path, methods) BRIDGE_EXPORT(Export, ::brioche::bridge::Class)
#include "resources.def"
#undef SEMOLINA_RESOURCE

BRIDGE_EXPORT_VISIBILITY int32_t SemolinaResetSystemIdleTimer() { return brioche::power::ResetSystemIdleTimer(); }

BRIDGE_EXPORT_VISIBILITY void* SemolinaDisablePowerManagementSettings() {
  return brioche::power::DisablePowerManagementSettings();
}

BRIDGE_EXPORT_VISIBILITY void SemolinaRestorePowerManagementSettings(void* handle) {
  brioche::power::RestorePowerManagementSettings(static_cast<brioche::detail::PowerManagementSettings*>(handle));
}
