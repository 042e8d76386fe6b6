#include "quality_manager.h"

namespace brioche {

QualityManager& QualityManager::Instance() {
  static QualityManager instance;
  return instance;
}

std::shared_ptr<CalibrationItem> QualityManager::calibrationItem(std::string const& serial,
                                                                 std::string const& product) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calibrations_.find({serial, product});
  return it == calibrations_.end() ? nullptr : it->second;
}

std::shared_ptr<CalibrationItem> QualityManager::newCalibrationItem(std::string const& serial,
                                                                    std::string const& product,
                                                                    std::unique_ptr<MCHCalibratorBase> calibrator) {
  std::lock_guard<std::mutex> lock(mutex_);
  Key key{serial, product};
  if (calibrations_.count(key)) return nullptr;
  auto item = std::make_shared<CalibrationItem>(std::move(calibrator));
  calibrations_[key] = item;
  return item;
}

void QualityManager::releaseCalibrationItem(std::string const& serial, std::string const& product) {
  std::shared_ptr<CalibrationItem> item;  // destroyed outside the lock
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calibrations_.find({serial, product});
  if (it == calibrations_.end()) return;
  item = std::move(it->second);
  calibrations_.erase(it);
}

bool QualityManager::cancelCalibration(std::string const& serial, std::string const& product) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calibrations_.find({serial, product});
  if (it == calibrations_.end()) return false;
  it->second->cancel();
  return true;
}

void QualityManager::cancelAllItems() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& entry : calibrations_) entry.second->cancel();
}

bool QualityManager::empty() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calibrations_.empty();
}

void QualityManager::releaseAllItems() {
  std::map<Key, std::shared_ptr<CalibrationItem>> items;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    items.swap(calibrations_);
  }
}

}  // namespace brioche
