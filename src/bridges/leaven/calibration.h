// The page's calibration of one monitor: PUT runs it on the calling thread
// (progress events reach the page meanwhile) and answers the results; DELETE,
// from another call, cancels it. The run lives in the quality manager's
// calibration slot of the monitor, which the standard-mode resource shares.
#pragma once

#include <memory>
#include <string>

#include "bridge/bridge_log.h"
#include "bridge/mmerror.h"
#include "quality_manager.h"

// The sensor control bridge's handles of open sensors (linked from libhoney):
// a handle taken with an out pointer is lent until it is given back.
extern "C" int SensorControlGetHandleForID(char const* id, void** handle);
extern "C" int SensorControlReleaseHandle(void* handle);

namespace brioche {

// Returns for a non-negative status or 0x80000006; otherwise throws 500
// "MmError" with the status text and {"code", "reason", reasonKey}.
void BridgeCheckMmErrorWithErrorReason(MmError status, std::string const& reason, std::string const& reasonKey,
                                       uint32_t reasonValue);

namespace bridge {

// A sensor handle lent by libhoney for one request, given back when it goes:
// libhoney closes a sensor deleted meanwhile only then, never under a run.
class SensorLoan {
 public:
  explicit SensorLoan(void* handle) : handle_(handle) {}
  SensorLoan(SensorLoan&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  SensorLoan& operator=(SensorLoan&&) = delete;
  ~SensorLoan() {
    if (handle_) SensorControlReleaseHandle(handle_);
  }
  void* get() const { return handle_; }

 private:
  void* handle_;
};

// The lent sensor of data[key]: 400 `missing` when it is not a text or holds
// a NUL (it would name the sensor of the text before it), 500 `notOpen` when
// no open sensor has it.
SensorLoan LendSensor(pocketjson::Value const& data, char const* key, std::string const& missing,
                      std::string const& notOpen);

class Calibration : public Bridge {
 public:
  BridgeResult Put(BridgeData const& request) override;
  BridgeResult Delete(BridgeData const& request) override;
};

// What both calibration resources share.
namespace calibration_run {

struct Monitor {
  std::string serial, product;
};

// Reads the monitor from params, appends "Monitors/<product>/<serial>/<resource>"
// to `uri`, then refuses an empty serial or product (400 "URI is invalid.").
Monitor MonitorOf(BridgeData const& request, std::string& uri, char const* resource);
// The lent sensor of data "sensor" (LendSensor: 400 "sensor is not found.",
// 500 "Sensor is not found.").
SensorLoan SensorOf(pocketjson::Value const& data);
// 500 "Calibration is already running." when the monitor's slot is taken.
void CheckNotCalibrating(Monitor const& monitor);
// A flag counts only as the JSON boolean true.
bool Flag(pocketjson::Value const& value);
pocketjson::Value XyXYZ(colour const& c);
// "pqr" {"P", "Q", "R"} of the finished run, when the calibrator measured them.
void AddPQR(MCCalibratorHandle handle, pocketjson::Value& answer);

// One registered run: takes the calibrator (400 "Calibration is already
// running." when another request took the slot meanwhile), and releases its
// own item on every way out.
class Run {
 public:
  Run(Monitor const& monitor, std::unique_ptr<MCHCalibratorBase> calibrator);
  ~Run();
  Run(Run const&) = delete;
  Run& operator=(Run const&) = delete;

  // Attaches the delegate, loads the hook library of data "options" (400
  // "Failed to load hook library.") and calls its begin hook.
  void prepare(pocketjson::Value const& data, void* sensor);
  // MCExecuteCalibration unless a cancel came first (then "Canceled."), then
  // the end hook whatever the status.
  int32_t execute();

  CalibrationItem& item() { return *item_; }
  MCCalibratorHandle handle() const { return handle_; }

 private:
  Monitor monitor_;
  std::shared_ptr<CalibrationItem> item_;
  MCCalibratorHandle handle_;
};

// The DELETE of both resources: cancels the monitor's calibration, whichever
// resource started it.
BridgeResult Cancel(BridgeData const& request, std::string& uri, char const* resource);

}  // namespace calibration_run

}  // namespace bridge
}  // namespace brioche
