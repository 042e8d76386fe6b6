// The running quality-control jobs, one per monitor and kind: calibrations
// (both calibration resources share the calibration slot) and sensor
// correlations. A job runs on the thread of its PUT; a DELETE or TearDown on
// another thread finds it here to cancel it. Items are shared: the table, the
// PUT that runs one, and a DELETE or TearDown each hold it while they use it,
// so an item never goes away under a caller. Every table operation takes the
// manager's lock for its own duration only; jobs and cancels run without it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/dynamic_library.h"
#include "calibration_delegate.h"
#include "mch_calibrator.h"
#include "run_gate.h"
#include "sensor_correlator.h"

namespace brioche {

class QualityItem {
 public:
  QualityItem(std::string serial, std::string product);
  QualityItem(QualityItem const&) = delete;
  QualityItem& operator=(QualityItem const&) = delete;
  virtual ~QualityItem();

  // Asks the job to stop; the status is the job library's (or 0x80000015
  // when there is nothing left to cancel).
  virtual int32_t cancel() = 0;

  // Loads the request's hook library from inside the plug-in exports folder:
  // the first "_platform_" becomes the platform folder, the library suffix is
  // added unless present. An absolute path, a ".." component or an unknown
  // exports folder is refused. True when the library is loaded.
  bool loadHookLibrary(std::string const& path);
  DynamicLibrary const& hookLibrary() const { return hookLibrary_; }
  bool hasHookLibrary() const { return hookLibrary_.isLoaded(); }

  std::string const& serial() const { return serial_; }
  std::string const& product() const { return product_; }

 protected:
  // Unloads the hook library; derived destructors call it after they have
  // destroyed what may still call into it.
  void unloadHookLibrary() { hookLibrary_.release(); }

 private:
  std::string serial_;
  std::string product_;
  DynamicLibrary hookLibrary_;
};

// The hook path as it is opened under `exportsFolder`; empty when refused.
std::string ResolveHookLibraryPath(std::string const& requested, std::string const& exportsFolder);

class CalibrationItem final : public QualityItem {
 public:
  CalibrationItem(std::string serial, std::string product, std::unique_ptr<MCHCalibratorBase> calibrator);
  ~CalibrationItem() override;

  // Records the cancel and asks libpanelcal2 to stop. A cancel before the run
  // has started keeps the run from starting (or stops it at its first
  // progress report); 0x80000015 once the run has returned.
  int32_t cancel() override;

  // The PUT brackets MCExecuteCalibration with these: beginRun() answers
  // false when a cancel came first, and the run must not start.
  bool beginRun() { return gate_.begin(); }
  void endRun() { gate_.end(); }
  bool cancelRequested() const { return gate_.cancelled(); }

  MCHCalibratorBase& calibrator() { return *calibrator_; }
  calibration::CalibrationDelegate& delegate() { return *delegate_; }

 private:
  RunGate gate_;
  std::unique_ptr<MCHCalibratorBase> calibrator_;
  std::unique_ptr<calibration::CalibrationDelegate> delegate_;
};

class CorrelationItem final : public QualityItem {
 public:
  CorrelationItem(std::string serial, std::string product,
                  std::unique_ptr<correlation::SensorCorrelator> correlator);
  ~CorrelationItem() override;

  // The correlator's cancel (AUTOCALCancelCorrelation with 0).
  int32_t cancel() override;
  correlation::SensorCorrelator& correlator() { return *correlator_; }

 private:
  std::unique_ptr<correlation::SensorCorrelator> correlator_;
};

class QualityManager {
 public:
  static QualityManager& Instance();
  ~QualityManager();

  static std::string calibrationKey(std::string const& serial, std::string const& product);
  static std::string correlationKey(std::string const& serial, std::string const& product);

  // None when the monitor's calibration slot is taken; `calibrator` is then
  // left with the caller. Otherwise it is moved into the new item.
  std::shared_ptr<CalibrationItem> newCalibrationItem(std::string const& serial, std::string const& product,
                                                      std::unique_ptr<MCHCalibratorBase>&& calibrator);
  // None when the monitor's correlation slot is taken (nothing is created);
  // else a new correlator of type 1 (matrix) or 0 in a new item.
  std::shared_ptr<CorrelationItem> newCorrelationItem(std::string const& serial, std::string const& product,
                                                      void* targetSensor, void* referenceSensor, bool matrix);

  std::shared_ptr<CalibrationItem> calibrationItem(std::string const& serial, std::string const& product);
  std::shared_ptr<CorrelationItem> correlationItem(std::string const& serial, std::string const& product);

  // Removes the monitor's item from the table; it is destroyed once the last
  // holder lets it go.
  void releaseCalibrationItem(std::string const& serial, std::string const& product);
  void releaseCorrelationItem(std::string const& serial, std::string const& product);
  // Removes `item` only if it is still the one registered under its key, so
  // a job that outlived TearDown never releases a later job's item.
  void releaseItem(std::shared_ptr<QualityItem> const& item);

  // cancel() on every item, in key order (outside the lock).
  void cancelAllItems();
  bool empty();
  void releaseAllItems();

 private:
  QualityManager() = default;
  std::shared_ptr<QualityItem> find(std::string const& key);

  std::recursive_mutex mutex_;
  std::map<std::string, std::shared_ptr<QualityItem>> items_;
};

}  // namespace brioche
