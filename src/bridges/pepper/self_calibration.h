// The self-calibration the monitor performs by itself: the switch
// (SelfCalibration), which stored target each colour mode uses (Pairing) and
// which is current (Index), the target, the last result and the picture
// settings it produced, the monitor's clock, the schedule of runs and the
// ambient-light cancel of a run. The monitor keeps all of it; each request
// reads or writes it through libmmc with whole records and caches nothing.
// The SelfCorrection{Pairing,Index,ResultSetting,Schedule} exports build the
// same classes with the same paths.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {

#define PEPPER_SELF_CALIBRATION_RESOURCE(Class)                                                        \
  class Class : public ::brioche::MonitorBridgeTemplate {                                              \
   public:                                                                                             \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;                                                \
    BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;   \
    BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;   \
  };
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibration)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationPairing)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationIndex)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationTarget)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationResult)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationResultSetting)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationClockTime)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationSchedule)
PEPPER_SELF_CALIBRATION_RESOURCE(SelfCalibrationAmbientLightCancelSetting)
#undef PEPPER_SELF_CALIBRATION_RESOURCE

}  // namespace brioche::bridge
