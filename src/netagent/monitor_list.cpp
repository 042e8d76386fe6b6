// The host's monitor-list and device-notification exports.
#include "netagent/monitor_list.h"

#include <Poco/Format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_device_resources.h"
#include "netagent/critical_section.h"
#include "netagent/device/monitor_control.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"

namespace tw::netagent {
namespace {

// The flag says that a search result is held and still has to be released. It is read and changed
// under the lock.
struct MonitorListState {
  bool found = false;
  CriticalSectionImplStd lock;
};

// Built on first use, so the exports do not depend on the order in which static objects are
// initialised.
MonitorListState& state() {
  static MonitorListState s;
  return s;
}

// Runs inside search, with the list lock held. A monitor that fails is logged and does not stop
// the others.
void schedulePixelCleaning() {
  for (auto const& [serial, product] : device::GetConnectedMonitors(false)) {
    if (!device::CreateMonitorControl(serial, product)) continue;
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (!MmCtrlSupportedPixelCleaning(s, p)) continue;
    MmCtrlUsageTime64 usage{};
    int32_t outcome = MmCtrlFSGetPixelCleaningLastExecutedUsageTime(s, p, &usage);
    // Cleaning is scheduled only if the last run is recorded at usage time 0, with both halves
    // zero. With low = 120 the outcome is 0 and nothing is scheduled.
    if (IsMmSuccess(outcome)) outcome = usage.low == 0 && usage.high == 0 ? MmCtrlSchedulePixelCleaning(s, p) : 0;
    // Unknown and unsupported are ordinary answers and stay out of the log.
    if (outcome < 0 && outcome != kMmUnknown && outcome != kMmUnsupported)
      GetLogStream().warning() << Poco::format("<PixelCleaning> %s(%s) Failed to schedule Pixel Cleaning (%?i).",
                                               product, serial, outcome)
                               << std::endl;
  }
}

// Gives back the earlier result before searching again. With retries it searches up to ten times,
// nine pauses of 200 ms or about 1.8 seconds before scaling, and holds the lock throughout, so
// other callers wait.
int search(bool retries) {
  MonitorListState& st = state();
  CriticalSectionHold hold(st.lock);
  if (st.found) {
    MmCtrlRelease();
    st.found = false;
  }
  int n = MmCtrlFind(nullptr, nullptr);
  for (int retry = 0; retries && n == 0 && retry < 9; ++retry) {
    brioche::scaledSleep(std::chrono::milliseconds(200));
    n = MmCtrlFind(nullptr, nullptr);
  }
  if (n != 0) {
    st.found = true;
    schedulePixelCleaning();
  }
  return n;
}

// The hexadecimal number of the four characters after `key`, 0 without them.
uint16_t idAfter(std::string const& name, char const* key) {
  size_t const at = name.find(key);
  // The first 4 is the length of the key, the second the number of characters needed after it.
  if (at == std::string::npos || name.size() - at - 4 < 4) return 0;
  uint32_t value = 0;
  // Letters must be upper case, which the caller sees to. Reading stops at the first other
  // character: "12AB" gives 0x12AB, "12G4" gives 0x12.
  for (size_t i = at + 4; i < at + 8 && std::isxdigit(uint8_t(name[i])); ++i)
    value = value * 16 + uint32_t(std::isdigit(uint8_t(name[i])) ? name[i] - '0' : name[i] - 'A' + 10);
  return uint16_t(value);
}

}  // namespace
}  // namespace tw::netagent

using namespace tw::netagent;

// Only this one retries while no monitor is found; UpdateMonitors searches once.
int InitializeMonitors() { return search(true); }
int UpdateMonitors() { return search(false); }

int GetMonitorCount() {
  state();
  return int(MmCtrlGetNumMonitors());
}

int ReleaseMonitors() {
  MonitorListState& st = state();
  CriticalSectionHold hold(st.lock);
  // A second call finds the flag down and does nothing.
  if (st.found) {
    MmCtrlRelease();
    st.found = false;
  }
  return 0;
}

int EnableCompatibilityMode() {
  MonitorListState& st = state();
  CriticalSectionHold hold(st.lock);
  int const n = MmCtrlFind(nullptr, nullptr);
  for (int i = 0; i < n; ++i) {
    char serial[MMC_SERIAL_SIZE] = {};
    char product[MMC_PRODUCT_SIZE] = {};
    if (MmCtrlGetSerialProduct(uint32_t(i), serial, product) < 0) continue;
    // Forces an end on both strings, even if a buffer was filled completely.
    serial[sizeof serial - 1] = product[sizeof product - 1] = '\0';
    if (!MmCtrlSupportedCompatibilityMode(serial, product)) continue;
    int32_t mode = 0;
    MmCtrlGetCompatibilityMode(serial, product, &mode);
    if (mode == 0) MmCtrlSetCompatibilityMode(serial, product, 1);
  }
  MmCtrlRelease();
  return 0;
}

int DNHelperGetMireloDeviceCategory(int productId) {
  // Only the low 16 bits count, so -1 is treated as 0xFFFF and gives 0.
  uint32_t const id = uint32_t(productId) & 0xFFFF;
  if (id >= 0x4000 && id <= 0x7FFF) return 1;
  if (id >= 0x8000) return 0;
  if (id == 0x0002) return 1;
  if (id == 0x000D) return 2;
  return 0;
}

// The record is optional. It is filled before the event is judged, so a return of 0 can still come
// with a filled record.
int DNHelperParseMessage(uint32_t event, DNHelperBroadcastHeader const* header, DNHelperDeviceRecord* record) {
  // The size is the broadcast's own: one too short for its fixed part is no
  // broadcast, and the name is read no further than the size says.
  size_t const offset = offsetof(DNHelperBroadcastHeader, name);
  if (event == 0 || !header || header->size < offset || header->deviceType != 5) return 0;
  size_t const room = header->size - offset;
  std::string name(header->name, strnlen(header->name, room));
  // Makes the key search and the hexadecimal digits independent of case; the stored device name is
  // upper case too.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::toupper(uint8_t(c))); });
  if (record) {
    record->vendorId = idAfter(name, "VID_");
    record->productId = idAfter(name, "PID_");
    std::memset(record->deviceName, 0, sizeof record->deviceName);
    // A name that does not fit together with its terminator is left empty rather than cut.
    if (name.size() < sizeof record->deviceName) std::memcpy(record->deviceName, name.data(), name.size());
  }
  return event == 0x8000 ? 1 : event == 0x8004 ? 2 : 0;
}
