// libudev's device monitor over the simulated world: every arrival and
// removal of a world monitor, external sensor or light is a USB device event
// ("usb", "usb_device") and a HID event ("hid"), as a USB HID device gives
// both. A monitor hears the changes made after it began receiving; its file
// descriptor is readable while events wait. Only the monitor is there.
#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "twsim/twsim_devices.h"

#define TW_UDEV_EXPORT extern "C" __attribute__((visibility("default")))

struct udev {
  int refs = 1;
};

struct udev_device {
  int refs = 1;
  std::string action, subsystem, devtype, devpath;
  std::map<std::string, std::string> properties;
};

struct udev_monitor {
  int refs = 1;
  udev* context = nullptr;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> filters;  // subsystem, devtype ("" any)
  std::deque<udev_device*> pending;
  bool receiving = false;
  int pipe[2] = {-1, -1};
};

namespace {

std::mutex sequenceMutex;
unsigned sequence = 0;

bool passes(udev_monitor const& monitor, udev_device const& device) {
  if (monitor.filters.empty()) return true;
  for (auto const& [subsystem, devtype] : monitor.filters)
    if (subsystem == device.subsystem && (devtype.empty() || devtype == device.devtype)) return true;
  return false;
}

std::string hex(char const* format, unsigned a, unsigned b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Called by the world, possibly under its lock: only queues.
void onWorldChange(TwsDeviceChange const* change, void* user) {
  if (!change || (change->action != TWS_CHANGE_ARRIVAL && change->action != TWS_CHANGE_REMOVAL)) return;
  auto* monitor = static_cast<udev_monitor*>(user);
  unsigned number = 0;
  {
    std::lock_guard g(sequenceMutex);
    number = ++sequence;
  }
  std::string const action = change->action == TWS_CHANGE_ARRIVAL ? "add" : "remove";
  std::string const usbPath = "/devices/sim/usb1/1-" + std::to_string(number);
  auto* usb = new udev_device{1, action, "usb", "usb_device", usbPath, {}};
  usb->properties["PRODUCT"] = hex("%x/%x/100", change->vendorID, change->productID);
  auto* hid = new udev_device{1, action, "hid", "", usbPath + "/1-" + std::to_string(number) + ":1.0/0003:" +
                                                      hex("%04X:%04X", change->vendorID, change->productID) + ".0001",
                              {}};
  hid->properties["HID_ID"] = hex("0003:%08X:%08X", change->vendorID, change->productID);
  std::lock_guard g(monitor->mutex);
  for (udev_device* device : {usb, hid}) {
    if (!monitor->receiving || !passes(*monitor, *device)) {
      delete device;
      continue;
    }
    monitor->pending.push_back(device);
    char const byte = 1;
    if (::write(monitor->pipe[1], &byte, 1) != 1) {}
  }
}

}  // namespace

TW_UDEV_EXPORT udev* udev_new(void) { return new udev; }

TW_UDEV_EXPORT udev* udev_ref(udev* context) {
  if (context) ++context->refs;
  return context;
}

TW_UDEV_EXPORT udev* udev_unref(udev* context) {
  if (context && --context->refs == 0) delete context;
  return nullptr;
}

TW_UDEV_EXPORT udev_monitor* udev_monitor_new_from_netlink(udev* context, char const* name) {
  if (!context || !name || (std::string(name) != "udev" && std::string(name) != "kernel")) return nullptr;
  auto* monitor = new udev_monitor;
  if (::pipe2(monitor->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    delete monitor;
    return nullptr;
  }
  monitor->context = udev_ref(context);
  tws_add_change_listener(&onWorldChange, monitor);
  return monitor;
}

TW_UDEV_EXPORT int udev_monitor_filter_add_match_subsystem_devtype(udev_monitor* monitor, char const* subsystem,
                                                                  char const* devtype) {
  if (!monitor || !subsystem) return -22;
  std::lock_guard g(monitor->mutex);
  monitor->filters.emplace_back(subsystem, devtype ? devtype : "");
  return 0;
}

TW_UDEV_EXPORT int udev_monitor_enable_receiving(udev_monitor* monitor) {
  if (!monitor) return -22;
  std::lock_guard g(monitor->mutex);
  monitor->receiving = true;
  return 0;
}

TW_UDEV_EXPORT int udev_monitor_get_fd(udev_monitor* monitor) { return monitor ? monitor->pipe[0] : -22; }

TW_UDEV_EXPORT udev_device* udev_monitor_receive_device(udev_monitor* monitor) {
  if (!monitor) return nullptr;
  std::lock_guard g(monitor->mutex);
  if (monitor->pending.empty()) return nullptr;
  char byte = 0;
  if (::read(monitor->pipe[0], &byte, 1) != 1) {}
  udev_device* device = monitor->pending.front();
  monitor->pending.pop_front();
  return device;
}

TW_UDEV_EXPORT udev_monitor* udev_monitor_ref(udev_monitor* monitor) {
  if (monitor) ++monitor->refs;
  return monitor;
}

TW_UDEV_EXPORT udev_monitor* udev_monitor_unref(udev_monitor* monitor) {
  if (!monitor || --monitor->refs > 0) return nullptr;
  tws_remove_change_listener(monitor);
  for (udev_device* device : monitor->pending) delete device;
  ::close(monitor->pipe[0]);
  ::close(monitor->pipe[1]);
  udev_unref(monitor->context);
  delete monitor;
  return nullptr;
}

TW_UDEV_EXPORT udev_device* udev_device_unref(udev_device* device) {
  if (device && --device->refs == 0) delete device;
  return nullptr;
}

namespace {
char const* text(std::string const& value) { return value.empty() ? nullptr : value.c_str(); }
}  // namespace

TW_UDEV_EXPORT char const* udev_device_get_action(udev_device* device) { return device ? text(device->action) : nullptr; }
TW_UDEV_EXPORT char const* udev_device_get_subsystem(udev_device* device) {
  return device ? text(device->subsystem) : nullptr;
}
TW_UDEV_EXPORT char const* udev_device_get_devtype(udev_device* device) {
  return device ? text(device->devtype) : nullptr;
}
TW_UDEV_EXPORT char const* udev_device_get_devpath(udev_device* device) {
  return device ? text(device->devpath) : nullptr;
}
TW_UDEV_EXPORT char const* udev_device_get_property_value(udev_device* device, char const* key) {
  if (!device || !key) return nullptr;
  auto it = device->properties.find(key);
  return it == device->properties.end() ? nullptr : it->second.c_str();
}
