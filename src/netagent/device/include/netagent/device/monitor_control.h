// One monitor-control object per monitor and command, of the class that fits
// the monitor's generation; the guards around its monitor work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libmmc_self_calibration.h"
#include "monitorinfo/basic_data.h"
#include "monitorinfo/calibration_mode_result.h"
#include "monitorinfo/correlation_info.h"
#include "monitorinfo/monitor_configuration.h"
#include "monitorinfo/standard_mode_result.h"
#include "netagent/data/records.h"

namespace tw::netagent::device {

using CurvePoint = std::pair<double, double>;
using Curve = std::vector<CurvePoint>;

// Self-calibration status values.
inline constexpr int32_t kStatusExecuted = 0;
inline constexpr int32_t kStatusNotExecuted = 0x40000002;
inline constexpr int32_t kStatusError = 0x40000003;
inline constexpr int32_t kStatusCancelled = 0x40000004;
// Agent warnings reported beside a result.
inline constexpr int32_t kWarningTargetInUse = 70001;
inline constexpr int32_t kWarningPostProcessed = 70002;
inline constexpr int32_t kWarningNothingToCancel = 70004;
// Target identifiers the agent's own operations write.
inline constexpr uint16_t kIdPostProcess = 60000;
inline constexpr uint16_t kIdPreProcess = 61000;
inline constexpr uint16_t kIdCancel = 62000;

class MonitorControl {
public:
  MonitorControl(std::string serial, std::string product);
  virtual ~MonitorControl();
  MonitorControl(MonitorControl const&) = delete;
  MonitorControl& operator=(MonitorControl const&) = delete;

  virtual std::string getTypeName() const = 0;
  virtual int32_t setSelfCalibrationClock();
  virtual int32_t getSelfCalibrationStatusV5(int32_t& status, int32_t& selfError, int32_t& agentError);
  virtual int32_t getSelfCalibrationState(bool& running);
  virtual int32_t lockSelfCalibration();
  virtual int32_t unlockSelfCalibration();
  virtual int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result);
  virtual int32_t preProcess(data::RemoteCommand::Response const& record, int32_t& warning);
  virtual int32_t postProcess(data::RemoteCommand::Response const& record);
  virtual int32_t cancel(data::RemoteCommand::Response const& record, int32_t& warning);
  virtual int32_t getSelfCalibrationStatus(int32_t& status, int32_t& selfError, int32_t& agentError);
  virtual int32_t collectModeResults(tw::MonitorConfiguration const& configuration,
                                     tw::CorrelationInfo const& correlation, tw::CalibrationModeResult& results,
                                     int32_t& status);
  virtual bool checkSelfCalibrationTarget(int32_t id, bool all);

  bool isSelfCalibrationType() const;
  int32_t getColorMode(int32_t& index);
  int32_t setColorMode(uint32_t index);
  int32_t getColorModeName(std::string& name, uint32_t index);
  int32_t claritoneCodeOfIndex(int32_t const& index);
  int32_t claritoneIndexOfCode(int32_t const& code);
  int32_t readColorMatrixGains(double* red, double* green, double* blue, double* normalised);
  int32_t readFirstSelfTargetId(uint16_t& id);

  // Basic data of a result: the usage, sensor and correlation facts the
  // monitor holds for the selected self-calibration slot.
  int32_t readBasicDataForSelfTarget(int32_t index, colour const& targetWhite, colour const& measuredWhite,
                                     tw::CorrelationInfo const& correlation, tw::BasicData& out);
  int32_t readBasicDataForSelfIndex(int32_t value, colour const& targetWhite, colour const& measuredWhite,
                                    tw::CorrelationInfo const& correlation, tw::BasicData& out);
  int32_t readCurrentBasicData(colour const& white, tw::CorrelationInfo const& correlation, tw::BasicData& out);
  int32_t readBasicData(colour const& targetWhite, colour const& measuredWhite, tw::CorrelationInfo const& correlation,
                        tw::BasicData& out);
  tw::BasicData makeBasicData(int32_t usageHours, int32_t evnPriority, std::string const& executedDate,
                              colour const& targetWhite, colour const& measuredWhite,
                              tw::CorrelationInfo const& correlation, int32_t correlationId, int32_t matrixId);
  // The given matrix in the middle slot, the identity in the others.
  int32_t setColorMatrix(double const* nine);

  // Stored results written back into the edited colour mode.
  int32_t setGainMatrix(double red, double green, double blue, double const* nine);
  int32_t writeGammaLUT(double gamma);
  int32_t writeLStarLUT(double first, double second);
  int32_t applyResultSetting(MmCtrlSelfCalibrationResultSetting const& setting);
  int32_t applyCurrentResultSettingV5();
  int32_t writeFrontLUT(double const* red, double const* green, double const* blue);

  // Mode type and the resets that go with a freshly switched mode.
  int32_t setFlavor(std::string const& type);
  int32_t resetPictureSettings();
  int32_t resetSixColorAdjustment();
  int32_t resetEmulation(tw::ColorModeSettingsObject const& entry);

  int32_t setColorModeName(std::string const& name, uint32_t index);
  int32_t applyParameterSetting(tw::ParameterSetting const& setting, tw::ColorModeSettingsObject const& entry,
                                bool applyHlgSystemGamma);

  // Monitor parameters of a result record.
  int32_t readResultMonitorParameter(tw::MonitorParameter& parameter, int32_t gammaCode, double whiteY, double blackY);
  int32_t buildMonitorParameterV5(tw::MonitorParameter& parameter, double const* red, double const* green,
                                  double const* blue, uint32_t length, int32_t hlgSystemGamma, int32_t hlgClipping,
                                  int32_t pqClippingLuminance, int32_t limited109);
  void setFrontLUTParameter(tw::MonitorParameter& parameter, double const* red, double const* green,
                            double const* blue, uint32_t length);

  // Monitor state for the reports and the document the monitor keeps
  // (monitor_state.cpp).
  int32_t readFirmwareVersions(data::Monitor& monitor);
  int32_t readMonitorSettings(data::Monitor& monitor);
  int32_t readInputPorts(data::Monitor& monitor);
  int32_t readCorrelationInfo(tw::CorrelationInfo& info);
  int32_t readStandardModeResult(tw::StandardModeResult const& previous, tw::CorrelationInfo const& correlation,
                                 tw::StandardModeResult& result);
  int32_t readMonitorParameter(tw::ColorModeSettings& settings);
  int32_t loadMonitorInfoModeData(std::string& text);
  int32_t saveMonitorInfoModeData(std::string const& text);
  int32_t isPixelCleaningRunning(bool& running);
  // The stored document's slots (caldata_blocks.h has the byte forms).
  int32_t readCalDataBlock(uint32_t index, std::vector<uint8_t>& digest);
  int32_t readCalDataText(uint32_t index, std::string& text);
  int32_t writeCalDataBlock(uint32_t index, std::vector<uint8_t> const& digest, std::string const& plain);
  int32_t readSingleBlockData(std::vector<unsigned char>& payload);
  int32_t writeSingleBlockData(std::vector<unsigned char> const& payload);
  void updateMonitorInfoCache(std::string const& text);

  std::string const& serial() const { return serial_; }
  std::string const& product() const { return product_; }
  char const* s() const { return serial_.c_str(); }
  char const* p() const { return product_.c_str(); }

  Curve uniformityCurve;  // EVN priority 1 override
  Curve brightnessCurve;  // EVN priority 2 override

private:
  std::vector<int32_t> claritones();
  std::string const serial_;
  std::string const product_;
};

using MonitorControlPtr = std::shared_ptr<MonitorControl>;

MonitorControlPtr CreateMonitorControl(std::string const& serial, std::string const& product);
std::vector<std::pair<std::string, std::string>> GetConnectedMonitors(bool rescan);

class CriticalSectionGuard {
public:
  CriticalSectionGuard(std::string serial, std::string product);
  ~CriticalSectionGuard();
  CriticalSectionGuard(CriticalSectionGuard const&) = delete;
  CriticalSectionGuard& operator=(CriticalSectionGuard const&) = delete;

private:
  std::string const serial_, product_;
};

class TargetSelectionModeGuard {
public:
  TargetSelectionModeGuard(std::string serial, std::string product, int32_t mode);
  ~TargetSelectionModeGuard();
  TargetSelectionModeGuard(TargetSelectionModeGuard const&) = delete;
  TargetSelectionModeGuard& operator=(TargetSelectionModeGuard const&) = delete;

private:
  std::string const serial_, product_;
  int32_t const mode_;
};

class ColorModeGuard {
public:
  ColorModeGuard(MonitorControl& control, uint32_t saved) : control_(control), saved_(saved) {}
  ~ColorModeGuard() {
    if (armed_) control_.setColorMode(saved_);
  }
  ColorModeGuard(ColorModeGuard const&) = delete;
  ColorModeGuard& operator=(ColorModeGuard const&) = delete;
  void disarm() { armed_ = false; }
  bool armed() const { return armed_; }
  uint32_t saved() const { return saved_; }
  // After hiding modes: leaves the saved mode when the list now skips it,
  // for the next offered mode above, else below.
  void moveOffSkippedMode(std::vector<int32_t> const& skip);

private:
  MonitorControl& control_;
  uint32_t const saved_;
  bool armed_ = true;
};

// Holds the monitor's key-lock timer (and remote PIN-lock timer) at 180 s
// while the agent works on it; the timers go back to 0 when the monitor's
// last guard ends.
class KeyLockTimerGuard {
public:
  explicit KeyLockTimerGuard(MonitorControl& control);
  ~KeyLockTimerGuard();
  KeyLockTimerGuard(KeyLockTimerGuard const&) = delete;
  KeyLockTimerGuard& operator=(KeyLockTimerGuard const&) = delete;

private:
  MonitorControl& control_;
  uint16_t const timeout_ = 180;
};

// Waits after a colour-mode, mode-type or Claritone switch (time-scaled).
void WaitAfterModeSwitch();

}  // namespace tw::netagent::device
