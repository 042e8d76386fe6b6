// The measurement-device library's correlation in use of a built-in sensor
// (libgaugedevice_correlation.h), over the world's correlation side.
#include "libgaugedevice_correlation.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "twsim/correlation.hpp"
#include "twsim/world.hpp"

using tws::World;
namespace corr = tws::corr;

extern "C" {

// The handle leads to its monitor through the HID handle, and the monitor to its built-in sensor,
// so a handle without a HID handle ends in the invalid-argument result.
MmError GDGetCurrentCorrelationDataDescAndID(GDHandle handle, GDCorrelationDataDesc* desc, uint32_t* correlationID,
                                             uint32_t* matrixID) {
  World& w = World::get();
  std::lock_guard worldLock(w.lock());
  // An injected result returns before the buffer checks, so the outputs stay unwritten.
  if (auto injected = w.enter(__func__, tws::args(static_cast<void const*>(handle), desc, correlationID, matrixID)))
    return static_cast<MmError>(*injected);
  if (!desc || !correlationID || !matrixID) return TWS_E_INVALID_BUFFER;
  void* const hid = GDGetHIDHandle(handle);
  tws::Monitor* m = hid ? w.monitorByHid(hid) : nullptr;
  tws::Sensor* s = m ? w.builtinSensorOf(*m) : nullptr;
  if (!s) return TWS_E_INVALID_ARGUMENT;

  corr::State& db = corr::State::get();
  corr::BuiltinStore& store = db.builtinOf(*m);
  // Starts zeroed, so a selected set that is not in the store delivers an all-zero description
  // instead of an error.
  GDCorrelationDataDesc out{};
  if (auto set = store.sets.find(store.selected); set != store.sets.end()) {
    corr::DataSet const& d = set->second;
    out.year = d.descriptionDate.year;
    out.month = d.descriptionDate.month;
    out.day = d.descriptionDate.day;
    out.hour = d.descriptionDate.hour;
    out.minute = d.descriptionDate.minute;
    out.referenceDeviceID = d.descriptionDeviceID;
    // Copies at most one byte less than the field holds; the last byte stays zero and ends the
    // text.
    std::memcpy(out.referenceSerial, d.descriptionSerial.data(),
                std::min(sizeof out.referenceSerial - 1, d.descriptionSerial.size()));
  }
  *desc = out;

  corr::DataEntry const* data = nullptr;
  // There is no break: when several entries match, the one latest in the list wins.
  for (corr::DataEntry const& e : db.data)
    if (e.owner.deviceID == s->deviceID && e.owner.serial == s->serial && e.owner.product == m->product &&
        e.owner.monitorSerial == m->serial)
      data = &e;
  // The description has already been written at this point; the two identifiers have not.
  if (!data) return TWS_E_NOT_REGISTERED;
  // Stays 0 when no matrix refers to this data.
  uint32_t matrix = 0;
  for (corr::MatrixEntry const& e : db.matrices)
    if (e.correlationID == data->id) matrix = e.id;
  *correlationID = data->id;
  *matrixID = matrix;
  return TWS_OK;
}

}  // extern "C"
