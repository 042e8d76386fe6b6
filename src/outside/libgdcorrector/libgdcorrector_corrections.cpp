// The correction library's measurement correctors: fixed X, Y, Z scales
// (libgdcorrector_corrections.h).
#include "libgdcorrector_corrections.h"

#include <mutex>

#include "twsim/world.hpp"

using tws::World;

// Scales measured X, Y and Z by one of four fixed correctors. The getters pass through pick, which
// hands out the address of a constant as the handle, and GDCorrectMeasuredValue accepts only those
// addresses. Handles therefore need no release and stay valid for as long as the library is
// loaded.
struct GDCorrector {
  double x, y, z;
};

namespace {

constexpr GDCorrector kTo10Deg{1.02, 1.0, 0.96};
// The reciprocal of kTo10Deg, so going there and back restores a value up to rounding: X 100
// becomes 102 and then 100 again.
constexpr GDCorrector kTo2Deg{1.0 / 1.02, 1.0, 1.0 / 0.96};
constexpr GDCorrector kToPlain{0.99, 0.98, 1.03};
constexpr GDCorrector kToEmission{1.0 / 0.99, 1.0 / 0.98, 1.0 / 1.03};

bool hasCorrector(int32_t sensorID, char const* product) {
  return sensorID >= 1 && sensorID <= 299 && product && *product;
}

// The caller passes its own __func__, since the name reported to the world would otherwise be
// "pick" for every getter.
GDCorrectorHandle pick(char const* function, GDCorrector const& corrector, int32_t sensorID, char const* product,
                       uint16_t panelRevision) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  // A handle cannot carry an error code, so any injected answer shows up as a null handle.
  if (w.enter(function, tws::args(sensorID, product, panelRevision))) return nullptr;
  return hasCorrector(sensorID, product) ? &corrector : nullptr;
}

}  // namespace

extern "C" {

GDCorrectorHandle GDGet10DegCorrectorFor2DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                 uint16_t panelRevision) {
  return pick(__func__, kTo10Deg, sensorID, product, panelRevision);
}

GDCorrectorHandle GDGet2DegCorrectorFor10DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                 uint16_t panelRevision) {
  return pick(__func__, kTo2Deg, sensorID, product, panelRevision);
}

GDCorrectorHandle GDGetPlainCorrectorFor2DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                 uint16_t panelRevision) {
  return pick(__func__, kToPlain, sensorID, product, panelRevision);
}

// The kind has no influence on the corrector and is not among the reported arguments.
GDCorrectorHandle GDGetEmissionCorrector(int32_t sensorID, int32_t /*kind*/, char const* product,
                                         uint16_t panelRevision) {
  return pick(__func__, kToEmission, sensorID, product, panelRevision);
}

MmError GDCorrectMeasuredValue(GDCorrectorHandle corrector, colour const* in, colour* out) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  if (auto injected = w.enter(__func__, tws::args(static_cast<void const*>(corrector), in, out)))
    return static_cast<MmError>(*injected);
  // Compares addresses before anything is dereferenced, so null or a caller's own GDCorrector is
  // refused.
  if (corrector != &kTo10Deg && corrector != &kTo2Deg && corrector != &kToPlain && corrector != &kToEmission)
    return TWS_E_INVALID_ARGUMENT;
  if (!in || !out) return TWS_E_INVALID_BUFFER;
  // Working on a copy lets in and out be the same object and carries over the members that are not
  // recomputed.
  colour c = *in;
  c.X *= corrector->x;
  c.Y *= corrector->y;
  c.Z *= corrector->z;
  // The chromaticities must follow the scaled values. With kTo10Deg, 100, 100, 100 becomes 102,
  // 100, 96, so x is 102 / 298, about 0.342. A zero sum gives 0 instead of a division by zero.
  double const sum = c.X + c.Y + c.Z;
  c.x = sum != 0 ? c.X / sum : 0;
  c.y = sum != 0 ? c.Y / sum : 0;
  *out = c;
  return TWS_OK;
}

}  // extern "C"
