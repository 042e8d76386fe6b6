// Change listeners of the world and the USB identities they are told.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "twsim/devices.hpp"

namespace tws {
namespace {

// The mutex is recursive because listeners are called with it held, and one may add or remove
// listeners from inside its call.
struct Listeners {
  std::recursive_mutex mutex;
  std::vector<std::pair<TwsChangeListener, void*>> entries;
};

Listeners& listeners() {
  static Listeners l;
  return l;
}

// Monitors and sensors share this map, kept apart by the prefix of their keys. The world's lock
// guards it.
std::map<std::string, UsbId>& identities() {
  static std::map<std::string, UsbId> ids;
  return ids;
}

std::string monitorKey(std::string const& serial, std::string const& product) {
  return "monitor:" + serial + "/" + product;
}

}  // namespace

// An identity set through tws_set_monitor_usb wins; otherwise the monitor gets the default pair.
// Callers such as tws_usb_devices already hold the world's lock, so it must be re-entrant.
UsbId monitorUsb(Monitor const& m) {
  std::lock_guard g(World::get().lock());
  auto it = identities().find(monitorKey(m.serial, m.product));
  return it != identities().end() ? it->second : UsbId{TWS_MAKER_USB_VENDOR, 0x4001};
}

UsbId sensorUsb(std::string const& id) {
  std::lock_guard g(World::get().lock());
  auto it = identities().find("sensor:" + id);
  return it != identities().end() ? it->second : UsbId{TWS_MAKER_USB_VENDOR, 0x8000};
}

// Calls the listeners one after another on the calling thread. The change and its strings are only
// good during the call, so a listener must copy what it keeps. Another thread's removal waits for
// the round to end, but a listener removed by an earlier one in the same round is still called
// once, from the copy.
void notifyChange(int32_t action, char const* kind, std::string const& name, UsbId id) {
  auto& l = listeners();
  std::lock_guard g(l.mutex);
  TwsDeviceChange change{action, id.vendor, id.product, kind, name.c_str()};
  auto const entries = l.entries;  // a listener may remove itself
  for (auto const& [listener, user] : entries) listener(&change, user);
}

// Sends two notices, first the monitor's own and then one for the screens, whose layout follows
// from the list of monitors.
void notifyMonitor(Monitor const& m, int32_t action) {
  notifyChange(action, "monitor", m.serial + "/" + m.product, monitorUsb(m));
  notifyChange(TWS_CHANGE_SCREENS, "screens", "", {});
}

void notifySensor(Sensor const& s, int32_t action) {
  if (s.builtin) return;  // reached through its monitor
  notifyChange(action, "sensor", s.id, sensorUsb(s.id));
}

}  // namespace tws

using namespace tws;

extern "C" {

void tws_add_change_listener(TwsChangeListener listener, void* user) {
  if (!listener) return;
  auto& l = listeners();
  std::lock_guard g(l.mutex);
  // The user pointer is the key: adding again with the same one swaps the function and keeps its
  // place in the order. Two listeners that both pass null therefore share one entry.
  for (auto& e : l.entries)
    if (e.second == user) {
      e.first = listener;
      return;
    }
  l.entries.emplace_back(listener, user);
}

void tws_remove_change_listener(void* user) {
  auto& l = listeners();
  std::lock_guard g(l.mutex);
  std::erase_if(l.entries, [&](auto const& e) { return e.second == user; });
}

void tws_notify_screen_layout(void) { notifyChange(TWS_CHANGE_SCREENS, "screens", "", {}); }

// The monitor need not exist yet, and the identity outlasts its removal. No notice is sent.
void tws_set_monitor_usb(char const* serial, char const* product, uint16_t vendorID, uint16_t productID) {
  if (!serial || !product) return;
  std::lock_guard g(World::get().lock());
  identities()[monitorKey(serial, product)] = {vendorID, productID};
}

void tws_set_sensor_usb(char const* id, uint16_t vendorID, uint16_t productID) {
  if (!id) return;
  std::lock_guard g(World::get().lock());
  identities()[std::string("sensor:") + id] = {vendorID, productID};
}

int32_t tws_sensor_usb(char const* id, uint16_t* vendorID, uint16_t* productID) {
  if (!id) return TWS_E_INVALID_ARGUMENT;
  World& w = World::get();
  std::lock_guard g(w.lock());
  Sensor* s = w.sensor(id);
  // Built-in sensors have no USB identity of their own, so they count as not registered here and
  // are left out of tws_usb_devices.
  if (!s || s->builtin) return TWS_E_NOT_REGISTERED;
  UsbId const u = sensorUsb(id);
  if (vendorID) *vendorID = u.vendor;
  if (productID) *productID = u.product;
  return TWS_OK;
}

uint32_t tws_usb_devices(TwsUsbDevice* devices, uint32_t size) {
  World& w = World::get();
  std::lock_guard g(w.lock());
  std::vector<UsbId> ids;
  for (Monitor* m : w.monitors()) ids.push_back(monitorUsb(*m));
  for (Sensor* s : w.sensors())
    if (!s->builtin) ids.push_back(sensorUsb(s->id));
  for (size_t i = 0; i < lights().size(); ++i) ids.push_back({TWS_MAKER_USB_VENDOR, 0x8100});
  // Writes no more than size entries but returns the full count, so a call with null devices asks
  // how much room is needed. With four devices and a size of 2, two are written and 4 is returned.
  for (uint32_t i = 0; devices && i < size && i < ids.size(); ++i) devices[i] = {ids[i].vendor, ids[i].product};
  return uint32_t(ids.size());
}

namespace {
// Atomic because it is set and read without the world's lock.
std::atomic<int32_t> x11ScreenEventBase{0};
}

void tws_set_x11_screen_event_base(int32_t base) { x11ScreenEventBase = base; }
int32_t tws_x11_screen_event_base(void) { return x11ScreenEventBase; }

}  // extern "C"
