#include "hotplug_linux.h"

#include <libusb.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>

#include "bridge/sleep.h"
#include "bridge/string_util.h"
#include "devices.h"
#include "libdispinfo2.h"
#include "screens.h"
#include "semolina_loaders.h"
#include "worker.h"

namespace brioche {

namespace {

constexpr int kOtherError = -99;  // libusb's unspecified error
constexpr char const* kNames[] = {"libusb-1.0.so.1", "libusb-1.0.so.0"};
constexpr char const* kFunctions[] = {"libusb_has_capability",
                                      "libusb_init",
                                      "libusb_exit",
                                      "libusb_hotplug_register_callback",
                                      "libusb_hotplug_deregister_callback",
                                      "libusb_handle_events_timeout_completed",
                                      "libusb_get_device_descriptor"};

template <class F>
F function(DllLibusb const& lib, char const* name) {
  return reinterpret_cast<F>(lib.symbol(name));
}

}  // namespace

DllLibusb::DllLibusb() { open(Candidates()); }
DllLibusb::DllLibusb(std::vector<std::string> const& candidates) { open(candidates); }
DllLibusb::~DllLibusb() { release(); }

std::vector<std::string> DllLibusb::Candidates() {
  std::vector<std::string> out(std::begin(kNames), std::end(kNames));
  char const* path = std::getenv("LD_LIBRARY_PATH");
  std::vector<std::string> folders;
  string::split(folders, path ? path : "", ":");
  for (std::string folder : folders) {
    if (folder.empty()) continue;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    for (char const* name : kNames) out.push_back(folder + "/" + name);
  }
  return out;
}

void DllLibusb::open(std::vector<std::string> const& candidates) {
  for (auto const& candidate : candidates) {
    if (load(fs::Path(candidate)) && isAvailable()) return;
    release();
  }
}

bool DllLibusb::isAvailable() const {
  if (!isLoaded()) return false;
  for (char const* name : kFunctions)
    if (!symbol(name)) return false;
  return true;
}

int DllLibusb::has_capability(uint32_t capability) const {
  auto f = function<int (*)(uint32_t)>(*this, "libusb_has_capability");
  return f ? f(capability) : 0;
}

int DllLibusb::init(libusb_context** context) const {
  auto f = function<int (*)(libusb_context**)>(*this, "libusb_init");
  return f ? f(context) : kOtherError;
}

void DllLibusb::exit(libusb_context* context) const {
  if (auto f = function<void (*)(libusb_context*)>(*this, "libusb_exit")) f(context);
}

int DllLibusb::hotplug_register(libusb_context* context, int events, int flags, int vendor, int product,
                                int deviceClass, int (*callback)(libusb_context*, libusb_device*, int, void*),
                                void* user, int* handle) const {
  using Callback = int (*)(libusb_context*, libusb_device*, int, void*);
  auto f = function<int (*)(libusb_context*, int, int, int, int, int, Callback, void*, int*)>(
      *this, "libusb_hotplug_register_callback");
  return f ? f(context, events, flags, vendor, product, deviceClass, callback, user, handle) : kOtherError;
}

void DllLibusb::hotplug_deregister(libusb_context* context, int handle) const {
  if (auto f = function<void (*)(libusb_context*, int)>(*this, "libusb_hotplug_deregister_callback")) f(context, handle);
}

int DllLibusb::handle_events_timeout_completed(libusb_context* context, int64_t timeoutMicroseconds,
                                               int* completed) const {
  auto f = function<int (*)(libusb_context*, timeval*, int*)>(*this, "libusb_handle_events_timeout_completed");
  if (!f) return kOtherError;
  timeval tv{time_t(timeoutMicroseconds / 1000000), suseconds_t(timeoutMicroseconds % 1000000)};
  return f(context, &tv, completed);
}

int DllLibusb::get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) const {
  auto f = function<int (*)(libusb_device*, libusb_device_descriptor*)>(*this, "libusb_get_device_descriptor");
  return f ? f(device, descriptor) : kOtherError;
}

}  // namespace brioche

namespace brioche::notification {

using namespace std::chrono_literals;

DeviceNotificationManager& DeviceNotificationManager::Instance() {
  static DeviceNotificationManager instance;
  return instance;
}

DeviceNotificationManager::DeviceNotificationManager() = default;
DeviceNotificationManager::DeviceNotificationManager(std::vector<std::string> const& candidates)
    : m_libusb(candidates) {}

DeviceNotificationManager::~DeviceNotificationManager() { unregisterNotification(); }

void DeviceNotificationManager::registerNotification() {
  if (m_libusb.has_capability(LIBUSB_CAP_HAS_HOTPLUG) == 0 || m_context || m_handle != 0) return;
  libusb_context* context = nullptr;
  if (m_libusb.init(&context) != 0 || !context) return;
  m_context = context;
  m_libusb.hotplug_register(m_context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                            LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                            LIBUSB_HOTPLUG_MATCH_ANY, &HotplugCallback, this, &m_handle);
  m_completed = 0;
  m_thread = std::make_unique<std::thread>([this] { run(); });
}

void DeviceNotificationManager::unregisterNotification() {
  if (m_handle != 0) {
    m_libusb.hotplug_deregister(m_context, m_handle);
    m_handle = 0;
  }
  m_completed = 1;
  if (m_thread) {
    m_thread->join();
    m_thread.reset();
  }
  if (m_context) {
    m_libusb.exit(m_context);
    m_context = nullptr;
  }
}

void DeviceNotificationManager::run() {
  static_assert(sizeof(std::atomic<int>) == sizeof(int));
  while (m_completed == 0) {
    m_libusb.handle_events_timeout_completed(m_context, 0, reinterpret_cast<int*>(&m_completed));
    // A real-time poll interval: the completion flag is seen within it.
    std::this_thread::sleep_for(50ms);
  }
}

int DeviceNotificationManager::HotplugCallback(libusb_context*, libusb_device* device, int event, void* user) {
  if (!user || (event != LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED && event != LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT)) return 0;
  auto* self = static_cast<DeviceNotificationManager*>(user);
  libusb_device_descriptor descriptor{};
  DeviceEvent e;
  e.kind = event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? 1 : 2;
  if (self->m_libusb.get_device_descriptor(device, &descriptor) == 0) {
    e.vendorID = descriptor.idVendor;
    e.productID = descriptor.idProduct;
  }
  if (e.kind == 1 && e.vendorID == kMakerVendorID &&
      GetMireloDeviceCategory(e.productID) == DeviceCategory::Monitor) {
    // A monitor answers its USB link a while after it appears.
    scaledSleep(1000ms);
    try {
      device::MonitorManager::Instance().updateAndDispatchEvent();
    } catch (...) {
      // Nothing may cross libusb's frames; the dispatch below updates again.
    }
  }
  ++self->m_dispatched;
  DispatchDeviceChangeNotification(e);
  return 0;
}

// --- Screen-configuration filter ----------------------------------------------

namespace {

int64_t monotonicTicks() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 10000000 + t.tv_nsec / 100;
}

extern "C" void BridgeHelperEventObserverCallback(char const* type, char const* data, void* user) {
  if (user) static_cast<BridgeHelperEventObserver*>(user)->onEvent(type, data);
}

}  // namespace

NativeEventFilterLinux& NativeEventFilterLinux::Instance() {
  static NativeEventFilterLinux instance;
  return instance;
}

NativeEventFilterLinux::NativeEventFilterLinux() : m_lastAccepted(monotonicTicks()) {
  BridgeHelperAddEventCallback(&BridgeHelperEventObserverCallback, static_cast<BridgeHelperEventObserver*>(this));
}

NativeEventFilterLinux::~NativeEventFilterLinux() {
  BridgeHelperRemoveEventCallback(static_cast<BridgeHelperEventObserver*>(this));
}

void NativeEventFilterLinux::onEvent(char const* type, char const* data) {
  if (!type || std::string(type) != kNativeXcbEvent) return;
  if (m_base == 0) {
    using Base = int32_t (*)();
    if (auto f = optionalFunction<Base>(libdispinfo2Loader::loader(), "MiGetX11ScreenEventBase")) m_base = f();
  }
  int32_t const base = m_base;
  if (!m_enabled || base == 0 || !data) return;
  int const responseType = static_cast<unsigned char>(data[0]);
  if (responseType != base && responseType != base + 1) return;
  int64_t const now = monotonicTicks();
  uint64_t const elapsedMs = uint64_t(now - m_lastAccepted) / 10000;
  if (elapsedMs <= 50) return;
  m_lastAccepted = now;
  ++m_accepted;
  // Raised later from the worker: the bridge helper holds its callback lock now.
  postDelayed(3000ms, [] { screen::ScreenManager::Instance().updateAndDispatchEvent(); });
}

}  // namespace brioche::notification
