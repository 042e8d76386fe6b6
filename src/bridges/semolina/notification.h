// How libsemolina hears of changes: the device notification (switched by the
// DeviceNotification resource), one queued worker that sorts arrivals and
// removals by USB id and updates the device managers after their delays,
// and the native event filter, which turns the host's messages and the
// watcher's session, clock and display changes into events.
//
// The watcher: one thread from Setup to TearDown waits on libusb hotplug,
// the simulated world's change notification (found by name), logind's
// session signals on the system bus and a timerfd that fires when the clock
// is set, and hands each to the filter or the worker; never to the page
// directly. Nothing of it runs after TearDown.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "bridge/bridge_log.h"
#include "bridgehelper/bridge_helper.h"

namespace brioche::notification {

struct DeviceEvent {
  int32_t kind = 0;  // 0 none, 1 arrival, 2 removal
  uint16_t vendorID = 0, productID = 0;
};

enum class DeviceCategory { None, Monitor, Sensor, LightingEquipment };
// The category of one of the maker's own devices by its USB product id.
DeviceCategory GetMireloDeviceCategory(uint16_t productID);
inline constexpr uint16_t kMakerVendorID = 0x7A57;

// Reads "VID_xxxx" and "PID_xxxx" of an instance id (upper-cased first).
DeviceEvent parseInstanceId(int32_t kind, std::string instanceId);

// The worker's step for one record: the waits, then the manager's update.
class DeviceChangeNotificationRunnable {
 public:
  explicit DeviceChangeNotificationRunnable(DeviceEvent event) : m_event(event) {}
  virtual ~DeviceChangeNotificationRunnable() = default;
  virtual void run();
  virtual bool deleteLater() { return true; }

 private:
  DeviceEvent m_event;
};

// Queues a device change for the worker (started on first use).
void postDeviceChange(DeviceEvent event);
// A USB arrival or removal: its update and page event follow on the worker.
void DispatchDeviceChangeNotification(DeviceEvent event);
// The device-interface callback's work: logs, sorts and queues one change.
void onDeviceInterfaceEvent(int32_t kind, std::string const& instanceId);

class BridgeHelperEventObserver {
 public:
  virtual ~BridgeHelperEventObserver() = default;
  virtual void onEvent(char const* type, char const* data) = 0;
};

// Message numbers the filter reacts to.
inline constexpr uint32_t kMessageTimeChange = 0x001E;
inline constexpr uint32_t kMessageDisplayChange = 0x007E;
inline constexpr uint32_t kMessageSessionChange = 0x02B1;
inline constexpr char kNativeMessageEvent[] = "_native_windows_generic_MSG";

class NativeEventFilterWindows final : public BridgeHelperEventObserver {
 public:
  static NativeEventFilterWindows& Instance();
  ~NativeEventFilterWindows() override;
  // "_native_windows_generic_MSG" with {"message": n, "wParam": n}.
  void onEvent(char const* type, char const* data) override;
  // One message as the host would forward it.
  void handleMessage(uint32_t message, uint64_t wParam);

  void setScreenNotificationEnabled(bool enabled);
  bool screenNotificationEnabled() const;

 private:
  NativeEventFilterWindows();
  std::chrono::steady_clock::time_point m_lastTimeChanged, m_lastSession, m_lastDisplay;
  std::atomic<bool> m_screenNotification{false};
  std::recursive_mutex m_mutex;
};

void RegisterSystemChangeNotification();
void RegisterDeviceChangeNotification();
void UnregisterDeviceChangeNotification();
bool DeviceChangeNotificationRegistered();
bool SupportsDeviceChangeNotification();
void RegisterScreenChangeNotification();
void UnregisterScreenChangeNotification();

// Setup and TearDown: the watcher thread and the worker. TearDown waits for
// both to end; queued changes that did not start are dropped.
void StartWatcher();
void StopWatcher();
bool WatcherRunning();
// The watcher's test entry: acts as if the clock had been set.
void WatcherTestClockChanged();

}  // namespace brioche::notification

namespace brioche::bridge {

// The changes of the monitor, sensor and lighting-equipment lists since the
// last look, as DeviceNotification PUT answers them.
pocketjson::Value DeviceChanges();

class DeviceNotification : public Bridge {
 public:
  BridgeResult Get(BridgeData const& request) override;
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

}  // namespace brioche::bridge
