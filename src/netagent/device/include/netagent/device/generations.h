// The nine monitor-control classes, one per monitor generation.
#pragma once

#include "netagent/device/monitor_control.h"

namespace tw::netagent::device {

// Flat models: no self calibration to lock, clock or query.
class MonitorControlCSFlat : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  // In each class here the name is the class name without its MonitorControl prefix. A derived
  // class that leaves this out would report its parent's name.
  std::string getTypeName() const override { return "CSFlat"; }
  // Answers success without contacting the monitor, so a caller that sets the clock on any
  // generation does not take a flat model for a failure.
  int32_t setSelfCalibrationClock() override { return 0; }
  // Writes false before returning success, so the caller never reads an unset flag.
  int32_t getSelfCalibrationState(bool& running) override {
    running = false;
    return 0;
  }
  // Locking and unlocking succeed without doing anything, so a caller must not take the 0 as proof
  // that the monitor holds a lock.
  int32_t lockSelfCalibration() override { return 0; }
  int32_t unlockSelfCalibration() override { return 0; }
  // Unlike the clock and lock calls, this one is not answered inline.
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
};

// Takes the clock, state, lock and result-reading behaviour from the first flat class, so a change
// there reaches this one too. Only the name, the post-processing and the collecting of mode
// results differ.
class MonitorControlCSFlatV2 : public MonitorControlCSFlat {
public:
  using MonitorControlCSFlat::MonitorControlCSFlat;
  std::string getTypeName() const override { return "CSFlatV2"; }
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
};

// Leaves the clock, the lock and the running state to MonitorControl, which the flat classes
// replace with fixed answers.
class MonitorControlSelfCalibrationG5 : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCalibrationG5"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
  // The warning is handed back apart from the return code, so a caller has to look at both.
  int32_t preProcess(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t cancel(data::RemoteCommand::Response const& record, int32_t& warning) override;
  // Three values come back besides the return code, with separate places for selfError and
  // agentError.
  int32_t getSelfCalibrationStatus(int32_t& status, int32_t& selfError, int32_t& agentError) override;
  bool checkSelfCalibrationTarget(int32_t id, bool all) override;
};

// Overrides the same methods as the G5 class but derives straight from MonitorControl. A change to
// the G5 behaviour therefore does not carry over and has to be made here as well.
class MonitorControlSelfCalibrationG5Plus : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCalibrationG5Plus"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
  int32_t preProcess(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t cancel(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t getSelfCalibrationStatus(int32_t& status, int32_t& selfError, int32_t& agentError) override;
  bool checkSelfCalibrationTarget(int32_t id, bool all) override;
};

// Also a direct child of MonitorControl, in spite of its name: it inherits nothing from the G5Plus
// class or from the flat classes, so its clock and lock calls are not the fixed answers of CSFlat.
class MonitorControlSelfCalibrationG5PlusFlat : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCalibrationG5PlusFlat"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
  int32_t preProcess(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t cancel(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t getSelfCalibrationStatus(int32_t& status, int32_t& selfError, int32_t& agentError) override;
  bool checkSelfCalibrationTarget(int32_t id, bool all) override;
};

// The only class here that overrides the V5 status query. It does not override
// getSelfCalibrationStatus, so that call ends in MonitorControl's version.
class MonitorControlSelfCalibrationSelfV5 : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCalibrationSelfV5"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
  // Marks the current target applied (60000) and stores target, result and
  // result setting as the monitor's current ones.
  int32_t commitCurrentSelfCalibrationV5();
  // Has the same parameters as getSelfCalibrationStatus in the G5 classes but is a separate
  // method; overriding one does not affect the other.
  int32_t getSelfCalibrationStatusV5(int32_t& status, int32_t& selfError, int32_t& agentError) override;
  int32_t preProcess(data::RemoteCommand::Response const& record, int32_t& warning) override;
  int32_t cancel(data::RemoteCommand::Response const& record, int32_t& warning) override;
  bool checkSelfCalibrationTarget(int32_t id, bool all) override;
};

// Overrides only the name, result reading, post-processing and mode results. Pre-processing,
// cancelling, the status query and the target check stay with MonitorControl.
class MonitorControlSelfCorrectionG5Plus : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCorrectionG5Plus"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
};

// Has the same set of overrides as SelfCorrectionG5Plus, yet shares no code with it through
// inheritance.
class MonitorControlSelfCorrectionG5PlusFlat : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "SelfCorrectionG5PlusFlat"; }
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult& result) override;
  int32_t postProcess(data::RemoteCommand::Response const& record) override;
  int32_t collectModeResults(tw::MonitorConfiguration const& configuration, tw::CorrelationInfo const& correlation,
                             tw::CalibrationModeResult& results, int32_t& agentError) override;
};

class MonitorControlUnsupportSelf : public MonitorControl {
public:
  using MonitorControl::MonitorControl;
  std::string getTypeName() const override { return "UnsupportSelf"; }
  // Returns a non-zero code and leaves the result untouched, so a caller must check the code
  // before using the result. This differs from the flat classes, whose inline answers report
  // success.
  int32_t readSelfCalibrationResult(data::SelfCalibrationResult&) override { return int32_t(0x80000000u); }
};

}  // namespace tw::netagent::device
