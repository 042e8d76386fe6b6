/*
 * Carries out the calibration library's callbacks: a callback looks up an export of the hook
 * library and calls it with the job's user data, or falls back to the monitor and sensor
 * libraries. Hook statuses go back unchanged, while the default paths for hiding, measuring and
 * correlating fold failures into a monitor or sensor error. The precision checks have no fallback
 * and need customCheckPrecisionEnabled() to hold. onProgress() also remembers the last step code,
 * which decides whether setCorrelationData() keeps its white, and carries a requested stop back to
 * the library as 0.
 */
#include "calibration_delegate.h"

#include <sstream>

#include <pocketjson/pocketjson.h>

#include "bridge/colour_json.h"
#include "bridgehelper/bridge_helper.h"
#include "leaven_logger.h"
#include "libgaugedevice.h"
#include "libmmc_calibration.h"
#include "libmmc_standard_mode.h"

namespace brioche::calibration {

namespace {

constexpr int32_t kMonitorError = static_cast<int32_t>(0x80010001u);
constexpr int32_t kSensorError = static_cast<int32_t>(0x80010002u);
constexpr int32_t kLowLuminance = static_cast<int32_t>(0x80000020u);
constexpr GDDeviceID kPatchMeasuringSensor = 304;

using ShowHook = int32_t (*)(char const*, char const*, void*, colour, void*);
using HideHook = int32_t (*)(char const*, char const*, void*, void*);
using MeasureHook = int32_t (*)(void*, colour, colour*, void*);
using CorrelationHook = int32_t (*)(void*, MmBool, colour const*, void*);
using ProgressHook = int32_t (*)(MCProgress, colour const*, colour const*, void*);
using DoubleCheckHook = int32_t (*)(double, double, void*);
using ColourCheckHook = int32_t (*)(colour, colour, void*);
using IndexedCheckHook = int32_t (*)(uint32_t, colour, colour, void*);

// The check methods below index this table by position, 0 to 5, so its order must match them.
char const* const kCheckHooks[] = {
    "QCHookCalibrationCheckBrightnessPrecision",   "QCHookCalibrationCheckWhitePrecision",
    "QCHookCalibrationCheckBlackLevelPrecision",   "QCHookCalibrationCheckBlackBalancePrecision",
    "QCHookCalibrationCheckGamutPrecision",        "QCHookCalibrationCheckGrayPrecision",
};

// General notation, at most six significant digits, no trailing zeros.
std::string numbers(double a, double b, double c) {
  std::ostringstream out;
  out << a << ", " << b << ", " << c;
  return out.str();
}

void log(int32_t level, std::string const& line) { LeavenLogger::Instance().log(level, line); }

}  // namespace

// Codes 2 to 25 come in pairs, an even one and the odd one after it, and integer division maps
// both to one name: (16 - 2) / 2 and (17 - 2) / 2 are both 7, AdjustGamut. The group at 0x8000
// works alike: 0x8003 gives 3 / 2 = 1, MeasureCandelaMap.
std::string StringFromMCProgress(MCProgress progress) {
  static char const* const kSteps[] = {"InitializeMonitor",       "InitializeSensor",   "MeasurePrimaryColors",
                                       "InitializeGain",          "AdjustBrightness",   "AdjustWhitePoint",
                                       "AdjustBlack",             "AdjustGamut",        "AdjustGrayBalance",
                                       "MeasureCalibratedColors", "FinalizeSensor",     "FinalizeMonitor"};
  static char const* const kExtra[] = {"MeasureMaxCandela", "MeasureCandelaMap", "MeasureCalibratedColorsSecond"};
  if (progress == 1) return "NotStarted";
  if (progress >= 2 && progress <= 25) return kSteps[(progress - 2) / 2];
  if (progress == 26) return "Finish";
  if (progress >= 0x8000 && progress <= 0x8005) return kExtra[(progress - 0x8000) / 2];
  return "Undefined";
}

std::string ProgressText(MCProgress progress) {
  std::string text = StringFromMCProgress(progress);
  // Tests the bit, not the known range, so an unknown code such as 0x8010 still gets its phase:
  // UndefinedBegin.
  if ((progress >= 2 && progress <= 25) || (progress & 0x8000u) != 0) text += (progress % 2 == 0) ? "Begin" : "End";
  return text;
}

// Null stands for both no library and a missing export, so callers need one test to choose the
// default.
void* CalibrationDelegate::hook(char const* name) const {
  return hookLibrary_ ? hookLibrary_->symbol(name) : nullptr;
}

int32_t CalibrationDelegate::showColorPatch(char const* serial, char const* product, void* sensor, colour patch) {
  void* h = hook("QCHookCalibrationShowColorPatch");
  int32_t const status = h ? reinterpret_cast<ShowHook>(h)(serial, product, sensor, patch, userData_)
                           : MCHDefaultCalibratorDelegate::showColorPatch(serial, product, sensor, patch);
  if (status >= 0) log(kLogDebug, "Show color patch. RGB(" + numbers(patch.R, patch.G, patch.B) + ")");
  return status;
}

int32_t CalibrationDelegate::hideColorPatch(char const* serial, char const* product, void* sensor) {
  int32_t status = 0;
  if (void* h = hook("QCHookCalibrationHideColorPatch")) {
    status = reinterpret_cast<HideHook>(h)(serial, product, sensor, userData_);
  } else {
    MmCtrlSave(serial, product, isCalMode(serial, product) ? 0 : 1);
    saved_ = false;
    status = MmCtrlHideColorPatch(serial, product);
    if (status < 0) status = kMonitorError;
  }
  if (status >= 0) log(kLogDebug, "Hide color patch.");
  return status;
}

int32_t CalibrationDelegate::measure(void* sensor, colour patch, colour* measured) {
  int32_t status = 0;
  if (void* h = hook("QCHookCalibrationMeasure")) {
    status = reinterpret_cast<MeasureHook>(h)(sensor, patch, measured, userData_);
  } else {
    GDHandle const handle = static_cast<GDHandle>(sensor);
    // Only device 304 is given the patch colour along with the measurement.
    status = GDGetDeviceID(handle) == kPatchMeasuringSensor ? GDMeasureXYZWithPatch(handle, &patch, measured)
                                                            : GDMeasureXYZ(handle, measured);
    // kLowLuminance keeps its own code, so the caller can tell it from a failing sensor.
    if (status < 0 && status != kLowLuminance) status = kSensorError;
  }
  if (status >= 0 && measured != nullptr)
    log(kLogInfo, "RGB(" + numbers(patch.R, patch.G, patch.B) + "), Yxy(" +
                      numbers(measured->Y, measured->x, measured->y) + ")");
  return status;
}

MmBool CalibrationDelegate::onProgress(MCProgress progress, colour const* patch, colour const* measured) {
  pocketjson::Value event;
  // Code 0 reports only a patch or a measurement: lastProgress_ keeps the step and the event has
  // no progress members.
  if (progress != 0) {
    lastProgress_ = progress;
    event["progress"] = static_cast<int64_t>(progress);
    event["progressString"] = ProgressText(progress);
  }
  if (patch != nullptr) event["patch"] = ToJson(*patch, "RGB");
  if (measured != nullptr) event["measured"] = ToJson(*measured, "xyXYZ");
  // With code 0 and both pointers null nothing was added; the page still gets an empty object
  // rather than null.
  if (!event.isObject()) event = pocketjson::Value(pocketjson::Type::Object);
  std::string const text = event.serialize(pocketjson::SerializeOption());
  BridgeHelperDispatchEvent("calibrationProgress", text.c_str());

  // Without a hook, 1 lets the run go on. A stop request overrides the hook's answer, but only
  // after the event and the hook have run.
  MmBool answer = 1;
  if (void* h = hook("QCHookCalibrationProgress"))
    answer = reinterpret_cast<ProgressHook>(h)(progress, patch, measured, userData_);
  // A cancel asked before libpanelcal2 was running ends the run here.
  return stopRequested() ? 0 : answer;
}

// All six or none: with one export missing the answer is false, because the check methods call
// their exports without a fallback.
bool CalibrationDelegate::customCheckPrecisionEnabled() const {
  if (hookLibrary_ == nullptr) return false;
  for (char const* name : kCheckHooks)
    if (hook(name) == nullptr) return false;
  return true;
}

int32_t CalibrationDelegate::checkBrightnessPrecision(double target, double measured) {
  return reinterpret_cast<DoubleCheckHook>(hook(kCheckHooks[0]))(target, measured, userData_);
}

int32_t CalibrationDelegate::checkWhitePrecision(colour target, colour measured) {
  return reinterpret_cast<ColourCheckHook>(hook(kCheckHooks[1]))(target, measured, userData_);
}

int32_t CalibrationDelegate::checkBlackLevelPrecision(double target, double measured) {
  return reinterpret_cast<DoubleCheckHook>(hook(kCheckHooks[2]))(target, measured, userData_);
}

int32_t CalibrationDelegate::checkBlackBalancePrecision(colour target, colour measured) {
  return reinterpret_cast<ColourCheckHook>(hook(kCheckHooks[3]))(target, measured, userData_);
}

int32_t CalibrationDelegate::checkGamutPrecision(uint32_t code, colour target, colour measured) {
  // libpanelcal2 sends kind 5 with the primary's index (0 red, 1 green,
  // 2 blue) in the low bits; kinds 6 and 7 name green and blue themselves.
  uint32_t const kind = (code >> 16) & 0xFFu;
  uint32_t const index = code & 0xFFFFu;
  // 0x50001 has kind 5 and index 1, giving 2; 0x60000 gives 2 and 0x70000 gives 3. Other kinds,
  // and kind 5 with an index above 2, give 1.
  uint32_t const primary = kind == 6 ? 2 : kind == 7 ? 3 : (kind == 5 && index < 3) ? index + 1 : 1;
  return reinterpret_cast<IndexedCheckHook>(hook(kCheckHooks[4]))(primary, target, measured, userData_);
}

int32_t CalibrationDelegate::checkGrayPrecision(uint32_t index, colour target, colour measured) {
  return reinterpret_cast<IndexedCheckHook>(hook(kCheckHooks[5]))(index, target, measured, userData_);
}

int32_t CalibrationDelegate::setCorrelationData(void* sensor, MmBool keep, colour const* white) {
  // Stored before the hook is tried, so the white is kept whichever path handles it. While the
  // last step code is in the 0x8000 group the earlier white stays.
  if (white != nullptr && (lastProgress_ & 0x8000u) == 0) correlationTargetWhite_ = std::make_unique<colour>(*white);
  if (void* h = hook("QCHookCalibrationSetCorrelationData"))
    return reinterpret_cast<CorrelationHook>(h)(sensor, keep, white, userData_);
  GDHandle const handle = static_cast<GDHandle>(sensor);
  int32_t status =
      white != nullptr
          ? GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(handle, correlationNumber_, white)
          : GDApplyCorrelationCorrection(handle, correlationNumber_);
  // Clearing runs only after a successful correction, and its status then replaces the
  // correction's, so a failed clear is reported as a sensor error too.
  if (status >= 0 && !keep) status = GDClear9PointsCorrelationCorrection(handle);
  return status < 0 ? kSensorError : status;
}

}  // namespace brioche::calibration
