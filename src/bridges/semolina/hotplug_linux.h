// Device and screen changes on Linux: USB hot-plug through libusb-1.0,
// opened at run time by file name (never linked), and the filter of the
// host's native X events that picks out screen-configuration events.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/dynamic_library.h"
#include "notification.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_descriptor;

namespace brioche {

// libusb opened at run time; each function is looked up at every call and a
// missing one answers as libusb's "other error" (-99) or does nothing.
class DllLibusb : public DynamicLibrary {
 public:
  // The candidates: "libusb-1.0.so.1", "libusb-1.0.so.0", then both names in
  // every folder of LD_LIBRARY_PATH.
  DllLibusb();
  // Tests: these candidates instead.
  explicit DllLibusb(std::vector<std::string> const& candidates);
  ~DllLibusb() override;

  static std::vector<std::string> Candidates();
  bool isAvailable() const;

  int has_capability(uint32_t capability) const;
  int init(libusb_context** context) const;
  void exit(libusb_context* context) const;
  int hotplug_register(libusb_context* context, int events, int flags, int vendor, int product, int deviceClass,
                       int (*callback)(libusb_context*, libusb_device*, int, void*), void* user, int* handle) const;
  void hotplug_deregister(libusb_context* context, int handle) const;
  int handle_events_timeout_completed(libusb_context* context, int64_t timeoutMicroseconds, int* completed) const;
  int get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) const;

 private:
  void open(std::vector<std::string> const& candidates);
};

namespace notification {

// The USB watcher: one libusb context and one event thread while registered.
class DeviceNotificationManager {
 public:
  static DeviceNotificationManager& Instance();
  // Tests: a watcher over the libusb of these candidates.
  explicit DeviceNotificationManager(std::vector<std::string> const& candidates);
  virtual ~DeviceNotificationManager();

  void registerNotification();
  void unregisterNotification();
  bool isHotplugSupported() const { return m_libusb.isAvailable(); }
  bool eventThreadRunning() const { return m_thread != nullptr; }
  std::thread::id eventThread() const { return m_thread ? m_thread->get_id() : std::thread::id(); }
  // How many arrivals and removals the callback has handed on.
  uint64_t dispatchedEvents() const { return m_dispatched; }
  static int HotplugCallback(libusb_context* context, libusb_device* device, int event, void* user);

 protected:
  virtual void run();

 private:
  DeviceNotificationManager();
  libusb_context* m_context = nullptr;
  int m_handle = 0;
  DllLibusb m_libusb;
  std::unique_ptr<std::thread> m_thread;
  // Read by the event thread and by libusb while the thread runs.
  std::atomic<int> m_completed{0};
  std::atomic<uint64_t> m_dispatched{0};
};

inline constexpr char kNativeXcbEvent[] = "_native_xcb_generic_event_t";

// Watches the host's native X events for screen-configuration changes and
// re-reads the screens 3 seconds after the first of a burst.
class NativeEventFilterLinux final : public BridgeHelperEventObserver {
 public:
  static NativeEventFilterLinux& Instance();
  ~NativeEventFilterLinux() override;
  // `data` points at the raw event; its first byte is the response type.
  void onEvent(char const* type, char const* data) override;
  void setScreenNotificationEnabled(bool enabled) { m_enabled = enabled; }
  int32_t screenEventBase() const { return m_base; }
  // How many screen updates the filter has started.
  uint64_t acceptedEvents() const { return m_accepted; }

 private:
  NativeEventFilterLinux();
  std::atomic<bool> m_enabled{false};
  std::atomic<int32_t> m_base{0};
  std::atomic<int64_t> m_lastAccepted;  // 100 ns ticks of the monotonic clock
  std::atomic<uint64_t> m_accepted{0};
};

}  // namespace notification
}  // namespace brioche
