// The C++ side of the correlation library's interface, compiled into its
// callers: a base that owns one correlator handle and releases it, the
// callback interface of a run, and the plain callbacks that forward
// libautocal's calls to it (register them with the delegate as user pointer).
#pragma once

#include "libautocal.h"

namespace mirelo::autocal {

class SensorCorrelatorBase {
 public:
  SensorCorrelatorBase() = default;
  explicit SensorCorrelatorBase(AUTOCALHandle handle) : correlator_(handle) {}
  SensorCorrelatorBase(SensorCorrelatorBase const&) = delete;
  SensorCorrelatorBase& operator=(SensorCorrelatorBase const&) = delete;
  virtual ~SensorCorrelatorBase() {
    if (correlator_) AUTOCALReleaseCorrelator(correlator_);
    correlator_ = nullptr;
  }

  AUTOCALHandle correlator() const { return correlator_; }

 protected:
  AUTOCALHandle correlator_ = nullptr;
};

class SensorCorrelatorDelegate {
 public:
  virtual ~SensorCorrelatorDelegate() = default;
  virtual void onProgress(uint32_t /*status*/, int32_t /*progress*/, int32_t /*total*/) {}
  // True when the delegate filled `result` in place of the target sensor.
  virtual bool onMeasure(AUTOCALColour* /*result*/) { return false; }
  virtual void onMeasurementValue(AUTOCALSensorValueType /*kind*/, AUTOCALColour const& /*first*/,
                                  AUTOCALColour const& /*second*/) {}
};

namespace detail {

inline int32_t SensorCorrelatorOnProgressCallback(uint32_t status, int32_t progress, int32_t total, void* user) {
  if (user) static_cast<SensorCorrelatorDelegate*>(user)->onProgress(status, progress, total);
  return 0;
}

inline MmBool SensorCorrelationOnMeasureCallback(AUTOCALColour* result, void* user) {
  return user && static_cast<SensorCorrelatorDelegate*>(user)->onMeasure(result) ? 1 : 0;
}

inline int32_t SensorCorrelationOnMeasurementValueCallback(AUTOCALSensorValueType kind, AUTOCALColour first,
                                                           AUTOCALColour second, void* user) {
  if (user) static_cast<SensorCorrelatorDelegate*>(user)->onMeasurementValue(kind, first, second);
  return 0;
}

}  // namespace detail

}  // namespace mirelo::autocal
