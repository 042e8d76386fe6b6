// libdisplayctl over the simulated world's lighting equipment. Device objects
// are kept per identity for the life of the process, so no handle dangles.
#include "libdisplayctl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "twsim/devices.hpp"

using tws::World;

struct DcDevice {
  std::string serial, product;
  bool present = false;
};

namespace {

struct State {
  std::map<std::string, std::unique_ptr<DcDevice>> pool;
  std::vector<DcDevice*> list;
};

State& state() {
  static State s;
  return s;
}

bool present(DcDevice* d) {
  if (!d || !d->present) return false;
  for (auto const& l : tws::lights())
    if (l.serial == d->serial && l.product == d->product) return true;
  return false;
}

// The feature's bytes, or false for a page or usage the device lacks.
bool feature(DcDevice const& d, uint32_t page, uint32_t usage, std::string& out) {
  if (page != DC_PAGE_DEVICE_TEXT) return false;
  if (usage == DC_USAGE_PRODUCT) out = d.product;
  else if (usage == DC_USAGE_SERIAL) out = d.serial;
  else return false;
  return true;
}

}  // namespace

#define DC_ENTER(...)                                   \
  World& w = World::get();                              \
  std::lock_guard worldLock(w.lock());                  \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return MmError(*injected)

extern "C" {

MmError MmUpdateEx(uint32_t type) {
  DC_ENTER(type);
  if (type != DC_DEVICE_TYPE_LIGHT) return TWS_E_UNSUPPORTED;
  State& st = state();
  for (auto& [key, d] : st.pool) d->present = false;
  st.list.clear();
  for (auto const& l : tws::lights()) {
    auto& slot = st.pool[l.serial + "/" + l.product];
    if (!slot) slot = std::make_unique<DcDevice>(DcDevice{l.serial, l.product, false});
    slot->present = true;
    st.list.push_back(slot.get());
  }
  return TWS_OK;
}

MmError MmRetrieveEx(uint32_t type, uint32_t index, MmDeviceHandle* handle) {
  DC_ENTER(type, index);
  if (!handle) return TWS_E_INVALID_ARGUMENT;
  if (type != DC_DEVICE_TYPE_LIGHT) return TWS_E_UNSUPPORTED;
  auto const& list = state().list;
  if (index >= list.size()) return TWS_E_NO_MORE_DATA;
  *handle = list[index];
  return TWS_OK;
}

MmError MmGetFixedData(MmDeviceHandle handle, uint32_t page, uint32_t usage, uint32_t* reportId,
                       uint32_t* reportType, uint32_t* reportCount, uint32_t* bitSize, uint32_t* length) {
  DC_ENTER(handle, page, usage);
  if (!length) return TWS_E_INVALID_ARGUMENT;
  if (!present(handle)) return TWS_E_NOT_REGISTERED;
  std::string text;
  if (!feature(*handle, page, usage, text)) return TWS_E_UNSUPPORTED;
  if (reportId) *reportId = usage;
  if (reportType) *reportType = 3;  // feature report
  if (reportCount) *reportCount = uint32_t(text.size());
  if (bitSize) *bitSize = 8;
  *length = uint32_t(text.size());
  return TWS_OK;
}

MmError MmGetFeatureArray(MmDeviceHandle handle, uint32_t page, uint32_t usage, uint8_t* buffer, uint32_t count) {
  DC_ENTER(handle, page, usage, count);
  if (!buffer && count > 0) return TWS_E_INVALID_ARGUMENT;
  if (!present(handle)) return TWS_E_NOT_REGISTERED;
  std::string text;
  if (!feature(*handle, page, usage, text)) return TWS_E_UNSUPPORTED;
  for (uint32_t i = 0; i < count; ++i) buffer[i] = i < text.size() ? uint8_t(text[i]) : 0;
  return TWS_OK;
}

}  // extern "C"
