// Correlation data kept by the caller, the monitor-model plain correction,
// and the per-sensor arm state.
#include "libgaugedevice_correlation_data.h"

#include <cstring>
#include <set>

#include "gd_handle.hpp"
#include "twsim/correlation.hpp"

using tws::Sensor;
using tws::World;

// Snapshot of one handle's corrections. The member order matters, since the copy function fills it
// by position.
struct GDCorrelationData {
  std::optional<uint32_t> correlation;
  std::array<double, 3> correction{1, 1, 1};
  uint32_t exCorrection = 0;
};

namespace {

// Copies given out and not yet released. The set is never destroyed, so it stays usable while
// other statics are torn down at exit.
std::set<GDCorrelationData*>& liveData() {
  static auto* data = new std::set<GDCorrelationData*>();
  return *data;
}

}  // namespace

namespace gd {

bool& armOut(tws::Sensor& sensor) { return sensor.armOut; }

}  // namespace gd

extern "C" {

// Puts the three factors back to 1 and leaves the handle's correlation and exCorrection as they
// are. The product is checked for null but, like the revision, does not affect the factors.
MmError GDApplyPlainCorrectionForMonitor(GDHandle handle, char const* product, uint16_t panelRevision) {
  GD_ENTER(MmError, handle, product, panelRevision);
  Sensor* s = nullptr;
  if (MmError e = gd::reachable(w, handle, &s)) return e;
  if (!product) return TWS_E_INVALID_ARGUMENT;
  handle->correction = {1, 1, 1};
  return TWS_OK;
}

MmError GDCopyCurrentCorrelationData(GDHandle handle, GDCorrelationDataHandle* data) {
  GD_ENTER(MmError, handle, data);
  Sensor* s = nullptr;
  if (MmError e = gd::reachable(w, handle, &s)) return e;
  if (!data) return TWS_E_INVALID_BUFFER;
  auto* copy = new GDCorrelationData{handle->correlation, handle->correction, handle->exCorrection};
  liveData().insert(copy);
  *data = copy;
  return TWS_OK;
}

// targetWhite goes into the call record alone, as its Y or as -1 for null; it does not alter what
// is restored.
MmError GDSetCorrelationData(GDHandle handle, GDCorrelationDataHandle data, GDColour const* targetWhite) {
  GD_ENTER(MmError, handle, data, targetWhite ? targetWhite->Y : -1.0);
  Sensor* s = nullptr;
  if (MmError e = gd::reachable(w, handle, &s)) return e;
  // Looks the pointer up without dereferencing it, so a released copy can be refused.
  if (!data || !liveData().count(data)) return TWS_E_INVALID_ARGUMENT;
  handle->correlation = data->correlation;
  handle->correction = data->correction;
  handle->exCorrection = data->exCorrection;
  return TWS_OK;
}

MmError GDCorrelationDataRelease(GDCorrelationDataHandle data) {
  GD_ENTER(MmError, data);
  // Erasing first makes a second release find nothing and return before the delete.
  if (!data || !liveData().erase(data)) return TWS_E_INVALID_ARGUMENT;
  delete data;
  return TWS_OK;
}

}  // extern "C"
