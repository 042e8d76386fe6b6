// libprobe over the simulated world: the monitor's built-in sensor reads the
// XYZ of its patch, and each channel is a fixed linear view of that reading,
// so a test can predict every count from the display model.
#include "libprobe.h"

#include <array>

#include "twsim/world.hpp"

using tws::World;

#define PROBE_ENTER(...)                           \
  World& w = World::get();                         \
  std::lock_guard worldLock(w.lock());             \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<MmError>(*injected)

namespace {

constexpr double kCountsPerCandela = 100;
// The colour filters seen from XYZ: rows R, G, B.
constexpr double kFilters[3][3] = {{0.42, -0.06, 0.01}, {-0.12, 0.98, 0.05}, {0.02, -0.04, 0.91}};
// Filters of the uncorrelated X, Y and Z channels: off the CIE curves by a little.
constexpr std::array<double, 3> kXyzMismatch{1.04, 1.0, 0.93};
constexpr double kIrPerCandela = 1.5;
constexpr double kIrDark = 3.0;
constexpr double kTemperature = 31.5;

// The reading of the built-in sensor of the monitor with that HID handle.
MmError read(World& w, void* hid, tws::Xyz* out) {
  if (!hid) return TWS_E_INVALID_ARGUMENT;
  tws::Monitor* m = w.monitorByHid(hid);
  if (!m) return TWS_E_FAILED;
  tws::Sensor* s = w.builtinSensorOf(*m);
  if (!s) return TWS_E_UNSUPPORTED;
  tws::Reading r = w.measure(*s);
  *out = r.xyz;
  return r.status;
}

bool filled(MmError status) { return status == TWS_OK || status == TWS_E_LOW_LUMINANCE; }

}  // namespace

extern "C" {

MmError SwingProbeH_MeasureRGB(void* hid, double* r, double* g, double* b) {
  PROBE_ENTER(hid, r, g, b);
  if (!r || !g || !b) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  if (filled(status)) {
    double* out[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
      *out[c] = kCountsPerCandela * (kFilters[c][0] * v.X + kFilters[c][1] * v.Y + kFilters[c][2] * v.Z);
  }
  return status;
}

MmError SwingProbeH_GetIRValue(void* hid, double* ir, double* temperature) {
  PROBE_ENTER(hid, ir, temperature);
  if (!ir || !temperature) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  if (filled(status)) {
    *ir = kIrDark + kIrPerCandela * v.Y;
    *temperature = kTemperature;
  }
  return status;
}

MmError SwingProbeH_MeasureNotCorrelatedXYZCount(void* hid, double* x, double* y, double* z) {
  PROBE_ENTER(hid, x, y, z);
  if (!x || !y || !z) return TWS_E_INVALID_BUFFER;
  tws::Xyz v;
  MmError status = read(w, hid, &v);
  if (filled(status)) {
    *x = kCountsPerCandela * kXyzMismatch[0] * v.X;
    *y = kCountsPerCandela * kXyzMismatch[1] * v.Y;
    *z = kCountsPerCandela * kXyzMismatch[2] * v.Z;
  }
  return status;
}

}  // extern "C"
