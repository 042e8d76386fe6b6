// The flat interface for a host that manages the monitors itself: finding
// and releasing them (with a pixel-cleaning schedule for monitors that
// never ran one), the compatibility mode, and device-change messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netagent/export.h"

extern "C" {

// A device-interface broadcast as the host hands it over: `size` bytes in
// all, the NUL-terminated interface name from `name` on.
struct DNHelperBroadcastHeader {
  uint32_t size;
  uint32_t deviceType;  // 5: a device-interface broadcast
  uint32_t reserved;
  uint8_t classGuid[16];
  char name[1];
};

struct DNHelperDeviceRecord {
  uint16_t vendorId;
  uint16_t productId;
  char deviceName[512];
};

TW_NETAGENT_API int InitializeMonitors();
TW_NETAGENT_API int UpdateMonitors();
TW_NETAGENT_API int GetMonitorCount();
TW_NETAGENT_API int ReleaseMonitors();
TW_NETAGENT_API int EnableCompatibilityMode();

TW_NETAGENT_API int DNHelperGetMireloDeviceCategory(int productId);
// No window messages here: the recipient is this record. Each arrival
// (event 0x8000) and removal (0x8004) of a device of the registered kind
// reaches `deliver` on the registration's own thread as a device-interface
// broadcast, valid for the call only. Unregistering may be done from inside
// `deliver`; otherwise it returns once no delivery of the handle is running.
struct DNHelperRecipient {
  void (*deliver)(void* context, uint32_t event, DNHelperBroadcastHeader const* header);
  void* context;
};

// Kind 0: HID devices; 1: USB devices. A handle, or null for another kind, a
// recipient without `deliver`, or when the system's device events cannot be
// watched. Unregister answers 1, or 0 for a handle it does not know.
TW_NETAGENT_API void* DNHelperRegisterDeviceNotification(void* recipient, int kind);
TW_NETAGENT_API int DNHelperUnregisterDeviceNotification(void* handle);
TW_NETAGENT_API int DNHelperParseMessage(uint32_t event, DNHelperBroadcastHeader const* header,
                                         DNHelperDeviceRecord* record);
}
