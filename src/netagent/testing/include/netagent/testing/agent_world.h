// A world monitor that the agent reports on from start to end (fifth
// generation, switched on, idle, with firmware, usage and ports), for the
// worlds of the agent's program tests and benchmarks.
#pragma once

#include <string>
#include <vector>

namespace tw::netagent::testing {

inline std::string ReportingMonitorJson(std::string const& serial) {
  return R"({"product": "TW2750V", "serial": ")" + serial + R"(", "firmware": "3.1.4",
  "supports": {"SelfCalibration": 1, "SelfCalibrationV5": 1, "SelfCalibrationMutex": 1,
               "SelfCalibrationScheduleV2": 1, "Mode": 1, "FirmwareVersion": 1},
  "settings": {"mode": 0, "selfTargetPairing": [0, 1, 2], "selfTargetIndex": 0, "selfTargetEnable": 0,
               "selfCalibrationSlots": 1, "calibrationDataSlots": [65536, 1], "keyLockState": 0, "power": 1,
               "selfCalibrationState": 0, "usageTime": [1200, 30], "osdDisplayFirmwareVersions": [3],
               "inputPorts": [1], "calibrationExecutionTime": [100]},
  "modes": [{"name": "M0", "settings": {}}, {"name": "M1", "settings": {}}, {"name": "M2", "settings": {}}]})";
}

// A world of such monitors.
inline std::string ReportingWorldJson(std::vector<std::string> const& serials) {
  std::string world = R"({"monitors": [)";
  for (size_t i = 0; i < serials.size(); ++i) world += (i ? ",\n" : "") + ReportingMonitorJson(serials[i]);
  return world + "]}";
}

}  // namespace tw::netagent::testing
