// The agent's records that the monitor-control classes fill or read: the
// monitor record of a report, one remote-command entry of the server's
// answer, and the self-calibration result of the status command.
#pragma once

#include <Poco/DateTime.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitorinfo/measurement_data.h"
#include "monitorinfo/monitor_configuration.h"
#include "monitorinfo/xml.h"

namespace tw::netagent::data {

struct Monitor {
  tw::Optional<std::string> firmwareSystem;
  tw::Optional<std::string> firmwareController;
  tw::Optional<std::string> firmwareDP;
  std::vector<int32_t> inputPorts;
  tw::Optional<int32_t> evnPriority;
  tw::Optional<int32_t> rangeExtension;
  tw::Optional<int32_t> superWhite;
  tw::Optional<int32_t> keyLock;
  tw::Optional<int32_t> offModeTimer{-1, true};
  tw::Optional<int32_t> panelCorrectionLimitNotification{-1, true};
};

struct RemoteCommand {
  struct Response {
    std::string MonitorSerial;
    std::string MonitorProduct;
    // The UTC time the record was built when the element is missing.
    Poco::DateTime ForceExecutionDate;
    tw::Optional<tw::MonitorConfiguration> MonitorConfiguration;
  };
};

struct SelfCalibrationResultObject {
  bool standardMode = false;
  int32_t index = 0;
  int32_t availability = 0;
  int32_t targetId = 0;
  std::string date;
  int32_t usageTime = 0;
  int32_t resultCode = 0;
  tw::MeasurementData measurement;
};

struct SelfCalibrationResult {
  std::vector<SelfCalibrationResultObject> entries;
};

}  // namespace tw::netagent::data
