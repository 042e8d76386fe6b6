// libgdcorrector stand-in, correlation identifiers looked up in the world's
// correlation database.
#include "libgdcorrector_correlation_id.h"

#include "twsim/correlation.hpp"

using tws::World;
namespace corr = tws::corr;

namespace {

// Finds the data entry recorded for a given sensor, reference, monitor and minute, together with
// its newest matrix. The search runs backwards through the data list, so the entry added last
// wins, and then backwards through the matrices for one whose correlationID names that entry. The
// world lock is held throughout, so both lists are seen in one state.
bool sameMinute(corr::Date const& a, SwingProbe_Date const& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

}  // namespace

extern "C" {

MmError GDGetCorrelationID(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                           char const* referenceSerial, char const* monitorProduct, char const* monitorSerial,
                           SwingProbe_Date date, uint32_t* correlationID, uint32_t* matrixID) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  corr::State& db = corr::State::get();
  if (auto injected = w.enter(__func__, tws::args(deviceID, serial, referenceDeviceID, referenceSerial, monitorProduct,
                                                  monitorSerial, date.year, date.month, date.day, date.hour,
                                                  date.minute, correlationID, matrixID)))
    return static_cast<MmError>(*injected);
  if (!serial || !referenceSerial || !monitorProduct || !monitorSerial) return TWS_E_INVALID_ARGUMENT;
  if (!correlationID || !matrixID) return TWS_E_INVALID_BUFFER;
  for (auto e = db.data.rbegin(); e != db.data.rend(); ++e) {
    corr::Owner const& o = e->owner;
    // The panel revision is not compared; of two entries that differ only in it, the later one is
    // answered.
    if (o.deviceID != deviceID || o.serial != serial || o.referenceDeviceID != referenceDeviceID ||
        o.referenceSerial != referenceSerial || o.product != monitorProduct || o.monitorSerial != monitorSerial)
      continue;
    if (e->hasDate && !sameMinute(e->date, date)) continue;
    // Stays 0 when the entry has no matrix, which still counts as success. The search does not go
    // back to an older entry that has one.
    uint32_t matrix = 0;
    for (auto m = db.matrices.rbegin(); m != db.matrices.rend(); ++m)
      if (m->correlationID == e->id) {
        matrix = m->id;
        break;
      }
    *correlationID = e->id;
    *matrixID = matrix;
    return TWS_OK;
  }
  // Both outputs are left untouched here.
  return TWS_E_NOT_REGISTERED;
}

}  // extern "C"
