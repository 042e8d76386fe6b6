// The world's lighting equipment: lights come and go like monitors, each a
// USB device of the maker.
#include <algorithm>
#include <mutex>

#include "twsim/devices.hpp"

namespace tws {

// Hands out the list itself without locking, so callers hold the world's lock for as long as they
// use it.
std::vector<Light>& lights() {
  static std::vector<Light> all;
  return all;
}

}  // namespace tws

using namespace tws;

extern "C" {

int32_t tws_add_light(char const* serial, char const* product) {
  if (!serial || !product) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  auto& all = lights();
  // Serial and product together identify a light; two lights may share one of them.
  for (auto const& l : all)
    if (l.serial == serial && l.product == product) return TWS_E_INVALID_ARGUMENT;
  all.push_back({serial, product, nullptr});
  notifyChange(TWS_CHANGE_ARRIVAL, "light", std::string(serial) + "/" + product, {TWS_MAKER_USB_VENDOR, 0x8100});
  return TWS_OK;
}

int32_t tws_remove_light(char const* serial, char const* product) {
  if (!serial || !product) return TWS_E_INVALID_ARGUMENT;
  std::lock_guard g(World::get().lock());
  auto& all = lights();
  // Erased before the notice goes out, so a listener that looks at the list no longer finds the
  // light. Listeners run on this thread with the world still locked.
  auto const removed = std::erase_if(all, [&](Light const& l) { return l.serial == serial && l.product == product; });
  if (removed == 0) return TWS_E_NOT_REGISTERED;
  notifyChange(TWS_CHANGE_REMOVAL, "light", std::string(serial) + "/" + product, {TWS_MAKER_USB_VENDOR, 0x8100});
  return TWS_OK;
}

}  // extern "C"
