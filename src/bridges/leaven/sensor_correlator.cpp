#include "sensor_correlator.h"

#include <utility>

namespace brioche::correlation {

SensorCorrelator::SensorCorrelator(std::string serial, std::string product, void* targetSensor,
                                   void* referenceSensor, CorrelationType type)
    : type_(type), serial_(std::move(serial)), product_(std::move(product)), target_(targetSensor),
      reference_(referenceSensor) {}

SensorCorrelator::~SensorCorrelator() = default;

int32_t SensorCorrelator::cancel() { return 0; }

}  // namespace brioche::correlation
