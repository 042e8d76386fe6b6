/*
 * Drives one calibration run: each execute() picks steps from the sensor identifier and the
 * target, and runSteps works through them on the calling thread. The steps call back into the
 * calibrator to show a patch, measure it, wait and report progress. A patch has to be shown before
 * it is measured, because showColorPatch leaves it in lastPatch and measureXYZ hands that to the
 * measuring callback. Step failures and cancellations travel as mmerror_exception until runSteps
 * turns them into a code. The running and cancel bits share m_state, which is touched under
 * m_lock.
 */
#include "calibrator.h"

#include <cmath>
#include <cstring>

#include "bridge/sleep.h"
#include "front_lut.h"
#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "logger.h"
#include "logic.h"
#include "models.h"
#include "monitor_settings.h"

// --- Run state ------------------------------------------------------------

MCCalibrator::MCCalibrator(char const* s, char const* p, void* sensorHandle, uint32_t creationFlags)
    : serial(s ? s : ""), product(p ? p : ""), sensor(sensorHandle), flags(creationFlags) {}

MCCalibrator::~MCCalibrator() = default;

int32_t MCCalibrator::beginRun() {
  std::lock_guard g(m_lock);
  if (m_state & kRunning) return MC_RUNNING;
  // Test and set happen under one lock, so two threads cannot both start a run. Plain assignment
  // also drops any cancel bit.
  m_state = kRunning;
  return MC_OK;
}

// Clears both bits, so a cancel request that no step has noticed ends with the run.
void MCCalibrator::endRun() {
  std::lock_guard g(m_lock);
  m_state = 0;
}

// Only leaves a mark; the run thread acts on it at its next throwIfCanceled. An idle calibrator
// refuses, so a request cannot wait for a later run.
int32_t MCCalibrator::requestCancel() {
  std::lock_guard g(m_lock);
  if (!(m_state & kRunning)) return MC_E_PRECONDITION;
  m_state |= kCancel;
  return MC_OK;
}

bool MCCalibrator::isRunning() {
  std::lock_guard g(m_lock);
  return m_state & kRunning;
}

// Reads and clears the request in one locked step, taking m_state from 0x11 back to 0x1. One
// request therefore throws once, and the finishing steps can still run after a canceled main step.
void MCCalibrator::throwIfCanceled() {
  bool cancel;
  {
    std::lock_guard g(m_lock);
    cancel = m_state & kCancel;
    m_state &= ~kCancel;
  }
  if (cancel) throw mmerror_exception(MC_E_CANCELED);
}

void MCCalibrator::wait(std::chrono::milliseconds nominal) { brioche::scaledSleep(nominal); }

// A request is noticed after the current one-second slice. With zero or negative seconds there is
// neither a wait nor a cancel check.
void MCCalibrator::waitCancellable(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    brioche::scaledSleep(std::chrono::milliseconds(1000));
    throwIfCanceled();
  }
}

uint32_t MCCalibrator::deviceID() const { return sensor ? GDGetDeviceID(static_cast<GDHandle>(sensor)) : 0; }

void MCCalibrator::reportProgress(uint32_t code, bool cancellable) {
  // Code 0 still reaches the callback but leaves the stored progress alone. The value is stored
  // first, so it is already current when the callback runs.
  if (code != 0) progress = code;
  // An answer of 0 from the callback asks to cancel and is ignored for steps that are not
  // cancellable.
  if (progressCallback && progressCallback(code, nullptr, nullptr, base.user) == 0 && cancellable)
    throw mmerror_exception(MC_E_CANCELED);
}

int32_t MCCalibrator::runSteps(std::vector<std::unique_ptr<Logic::MCLogic>> const& steps,
                               std::vector<std::unique_ptr<Logic::MCLogic>> const& finishing, char const* finished,
                               char const* failed) {
  int32_t code = MC_OK;
  try {
    for (auto const& step : steps) step->run(*this);
  } catch (mmerror_exception const& e) {
    // The first failure ends the main steps and its code is kept: if a step throws MC_E_CANCELED
    // and a finishing step then fails too, the run still answers MC_E_CANCELED.
    code = e.code();
  } catch (...) {
    code = MC_E_UNEXPECTED;
  }
  // The finishing steps put the sensor away and restore the monitor whatever
  // happened before; a failure of theirs is the run's code only when the run
  // itself went well.
  for (auto const& step : finishing) {
    // Each finishing step has its own try, so a failure while putting the sensor away does not
    // skip restoring the monitor.
    try {
      step->run(*this);
    } catch (mmerror_exception const& e) {
      if (code == MC_OK) code = e.code();
    } catch (...) {
      if (code == MC_OK) code = MC_E_UNEXPECTED;
    }
  }
  if (code == MC_OK) {
    progress = 26;
    // The callback's answer is ignored here, as no work is left to cancel.
    if (progressCallback) progressCallback(26, nullptr, nullptr, base.user);
    // Both texts are format strings that must take two strings, product first and serial second.
    MCLOG_DEBUG(finished, product.c_str(), serial.c_str());
    return MC_OK;
  }
  MCLOG_ERROR(failed, product.c_str(), serial.c_str());
  return code;
}

// The cancel check sits between the work and the end report, so a canceled step never reports its
// end code. A step that is not cancellable leaves the request pending for the next one that is.
void Logic::MCLogic::run(MCCalibrator& c) {
  if (reportsProgress()) c.reportProgress(begin, cancellable);
  process(c);
  if (cancellable) c.throwIfCanceled();
  if (reportsProgress()) c.reportProgress(end, cancellable);
}

// --- Calibration mode -------------------------------------------------------

MCCalibrationModeCalibrator::~MCCalibrationModeCalibrator() {
  // The calibrator owns the three LUT handles in its result. Copies given out by
  // MCGetCalibrationResult hold the same handles and must not be used after this.
  if (result) {
    MCLUTRegistry::remove(result->red);
    MCLUTRegistry::remove(result->green);
    MCLUTRegistry::remove(result->blue);
  }
}

void MCCalibrationModeCalibrator::setGrayBalanceTones(unsigned const* tones, unsigned count) {
  if (tones && count)
    m_tones.assign(tones, tones + count);
  else
    m_tones.clear();
}

void MCCalibrationModeCalibrator::setCalibrationResult(MCCalibrationResult const& r) {
  // The old handles are removed before the new result is stored, so r has to bring handles of its
  // own.
  if (result) {
    MCLUTRegistry::remove(result->red);
    MCLUTRegistry::remove(result->green);
    MCLUTRegistry::remove(result->blue);
  }
  result = r;
}

int32_t MCCalibrationModeCalibrator::execute() {
  // Both checks return before any step has run, so there is no sensor or monitor state to put
  // back.
  if (limited109()) {
    if (target.gammaGreen.type != 0) {
      MCLOG_ERROR("Calibration flags has limited 109 percent option, but target gamma type was not value.");
      return MC_E_PRECONDITION;
    }
    if (!target.gammasEqual(serial, product)) {
      MCLOG_ERROR("Calibration flags has limited 109 percent option, but target gamma value was not same.");
      return MC_E_PRECONDITION;
    }
  }
  MCLOG_DEBUG("Calibrating monitor %s(%s)...", product.c_str(), serial.c_str());
  // Read once, so that the opening and the finishing step are chosen for the same sensor kind.
  // Without a sensor it is 0, which selects the plain sensor steps.
  uint32_t id = deviceID();
  using namespace Logic;
  std::vector<std::unique_ptr<MCLogic>> steps, finishing;
  steps.push_back(std::make_unique<MCCalInitMonitor>());
  if (isSwingSensorID(id))
    steps.push_back(std::make_unique<MCInitSwingSensor>());
  else if (id == 304)
    steps.push_back(std::make_unique<MCInitIFSv3>());
  else if (id == 305)
    steps.push_back(std::make_unique<MCInitSSv2>());
  else
    steps.push_back(std::make_unique<MCInitSensor>());
  steps.push_back(std::make_unique<MCMeasurePrimaryColors>());
  steps.push_back(std::make_unique<MCInitGain>());
  if (target.brightness.type == 1)
    steps.push_back(std::make_unique<MCAdjustBrightnessMin>());
  else if (target.brightness.type == 2)
    steps.push_back(std::make_unique<MCAdjustBrightnessValue>());
  else
    steps.push_back(std::make_unique<MCAdjustBrightnessMax>());
  steps.push_back(std::make_unique<MCAdjustWhite>());
  if (target.policy == 2 || target.blackLevel.type == 2)
    steps.push_back(std::make_unique<MCAdjustBlackBalance>());
  else
    steps.push_back(std::make_unique<MCAdjustBlackLevel>());
  steps.push_back(std::make_unique<MCAdjustGamut>());
  // Gray balance needs a nonzero policy and equal gammas; policy 0 takes the other step even when
  // the gammas are equal.
  if (target.policy != 0 && target.gammasEqual(serial, product))
    steps.push_back(std::make_unique<MCAdjustGrayBalance>());
  else
    steps.push_back(std::make_unique<MCAdjustGray>());
  steps.push_back(std::make_unique<MCCalMeasureCalibratedColors>());
  // Sensors 304 and 305 have separate opening steps but share this finishing step.
  if (isSwingSensorID(id))
    finishing.push_back(std::make_unique<MCFinishSwingSensor>());
  else if (isBuiltinSensorID(id))
    finishing.push_back(std::make_unique<MCFinishIFSv3>());
  else
    finishing.push_back(std::make_unique<MCFinishSensor>());
  finishing.push_back(std::make_unique<MCCalFinishMonitor>());
  return runSteps(steps, finishing, "Finish calibrating monitor %s(%s).", "Failed to calibrate monitor %s(%s).");
}

// --- Standard mode ------------------------------------------------------------

MCStandardModeCalibrator::MCStandardModeCalibrator(char const* s, char const* p, void* sensorHandle,
                                                   uint32_t creationFlags)
    : MCCalibrator(s, p, sensorHandle, creationFlags) {
  // Only a starting value: the brightness setters can replace it before the run.
  target.brightness = standardModeDefaultBrightness(serial, product);
}

// Shorter than the calibration mode run: between opening and final measuring only the brightness
// is adjusted, with no white, black, gamut or gray step.
int32_t MCStandardModeCalibrator::execute() {
  MCLOG_DEBUG("Calibrating standard mode %s(%s)...", product.c_str(), serial.c_str());
  uint32_t id = deviceID();
  using namespace Logic;
  std::vector<std::unique_ptr<MCLogic>> steps, finishing;
  steps.push_back(std::make_unique<MCStdInitMonitor>());
  if (isSwingSensorID(id))
    steps.push_back(std::make_unique<MCInitSwingSensor>());
  else if (id == 304)
    steps.push_back(std::make_unique<MCInitIFSv3>());
  else if (id == 305)
    steps.push_back(std::make_unique<MCInitSSv2>());
  else
    steps.push_back(std::make_unique<MCInitSensor>());
  // Held as MCAdjustBrightness rather than MCLogic so that standardMode can be set before the step
  // moves into the list; afterwards this pointer is null.
  std::unique_ptr<MCAdjustBrightness> brightness;
  if (target.brightness.type == 1)
    brightness = std::make_unique<MCAdjustBrightnessMin>();
  else if (target.brightness.type == 2)
    brightness = std::make_unique<MCAdjustBrightnessValue>();
  else
    brightness = std::make_unique<MCAdjustBrightnessMax>();
  brightness->standardMode = true;
  steps.push_back(std::move(brightness));
  steps.push_back(std::make_unique<MCStdMeasureCalibratedColors>());
  if (isSwingSensorID(id))
    finishing.push_back(std::make_unique<MCFinishSwingSensor>());
  else if (isBuiltinSensorID(id))
    finishing.push_back(std::make_unique<MCFinishIFSv3>());
  else
    finishing.push_back(std::make_unique<MCFinishSensor>());
  finishing.push_back(std::make_unique<MCStdFinishMonitor>());
  return runSteps(steps, finishing, "Finish calibrating standard mode %s(%s).",
                  "Failed to calibrate standard mode %s(%s).");
}

// --- Patches and measuring ---------------------------------------------------------

int32_t MCCalibrator::showColorPatch(double r, double g, double b, void* patchSensor) {
  // The depth affects only the trace; the callback gets the fractions themselves. For r = 0.5 the
  // trace shows int(127.5 + 0.5) = 128 at 8 bits and int(511.5 + 0.5) = 512 at 10 bits.
  int depth = flags & MC_FLAG_10BIT ? 10 : 8;
  double full = double((1 << depth) - 1);
  int cr = int(full * r + 0.5), cg = int(full * g + 0.5), cb = int(full * b + 0.5);
  MCLOG_TRACE("Show color patch (%f, %f, %f) %dbit=(%d, %d, %d).", r, g, b, depth, cr, cg, cb);
  if (!base.patch) return MC_E_PRECONDITION;
  colour patch{};
  patch.R = r;
  patch.G = g;
  patch.B = b;
  lastPatch = patch;
  // A sensor passed in replaces the lent one for this patch only. The patch is a local, so the
  // pointer is good only during the call.
  return base.patch(1, serial.c_str(), product.c_str(), patchSensor ? patchSensor : sensor, &patch, base.user);
}

int32_t MCCalibrator::hideColorPatch() {
  MCLOG_TRACE("Hide color patch.");
  if (!base.patch) return MC_E_PRECONDITION;
  return base.patch(0, serial.c_str(), product.c_str(), nullptr, nullptr, base.user);
}

// Averages count readings of the last shown patch and answers a code instead of throwing. The
// progress callback is asked before and after, and 0 cancels; in the second case out is already
// filled.
int32_t MCCalibrator::measureXYZ(colour& out, int count) {
  if (progressCallback && progressCallback(0, &lastPatch, nullptr, base.user) == 0) return MC_E_CANCELED;
  char const* s = serial.c_str();
  char const* p = product.c_str();
  int32_t abl = 0;
  // Checked before every measurement, not once per run. A status that cannot be read counts as
  // inactive.
  if (MmCtrlSupportedABLStatus(s, p) && MmCtrlGetABLStatus(s, p, &abl) >= 0 && abl != 0) {
    MCLOG_ERROR("Calibration cannot proceed because ABL is active.");
    errorReason = MC_REASON_ABL_ACTIVE;
    return MC_E_PRECONDITION;
  }
  // At least one reading is taken, which also keeps the divisions below from dividing by zero.
  int n = count < 1 ? 1 : count;
  double sum[3] = {0, 0, 0};
  bool low = false;
  int32_t last = MC_OK;
  for (int i = 1; i <= n; ++i) {
    if (!base.measure) return MC_E_PRECONDITION;
    colour reading{};
    last = base.measure(sensor, lastPatch, &reading, base.user);
    // A low luminance reading is still summed. Any other negative code ends the measurement with
    // out untouched.
    if (last < 0 && last != MC_E_LOW_LUMINANCE) {
      MCLOG_TRACE("MmError 0x%08x occurred while measuring XYZ.", unsigned(last));
      return last;
    }
    if (last == MC_E_LOW_LUMINANCE) {
      MCLOG_TRACE("The following XYZ values was marked as low luminance error.");
      low = true;
    }
    MCLOG_TRACE("Measured XYZ values(%d/%d) was XYZ(%f, %f, %f).", i, n, reading.X, reading.Y, reading.Z);
    sum[0] += reading.X;
    sum[1] += reading.Y;
    sum[2] += reading.Z;
  }
  out.X = sum[0] / n;
  out.Y = sum[1] / n;
  out.Z = sum[2] / n;
  // The chromaticity comes from the averaged XYZ, not from averaging each reading's own x and y.
  Colour_XYZ2xy(&out, &out);
  MCLOG_TRACE("Measured XYZ result was XYZ(%f, %f, %f), Yxy(%f, %f, %f).", out.X, out.Y, out.Z, out.Y, out.x, out.y);
  // One low reading marks the whole result: if only the second of three is low, out holds the mean
  // of all three and the answer is MC_E_LOW_LUMINANCE.
  int32_t result = low ? MC_E_LOW_LUMINANCE : last;
  if (progressCallback && progressCallback(0, &lastPatch, &out, base.user) == 0) return MC_E_CANCELED;
  return result;
}

// The caller's check decides when both of its callbacks are set. Otherwise the tolerance is under
// 1% above 300 and under 1.0 up to 300: for 400, 403.9 passes (0.00975) and 404 does not; for 120,
// 120.9 passes and 121 does not.
bool MCCalibrator::isLuminanceClose(double target, double measured) const {
  if (check.isSet()) return check.checkNumber(0x10000, target, measured) != 0;
  if (target > 300) return std::fabs(target - measured) / target < 0.01;
  return std::fabs(target - measured) < 1.0;
}

bool MCCalibrator::measurePrimaryColors(colour* red, colour* green, colour* blue, colour* white, colour* black,
                                        bool forceBlack, double level, bool acceptLowBlack) {
  // A null pointer skips that colour, patch included. Here low luminance goes through mcCheck like
  // any other code; only black below treats it specially.
  auto one = [&](colour* into, double r, double g, double b, int count) {
    if (!into) return;
    mcCheck(showColorPatch(r, g, b));
    mcCheck(measureXYZ(*into, count));
    throwIfCanceled();
  };
  one(white, level, level, level, 3);
  one(red, level, 0, 0, 1);
  one(green, 0, level, 0, 1);
  one(blue, 0, 0, level, 1);
  bool measured = canMeasureBlack(forceBlack);
  // With acceptLowBlack, sensor 305 measures black even where canMeasureBlack said no.
  if (!measured && acceptLowBlack && deviceID() == 305) measured = true;
  if (!black) return measured;
  bool zero = !measured;
  if (measured) {
    mcCheck(showColorPatch(0, 0, 0));
    int32_t r = measureXYZ(*black, 3);
    // measureXYZ has filled black even with this code, so the reading stands unless low black is
    // accepted and the monitor does not keep it. The method still answers true when the reading is
    // replaced by zero.
    if (r == MC_E_LOW_LUMINANCE) {
      if (acceptLowBlack && !keepsLowLuminanceBlack()) zero = true;
    } else {
      mcCheck(r);
    }
    throwIfCanceled();
  }
  if (zero) black->X = black->Y = black->Z = black->x = black->y = 0;
  return measured;
}

static bool displayDeviceIsOne(std::string const& serial, std::string const& product) {
  int32_t kind = 0;
  // A failed query counts as not being kind 1.
  return MmCtrlGetDisplayDevice(serial.c_str(), product.c_str(), &kind) >= 0 && kind == 1;
}

bool canSensorMeasureBlack(std::string const& serial, std::string const& product, void* sensor) {
  if (models::contains(models::kHighLuminance, product)) return false;
  if (displayDeviceIsOne(serial, product)) return false;
  // Only sensor 305 depends on the product list; other sensors, or none, pass once the monitor
  // tests above are over.
  if (!sensor || GDGetDeviceID(static_cast<GDHandle>(sensor)) != 305) return true;
  return models::contains(models::kSensor305Black, product);
}

// force overrides every exclusion of canSensorMeasureBlack, but only when the target's black level
// type is nonzero.
bool MCCalibrator::canMeasureBlack(bool force) const {
  return canSensorMeasureBlack(serial, product, sensor) || (force && target.blackLevel.type != 0);
}

bool MCCalibrator::keepsLowLuminanceBlack() const {
  if (models::contains(models::kHighLuminance, product)) return false;
  return !displayDeviceIsOne(serial, product);
}

// Reads white three times with the monitor's own sensor, reached through its HID handle, then
// hands the screen back to the lent sensor. The arm must be out before the patch is shown and
// read, and is taken in again on success and on failure.
void MCCalibrator::measurePQRWithIFS(double out[3]) {
  void* hid = nullptr;
  mcCheck(MmCtrlGetHIDHandle(serial.c_str(), product.c_str(), &hid), MC_E_MONITOR);
  GDHandle front = nullptr;
  try {
    mcCheck(GDOpenWithHIDHandle(hid, &front), MC_E_SENSOR);
    MCLOG_TRACE("Take out the IFS arm.");
    mcCheck(GDTakeOutArm(front), MC_E_SENSOR);
    mcCheck(showColorPatch(1, 1, 1, front));
    MCLOG_TRACE("Measure PQR values using IFS.");
    double sum[3] = {0, 0, 0};
    for (int i = 1; i <= 3; ++i) {
      colour m{};
      mcCheck(GDMeasureXYZ(front, &m), MC_E_SENSOR);
      MCLOG_TRACE("Measured PQR values(%d/3) was PQR(%f, %f, %f).", i, m.X, m.Y, m.Z);
      sum[0] += m.X;
      sum[1] += m.Y;
      sum[2] += m.Z;
    }
    // One negative sum voids all three values: sums of 30, 60 and -0.3 give 0, 0, 0, not 10, 20,
    // -0.1.
    bool negative = sum[0] < 0 || sum[1] < 0 || sum[2] < 0;
    for (int i = 0; i < 3; ++i) out[i] = negative ? 0 : sum[i] / 3;
    MCLOG_TRACE("Measured PQR result was PQR(%f, %f, %f), take in the IFS arm.", out[0], out[1], out[2]);
    GDTakeInArm(front);
    GDClose(&front);
    // Shows white again without a sensor argument, so the callback gets the lent sensor instead of
    // the front one, and then allows time to settle.
    mcCheck(showColorPatch(1, 1, 1));
    wait(std::chrono::milliseconds(500));
  } catch (mmerror_exception const& e) {
    MCLOG_ERROR("MmError 0x%08x occurred while measuring PQR values using IFS.", unsigned(e.code()));
    // front is still null when the open failed without setting it; then there is no arm to take
    // in.
    if (front) {
      GDTakeInArm(front);
      GDClose(&front);
    }
    throw;
  }
}

// Scales the D50 white point to the given luminance: Y = 100 gives X = 96.42 and Z = 82.49.
colour d50White(double Y) {
  colour w{};
  w.X = 0.9642 * Y;
  w.Y = Y;
  w.Z = 0.8249 * Y;
  Colour_XYZ2xy(&w, &w);
  return w;
}

double colourDeltaE(colour const& a, colour const& b) {
  double dE = 0;
  // The reference white is fixed at Y = 100, so a and b have to be on that same scale.
  colour white = d50White(100);
  Colour_cieDeltaE(&dE, nullptr, nullptr, nullptr, &a, &b, &white);
  return dE;
}
