/*
 * Connects the C callbacks of libpanelcal2 to C++ delegates and shows calibration patches on the
 * monitor through libmmc. A calibrator wrapper registers the extern "C" functions with its
 * delegate as user pointer; when called back, they cast that pointer and forward to a virtual
 * method. The default delegate answers by saving the monitor state, choosing a patch command and
 * window, waiting for the screen to settle and reading the sensor. A negative status means
 * failure.
 */
#include "mch_calibrator.h"

#include <algorithm>
#include <chrono>

#include "bridge/library_loaders.h"
#include "bridge/sleep.h"
#include "libgaugedevice.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_standard_mode.h"

namespace brioche {

namespace {

// Both constants are negative once cast to int32_t, so tests of the form status < 0 count them as
// failures.
constexpr int32_t kUnexpected = static_cast<int32_t>(0x80000000u);
constexpr int32_t kMonitorError = static_cast<int32_t>(0x80010001u);

// Valid because setDelegate hands over a pointer already of type MCHCalibratorDelegate*, the same
// type that is restored here.
MCHCalibratorDelegate* asDelegate(void* user) { return static_cast<MCHCalibratorDelegate*>(user); }

// Monitor functions that older libmmc builds lack: looked up by name, and an
// absent one counts as unsupported or failed.
template <class R, class... Args>
bool optionalMmc(char const* name, R* result, Args... args) {
  // The function type is rebuilt from the deduced argument types with no declaration to check it,
  // so callers must pass exactly the C parameter types; that is why the show calls cast their
  // record to a const pointer. True means only that the function was called: its own status is in
  // *result, which stays untouched on false.
  void* address = libmmcLoader::loader().symbol(name);
  if (address == nullptr) return false;
  *result = reinterpret_cast<R (*)(Args...)>(address)(args...);
  return true;
}

// An absent function and an answer of zero both give false.
bool supported(char const* name, char const* serial, char const* product) {
  int32_t yes = 0;
  return optionalMmc(name, &yes, serial, product) && yes != 0;
}

// Has 16-bit fields, unlike PatchWindow, so the rectangle is read into this type first and then
// widened.
struct SensorRect {
  uint16_t x, y, width, height;
};

}  // namespace

// The base owns the handle, so the derived classes need no destructor; copying is deleted because
// two owners would release it twice.
MCHCalibratorBase::~MCHCalibratorBase() { MCReleaseCalibrator(handle_); }

void MCHCalibratorBase::setDelegate(MCHCalibratorDelegate* delegate) {
  // Not owned. The library also receives this pointer as user data, so the delegate must live
  // until null is set here or the calibrator is released.
  delegate_ = delegate;
  if (delegate == nullptr) {
    MCSetBaseCallback(handle_, nullptr, nullptr, nullptr, nullptr);
    MCSetSwingSensorCallback(handle_, nullptr, nullptr);
    MCSetCheckPrecisionCallback(handle_, nullptr, nullptr, nullptr);
    return;
  }
  MCSetBaseCallback(handle_, MCHCalibratorDelegateColorPatchCallback, MCHCalibratorDelegateMeasureCallback,
                    MCHCalibratorDelegateProgressCallback, delegate);
  MCSetSwingSensorCallback(handle_, MCHCalibratorDelegateSetCorrelationDataCallback, delegate);
  if (delegate->customCheckPrecisionEnabled())
    MCSetCheckPrecisionCallback(handle_, MCHCalibratorDelegateCheckDoublePrecisionCallback,
                                MCHCalibratorDelegateCheckColourPrecisionCallback, delegate);
}

MCHCalibrator::MCHCalibrator(char const* serial, char const* product, void* sensor, unsigned int flags)
    : MCHCalibratorBase(MCCreateCalibrator(serial, product, sensor, flags)) {}

void MCHCalibrator::setTargetGamut(MCGamut const& gamut, bool clipping) {
  MCSetTargetGamut(handle(), &gamut, clipping ? 1 : 0);
}

MCHStandardModeCalibrator::MCHStandardModeCalibrator(char const* serial, char const* product, void* sensor,
                                                     unsigned int flags)
    : MCHCalibratorBase(MCCreateStandardModeCalibrator(serial, product, sensor, flags)) {}

int32_t MCHStandardModeCalibrator::getCandelaMapResult(std::vector<MCCandelaMapResult>* out) {
  uint32_t count = 0;
  // A null buffer asks only for the count; the second call fills that many elements. If the second
  // call fails, out has already been resized, so callers must check the status before they use the
  // points.
  int32_t status = MCGetCandelaMapResultForStandardModeCalibration(handle(), nullptr, &count);
  if (status < 0 || count == 0) return status;
  out->resize(count, MCCandelaMapResult{});
  return MCGetCandelaMapResultForStandardModeCalibration(handle(), out->data(), &count);
}

extern "C" {

int32_t MCHCalibratorDelegateColorPatchCallback(MmBool show, char const* serial, char const* product, void* sensor,
                                                colour const* patch, void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  if (d == nullptr) return kUnexpected;
  // Hiding ignores the patch. When showing, a null patch becomes a zero colour, because the
  // delegate takes it by value.
  if (!show) return d->hideColorPatch(serial, product, sensor);
  colour copy = patch ? *patch : colour{};
  return d->showColorPatch(serial, product, sensor, copy);
}

int32_t MCHCalibratorDelegateMeasureCallback(void* sensor, colour patch, colour* out, void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  return d ? d->measure(sensor, patch, out) : kUnexpected;
}

int32_t MCHCalibratorDelegateProgressCallback(MCProgress progress, colour const* patch, colour const* measured,
                                              void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  // Without a delegate the answer is 0, whereas the default onProgress answers 1.
  return d ? d->onProgress(progress, patch, measured) : 0;
}

int32_t MCHCalibratorDelegateSetCorrelationDataCallback(void* sensor, MmBool flag, colour const* data, void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  return d ? d->setCorrelationData(sensor, flag, data) : kUnexpected;
}

int32_t MCHCalibratorDelegateCheckDoublePrecisionCallback(uint32_t kind, double target, double measured,
                                                          void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  if (d == nullptr) return 0;
  // Bits 16 to 23 select the check: 0x00030000 gives 3, the black level. Kinds handled by the
  // colour callback end in the default branch and answer 0.
  switch ((kind >> 16) & 0xFFu) {
    case 1: return d->checkBrightnessPrecision(target, measured);
    case 3: return d->checkBlackLevelPrecision(target, measured);
    default: return 0;
  }
}

int32_t MCHCalibratorDelegateCheckColourPrecisionCallback(uint32_t kind, colour target, colour measured,
                                                          void* user) {
  MCHCalibratorDelegate* d = asDelegate(user);
  if (d == nullptr) return 0;
  // For 0x00080004 the kind is 8 and the low half, 4, goes to the gray check. Kinds 5 to 7 share
  // one method, which gets the whole code so that it can tell them apart.
  switch ((kind >> 16) & 0xFFu) {
    case 2: return d->checkWhitePrecision(target, measured);
    case 4: return d->checkBlackBalancePrecision(target, measured);
    case 5:
    case 6:
    case 7: return d->checkGamutPrecision(kind, target, measured);
    case 8: return d->checkGrayPrecision(kind & 0xFFFFu, target, measured);
    default: return 0;
  }
}

}  // extern "C"

// Centres a window of half the screen width on the sensor and clips it to the screen. For 3840 x
// 2160 and a sensor at (1920, 1080), x is 1920 - 960 = 960, s is 864 and y is 1080 - 432 = 648.
PatchWindow BuiltInSensorWindow(uint32_t W, uint32_t H, uint32_t px, uint32_t py) {
  PatchWindow w{};
  // Comparing before subtracting keeps the unsigned value from wrapping when the sensor is close
  // to the left edge; the window then starts at 0.
  w.x = px > W / 4 ? px - W / 4 : 0;
  uint32_t s = static_cast<uint32_t>(std::min(W, H) / 2.5 + 0.5);
  w.y = py > s / 2 ? py - s / 2 : 0;
  // Clips at the right edge: px 3800 gives x 2840, and 2840 + 1920 exceeds 3840, so the width
  // becomes 1000.
  w.width = W < w.x + W / 2 ? W - w.x : W / 2;
  w.height = H < w.y + s ? H - w.y : s;
  return w;
}

PatchWindow ExternalSensorWindow(uint32_t W, uint32_t H, bool displayDevice1) {
  // With a shorter side of 2160 the square is 450 pixels for display device 1 and 1080 otherwise.
  uint32_t side = displayDevice1 ? static_cast<uint32_t>(std::min(W, H) / 4.8) : std::min(W, H) / 2;
  return PatchWindow{(W - side) / 2, (H - side) / 2, side, side};
}

bool MCHDefaultCalibratorDelegate::isCalMode(char const* serial, char const* product) {
  // Monitors that support modes are judged by flavor alone, the others by claritone 28 to 30. A
  // failed query counts as false.
  if (MmCtrlSupportedMode(serial, product)) {
    int32_t flavor = 0;
    return MmCtrlGetFlavor(serial, product, &flavor) >= 0 && flavor == 2;
  }
  int32_t value = -1;
  return MmCtrlGetClaritone(serial, product, &value) >= 0 && value >= 28 && value <= 30;
}

PatchWindow MCHDefaultCalibratorDelegate::getPatchData(char const* serial, char const* product, void* sensor) {
  uint32_t W = 0, H = 0;
  MmError status = 0;
  // The status is tested too, since a function that exists can still fail. Zeroes then replace the
  // size, and an external sensor gets a 0 x 0 window.
  if (!optionalMmc("MmCtrlGetNativeResolution", &status, serial, product, &W, &H) || status < 0) W = H = 0;
  // A sensor with a HID handle is treated as built in. The monitor's own rectangle wins; failing
  // that, the window is computed around the reported position, or around (0, 0).
  if (GDGetHIDHandle(static_cast<GDHandle>(sensor)) != nullptr) {
    SensorRect rect{};
    if (optionalMmc("MmCtrlGetSensorMeasurementRect", &status, serial, product, &rect) && status >= 0)
      return PatchWindow{rect.x, rect.y, rect.width, rect.height};
    uint32_t px = 0, py = 0;
    if (!optionalMmc("MmCtrlGetSensorMeasurementPosition", &status, serial, product, &px, &py, 1) || status < 0)
      px = py = 0;
    return BuiltInSensorWindow(W, H, px, py);
  }
  int32_t device = 0;
  bool device1 = MmCtrlGetDisplayDevice(serial, product, &device) >= 0 && device == 1;
  return ExternalSensorWindow(W, H, device1);
}

int32_t MCHDefaultCalibratorDelegate::showColorPatch(char const* serial, char const* product, void* sensor,
                                                     colour patch) {
  // Saves once per run of patches, before the first one changes the screen; hideColorPatch clears
  // the flag, so the next show saves again.
  if (!saved_) {
    MmCtrlSave(serial, product, isCalMode(serial, product) ? 0 : 1);
    saved_ = true;
  }
  bool dimming = supported("MmCtrlSupportedMaskedDimming", serial, product);
  double rate = 0;
  if (dimming) {
    MmError status = 0;
    // A missing function only turns dimming off, but one that fails ends the show with its own
    // status before a patch appears.
    if (!optionalMmc("MmCtrlGetMaskedDimmingRecommendedLuminanceRate", &status, serial, product, &rate))
      dimming = false;
    else if (status < 0)
      return status;
  }
  MmError shown = kMonitorError;
  // The fixed patch record carries no window, so getPatchData is needed only in the other branch.
  if (supported("MmCtrlSupportedColorPatchFixed", serial, product) &&
      GDGetHIDHandle(static_cast<GDHandle>(sensor)) != nullptr) {
    MmCtrlColorPatchFixed record{patch.R, patch.G, patch.B, 5, 0};
    if (dimming) {
      if (!optionalMmc("MmCtrlShowColorPatchFixedWithMaskedDimming", &shown, serial, product,
                       static_cast<MmCtrlColorPatchFixed const*>(&record), rate))
        shown = kMonitorError;
    } else {
      shown = MmCtrlShowColorPatchFixed(serial, product, &record);
    }
  } else {
    PatchWindow w = getPatchData(serial, product, sensor);
    MmCtrlColorPatch record{patch.R, patch.G, patch.B, 1, 0, w.x, w.y, w.width, w.height};
    if (dimming) {
      if (!optionalMmc("MmCtrlShowColorPatchWithMaskedDimming", &shown, serial, product,
                       static_cast<MmCtrlColorPatch const*>(&record), rate))
        shown = kMonitorError;
    } else {
      shown = MmCtrlShowColorPatch(serial, product, &record);
    }
  }
  // Replaces the specific failure with one monitor error and skips the settling time.
  if (shown < 0) return kMonitorError;
  scaledSleep(std::chrono::milliseconds(500));  // the monitor settles before the reading
  return shown;
}

int32_t MCHDefaultCalibratorDelegate::hideColorPatch(char const* serial, char const* product, void*) {
  saved_ = false;
  return MmCtrlHideColorPatch(serial, product);
}

int32_t MCHDefaultCalibratorDelegate::measure(void* sensor, colour, colour* measured) {
  // The requested patch colour plays no part in the reading.
  return GDMeasureXYZ(static_cast<GDHandle>(sensor), measured);
}

}  // namespace brioche
