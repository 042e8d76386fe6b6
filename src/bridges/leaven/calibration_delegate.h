// The delegate of a calibration run: reports progress to the page as
// "calibrationProgress", logs patches and measurements, keeps the white the
// run asked to correlate to, and lets the job's hook library take over each
// step (a missing hook export falls back to the default). Every callback runs
// on the calibrating thread; only requestStop() may come from another one.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "bridge/dynamic_library.h"
#include "mch_calibrator.h"

namespace brioche::calibration {

// "AdjustGamut" for 16 and 17, "Finish" for 26, "Undefined" for unknown codes.
std::string StringFromMCProgress(MCProgress progress);
// The progress text with "Begin"/"End" for the step codes 2..25 and the 0x8000 group.
std::string ProgressText(MCProgress progress);

class CalibrationDelegate : public MCHDefaultCalibratorDelegate {
 public:
  CalibrationDelegate() = default;
  ~CalibrationDelegate() override = default;

  int32_t showColorPatch(char const* serial, char const* product, void* sensor, colour patch) override;
  int32_t hideColorPatch(char const* serial, char const* product, void* sensor) override;
  int32_t measure(void* sensor, colour patch, colour* measured) override;
  MmBool onProgress(MCProgress progress, colour const* patch, colour const* measured) override;
  bool customCheckPrecisionEnabled() const override;
  int32_t checkBrightnessPrecision(double target, double measured) override;
  int32_t checkWhitePrecision(colour target, colour measured) override;
  int32_t checkBlackLevelPrecision(double target, double measured) override;
  int32_t checkBlackBalancePrecision(colour target, colour measured) override;
  int32_t checkGamutPrecision(uint32_t code, colour target, colour measured) override;
  int32_t checkGrayPrecision(uint32_t index, colour target, colour measured) override;
  int32_t setCorrelationData(void* sensor, MmBool keep, colour const* white) override;

  void setHookLibrary(DynamicLibrary const* library) { hookLibrary_ = library; }
  DynamicLibrary const* hookLibrary() const { return hookLibrary_; }
  void setUserData(void* data) { userData_ = data; }
  void* userData() const { return userData_; }
  MCProgress lastProgress() const { return lastProgress_; }
  colour const* correlationTargetWhite() const { return correlationTargetWhite_.get(); }

  // From any thread: every later progress report answers 0, so the run stops
  // at its next cancellable step even when the library was not running yet
  // when the cancel came.
  void requestStop() { stopRequested_ = true; }
  bool stopRequested() const { return stopRequested_.load(); }

 private:
  void* hook(char const* name) const;

  void* userData_ = nullptr;
  MCProgress lastProgress_ = 0;
  std::unique_ptr<colour> correlationTargetWhite_;
  DynamicLibrary const* hookLibrary_ = nullptr;
  std::atomic<bool> stopRequested_{false};
};

}  // namespace brioche::calibration
