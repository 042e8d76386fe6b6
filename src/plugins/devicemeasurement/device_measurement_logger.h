// The device measurement plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7::devmeas {

TW7_LOGGER_CLASS(DeviceMeasurementLogger, "tw7.ext.deviceMeasurement");

}  // namespace tw7::devmeas
