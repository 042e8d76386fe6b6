// The exports of libtw7Calibration, looked up by name by the quality control
// bridge; every one but Begin and End takes the run's hook last.
#include "bridge/bridge_template.h"
#include "calibration_hook.h"

using tw7::calibration::QCHook;

namespace {
// The handle is the QCHook pointer Begin gave out as a void pointer. The cast is valid only for
// that same base pointer, so Begin must not start returning a pointer to a derived class.
QCHook* hookOf(void* handle) { return static_cast<QCHook*>(handle); }
}  // namespace

// The caller owns the returned run until it passes it to End, which deletes it.
BRIDGE_EXPORT_VISIBILITY void* QCHookCalibrationBegin(char const* serial, char const* product, GDHandle sensor,
                                                      char const* options) {
    return tw7::calibration::beginCalibrationHook(serial, product, sensor, options);
}

// A null handle is accepted here, because endCalibrationHook checks for it itself. The handle must
// not be used again afterwards.
BRIDGE_EXPORT_VISIBILITY void QCHookCalibrationEnd(void* handle) { tw7::calibration::endCalibrationHook(hookOf(handle)); }

// The answer is the gauge library's own result code, not a 1 or 0 verdict like those of the checks
// below.
BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationSetCorrelationData(void* device, int32_t enable,
                                                                     colour const* targetWhite, void* handle) {
    return handle ? hookOf(handle)->setCorrelationData(device, enable, targetWhite) : 0;
}

// Without a run the answer is 1, the value both hooks return from progress on each of their paths.
BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationProgress(uint32_t code, colour const* patch, colour const* measured,
                                                           void* handle) {
    return handle ? hookOf(handle)->progress(code, patch, measured) : 1;
}

// Without a run this check answers 0, the same as a difference that is too large.
BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckBrightnessPrecision(double first, double second, void* handle) {
    return handle ? hookOf(handle)->checkBrightnessPrecision(first, second) : 0;
}

BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckWhitePrecision(colour first, colour second, void* handle) {
    return handle ? hookOf(handle)->checkWhitePrecision(first, second) : 0;
}

BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckBlackLevelPrecision(double first, double second, void* handle) {
    return handle ? hookOf(handle)->checkBlackLevelPrecision(first, second) : 0;
}

BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckBlackBalancePrecision(colour first, colour second,
                                                                             void* handle) {
    return handle ? hookOf(handle)->checkBlackBalancePrecision(first, second) : 0;
}

// The primary is passed on, but neither hook uses it for the verdict.
BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckGamutPrecision(uint32_t primary, colour first, colour second,
                                                                      void* handle) {
    return handle ? hookOf(handle)->checkGamutPrecision(primary, first, second) : 0;
}

// The level matters to the calibration hook, which picks its low or high gray threshold by it.
BRIDGE_EXPORT_VISIBILITY int32_t QCHookCalibrationCheckGrayPrecision(uint32_t level, colour first, colour second,
                                                                     void* handle) {
    return handle ? hookOf(handle)->checkGrayPrecision(level, first, second) : 0;
}
