#include "quality_manager.h"

#include <utility>
#include <vector>

#include "addon/plg.h"

namespace brioche {

namespace {

#if defined(_WIN32)
constexpr char kPlatformFolder[] = "win.x86_64";
constexpr char kLibrarySuffix[] = ".dll";
#elif defined(__APPLE__)
constexpr char kPlatformFolder[] = "mac";
constexpr char kLibrarySuffix[] = ".dylib";
#else
constexpr char kPlatformFolder[] = "lin.x86_64";
constexpr char kLibrarySuffix[] = ".so";
#endif

bool endsWith(std::string const& text, std::string const& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The request names a library inside the exports folder; anything that could
// leave it (an absolute path, a drive, a ".." component) is refused, and so is
// a text the loader would cut short.
bool staysInside(std::string const& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  if (path.find(':') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string ResolveHookLibraryPath(std::string const& requested, std::string const& exportsFolder) {
  if (requested.empty() || exportsFolder.empty()) return {};
  std::string text = requested;
  size_t const platform = text.find("_platform_");
  if (platform != std::string::npos) text.replace(platform, 10, kPlatformFolder);
  if (!endsWith(text, kLibrarySuffix)) text += kLibrarySuffix;
  if (!staysInside(text)) return {};
  fs::Path path(exportsFolder);
  path.appendPathComponent(text);
  return path.string();
}

QualityItem::QualityItem(std::string serial, std::string product)
    : serial_(std::move(serial)), product_(std::move(product)) {}

QualityItem::~QualityItem() = default;

bool QualityItem::loadHookLibrary(std::string const& path) {
  char const* exports = Plg_GetRegistryExportsPath();
  std::string const resolved = ResolveHookLibraryPath(path, exports ? exports : "");
  if (resolved.empty()) return false;
  return hookLibrary_.load(fs::Path(resolved));
}

CalibrationItem::CalibrationItem(std::string serial, std::string product,
                                 std::unique_ptr<MCHCalibratorBase> calibrator)
    : QualityItem(std::move(serial), std::move(product)), calibrator_(std::move(calibrator)),
      delegate_(std::make_unique<calibration::CalibrationDelegate>()) {}

CalibrationItem::~CalibrationItem() {
  // The calibrator goes first: it holds the delegate as its callback target,
  // and the delegate may hold exports of the hook library.
  calibrator_.reset();
  delegate_.reset();
  unloadHookLibrary();
}

int32_t CalibrationItem::cancel() {
  int32_t status = MC_OK;
  bool const open = gate_.cancel([&](RunGate::Phase phase) {
    delegate_->requestStop();
    if (phase == RunGate::Phase::Registered) return;
    // libpanelcal2 refuses while it has not marked the run yet; the delegate's
    // stop then ends the run at its first progress report.
    int32_t const answer = MCCancelCalibration(calibrator_->handle());
    status = answer == MC_E_PRECONDITION ? MC_OK : answer;
  });
  return open ? status : MC_E_PRECONDITION;
}

CorrelationItem::CorrelationItem(std::string serial, std::string product,
                                 std::unique_ptr<correlation::SensorCorrelator> correlator)
    : QualityItem(std::move(serial), std::move(product)), correlator_(std::move(correlator)) {}

CorrelationItem::~CorrelationItem() {
  correlator_.reset();
  unloadHookLibrary();
}

int32_t CorrelationItem::cancel() { return correlator_->cancel(); }

QualityManager& QualityManager::Instance() {
  static QualityManager instance;
  return instance;
}

QualityManager::~QualityManager() { releaseAllItems(); }

std::string QualityManager::calibrationKey(std::string const& serial, std::string const& product) {
  return product + "[" + serial + "] calibration";
}

std::string QualityManager::correlationKey(std::string const& serial, std::string const& product) {
  return product + "[" + serial + "] correlation";
}

std::shared_ptr<QualityItem> QualityManager::find(std::string const& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second;
}

std::shared_ptr<CalibrationItem> QualityManager::newCalibrationItem(std::string const& serial,
                                                                    std::string const& product,
                                                                    std::unique_ptr<MCHCalibratorBase>&& calibrator) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string const key = calibrationKey(serial, product);
  if (items_.count(key)) return nullptr;
  auto item = std::make_shared<CalibrationItem>(serial, product, std::move(calibrator));
  items_[key] = item;
  return item;
}

std::shared_ptr<CorrelationItem> QualityManager::newCorrelationItem(std::string const& serial,
                                                                    std::string const& product, void* targetSensor,
                                                                    void* referenceSensor, bool matrix) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string const key = correlationKey(serial, product);
  if (items_.count(key)) return nullptr;
  auto correlator = std::make_unique<correlation::SensorCorrelator>(
      serial, product, targetSensor, referenceSensor,
      matrix ? correlation::kMatrixCorrelation : correlation::kOrdinaryCorrelation);
  auto item = std::make_shared<CorrelationItem>(serial, product, std::move(correlator));
  items_[key] = item;
  return item;
}

std::shared_ptr<CalibrationItem> QualityManager::calibrationItem(std::string const& serial,
                                                                 std::string const& product) {
  return std::static_pointer_cast<CalibrationItem>(find(calibrationKey(serial, product)));
}

std::shared_ptr<CorrelationItem> QualityManager::correlationItem(std::string const& serial,
                                                                 std::string const& product) {
  return std::static_pointer_cast<CorrelationItem>(find(correlationKey(serial, product)));
}

void QualityManager::releaseCalibrationItem(std::string const& serial, std::string const& product) {
  std::shared_ptr<QualityItem> item;  // destroyed after the lock is let go
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = items_.find(calibrationKey(serial, product));
  if (it == items_.end()) return;
  item = std::move(it->second);
  items_.erase(it);
}

void QualityManager::releaseCorrelationItem(std::string const& serial, std::string const& product) {
  std::shared_ptr<QualityItem> item;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = items_.find(correlationKey(serial, product));
  if (it == items_.end()) return;
  item = std::move(it->second);
  items_.erase(it);
}

void QualityManager::releaseItem(std::shared_ptr<QualityItem> const& item) {
  std::shared_ptr<QualityItem> released;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->second == item) {
      released = std::move(it->second);
      items_.erase(it);
      return;
    }
  }
}

void QualityManager::cancelAllItems() {
  std::vector<std::shared_ptr<QualityItem>> items;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (auto const& entry : items_) items.push_back(entry.second);
  }
  for (auto const& item : items) item->cancel();
}

bool QualityManager::empty() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return items_.empty();
}

void QualityManager::releaseAllItems() {
  std::map<std::string, std::shared_ptr<QualityItem>> items;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    items.swap(items_);
  }
}

}  // namespace brioche
