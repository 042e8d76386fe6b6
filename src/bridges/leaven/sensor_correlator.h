// One sensor correlation of one monitor: owns the correlation library's
// correlator, receives its callbacks during a run, reports progress to the
// page and lets the job's hook library watch, stop or suspend the run. The
// callbacks come on the PUT's thread; cancel() may come from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/dynamic_library.h"
#include "libautocal.h"
#include "run_gate.h"

namespace brioche::correlation {

enum CorrelationType : int32_t { kOrdinaryCorrelation = 0, kMatrixCorrelation = 1 };

// The text of a measurement-value kind and whether its value is R, G, B.
std::string TypeString(AUTOCALSensorValueType kind);
bool UseRGB(AUTOCALSensorValueType kind);
// The log line of a measurement value: the patch's R, G, B, then the kind
// and the value's R, G, B or X, Y, Z.
std::string MeasurementValueLine(AUTOCALSensorValueType kind, AUTOCALColour const& first,
                                 AUTOCALColour const& second);

class SensorCorrelator : public mirelo::autocal::SensorCorrelatorBase,
                         public mirelo::autocal::SensorCorrelatorDelegate {
 public:
  // Creates the correlator for type 0 or 1; any other type creates none.
  SensorCorrelator(std::string serial, std::string product, void* targetSensor, void* referenceSensor,
                   CorrelationType type);
  ~SensorCorrelator() override;

  AUTOCALHandle handle() const { return correlator_; }
  CorrelationType type() const { return type_; }
  std::string const& serial() const { return serial_; }
  std::string const& product() const { return product_; }
  void* targetSensor() const { return target_; }
  void* referenceSensor() const { return reference_; }

  void setHookLibrary(DynamicLibrary const* library) { hookLibrary_ = library; }
  DynamicLibrary const* hookLibrary() const { return hookLibrary_; }
  void setUserData(void* data) { userData_ = data; }
  void* userData() const { return userData_; }

  // Asks the correlation library to stop the run (AUTOCALCancelCorrelation
  // with 0). A cancel before the run has started keeps it from starting;
  // 0x80000015 once the run has returned, when there is nothing to cancel.
  int32_t cancel();
  // The PUT brackets its run with these: beginRun() answers false when a
  // cancel came first, and the run must not start.
  bool beginRun() { return gate_.begin(); }
  void endRun() { gate_.end(); }

  // The status at which the run may be suspended: 63, or 15 for a matrix.
  uint32_t checkPoint() const;
  bool hasSensorInterference() const;

  void onProgress(uint32_t status, int32_t progress, int32_t total) override;
  void onMeasurementValue(AUTOCALSensorValueType kind, AUTOCALColour const& first,
                          AUTOCALColour const& second) override;

 private:
  void* hook(char const* name) const;

  RunGate gate_;

  CorrelationType type_;
  std::string serial_;
  std::string product_;
  void* target_;
  void* reference_;
  void* userData_ = nullptr;
  DynamicLibrary const* hookLibrary_ = nullptr;
};

}  // namespace brioche::correlation
