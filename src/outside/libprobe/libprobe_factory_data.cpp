// The swing sensor's stored calibration data for the calibration-data helper.
#include "libprobe_factory_data.h"

#include <mutex>

#include "twsim/world.hpp"

#define FACTORY_ENTER(...)                       \
  tws::World& w = tws::World::get();             \
  std::lock_guard worldLock(w.lock());           \
  if (auto injected = w.enter(__func__, tws::args(__VA_ARGS__))) return static_cast<MmError>(*injected)

extern "C" {

MmError SwingProbeH_SelectStoredCalibData(void* hid, int32_t first, int32_t second, int32_t selector) {
  FACTORY_ENTER(hid, first, second, selector);
  double brightness = 0, temperature = 0;
  SwingProbe_COLORSENSOR_COEFFICIENTTYPE type = 0;
  KMCORR_CALDATA_USERPROOF calibration{};
  KMCORR_MEASDATA_USERPROOF measurement{};
  MmError const e = SwingProbeH_GetColorSensorCalibData(hid, &brightness, &temperature, &type, &calibration, &measurement);
  return e < 0 ? e : TWS_OK;
}

MmError SwingProbeH_ReadUserProofCalibData(void* hid, double* brightness, double* temperature,
                                           SwingProbe_COLORSENSOR_COEFFICIENTTYPE* type,
                                           KMCORR_CALDATA_USERPROOF* calibration,
                                           KMCORR_MEASDATA_USERPROOF* measurement) {
  FACTORY_ENTER(hid, brightness, temperature, type, calibration, measurement);
  return SwingProbeH_GetColorSensorCalibData(hid, brightness, temperature, type, calibration, measurement);
}

}  // extern "C"
