// The capability share of libmmc over the simulated world (choices in
// include/libmmc_core2.h). Same entry discipline as libmmc.cpp.
#include "libmmc_core2.h"

#include "mmc_entry.h"

namespace {

// Returns the setting only if it has exactly the expected number of values. A missing setting and
// one of the wrong length both give nullptr, which the readers below report as unsupported.
Values* sized(World& w, Monitor& m, char const* key, size_t size) {
  Values* v = w.setting(m, key);
  return v && v->size() == size ? v : nullptr;
}

MmError readPair(World& w, Monitor& m, char const* key, uint32_t* first, uint32_t* second) {
  Values* v = sized(w, m, key, 2);
  if (!v) return TWS_E_UNSUPPORTED;
  // Both pointers are checked before either is written, so the caller never gets half a pair.
  if (!first || !second) return TWS_E_INVALID_BUFFER;
  *first = uint32_t((*v)[0]);
  *second = uint32_t((*v)[1]);
  return TWS_OK;
}

// Reads a setting of exactly one value; two stored values count as unsupported. The type of out
// sets the conversion: a uint32_t drops the fraction, so 30.5 becomes 30, while a double keeps it.
template <class T>
MmError readOne(World& w, Monitor& m, char const* key, T* out) {
  Values* v = sized(w, m, key, 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  *out = T((*v)[0]);
  return TWS_OK;
}

}  // namespace

extern "C" {

int32_t MmCtrlSupportedCalibrationAlertTime(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // The answer comes from the support flag alone, whether or not a related setting is stored.
  return m ? w.supported(*m, "CalibrationAlertTime") : 0;
}

int32_t MmCtrlSupportedSignalInfoFrame(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "SignalInfoFrame") : 0;
}

MmError MmCtrlGetSensorMeasurementPosition(char const* serial, char const* product, uint32_t* x, uint32_t* y,
                                           int32_t which) {
  MMC_ENTER(MmError, serial, product, x, y, which);
  MMC_MONITOR();
  // Position 1 is the only one accepted. The check comes before the setting is read, so any other
  // value is an invalid argument even on a monitor without the setting.
  if (which != 1) return TWS_E_INVALID_ARGUMENT;
  return readPair(w, *m, "sensorMeasurementPosition", x, y);
}

MmError MmCtrlGetSelfCalibrationAgingTime(char const* serial, char const* product, uint32_t* minutes) {
  MMC_ENTER(MmError, serial, product, minutes);
  MMC_MONITOR();
  return readOne(w, *m, "selfCalibrationAgingTime", minutes);
}

MmError MmCtrlGetSelfCalibrationAgingTimeForBrightnessChange(char const* serial, char const* product,
                                                             uint32_t* minutes) {
  MMC_ENTER(MmError, serial, product, minutes);
  MMC_MONITOR();
  return readOne(w, *m, "selfCalibrationAgingTimeForBrightnessChange", minutes);
}

MmError MmCtrlGetSDRLuminanceLimit(char const* serial, char const* product, double* candela) {
  MMC_ENTER(MmError, serial, product, candela);
  MMC_MONITOR();
  return readOne(w, *m, "sdrLuminanceLimit", candela);
}

}  // extern "C"
