// One sensor correlation of one monitor: owns the correlation library's
// correlator, receives its callbacks during a run, reports progress to the
// page and lets the job's hook library watch, stop or suspend the run.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/dynamic_library.h"

namespace brioche::correlation {

enum CorrelationType : int32_t { kOrdinaryCorrelation = 0, kMatrixCorrelation = 1 };

class SensorCorrelator {
 public:
  // Creates the correlator for type 0 or 1; any other type creates none.
  SensorCorrelator(std::string serial, std::string product, void* targetSensor, void* referenceSensor,
                   CorrelationType type);
  SensorCorrelator(SensorCorrelator const&) = delete;
  SensorCorrelator& operator=(SensorCorrelator const&) = delete;
  virtual ~SensorCorrelator();

  void* handle() const { return handle_; }
  CorrelationType type() const { return type_; }
  std::string const& serial() const { return serial_; }
  std::string const& product() const { return product_; }
  void* targetSensor() const { return target_; }
  void* referenceSensor() const { return reference_; }

  void setHookLibrary(DynamicLibrary const* library) { hookLibrary_ = library; }
  DynamicLibrary const* hookLibrary() const { return hookLibrary_; }
  void setUserData(void* data) { userData_ = data; }
  void* userData() const { return userData_; }

  // Asks the correlation library to stop the run; its status is returned.
  int32_t cancel();

 private:
  void* handle_ = nullptr;
  CorrelationType type_;
  std::string serial_;
  std::string product_;
  void* target_;
  void* reference_;
  void* userData_ = nullptr;
  DynamicLibrary const* hookLibrary_ = nullptr;
};

}  // namespace brioche::correlation
