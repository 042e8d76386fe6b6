// libmmc stand-in, the network agent's extra calls: plain settings and one
// record, kept like every other value the monitor holds.
#include "libmmc_agent.h"

#include <vector>

#include "mmc_entry.h"

namespace {

MmError writeSetting(World& w, Monitor& m, char const* key, double value) {
  Values* v = w.setting(m, key);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  (*v)[0] = value;
  return TWS_OK;
}

}  // namespace

extern "C" {

MmError MmCtrlSetCalibrationAlertTime(char const* serial, char const* product, uint32_t hours) {
  MMC_ENTER(MmError, serial, product, hours);
  MMC_MONITOR();
  return writeSetting(w, *m, "calibrationAlertTime", hours);
}

MmError MmCtrlSetSelfCalibrationSchedule(char const* serial, char const* product,
                                         MmSelfCalibrationSchedule const* schedule) {
  MMC_ENTER(MmError, serial, product, schedule);
  MMC_MONITOR();
  if (!w.supported(*m, "SelfCalibrationSchedule")) return TWS_E_UNSUPPORTED;
  if (!schedule) return TWS_E_INVALID_BUFFER;
  auto const* bytes = reinterpret_cast<uint8_t const*>(schedule);
  w.setRecord(*m, "selfCalibrationScheduleV1", std::vector<uint8_t>(bytes, bytes + sizeof *schedule));
  return TWS_OK;
}

}  // extern "C"
