// The session functions of libprobe over the simulated world (choices in
// include/libprobe_session.h). Open sensors and their kinds are kept per
// monitor, under the world's lock.
#include "libprobe_session.h"

#include <map>
#include <string>

#include "twsim/world.hpp"

using tws::World;

#define SESSION_ENTER(ResultType, ...)             \
  World& w = World::get();                         \
  std::lock_guard worldLock(w.lock());             \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<ResultType>(*injected)

namespace {

struct Session {
  bool open = false;
  uint8_t kind = 0;
};

std::map<std::string, Session>& sessions() {
  static std::map<std::string, Session> all;
  return all;
}

MmError sensorMonitor(World& w, void* hid, tws::Monitor** out) {
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  if (!m) return TWS_E_FAILED;
  if (!w.builtinSensorOf(*m)) return TWS_E_UNSUPPORTED;
  *out = m;
  return TWS_OK;
}

Session& sessionOf(tws::Monitor const& m) { return sessions()[m.serial + "/" + m.product]; }

}  // namespace

extern "C" {

MmError SwingProbeH_SetSensorKind(void* hid, uint8_t kind) {
  SESSION_ENTER(MmError, hid, kind);
  tws::Monitor* m = nullptr;
  if (MmError const status = sensorMonitor(w, hid, &m); status != TWS_OK) return status;
  sessionOf(*m).kind = kind;
  return TWS_OK;
}

MmError SwingProbeH_Open(void* hid, uint32_t reserved) {
  SESSION_ENTER(MmError, hid, reserved);
  tws::Monitor* m = nullptr;
  if (MmError const status = sensorMonitor(w, hid, &m); status != TWS_OK) return status;
  if (reserved != 0) return TWS_E_INVALID_ARGUMENT;
  sessionOf(*m).open = true;
  return TWS_OK;
}

MmError SwingProbeH_Close(void* hid) {
  SESSION_ENTER(MmError, hid);
  tws::Monitor* m = nullptr;
  if (MmError const status = sensorMonitor(w, hid, &m); status != TWS_OK) return status;
  Session& session = sessionOf(*m);
  if (!session.open) return TWS_E_FAILED;
  session.open = false;
  return TWS_OK;
}

int32_t SwingProbeH_HasCorrelationMatrix(void* hid) {
  SESSION_ENTER(int32_t, hid);
  tws::Monitor* m = nullptr;
  if (sensorMonitor(w, hid, &m) != TWS_OK || !sessionOf(*m).open) return 0;
  tws::Values* v = w.setting(*m, "sensorCorrelationMatrix");
  return v && v->size() == 1 && (*v)[0] != 0 ? 1 : 0;
}

}  // extern "C"
