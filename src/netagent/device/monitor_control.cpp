#include "netagent/device/monitor_control.h"

#include <chrono>
#include <map>
#include <mutex>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_agent.h"
#include "libmmc_colour_mode.h"
#include "libmmc_picture.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "libmmc_window.h"
#include "netagent/date_time.h"
#include "netagent/device/generations.h"
#include "netagent/device/model_lists.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

void WaitAfterModeSwitch() { brioche::scaledSleep(std::chrono::milliseconds(500)); }

MonitorControl::MonitorControl(std::string serial, std::string product)
    : serial_(std::move(serial)), product_(std::move(product)) {}

MonitorControl::~MonitorControl() = default;

int32_t MonitorControl::setSelfCalibrationClock() {
  if (!MmCtrlSupportedSelfCalibration(s(), p())) return kMmFailed;
  MinuteDateTime const now = LocalNow();
  MmCtrlSelfCalibrationClockTime clock{now.year, now.month, now.day, now.hour, now.minute};
  return MmCtrlSetSelfCalibrationClockTime(s(), p(), clock);
}

int32_t MonitorControl::getSelfCalibrationStatusV5(int32_t&, int32_t&, int32_t&) { return kMmUnsupported; }

int32_t MonitorControl::getSelfCalibrationState(bool& running) {
  uint32_t state = 0;
  int32_t const r = MmCtrlGetSelfCalibrationState(s(), p(), &state);
  if (!IsMmSuccess(r)) return r;
  running = state != 0;
  return r;
}

int32_t MonitorControl::lockSelfCalibration() { return MmCtrlLockSelfCalibration(s(), p(), 2, 2); }
int32_t MonitorControl::unlockSelfCalibration() { return MmCtrlUnlockSelfCalibration(s(), p(), 2); }

int32_t MonitorControl::readSelfCalibrationResult(data::SelfCalibrationResult&) { return kMmUnsupported; }
int32_t MonitorControl::preProcess(data::RemoteCommand::Response const&, int32_t& warning) {
  warning = 0;
  return kMmUnsupported;
}
int32_t MonitorControl::postProcess(data::RemoteCommand::Response const&) { return kMmUnsupported; }
int32_t MonitorControl::cancel(data::RemoteCommand::Response const&, int32_t& warning) {
  warning = 0;
  return kMmUnsupported;
}
int32_t MonitorControl::getSelfCalibrationStatus(int32_t&, int32_t&, int32_t&) { return kMmUnsupported; }
int32_t MonitorControl::collectModeResults(tw::MonitorConfiguration const&, tw::CorrelationInfo const&,
                                           tw::CalibrationModeResult&, int32_t&) {
  return kMmUnsupported;
}
bool MonitorControl::checkSelfCalibrationTarget(int32_t, bool) { return false; }

bool MonitorControl::isSelfCalibrationType() const {
  return getTypeName().find("SelfCalibration") != std::string::npos;
}

std::vector<int32_t> MonitorControl::claritones() {
  std::vector<int32_t> values;
  for (uint32_t position = 0;; ++position) {
    MmCtrlClaritone value = 0;
    if (MmCtrlEnumClaritone(s(), p(), position, &value) < 0) break;
    values.push_back(int32_t(value));
  }
  return values;
}

int32_t MonitorControl::claritoneCodeOfIndex(int32_t const& index) {
  std::vector<int32_t> const values = claritones();
  uint32_t const i = uint32_t(index);
  return i < values.size() ? values[i] : -1;
}

int32_t MonitorControl::claritoneIndexOfCode(int32_t const& code) {
  std::vector<int32_t> const values = claritones();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] == code) return int32_t(i);
  return int32_t(values.size());
}

int32_t MonitorControl::getColorMode(int32_t& index) {
  if (MmCtrlSupportedMode(s(), p())) {
    uint32_t value = 0;
    int32_t const r = MmCtrlGetMode(s(), p(), &value);
    if (!IsMmSuccess(r)) return r;
    index = int32_t(value);
    return r;
  }
  int32_t value = -1;
  int32_t const r = MmCtrlGetClaritone(s(), p(), &value);
  if (!IsMmSuccess(r)) return r;
  index = claritoneIndexOfCode(value);
  return r;
}

int32_t MonitorControl::setColorMode(uint32_t index) {
  int32_t current = -1;
  int32_t const g = getColorMode(current);
  if (current == int32_t(index)) return 0;
  if (MmCtrlSupportedMode(s(), p())) return MmCtrlSetMode(s(), p(), index);
  int32_t const value = claritoneCodeOfIndex(int32_t(index));
  if (MmCtrlSupportedSelfCorrection(s(), p())) {
    int32_t calibration = -1;
    MmCtrlGetCurrentCalibrationClaritone(s(), p(), &calibration);
    if (calibration == -1) return kMmFailed;
    if (value >= 28 && value <= 30 && value != calibration) return kMmUnsupported;
  }
  if (g != 0) return g;
  return MmCtrlSetClaritone(s(), p(), value);
}

int32_t MonitorControl::getColorModeName(std::string& name, uint32_t index) {
  bool const modes = MmCtrlSupportedMode(s(), p()) != 0;
  uint32_t const size = modes ? MmCtrlGetModeNameSize(s(), p()) : MmCtrlGetClaritoneNameSize(s(), p());
  if (size == 0) return kMmFailed;
  std::string buffer(size, '\0');
  int32_t const r = modes ? MmCtrlGetModeName(s(), p(), index, buffer.data(), size)
                          : MmCtrlGetClaritoneName(s(), p(), MmCtrlClaritone(claritoneCodeOfIndex(int32_t(index))),
                                                   buffer.data(), size);
  if (IsMmSuccess(r)) name = buffer.c_str();
  return r;
}

int32_t MonitorControl::readColorMatrixGains(double* red, double* green, double* blue, double* normalised) {
  uint16_t count = 0;
  int32_t r = MmCtrlGetColorMatrixCount(s(), p(), &count);
  if (!IsMmSuccess(r)) return r;
  uint16_t const which = uint16_t((int32_t(count) - 1) / 2);
  double m[9] = {};
  r = MmCtrlGetColorMatrix(s(), p(), which, m);
  if (!IsMmSuccess(r)) return r;
  double const gains[3] = {m[0] + m[1] + m[2], m[3] + m[4] + m[5], m[6] + m[7] + m[8]};
  if (red) *red = gains[0];
  if (green) *green = gains[1];
  if (blue) *blue = gains[2];
  if (normalised) {
    // inverse(diag(gains)) x matrix; a zero gain leaves the diagonal as it is.
    bool const invertible = gains[0] != 0 && gains[1] != 0 && gains[2] != 0;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        normalised[row * 3 + column] =
            invertible ? m[row * 3 + column] / gains[row] : m[row * 3 + column] * gains[row];
  }
  return r;
}

int32_t MonitorControl::readFirstSelfTargetId(uint16_t& id) {
  int32_t r = 0;
  if (MmCtrlGetSelfTargetCount(s(), p()) != 0) {
    uint32_t index = 0;
    r = MmCtrlGetSelfTargetIndex(s(), p(), &index);
    if (!IsMmSuccess(r)) return r;
    if (index != 0) {
      r = MmCtrlSetSelfTargetIndex(s(), p(), 0);
      if (!IsMmSuccess(r)) return r;
    }
  } else {
    uint32_t index = uint32_t(-1);
    int32_t sub = 0;
    r = MmCtrlGetSelfIndex(s(), p(), &index, &sub);
    if (!IsMmSuccess(r)) return r;
    if (index != 28 || sub != 0) {
      r = MmCtrlSetSelfIndex(s(), p(), 28, 0);
      if (!IsMmSuccess(r)) return r;
    }
  }
  MmCtrlSelfCalHandle target = MmCtrlGetCurrentSelfCalTargetV5(s(), p());
  if (!target) return r;
  uint16_t value = 0;
  int32_t const d = MmCtrlSelfCalTargetV5GetIDInt16(target, &value);
  if (IsMmSuccess(d)) id = value;
  MmCtrlReleaseSelfCalTargetV5(target);
  return d;
}

MonitorControlPtr CreateMonitorControl(std::string const& serial, std::string const& product) {
  char const* s = serial.c_str();
  char const* p = product.c_str();
  if (MmCtrlSupportedSelfCalibration(s, p)) {
    if (MmCtrlSupportedSelfCalibrationV5(s, p)) return std::make_shared<MonitorControlSelfCalibrationSelfV5>(serial, product);
    if (MmCtrlSupportedMode(s, p)) return std::make_shared<MonitorControlSelfCalibrationG5PlusFlat>(serial, product);
    if (MmCtrlGetSelfIndexCount(s, p) == 1) return std::make_shared<MonitorControlSelfCalibrationG5>(serial, product);
    return std::make_shared<MonitorControlSelfCalibrationG5Plus>(serial, product);
  }
  if (MmCtrlSupportedSelfCorrection(s, p)) {
    if (MmCtrlSupportedMode(s, p)) return std::make_shared<MonitorControlSelfCorrectionG5PlusFlat>(serial, product);
    return std::make_shared<MonitorControlSelfCorrectionG5Plus>(serial, product);
  }
  if (IsUnsupportSelfModel(product)) return std::make_shared<MonitorControlUnsupportSelf>(serial, product);
  if (!IsCSFlatModel(product)) return nullptr;
  if (IsCSFlatV1Model(product)) return std::make_shared<MonitorControlCSFlat>(serial, product);
  return std::make_shared<MonitorControlCSFlatV2>(serial, product);
}

std::vector<std::pair<std::string, std::string>> GetConnectedMonitors(bool rescan) {
  if (rescan) MmCtrlFind(nullptr, nullptr);
  std::vector<std::pair<std::string, std::string>> monitors;
  uint32_t const n = MmCtrlGetNumMonitors();
  for (uint32_t i = 0; i < n; ++i) {
    char serial[MMC_SERIAL_SIZE] = {};
    char product[MMC_PRODUCT_SIZE] = {};
    if (IsMmSuccess(MmCtrlGetSerialProduct(i, serial, product)))
      monitors.emplace_back(std::string(serial, strnlen(serial, sizeof serial)),
                            std::string(product, strnlen(product, sizeof product)));
  }
  return monitors;
}

CriticalSectionGuard::CriticalSectionGuard(std::string serial, std::string product)
    : serial_(std::move(serial)), product_(std::move(product)) {
  if (IsCriticalSectionExemptModel(product_)) return;
  int32_t r = kMmFailed;
  for (int attempt = 0; attempt < 60; ++attempt) {
    r = MmCtrlEnterCriticalSection(serial_.c_str(), product_.c_str());
    if (IsMmSuccess(r)) return;
    brioche::scaledSleep(std::chrono::milliseconds(1000));
  }
  RaiseMmError(__LINE__, r);
}

CriticalSectionGuard::~CriticalSectionGuard() {
  if (!IsCriticalSectionExemptModel(product_)) MmCtrlExitCriticalSection(serial_.c_str(), product_.c_str());
}

TargetSelectionModeGuard::TargetSelectionModeGuard(std::string serial, std::string product, int32_t mode)
    : serial_(std::move(serial)), product_(std::move(product)), mode_(mode) {
  if (mode_ != -1) TW_MM_CHECK(MmCtrlSetTargetSelectionMode(serial_.c_str(), product_.c_str(), uint32_t(mode_)));
}

TargetSelectionModeGuard::~TargetSelectionModeGuard() {
  if (mode_ != -1) MmCtrlSetTargetSelectionMode(serial_.c_str(), product_.c_str(), MMC_NO_TARGET_SELECTION);
}

namespace {

// Guards alive per monitor; a count shared by all monitors would leave a
// monitor key-locked while another monitor's guard lives.
std::mutex keyLockMutex;
std::map<std::pair<std::string, std::string>, int32_t> keyLockCounts;

void setKeyLockTimers(MonitorControl& control, uint16_t timeout) {
  MmCtrlSetTimeoutKeyLock(control.s(), control.p(), timeout);
  if (MmCtrlSupportedRemotePinLockWithTimer(control.s(), control.p()))
    MmCtrlSetRemotePinLockWithTimer(control.s(), control.p(), timeout);
}

}  // namespace

KeyLockTimerGuard::KeyLockTimerGuard(MonitorControl& control) : control_(control) {
  std::lock_guard lock(keyLockMutex);
  ++keyLockCounts[{control_.serial(), control_.product()}];
  setKeyLockTimers(control_, timeout_);
}

KeyLockTimerGuard::~KeyLockTimerGuard() {
  std::lock_guard lock(keyLockMutex);
  auto it = keyLockCounts.find({control_.serial(), control_.product()});
  if (it == keyLockCounts.end() || --it->second <= 0) {
    if (it != keyLockCounts.end()) keyLockCounts.erase(it);
    setKeyLockTimers(control_, 0);
  }
}

}  // namespace tw::netagent::device
