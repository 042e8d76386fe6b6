// The running calibrations, one per monitor. An item is shared: the PUT that
// runs it, a DELETE that cancels it and TearDown each hold it while they use it.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "mch_calibrator.h"

namespace brioche {

// Stops the run at its next progress report once a cancel was asked, so a
// cancel that arrives before libpanelcal2 runs is not lost.
class CalibrationDelegate : public MCHDefaultCalibratorDelegate {
 public:
  explicit CalibrationDelegate(std::atomic<bool> const& cancelled) : cancelled_(cancelled) {}
  MmBool onProgress(MCProgress, colour const*, colour const*) override { return cancelled_.load() ? 0 : 1; }

 private:
  std::atomic<bool> const& cancelled_;
};

class CalibrationItem {
 public:
  explicit CalibrationItem(std::unique_ptr<MCHCalibratorBase> calibrator)
      : calibrator_(std::move(calibrator)), delegate_(cancelled_) {}
  ~CalibrationItem() { calibrator_.reset(); }  // the calibrator goes before its delegate

  void cancel() {
    cancelled_ = true;
    MCCancelCalibration(calibrator_->handle());
  }
  bool cancelled() const { return cancelled_.load(); }
  MCHCalibratorBase& calibrator() { return *calibrator_; }
  CalibrationDelegate& delegate() { return delegate_; }

 private:
  std::atomic<bool> cancelled_{false};
  std::unique_ptr<MCHCalibratorBase> calibrator_;
  CalibrationDelegate delegate_;
};

class QualityManager {
 public:
  static QualityManager& Instance();

  std::shared_ptr<CalibrationItem> calibrationItem(std::string const& serial, std::string const& product);
  // None when the monitor already has one.
  std::shared_ptr<CalibrationItem> newCalibrationItem(std::string const& serial, std::string const& product,
                                                      std::unique_ptr<MCHCalibratorBase> calibrator);
  void releaseCalibrationItem(std::string const& serial, std::string const& product);
  // Asks the item to cancel under the lock; false when there is none.
  bool cancelCalibration(std::string const& serial, std::string const& product);

  void cancelAllItems();
  bool empty();
  void releaseAllItems();

 private:
  using Key = std::pair<std::string, std::string>;
  std::mutex mutex_;
  std::map<Key, std::shared_ptr<CalibrationItem>> calibrations_;
};

}  // namespace brioche
