// Device arrivals and removals for the host over udev: each registration
// owns a udev monitor and a thread that hands every "add" and "remove" of
// its class to the recipient as the device-interface broadcast that
// DNHelperParseMessage reads, with a Windows-style interface name, so that
// the host's parsing is the same on every system.
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "netagent/log.h"
#include "netagent/monitor_list.h"

namespace tw::netagent {
namespace {

constexpr uint32_t kArrival = 0x8000;
constexpr uint32_t kRemoval = 0x8004;

struct DeviceClass {
  char const* subsystem;
  char const* devtype;
  char const* prefix;
  char const* guid;
  uint8_t guidBytes[16];  // as the GUID lies in memory on Windows
};

DeviceClass const kClasses[] = {
    {"hid", nullptr, "HID", "{4D1E55B2-F16F-11CF-88CB-001111000030}",
     {0xB2, 0x55, 0x1E, 0x4D, 0x6F, 0xF1, 0xCF, 0x11, 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}},
    {"usb", "usb_device", "USB", "{A5DCBF10-6530-11D2-901F-00C04FB951ED}",
     {0x10, 0xBF, 0xDC, 0xA5, 0x30, 0x65, 0xD2, 0x11, 0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}},
};

std::string Property(udev_device* device, char const* key) {
  char const* value = udev_device_get_property_value(device, key);
  return value ? value : "";
}

// The vendor and product ids of a device event: "PRODUCT=1a2b/4c5d/100" of a
// USB device, "HID_ID=0003:00001A2B:00004C5D" of a HID device.
bool Ids(udev_device* device, bool hid, unsigned& vendor, unsigned& product) {
  std::string const text = Property(device, hid ? "HID_ID" : "PRODUCT");
  unsigned bus = 0;
  if (hid) return std::sscanf(text.c_str(), "%x:%x:%x", &bus, &vendor, &product) == 3;
  return std::sscanf(text.c_str(), "%x/%x", &vendor, &product) == 2;
}

// "\\?\USB#VID_1A2B&PID_4C5D#<device path>#{class}", the path's "/" as "#".
std::string InterfaceName(DeviceClass const& kind, udev_device* device) {
  std::string name = std::string("\\\\?\\") + kind.prefix + "#";
  unsigned vendor = 0, product = 0;
  if (Ids(device, kind.devtype == nullptr, vendor, product)) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "VID_%04X&PID_%04X", vendor & 0xFFFF, product & 0xFFFF);
    name += ids;
  }
  char const* path = udev_device_get_devpath(device);
  std::string tail = path ? path : "";
  for (char& c : tail)
    if (c == '/') c = '#';
  return name + tail + "#" + kind.guid;
}

class Registration {
public:
  Registration(DNHelperRecipient const& recipient, DeviceClass const& kind) : recipient_(recipient), kind_(kind) {}
  ~Registration() {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
    if (stop_ >= 0) ::close(stop_);
  }

  bool start() {
    udev_ = udev_new();
    if (!udev_) return false;
    // Without a udev daemon (a container) the kernel's own events are all
    // there is; with one, its processed events come after the device nodes.
    monitor_ = udev_monitor_new_from_netlink(udev_, ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, kind_.subsystem, kind_.devtype) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0 || udev_monitor_get_fd(monitor_) < 0)
      return false;
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) return false;
    thread_ = std::thread([this] { run(); });
    return true;
  }

  // From the recipient's own delivery the thread cannot be joined: it is
  // left to end by itself and to delete its registration.
  void stop() {
    bool const own = std::this_thread::get_id() == thread_.get_id();
    detached_ = own;
    stopping_ = true;
    uint64_t const one = 1;
    if (::write(stop_, &one, sizeof one) != sizeof one) {}
    if (own) {
      thread_.detach();
      return;
    }
    thread_.join();
    delete this;
  }

private:
  void run() {
    pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stop_, POLLIN, 0}};
    while (!stopping_) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        GetLogStream().error() << "<DeviceNotification> Failed to wait for device events." << std::endl;
        break;
      }
      if (fds[1].revents) break;
      if (fds[0].revents & POLLIN) deliverNext();
    }
    if (detached_) delete this;  // stopped from its own delivery
  }

  void deliverNext() {
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) return;
    char const* action = udev_device_get_action(device);
    uint32_t const event = !action                         ? 0
                           : std::strcmp(action, "add") == 0    ? kArrival
                           : std::strcmp(action, "remove") == 0 ? kRemoval
                                                                : 0;
    if (event != 0 && !stopping_) {
      std::string const name = InterfaceName(kind_, device);
      size_t const offset = offsetof(DNHelperBroadcastHeader, name);
      std::vector<char> bytes(offset + name.size() + 1, '\0');
      auto* header = reinterpret_cast<DNHelperBroadcastHeader*>(bytes.data());
      header->size = uint32_t(bytes.size());
      header->deviceType = 5;
      std::memcpy(header->classGuid, kind_.guidBytes, sizeof header->classGuid);
      std::memcpy(bytes.data() + offset, name.c_str(), name.size() + 1);
      recipient_.deliver(recipient_.context, event, header);
    }
    udev_device_unref(device);
  }

  DNHelperRecipient const recipient_;
  DeviceClass const& kind_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  int stop_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> detached_{false};
  std::thread thread_;
};

std::mutex registrationsMutex;
std::set<Registration*> registrations;

}  // namespace
}  // namespace tw::netagent

using namespace tw::netagent;

void* DNHelperRegisterDeviceNotification(void* recipient, int kind) {
  auto const* target = static_cast<DNHelperRecipient const*>(recipient);
  if (!target || !target->deliver || kind < 0 || kind >= int(std::size(kClasses))) return nullptr;
  auto registration = std::make_unique<Registration>(*target, kClasses[kind]);
  if (!registration->start()) {
    GetLogStream().error() << "<DeviceNotification> Failed to watch devices of kind " << kind << "." << std::endl;
    return nullptr;
  }
  std::lock_guard g(registrationsMutex);
  registrations.insert(registration.get());
  return registration.release();
}

int DNHelperUnregisterDeviceNotification(void* handle) {
  auto* registration = static_cast<Registration*>(handle);
  {
    std::lock_guard g(registrationsMutex);
    if (!registrations.erase(registration)) return 0;
  }
  registration->stop();
  return 1;
}
