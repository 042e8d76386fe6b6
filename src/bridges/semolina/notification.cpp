/*
 * Turns USB, clock, session and screen changes into device-manager updates and page events. USB
 * records are sorted by vendor and product id and wait on the worker before the matching manager
 * looks at its devices again. A watcher thread collects clock, logind and simulated-world screen
 * changes and passes them as numbered messages to a single filter, which also takes such messages
 * from the host. The filter drops repeats, then raises an event or queues a screen update. The
 * watcher must stop before the worker it feeds.
 */
#include "notification.h"

#include <dlfcn.h>
#include <gio/gio.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <limits>
#include <thread>

#include "bridge/datetime.h"
#include "bus.h"
#include "devices.h"
#include "hotplug_linux.h"
#include "screens.h"
#include "semolina_logger.h"
#include "twsim/twsim_devices.h"
#include "worker.h"

namespace brioche::notification {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// --- Sorting device changes -------------------------------------------------

DeviceCategory GetMireloDeviceCategory(uint16_t productID) {
  // Both ends of the range belong to it: 0x7FFF is still a monitor, while 0x8000, the next id, is
  // a sensor.
  if ((productID >= 0x4000 && productID <= 0x7FFF) || productID == 0x0002) return DeviceCategory::Monitor;
  if (productID == 0x8000 || productID == 0x000D) return DeviceCategory::Sensor;
  if (productID == 0x8100) return DeviceCategory::LightingEquipment;
  return DeviceCategory::None;
}

namespace {

bool isSensorVendor(uint16_t vendor) {
  static constexpr uint16_t kVendors[] = {0x0670, 0x0686, 0x0765, 0x085C, 0x0971, 0x0C49, 0x132B, 0x1742, 0x24D9};
  return std::find(std::begin(kVendors), std::end(kVendors), vendor) != std::end(kVendors);
}

// Reads the four characters behind a four-character tag as hex, hence the minimum of 8 from the
// tag on. "VID_7A57&PID_4001" gives 0x7A57 for "VID_". A missing tag or a text that ends too early
// gives 0, and strtoul stops at the first character that is not a hex digit.
uint16_t hexAfter(std::string const& id, char const* tag) {
  size_t const at = id.find(tag);
  if (at == std::string::npos || id.size() - at < 8) return 0;
  std::string const digits = id.substr(at + 4, 4);
  char* end = nullptr;
  unsigned long const v = std::strtoul(digits.c_str(), &end, 16);
  return uint16_t(v);
}

}  // namespace

DeviceEvent parseInstanceId(int32_t kind, std::string id) {
  // The tags are searched in upper case, so an id with "vid_" would not be found without this.
  for (char& c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
  DeviceEvent e;
  e.kind = kind;
  e.vendorID = hexAfter(id, "VID_");
  e.productID = hexAfter(id, "PID_");
  return e;
}

// Arrival and removal take the same path: the kind is checked only for 0, and the manager works
// out for itself what was added or removed. The vendor decides first, and the product id matters
// only for the maker's own devices.
void DeviceChangeNotificationRunnable::run() {
  using namespace device;
  if (m_event.kind == 0) return;
  if (m_event.vendorID == kMakerVendorID) {
    switch (GetMireloDeviceCategory(m_event.productID)) {
      case DeviceCategory::Monitor:
        MonitorManager::Instance().updateAndDispatchEvent();
        break;
      case DeviceCategory::Sensor:
        SensorManager::Instance().updateAndDispatchEvent();
        break;
      case DeviceCategory::LightingEquipment: {
        std::vector<Light> added, removed;
        // Unlike the two managers above, this one is updated and announced in separate calls, so
        // the lists have to be carried from one to the other.
        LightingEquipmentManager::Instance().update(&added, &removed);
        LightingEquipmentManager::Instance().dispatchLightChangeEvent(added, removed);
        break;
      }
      case DeviceCategory::None:
        break;
    }
  } else if (m_event.vendorID == 0x0403) {
    // This vendor id leads to the serial sensors, which have their own update and their own event
    // name, apart from the sensors below.
    std::vector<Sensor> added, removed;
    SensorManager::Instance().serialUpdate(&added, &removed);
    SensorManager::DispatchSensorChangeEvent("serialSensorChanged", added, removed);
  } else if (isSensorVendor(m_event.vendorID)) {
    SensorManager::Instance().updateAndDispatchEvent();
  }
}

void postDeviceChange(DeviceEvent event) {
  if (event.kind == 0) return;
  // 300 ms before any update, 300 ms more for the maker's own devices.
  auto const delay = event.vendorID == kMakerVendorID ? 600ms : 300ms;
  // The record is captured by value because the job runs on the worker long after this call has
  // returned.
  postDelayed(delay, [event] {
    DeviceChangeNotificationRunnable runnable(event);
    runnable.run();
  });
}

void DispatchDeviceChangeNotification(DeviceEvent event) { postDeviceChange(event); }

void onDeviceInterfaceEvent(int32_t kind, std::string const& instanceId) {
  // Kinds other than arrival (1) and removal (2) end here, before anything is logged or queued.
  if (kind != 1 && kind != 2) return;
  std::string upper = instanceId;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  SemolinaLogger::Instance().log(kLogDebug, (kind == 1 ? "Add device " : "Remove device ") + upper);
  postDeviceChange(parseInstanceId(kind, upper));
}

// --- Device-change registration ---------------------------------------------

namespace {

using AddListener = void (*)(TwsChangeListener, void*);
using RemoveListener = void (*)(void*);

// The simulated world's notification, when the process has the world: its
// library is only looked at, never loaded (a host may hold it privately).
template <class F>
F worldFunction(char const* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process. Asking through that
  // handle also finds symbols of a library loaded with RTLD_LOCAL, which the RTLD_DEFAULT lookup
  // below does not see. The result is null when neither has the name, so callers test it.
  if (void* world = ::dlopen("libtwsim_x64.so", RTLD_LAZY | RTLD_NOLOAD)) {
    void* f = ::dlsym(world, name);
    ::dlclose(world);
    if (f) return reinterpret_cast<F>(f);
  }
  return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void RegisterDeviceChangeNotification() { DeviceNotificationManager::Instance().registerNotification(); }
void UnregisterDeviceChangeNotification() { DeviceNotificationManager::Instance().unregisterNotification(); }
bool SupportsDeviceChangeNotification() { return DeviceNotificationManager::Instance().isHotplugSupported(); }
// There is no separate flag: registered means that the USB event thread exists.
bool DeviceChangeNotificationRegistered() { return DeviceNotificationManager::Instance().eventThreadRunning(); }

// --- The native event filter ------------------------------------------------

namespace {

extern "C" void forwardToObserver(char const* type, char const* data, void* user) {
  // The user pointer comes back as the base class, so it must have been registered as exactly that
  // type; the filter's constructor casts for this reason.
  if (user) static_cast<BridgeHelperEventObserver*>(user)->onEvent(type, data);
}

std::string localTimeText() {
  std::time_t const now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  // tm counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
  return DateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec).toString();
}

}  // namespace

NativeEventFilterWindows& NativeEventFilterWindows::Instance() {
  static NativeEventFilterWindows instance;
  return instance;
}

NativeEventFilterWindows::NativeEventFilterWindows() {
  auto const now = Clock::now();
  // Starting from now rather than from zero treats the filter's creation like a message just
  // handled, so one that arrives within the first 50 to 200 ms, depending on its kind, is dropped
  // as a repeat.
  m_lastTimeChanged = m_lastSession = m_lastDisplay = now;
  BridgeHelperAddEventCallback(&forwardToObserver, static_cast<BridgeHelperEventObserver*>(this));
}

NativeEventFilterWindows::~NativeEventFilterWindows() {
  // Passes the same base pointer that the constructor registered, so that the helper no longer
  // holds an observer that is gone.
  BridgeHelperRemoveEventCallback(static_cast<BridgeHelperEventObserver*>(this));
}

void NativeEventFilterWindows::onEvent(char const* type, char const* data) {
  // Events of other types end here, including those the filter itself raises, such as
  // sessionChanged.
  if (!type || std::string(type) != kNativeMessageEvent) return;
  pocketjson::Value message;
  if (!pocketjson::parse(message, data ? data : "", 0)) return;
  handleMessage(message["message"].toUInt(0), uint64_t(message["wParam"].toInt64(0)));
}

void NativeEventFilterWindows::handleMessage(uint32_t message, uint64_t wParam) {
  // Decided under the filter's lock, raised after it: the bridge helper's
  // dispatch lock is taken by hosts that call in here, so never hold both.
  std::string event, data, logText;
  {
    std::lock_guard g(m_mutex);
    auto const now = Clock::now();
    auto since = [&](Clock::time_point t) { return std::chrono::duration_cast<std::chrono::milliseconds>(now - t); };
    switch (message) {
      case kMessageTimeChange:
        // The time is stored only for an accepted message, so a steady stream still yields an
        // event each time more than 50 ms have passed since the last one raised.
        if (since(m_lastTimeChanged) <= 50ms) return;
        event = "systemTimeChanged";
        data = localTimeText();
        logText = "System time changed";
        m_lastTimeChanged = now;
        break;
      case kMessageDisplayChange: {
        // Leaves before the time is stored, so messages that come while the notification is off do
        // not count as part of a later burst.
        if (!m_screenNotification) return;
        auto const elapsed = since(m_lastDisplay);
        // Stored even when no update follows, so each message extends the burst. With messages at
        // 0, 150 and 300 ms only the first queues an update, although the third is 300 ms after
        // it.
        m_lastDisplay = now;
        // Of a burst less than 200 ms apart only the first updates, 1.5 s later.
        if (elapsed > 200ms) postDelayed(1500ms, [] { screen::ScreenManager::Instance().updateAndDispatchEvent(); });
        return;
      }
      case kMessageSessionChange: {
        // One window serves all session kinds: a lock 40 ms after a deactivation is dropped as
        // well.
        if (since(m_lastSession) <= 100ms) return;
        m_lastSession = now;
        char const* type = wParam == 1   ? "activated"
                           : wParam == 2 ? "deactivated"
                           : wParam == 7 ? "locked"
                           : wParam == 8 ? "unlocked"
                                         : nullptr;
        // Other wParam values raise nothing, but they have already renewed the 100 ms window
        // above.
        if (!type) return;
        event = "sessionChanged";
        pocketjson::Value v;
        v["type"] = type;
        data = v.serialize(0);
        logText = std::string("Session ") + type;
        break;
      }
      default:
        return;
    }
  }
  logEvent(event, logText);
  BridgeHelperDispatchEvent(event.c_str(), data.c_str());
}

void NativeEventFilterWindows::setScreenNotificationEnabled(bool enabled) { m_screenNotification = enabled; }
bool NativeEventFilterWindows::screenNotificationEnabled() const { return m_screenNotification; }

// Fetching the instance is the whole registration: its constructor adds the callback to the bridge
// helper, and later calls find it already made.
void RegisterSystemChangeNotification() { NativeEventFilterWindows::Instance(); }
// The host's X events (a real desktop) and the simulated world's layout
// changes (the watcher's display messages) both update the screens.
void RegisterScreenChangeNotification() {
  NativeEventFilterLinux::Instance().setScreenNotificationEnabled(true);
  NativeEventFilterWindows::Instance().setScreenNotificationEnabled(true);
}
void UnregisterScreenChangeNotification() {
  NativeEventFilterLinux::Instance().setScreenNotificationEnabled(false);
  NativeEventFilterWindows::Instance().setScreenNotificationEnabled(false);
}

// --- The watcher ------------------------------------------------------------

namespace {

// Session messages of the host, as logind's signals map onto them.
constexpr uint64_t kSessionActivated = 1, kSessionDeactivated = 2, kSessionLocked = 7, kSessionUnlocked = 8;

// Owns the watcher thread. The mutex guards starting and stopping; changes reach the loop through
// atomic flags and an eventfd, so a listener never has to take the mutex.
class Watcher {
 public:
  ~Watcher() { stop(); }  // a host that never called TearDown

  void start() {
    std::lock_guard g(m_mutex);
    if (m_thread.joinable()) return;
    // The eventfd must exist before the thread that polls it and before the listener that writes
    // to it. If it cannot be made, m_wake stays negative, poll ignores that entry, and the loop
    // finds the flags at its 20 ms timeout.
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_stop = false;
    m_thread = std::thread([this] { loop(); });
    if (auto add = worldFunction<AddListener>("tws_add_change_listener")) add(&onWorldScreens, this);
  }

  void stop() {
    std::thread t;
    {
      std::lock_guard g(m_mutex);
      if (!m_thread.joinable()) return;
      // The listener goes first, so the world is told to stop calling before the eventfd is closed
      // below.
      if (auto remove = worldFunction<RemoveListener>("tws_remove_change_listener")) remove(this);
      m_stop = true;
      wake();
      // Moving the thread out lets the join happen without the mutex, so running() does not block
      // meanwhile, and a second stop() finds nothing joinable and returns.
      t = std::move(m_thread);
    }
    t.join();
    std::lock_guard g(m_mutex);
    ::close(m_wake.exchange(-1));
  }

  bool running() {
    std::lock_guard g(m_mutex);
    return m_thread.joinable();
  }

  void testClockChanged() {
    m_clockPending = true;
    wake();
  }

 private:
  static void onWorldScreens(TwsDeviceChange const* change, void* user) {
    if (!change || change->action != TWS_CHANGE_SCREENS) return;
    auto* self = static_cast<Watcher*>(user);
    // The flag is set before the wake, so the loop finds it once it has been woken. No work is
    // done on the caller's thread.
    self->m_screensPending = true;
    self->wake();
  }

  void wake() {
    uint64_t const one = 1;
    if (m_wake >= 0) {
      ssize_t const n = ::write(m_wake, &one, sizeof one);
      (void)n;
    }
  }

  static int armClock() {
    int const fd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (fd < 0) return -1;
    itimerspec farAway{};
    // The timer is not meant to expire. With TFD_TIMER_CANCEL_ON_SET a jump of the realtime clock
    // makes it readable and its read fail with ECANCELED, and that is the signal wanted here.
    farAway.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    if (::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAway, nullptr) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Runs on the watcher thread, from the context iterations in loop(), and translates logind's
  // signals into the session numbers that handleMessage knows.
  static void onLogindSignal(GDBusConnection*, char const*, char const*, char const* interface, char const* signal,
                             GVariant* parameters, gpointer) {
    auto& filter = NativeEventFilterWindows::Instance();
    std::string const name = signal ? signal : "";
    if (name == "Lock") {
      filter.handleMessage(kMessageSessionChange, kSessionLocked);
    } else if (name == "Unlock") {
      filter.handleMessage(kMessageSessionChange, kSessionUnlocked);
    } else if (name == "PropertiesChanged" && interface) {
      char const* changedInterface = nullptr;
      GVariant* changed = nullptr;
      // "&s" borrows the name from the parameters, so it is not freed. "@a{sv}" returns a new
      // reference, which is released below, and the null skips the list of invalidated properties.
      g_variant_get(parameters, "(&s@a{sv}@as)", &changedInterface, &changed, nullptr);
      if (changedInterface && std::string(changedInterface) == "org.freedesktop.login1.Session" && changed) {
        gboolean active = FALSE;
        // The lookup fails if "Active" is not among the changed properties or is not a boolean, so
        // changes of other session properties send no message.
        if (g_variant_lookup(changed, "Active", "b", &active))
          filter.handleMessage(kMessageSessionChange, active ? kSessionActivated : kSessionDeactivated);
      }
      if (changed) g_variant_unref(changed);
    }
  }

  void loop() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers signals to the context that is the thread default when they are subscribed,
    // so this must come before the subscriptions. Only then do the iterations below run
    // onLogindSignal.
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = dbus::connectSystemBus();
    dbus::shareSystemBus(bus);
    guint lockSignals = 0, propertySignals = 0;
    // Without a system bus only the session signals are lost; clock and screen changes are still
    // watched.
    if (bus) {
      lockSignals = g_dbus_connection_signal_subscribe(bus, "org.freedesktop.login1", "org.freedesktop.login1.Session",
                                                       nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &onLogindSignal, nullptr, nullptr);
      // PropertiesChanged carries the changed interface as its first argument, and matching on it
      // keeps out the changes of logind's other interfaces.
      propertySignals = g_dbus_connection_signal_subscribe(
          bus, "org.freedesktop.login1", "org.freedesktop.DBus.Properties", "PropertiesChanged", nullptr,
          "org.freedesktop.login1.Session", G_DBUS_SIGNAL_FLAGS_NONE, &onLogindSignal, nullptr, nullptr);
    }
    int clock = armClock();
    auto& filter = NativeEventFilterWindows::Instance();
    while (true) {
      // The bus is not among the polled descriptors, so the 20 ms timeout bounds how long a
      // session signal waits. Without a timer only the first entry is polled, and the second keeps
      // its revents of 0.
      pollfd fds[2] = {{m_wake, POLLIN, 0}, {clock, POLLIN, 0}};
      ::poll(fds, clock >= 0 ? 2 : 1, 20);
      if (fds[0].revents & POLLIN) {
        // Reading resets the eventfd to zero, so several wakes collapse into one pass. Left
        // unread, it would make each poll return at once.
        uint64_t count = 0;
        ssize_t const n = ::read(m_wake, &count, sizeof count);
        (void)n;
      }
      // Checked before the pending flags, so changes that arrive together with a stop are not
      // handled any more.
      if (m_stop) break;
      bool clockChanged = m_clockPending.exchange(false);
      if (clock >= 0 && (fds[1].revents & POLLIN)) {
        uint64_t expirations = 0;
        if (::read(clock, &expirations, sizeof expirations) < 0 && errno == ECANCELED) clockChanged = true;
        ::close(clock);
        // A new timer replaces the used one, ready for the next clock change. If that fails, clock
        // is -1 and the loop goes on without it.
        clock = armClock();
      }
      if (clockChanged) filter.handleMessage(kMessageTimeChange, 0);
      // The exchange takes and clears the flag in one step: changes since the last pass become one
      // message, and one that arrives during handling waits for the next pass.
      if (m_screensPending.exchange(false)) filter.handleMessage(kMessageDisplayChange, 0);
      while (g_main_context_iteration(context, FALSE)) {
      }
    }
    if (clock >= 0) ::close(clock);
    // Withdrawn before the connection is closed, so that nobody is handed a closed bus.
    dbus::shareSystemBus(nullptr);
    if (bus) {
      g_dbus_connection_signal_unsubscribe(bus, lockSignals);
      g_dbus_connection_signal_unsubscribe(bus, propertySignals);
      dbus::closeBus(bus);
    }
    // Runs what the unsubscribing and closing left queued in this context, before it is released.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::mutex m_mutex;
  std::thread m_thread;
  std::atomic<bool> m_stop{false}, m_clockPending{false}, m_screensPending{false};
  // Atomic because wake() reads it on other threads without the mutex; -1 means there is no
  // eventfd to write to.
  std::atomic<int> m_wake{-1};
};

Watcher& watcher() {
  static Watcher w;
  return w;
}

}  // namespace

void StartWatcher() { watcher().start(); }

// The watcher ends first because its display messages queue work; in the other order it could
// queue more after the worker had stopped.
void StopWatcher() {
  watcher().stop();
  stopWorker();
}

bool WatcherRunning() { return watcher().running(); }
void WatcherTestClockChanged() { watcher().testClockChanged(); }

}  // namespace brioche::notification

namespace brioche::bridge {

BridgeResult DeviceNotification::Get(BridgeData const& request) {
  uri += "DeviceNotification";
  // Only the presence of the key counts. Its value is not read, so an empty "supports" will do.
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "'supports' query is only supported.");
  return BridgeResultOK(pocketjson::Value(notification::SupportsDeviceChangeNotification()));
}

// Not a plain query: each update also moves its manager's list forward, so a second call straight
// afterwards reports only what changed in between. The changes are returned here, without the
// event that updateAndDispatchEvent would raise.
pocketjson::Value DeviceChanges() {
  using namespace device;
  auto changes = [](auto const& added, auto const& removed) {
    pocketjson::Value v;
    v["added"] = ToJson(added);
    v["removed"] = ToJson(removed);
    return v;
  };
  pocketjson::Value answer;
  {
    std::vector<Monitor> added, removed;
    MonitorManager::Instance().update(&added, &removed);
    answer["monitors"] = changes(added, removed);
  }
  {
    std::vector<Sensor> added, removed;
    SensorManager::Instance().update(&added, &removed);
    answer["sensors"] = changes(added, removed);
  }
  {
    std::vector<Light> added, removed;
    LightingEquipmentManager::Instance().update(&added, &removed);
    answer["lightingEquipments"] = changes(added, removed);
  }
  return answer;
}

BridgeResult DeviceNotification::Put(BridgeData const&) {
  uri += "DeviceNotification";
  bool const supports = notification::SupportsDeviceChangeNotification();
  // Registered before the lists are read, so a device that arrives in between is still noticed. In
  // the other order it could fall between the reading and the start of the watching.
  notification::RegisterDeviceChangeNotification();
  pocketjson::Value answer = DeviceChanges();
  // The lists are answered even when hot-plug is unsupported; this field tells the page whether
  // events will follow.
  answer["supports"] = supports;
  return BridgeResultOK(answer);
}

// Answers OK whether or not the notification was on.
BridgeResult DeviceNotification::Delete(BridgeData const&) {
  uri += "DeviceNotification";
  notification::UnregisterDeviceChangeNotification();
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
