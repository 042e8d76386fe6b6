// libgaugedevice over the simulated world. A handle names a world sensor by
// id (and, for a built-in sensor, the HID handle it was opened through), so
// a sensor that leaves the world or a monitor searched again makes the handle
// unreachable instead of dangling.
#include "libgaugedevice.h"

#include <cmath>
#include <set>
#include <string>

#include "twsim/world.hpp"

using tws::Sensor;
using tws::World;

struct GDSensor {
  std::string id;
  void* hid = nullptr;  // built-in sensors only
};

#define GD_ENTER(ResultType, ...)                                                \
  World& w = World::get();                                                       \
  std::lock_guard worldLock(w.lock());                                           \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

// Pointer results answer null when a test injects into them.
#define GD_ENTER_POINTER(...)                                 \
  World& w = World::get();                                    \
  std::lock_guard worldLock(w.lock());                        \
  if (w.enter(__func__, tws::args(__VA_ARGS__))) return nullptr

namespace {

std::set<GDSensor*>& openHandles() {
  static auto* handles = new std::set<GDSensor*>();
  return *handles;
}

bool known(GDHandle h) { return h && openHandles().count(h); }

// The sensor behind a handle while it is reachable.
Sensor* reach(World& w, GDHandle h) {
  if (!known(h)) return nullptr;
  Sensor* s = w.sensor(h->id);
  if (!s) return nullptr;
  if (s->builtin) {
    tws::Monitor* m = w.monitor(s->onSerial.c_str(), s->onProduct.c_str());
    if (!m || m->hid != h->hid) return nullptr;
  }
  return s;
}

// Texts handed out live as long as the process, whatever the world does.
char const* keep(std::string const& text) {
  static auto* texts = new std::set<std::string>();
  if (text.empty()) return nullptr;
  return texts->insert(text).first->c_str();
}

MmError open(Sensor* s, void* hid, GDHandle* handle) {
  if (!handle) return TWS_E_INVALID_BUFFER;
  if (!s) return TWS_E_NOT_REGISTERED;
  auto* h = new GDSensor{s->id, hid};
  openHandles().insert(h);
  *handle = h;
  return TWS_OK;
}

void fill(tws::Xyz const& v, GDColour* out) {
  out->X = v.X;
  out->Y = v.Y;
  out->Z = v.Z;
  double sum = v.X + v.Y + v.Z;
  if (sum > 0) {
    out->x = v.X / sum;
    out->y = v.Y / sum;
  }
}

MmError measure(World& w, GDHandle handle, std::optional<std::array<double, 3>> patch, GDColour* raw,
                GDColour* result) {
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  if (!result) return TWS_E_INVALID_BUFFER;
  Sensor* s = reach(w, handle);
  if (!s) return TWS_E_FAILED;
  tws::Reading r = w.measure(*s, patch);
  if (raw) fill(r.xyz, raw);
  fill(r.xyz, result);
  return r.status;
}

}  // namespace

extern "C" {

// --- Library entry -----------------------------------------------------------

int32_t GDSupportsSubprocess(GDDeviceID const* deviceIDs, uint32_t count) {
  GD_ENTER(int32_t, deviceIDs, count);
  return 0;
}

MmError GDLaunchSubprocess(char const* hostPath, char const* applicationName) {
  GD_ENTER(MmError, hostPath, applicationName);
  return TWS_OK;
}

MmError GDQuitSubprocess(void) {
  GD_ENTER(MmError);
  return TWS_OK;
}

MmError GDInitDeviceLibrariesDirectoryPath(char const* folder) {
  GD_ENTER(MmError, folder);
  return folder ? TWS_OK : TWS_E_INVALID_ARGUMENT;
}

MmError GDSetDeviceSettingsFilePath(char const* path) {
  GD_ENTER(MmError, path);
  return path ? TWS_OK : TWS_E_INVALID_ARGUMENT;
}

// --- Sensor list and opening ---------------------------------------------------

MmError GDEnumConnectedDevices(uint32_t index, GDDeviceID* deviceID, uintptr_t* individualID) {
  GD_ENTER(MmError, index, deviceID, individualID);
  if (!deviceID || !individualID) return TWS_E_INVALID_BUFFER;
  uint32_t i = 0;
  for (Sensor* s : w.sensors()) {
    if (s->builtin) continue;
    if (i++ == index) {
      *deviceID = s->deviceID;
      *individualID = uintptr_t(s->individualID);
      return TWS_OK;
    }
  }
  return TWS_E_NO_MORE_DATA;
}

MmError GDOpen(GDDeviceID deviceID, GDHandle* handle) {
  GD_ENTER(MmError, deviceID, handle);
  for (Sensor* s : w.sensors())
    if (!s->builtin && s->deviceID == deviceID) return open(s, nullptr, handle);
  return open(nullptr, nullptr, handle);
}

MmError GDOpenWithIndividualID(uintptr_t individualID, GDHandle* handle) {
  GD_ENTER(MmError, individualID, handle);
  return open(individualID ? w.sensorByIndividualID(individualID) : nullptr, nullptr, handle);
}

MmError GDOpenWithHIDHandle(void* hid, GDHandle* handle) {
  GD_ENTER(MmError, hid, handle);
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  return open(m ? w.builtinSensorOf(*m) : nullptr, hid, handle);
}

MmError GDClose(GDHandle* handle) {
  GD_ENTER(MmError, handle);
  if (!handle || !known(*handle)) return TWS_E_INVALID_ARGUMENT;
  openHandles().erase(*handle);
  delete *handle;
  *handle = nullptr;
  return TWS_OK;
}

// --- Sensor information ---------------------------------------------------------

char const* GDGetName(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? keep(s->name) : nullptr;
}

char const* GDGetNameFromDeviceID(GDDeviceID deviceID) {
  GD_ENTER_POINTER(deviceID);
  for (Sensor* s : w.sensors())
    if (s->deviceID == deviceID && deviceID != 0) return keep(s->name);
  return nullptr;
}

char const* GDGetSerialNumber(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? keep(s->serial) : nullptr;
}

GDDeviceID GDGetDeviceID(GDHandle handle) {
  GD_ENTER(GDDeviceID, handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s ? s->deviceID : 0;
}

void* GDGetHIDHandle(GDHandle handle) {
  GD_ENTER_POINTER(handle);
  return known(handle) ? handle->hid : nullptr;
}

int32_t GDIsValidConnection(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return reach(w, handle) ? 1 : 0;
}

MmError GDSetMode(GDHandle handle, int32_t mode, int32_t observerKey) {
  GD_ENTER(MmError, handle, mode, observerKey);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  return reach(w, handle) ? TWS_OK : TWS_E_FAILED;
}

MmError GDCalibrate(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  return reach(w, handle) ? TWS_OK : TWS_E_FAILED;
}

int32_t GDIsCalibrationNecessary(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  return 0;
}

int32_t GDHasArm(GDHandle handle) {
  GD_ENTER(int32_t, handle);
  Sensor* s = known(handle) ? w.sensor(handle->id) : nullptr;
  return s && s->builtin ? 1 : 0;
}

MmError GDTakeOutArm(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  Sensor* s = reach(w, handle);
  return !s ? TWS_E_FAILED : s->builtin ? TWS_OK : TWS_E_UNSUPPORTED;
}

MmError GDTakeInArm(GDHandle handle) {
  GD_ENTER(MmError, handle);
  if (!known(handle)) return TWS_E_INVALID_ARGUMENT;
  Sensor* s = reach(w, handle);
  return !s ? TWS_E_FAILED : s->builtin ? TWS_OK : TWS_E_UNSUPPORTED;
}

// --- Measuring --------------------------------------------------------------------

MmError GDMeasureXYZ(GDHandle handle, GDColour* result) {
  GD_ENTER(MmError, handle, result);
  return measure(w, handle, std::nullopt, nullptr, result);
}

MmError GDMeasureXYZ2(GDHandle handle, GDColour* raw, GDColour* result) {
  GD_ENTER(MmError, handle, raw, result);
  if (!raw) return TWS_E_INVALID_BUFFER;
  return measure(w, handle, std::nullopt, raw, result);
}

MmError GDMeasureXYZWithPatch(GDHandle handle, GDColour const* patch, GDColour* result) {
  GD_ENTER(MmError, handle, patch, result);
  if (!patch) return TWS_E_INVALID_BUFFER;
  if (!std::isfinite(patch->R) || !std::isfinite(patch->G) || !std::isfinite(patch->B))
    return TWS_E_INVALID_ARGUMENT;
  return measure(w, handle, std::array<double, 3>{patch->R, patch->G, patch->B}, nullptr, result);
}

}  // extern "C"
