#include "power.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include "bus.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace brioche::power {
namespace {

constexpr uint32_t kContinuous = 0x80000000u, kSystemRequired = 0x1, kDisplayRequired = 0x2;

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openDisplay() { return DisplayPtr(XOpenDisplay(nullptr)); }

// The inhibit of the session's screen-saver service lives as long as the
// connection that asked for it.
struct Inhibit {
  GDBusConnection* connection = nullptr;
  uint32_t cookie = 0;
};

struct PowerState {
  std::mutex mutex;
  uint32_t executionState = kContinuous;
  Inhibit inhibit;
  SavedPowerState* slot = nullptr;  // the resource's held record
};

PowerState& state() {
  static PowerState s;
  return s;
}

GVariant* callScreenSaver(GDBusConnection* c, char const* method, GVariant* args, char const* reply) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                            "org.freedesktop.ScreenSaver", method, args,
                                            reply ? G_VARIANT_TYPE(reply) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                            1000, nullptr, &error);
  if (error) g_error_free(error);
  return r;
}

void inhibit(Inhibit& i) {
  if (i.connection) return;
  GDBusConnection* c = dbus::connectSessionBus();
  if (!c) return;
  if (GVariant* r = callScreenSaver(c, "Inhibit", g_variant_new("(ss)", "Tintwise", "Measuring the display"), "(u)")) {
    g_variant_get(r, "(u)", &i.cookie);
    g_variant_unref(r);
    i.connection = c;
  } else {
    dbus::closeBus(c);
  }
}

void uninhibit(Inhibit& i) {
  if (!i.connection) return;
  if (GVariant* r = callScreenSaver(i.connection, "UnInhibit", g_variant_new("(u)", i.cookie), nullptr))
    g_variant_unref(r);
  dbus::closeBus(i.connection);
  i = {};
}

// Sets the execution state and answers the one before.
uint32_t setExecutionState(uint32_t flags) {
  auto& s = state();
  uint32_t const previous = s.executionState;
  if (flags & kDisplayRequired)
    inhibit(s.inhibit);
  else
    uninhibit(s.inhibit);
  s.executionState = flags;
  return previous;
}

}  // namespace

uint32_t ExecutionState() {
  std::lock_guard g(state().mutex);
  return state().executionState;
}

int32_t ResetSystemIdleTimer() {
  // A one-off request: the idle timers restart, the continuous state stays.
  if (GDBusConnection* c = dbus::connectSessionBus()) {
    if (GVariant* r = callScreenSaver(c, "SimulateActivity", nullptr, nullptr)) g_variant_unref(r);
    dbus::closeBus(c);
  }
  DisplayPtr d = openDisplay();
  if (!d) return 0;
  XResetScreenSaver(d.get());
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(d.get(), &timeout, &interval, &blanking, &exposures);
  XSetScreenSaver(d.get(), timeout, interval, blanking, exposures);
  XSync(d.get(), False);
  return 1;
}

SavedPowerState* DisablePowerManagementSettings() {
  auto* record = new SavedPowerState;
  {
    std::lock_guard g(state().mutex);
    record->previousExecutionState = setExecutionState(kContinuous | kSystemRequired | kDisplayRequired);
  }
  DisplayPtr d = openDisplay();
  if (!d) return record;
  record->haveDisplay = true;
  XGetScreenSaver(d.get(), &record->timeout, &record->interval, &record->preferBlanking, &record->allowExposures);
  record->screenSaverActive = record->timeout != 0;
  int dummy = 0;
  if (DPMSQueryExtension(d.get(), &dummy, &dummy) && DPMSCapable(d.get())) {
    CARD16 level = 0;
    BOOL enabled = False;
    DPMSInfo(d.get(), &level, &enabled);
    record->dpmsEnabled = enabled;
    DPMSDisable(d.get());
  }
  XSetScreenSaver(d.get(), 0, record->interval, record->preferBlanking, record->allowExposures);
  XSync(d.get(), False);
  return record;
}

void RestorePowerManagementSettings(SavedPowerState* record) {
  if (!record) return;
  {
    std::lock_guard g(state().mutex);
    setExecutionState(record->previousExecutionState);
  }
  if (record->haveDisplay) {
    if (DisplayPtr d = openDisplay()) {
      XSetScreenSaver(d.get(), record->screenSaverActive ? record->timeout : 0, record->interval,
                      record->preferBlanking, record->allowExposures);
      if (record->dpmsEnabled) DPMSEnable(d.get());
      XSync(d.get(), False);
    }
  }
  delete record;
}

void RestoreHeldState() {
  SavedPowerState* held = nullptr;
  {
    std::lock_guard g(state().mutex);
    std::swap(held, state().slot);
  }
  RestorePowerManagementSettings(held);
}

namespace {

// Takes the slot's record if it is empty; a second POST keeps the first record
// so that a DELETE still brings back the state from before the first.
bool fillSlot(SavedPowerState* record) {
  std::lock_guard g(state().mutex);
  if (state().slot) return false;
  state().slot = record;
  return true;
}

}  // namespace

}  // namespace brioche::power

namespace brioche::system {

void CancelScreenSaver() {
  power::DisplayPtr d = power::openDisplay();
  BridgeCheckError(d != nullptr, "Failed to open desktop.");
  XForceScreenSaver(d.get(), ScreenSaverReset);
  XSync(d.get(), False);
  if (GDBusConnection* c = dbus::connectSessionBus()) {
    if (GVariant* r = power::callScreenSaver(c, "SetActive", g_variant_new("(b)", FALSE), "(b)")) g_variant_unref(r);
    dbus::closeBus(c);
  }
}

}  // namespace brioche::system

namespace brioche::bridge {

BridgeResult PowerManagementSettings::Post(BridgeData const&) {
  uri += "PowerManagementSettings";
  bool held;
  {
    std::lock_guard g(power::state().mutex);
    held = power::state().slot != nullptr;
  }
  if (!held) {
    power::SavedPowerState* record = power::DisablePowerManagementSettings();
    if (!power::fillSlot(record)) power::RestorePowerManagementSettings(record);
  }
  power::ResetSystemIdleTimer();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult PowerManagementSettings::Put(BridgeData const&) {
  uri += "PowerManagementSettings";
  power::ResetSystemIdleTimer();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult PowerManagementSettings::Delete(BridgeData const&) {
  uri += "PowerManagementSettings";
  power::RestoreHeldState();
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SystemScreenSaver::Get(BridgeData const&) {
  uri += "System/ScreenSaver";
  bool running = false;
  if (power::DisplayPtr d = power::openDisplay()) {
    int event = 0, error = 0;
    if (XScreenSaverQueryExtension(d.get(), &event, &error)) {
      XScreenSaverInfo* info = XScreenSaverAllocInfo();
      if (info && XScreenSaverQueryInfo(d.get(), DefaultRootWindow(d.get()), info))
        running = info->state == ScreenSaverOn;
      if (info) XFree(info);
    }
  }
  pocketjson::Value v;
  v["isRunning"] = running;
  return BridgeResultOK(v);
}

BridgeResult SystemScreenSaver::Delete(BridgeData const&) {
  uri += "System/ScreenSaver";
  system::CancelScreenSaver();
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
