/*
 * Looks up, lends, drops and reopens device handles in the shared sensor cache. Identifier lookups
 * go through the cache's own methods; lookups by HID handle or device identifier walk the entries
 * with a predicate. The monitor functions keep each entry and swap only its handle, which is null
 * between a successful close and the reopening. Functions that walk the entries hold the cache's
 * mutex throughout, and may run under a lock the calling thread already has.
 */
#include "handle_exports.h"

#include <mutex>
#include <string>

#include "honey_logger.h"
#include "libgaugedevice.h"
#include "libmmc.h"

namespace brioche {

namespace {

// The top bit makes these negative as 32-bit statuses, so 0x80000005 is -2147483643 and a test for
// less than 0 catches it.
constexpr MmError kInvalidBuffer = static_cast<MmError>(0x80000002);
constexpr MmError kNotRegistered = static_cast<MmError>(0x80000005);

device::SensorCache& cache() { return device::SensorCache::Instance(); }

// The first entry in key order whose handle matches; 0x80000005 when none.
template <class Matches>
MmError find(void** out, Matches matches) {
  if (!out) return kInvalidBuffer;
  std::lock_guard guard(cache().mutex());
  for (auto const& [id, entry] : cache().handles()) {
    if (matches(static_cast<GDHandle>(entry.deviceHandle))) {
      *out = entry.deviceHandle;
      return 0;
    }
  }
  return kNotRegistered;
}

// The monitor's HID handle now; null when it is not connected.
void* monitor_hid(char const* serial, char const* product) {
  if (!serial || !product) return nullptr;
  void* hid = nullptr;
  if (MmCtrlGetHIDHandle(serial, product, &hid) < 0) return nullptr;
  return hid;
}

bool same_monitor(device::SensorHandle const& entry, char const* serial, char const* product) {
  return entry.serial == serial && entry.product == product;
}

}  // namespace

int HoneyGetHandleForID(char const* id, void** handle) {
  if (!id) return 0;
  // An out pointer makes it a loan; without one it is a mere question that leaves nothing to
  // release.
  void* found = handle ? cache().lend(id) : cache().handle(id);
  if (handle) *handle = found;
  return found ? 1 : 0;
}

int HoneyReleaseHandle(void* handle) { return handle && cache().giveBack(handle) ? 1 : 0; }

MmError HoneyHandleForHID(void* hid, void** handle) {
  // Refused before the walk, since an entry whose sensor has no HID handle could otherwise match
  // null.
  if (!hid) return kNotRegistered;
  return find(handle, [hid](GDHandle h) { return GDGetHIDHandle(h) == hid; });
}

MmError HoneyHandleForDeviceID(uint32_t deviceID, void** handle) {
  if (deviceID == 0) return kNotRegistered;
  return find(handle, [deviceID](GDHandle h) { return GDGetDeviceID(h) == deviceID; });
}

MmError HoneyRemove(void* handle) {
  if (!handle) return kNotRegistered;
  std::lock_guard guard(cache().mutex());
  std::string const id = cache().idForHandle(handle);
  if (id.empty()) return kNotRegistered;
  // The entry goes first, because closeWhenFree keeps a handle open while an entry still holds it.
  cache().unregisterHandle(id);
  cache().closeWhenFree(handle);
  return 0;
}

void HoneyPreUpdate(char const* serial, char const* product) {
  if (!monitor_hid(serial, product)) return;
  std::lock_guard guard(cache().mutex());
  for (auto& [id, entry] : cache().handles()) {
    if (!same_monitor(entry, serial, product)) continue;
    GDHandle h = static_cast<GDHandle>(entry.deviceHandle);
    // GDClose gets a local copy, so the entry keeps its handle when the close fails.
    if (GDClose(&h) < 0) {
      HoneyLogger::Instance().log(kLogError, "Failed to close sensor on pre update built-in sensor handle.");
    } else {
      entry.deviceHandle = nullptr;
      HoneyLogger::Instance().log(kLogInfo, "Close sensor on pre update built-in sensor handle.");
    }
  }
}

void HoneyUpdate(char const* serial, char const* product) {
  void* const hid = monitor_hid(serial, product);
  if (!hid) return;
  std::lock_guard guard(cache().mutex());
  for (auto& [id, entry] : cache().handles()) {
    if (!same_monitor(entry, serial, product)) continue;
    GDHandle h = nullptr;
    if (GDOpenWithHIDHandle(hid, &h) < 0) {
      HoneyLogger::Instance().log(kLogError, "Failed to open sensor on update built-in sensor handle.");
    } else {
      entry.deviceHandle = h;
      HoneyLogger::Instance().log(kLogInfo, "Reopen sensor on update built-in sensor handle.");
    }
  }
}

}  // namespace brioche
