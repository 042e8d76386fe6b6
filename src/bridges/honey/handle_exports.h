// What the flat exports of the sensor table do, for other libraries of the
// process (the quality control bridge and the plug-ins take handles by
// identifier; the system information bridge keeps the table in step with
// devices that come and go). Results are device statuses unless said.
#pragma once

#include <cstdint>

#include "bridge/mmerror.h"
#include "sensor_cache.h"
#include "serial_usb.h"

namespace brioche {

// 1 when the identifier has an open handle (stored through `handle` when not
// null, and then lent until HoneyReleaseHandle), else 0 (null stored).
int HoneyGetHandleForID(char const* id, void** handle);
// Ends one loan; a sensor closed meanwhile is closed now. 1 when it was lent.
int HoneyReleaseHandle(void* handle);
// 0 with the first entry in key order whose sensor has that HID handle or
// device identifier; 0x80000005 when none; 0x80000002 for a null out pointer.
MmError HoneyHandleForHID(void* hid, void** handle);
MmError HoneyHandleForDeviceID(uint32_t deviceID, void** handle);
// Drops the first entry holding the handle and closes it when no other entry
// holds it and it is not lent; 0x80000005 when no entry holds it.
MmError HoneyRemove(void* handle);
// Around a new search of monitors: close, then reopen with the monitor's new
// HID handle, the built-in sensors opened through that monitor. Their
// identifiers stay.
void HoneyPreUpdate(char const* serial, char const* product);
void HoneyUpdate(char const* serial, char const* product);

}  // namespace brioche
