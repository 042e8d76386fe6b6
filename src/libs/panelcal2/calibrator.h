// MCCalibrator: one monitor, one lent sensor, the target, the caller's
// callbacks, the run state and the results. execute() runs the ordered steps
// on the calling thread; only the state word is touched from other threads
// (cancel, running), always under the calibrator's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "monitor/matrix.h"
#include "panelcal2/libpanelcal2.h"
#include "target.h"

// A monitor or sensor code that counts as done: not negative, or the two
// tolerated "Unknown." and "Unsupported." answers.
inline bool mcSucceeds(int32_t code) {
  return code >= 0 || code == int32_t(0x80000006) || code == int32_t(0x80000007);
}

// Every step failure and cancellation travels as one of these.
class mmerror_exception : public std::exception {
 public:
  explicit mmerror_exception(int32_t code) : m_code(code) {}
  int32_t code() const { return m_code; }
  char const* what() const noexcept override { return "calibration step failed"; }

 private:
  int32_t m_code;
};

// Throws `failure` when code does not succeed.
inline void mcCheck(int32_t code, int32_t failure) {
  if (!mcSucceeds(code)) throw mmerror_exception(failure);
}
// Throws the code itself when it does not succeed.
inline void mcCheck(int32_t code) { mcCheck(code, code); }

struct MCRestorable {
  virtual ~MCRestorable() = default;
};

struct MCCallbackHandler {
  virtual ~MCCallbackHandler() = default;
  virtual bool isSet() const = 0;
  void* user = nullptr;
};
struct MCBaseCallbackHandler : MCCallbackHandler {
  bool isSet() const override { return patch && measure; }
  MCColorPatchCallback patch = nullptr;
  MCMeasureCallback measure = nullptr;
};
struct MCCheckPrecisionCallbackHandler : MCCallbackHandler {
  bool isSet() const override { return number && colourCheck; }
  int checkNumber(uint32_t kind, double target, double measured) const {
    return number ? number(kind, target, measured, user) : 0;
  }
  int checkColour(uint32_t kind, colour const& target, colour const& measured) const {
    return colourCheck ? colourCheck(kind, target, measured, user) : 0;
  }
  MCCheckDoublePrecisionCallback number = nullptr;
  MCCheckColourPrecisionCallback colourCheck = nullptr;
};
struct MCSwingSensorCallbackHandler : MCCallbackHandler {
  bool isSet() const override { return swing != nullptr; }
  MCSwingSensorCallback swing = nullptr;
};

namespace Logic {
class MCLogic;
}

// Sensor kinds by device identifier.
inline bool isSwingSensorID(uint32_t id) { return id == 9 || id == 301; }
inline bool isBuiltinSensorID(uint32_t id) { return id == 304 || id == 305; }

class MCCalibrator {
 public:
  static constexpr int kRunning = 0x1;
  static constexpr int kCancel = 0x10;

  MCCalibrator(char const* serial, char const* product, void* sensor, uint32_t flags);
  virtual ~MCCalibrator();
  MCCalibrator(MCCalibrator const&) = delete;
  MCCalibrator& operator=(MCCalibrator const&) = delete;

  virtual bool isCalibrationMode() const { return true; }
  virtual std::vector<unsigned> getGrayBalanceTones() const { return {}; }
  virtual tw7::Matrix getEmulationMatrix() const { return tw7::Matrix::identity(3); }
  virtual void setEmulationMatrix(tw7::Matrix const&) {}
  virtual void setGrayBalanceTones(unsigned const*, unsigned) {}
  virtual bool isMaxCandelaMeasured() const { return false; }
  virtual void setMinimumAdjustBrightness(double) {}
  virtual double getMinimumAdjustBrightness() const { return 0.0; }
  virtual int32_t execute() = 0;

  // Run control, any thread.
  int32_t beginRun();  // 2 when already running, else marks running and answers 0
  void endRun();
  int32_t requestCancel();
  bool isRunning();

  // Patches and measuring, run thread.
  int32_t showColorPatch(double r, double g, double b, void* sensor = nullptr);
  int32_t hideColorPatch();
  int32_t measureXYZ(colour& out, int count);
  bool isLuminanceClose(double target, double measured) const;
  bool measurePrimaryColors(colour* red, colour* green, colour* blue, colour* white, colour* black,
                            bool forceBlack, double level, bool acceptLowBlack);
  bool canMeasureBlack(bool force) const;
  bool keepsLowLuminanceBlack() const;
  void measurePQRWithIFS(double out[3]);
  void throwIfCanceled();

  // Waits of the steps, scaled by the time-scale setting.
  void wait(std::chrono::milliseconds nominal);
  // Whole seconds, a cancel check after each.
  void waitCancellable(int seconds);

  uint32_t deviceID() const;
  void setRestorable(std::unique_ptr<MCRestorable> r) { restorable = std::move(r); }
  void reportProgress(uint32_t code, bool cancellable);
  bool limited109() const { return flags & MC_FLAG_LIMITED_109; }

  // Runs the main steps until one throws, then the finishing steps in every
  // case; the outcome as one code, with the log lines of the run.
  int32_t runSteps(std::vector<std::unique_ptr<Logic::MCLogic>> const& steps,
                   std::vector<std::unique_ptr<Logic::MCLogic>> const& finishing, char const* finished,
                   char const* failed);

  std::string serial, product;
  void* sensor = nullptr;
  uint32_t flags = 0;
  MCBaseCallbackHandler base;
  MCProgressCallback progressCallback = nullptr;
  colour lastPatch{};
  MCCheckPrecisionCallbackHandler check;
  MCSwingSensorCallbackHandler swing;
  std::unique_ptr<MCRestorable> restorable;
  uint32_t progress = 1;
  uint32_t errorReason = 0;
  MCTarget target;
  PrimaryColours primaries{};  // native, measured at the start
  PrimaryColours working{};    // what the adjusting steps measured last
  colour whiteAfterWhite{};
  double pqr[3] = {0, 0, 0};

 private:
  int m_state = 0;
  std::mutex m_lock;
};

class MCCalibrationModeCalibrator : public MCCalibrator {
 public:
  using MCCalibrator::MCCalibrator;
  ~MCCalibrationModeCalibrator() override;

  std::vector<unsigned> getGrayBalanceTones() const override { return m_tones; }
  tw7::Matrix getEmulationMatrix() const override { return m_emulation; }
  void setEmulationMatrix(tw7::Matrix const& m) override { m_emulation = m; }
  void setGrayBalanceTones(unsigned const* tones, unsigned count) override;
  void setMinimumAdjustBrightness(double v) override { m_minimumAdjustBrightness = v; }
  double getMinimumAdjustBrightness() const override { return m_minimumAdjustBrightness; }
  int32_t execute() override;

  // Takes ownership of the result's LUT handles; the old ones are released.
  void setCalibrationResult(MCCalibrationResult const& r);

  std::optional<MCCalibrationResult> result;
  std::optional<PrimaryColours> limited109Result;
  std::optional<int32_t> limited109Setting;
  std::optional<PrimaryColours> secondResult;
  std::optional<PrimaryColours> secondLimited109Result;

 private:
  tw7::Matrix m_emulation = tw7::Matrix::identity(3);
  std::vector<unsigned> m_tones;
  double m_minimumAdjustBrightness = 0.0;
};

class MCStandardModeCalibrator : public MCCalibrator {
 public:
  MCStandardModeCalibrator(char const* serial, char const* product, void* sensor, uint32_t flags);
  bool isCalibrationMode() const override { return false; }
  bool isMaxCandelaMeasured() const override { return maxCandelaMeasured; }
  int32_t execute() override;

  std::optional<MCStandardModeCalibrationResult> result;
  bool maxCandelaMeasured = false;
  std::vector<double> candelaMapTarget;
  std::vector<MCCandelaMapResult> candelaMapResult;
};

// Sensor-independent rules of the black readings.
bool canSensorMeasureBlack(std::string const& serial, std::string const& product, void* sensor);
colour d50White(double Y);
double colourDeltaE(colour const& a, colour const& b);
