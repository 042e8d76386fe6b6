/*
 * Moves the current colour mode to another flavour and brings the monitor's other settings into
 * line with it. The request is tested first, then compared with the flavour in force, and only a
 * difference leads to writes. After the flavour write, fixed product lists decide whether a preset
 * brightness, a picture reset or nothing more follows. The writes go to the monitor one after
 * another with no rollback, so their order matters when one fails.
 */
#include "monitor/mode_types.h"

#include <chrono>

#include "bridge/bridge_result.h"
#include "bridge/sleep.h"
#include "monitor/mmc.h"
#include "monitor/model_checks.h"
#include "monitor/monitor_queries.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

constexpr int32_t kStandardFlavor = 1;
constexpr int32_t kCalibrationFlavor = 2;
constexpr int32_t kSyncSignalFlavor = 5;
constexpr uint32_t kGamma22 = 9;
constexpr uint32_t kNativeGamut = 1;
constexpr uint32_t kNativeWhite = 0x10000000u;
constexpr std::chrono::milliseconds kMatrixSettle{500};

void check(int32_t code) { checkMmError(code, ""); }

}  // namespace

void checkModeType(std::string const& serial, std::string const& product, std::string const& type) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    BridgeCheckRequestCondition(MmCtrlSupportedMode(s, p) != 0, "Mode type is not supported.");
    // The monitor's own capability picks the accepted set, so "SyncSignal" is refused, with a
    // shorter message, where sync signals are unsupported.
    if (MmCtrlSupportedSyncSignalEnable(s, p) != 0)
        BridgeCheckRequestCondition(type == "Standard" || type == "SyncSignal" || type == "Calibration",
                                    "type must be 'Standard', 'SyncSignal' or 'Calibration'.");
    else
        BridgeCheckRequestCondition(type == "Standard" || type == "Calibration",
                                    "type must be 'Standard' or 'Calibration'.");
}

void setModeType(std::string const& serial, std::string const& product, std::string const& type, bool reset) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    checkModeType(serial, product, type);
    // The text is one of the accepted ones by now, so the last branch can only mean "Standard".
    int32_t const flavor = type == "Calibration" ? kCalibrationFlavor
                           : type == "SyncSignal" ? kSyncSignalFlavor
                                                  : kStandardFlavor;
    // Zero equals none of the three flavours (1, 2 and 5), so a read that leaves it untouched
    // leads on to the write.
    int32_t current = 0;
    MmCtrlGetFlavor(s, p, &current);
    if (current == flavor) return;
    checkMmError(MmCtrlSetFlavor(s, p, flavor), "Set flavor.");
    // Reached only after the flavour write succeeded, since a failed one throws. The brightness
    // and reset lists share no product, so one call never does both follow-ups.
    if (flavor == kCalibrationFlavor && isCalibrationBrightnessModel(product)) {
        MmCtrlSetBrightnessForPercentage(s, p, 0.35);
        MmCtrlSave(s, p, 0);
    }
    if (reset && isPictureResetModel(product)) resetPictureAdjustments(serial, product);
}

void resetPictureAdjustments(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    check(MmCtrlSetContrastForPercentage(s, p, 1.0));
    check(MmCtrlSetGammaIndex(s, p, kGamma22));
    if (MmCtrlSupportedHLGSystemGamma(s, p) != 0) {
        check(MmCtrlSetHLGSystemGammaEnable(s, p, 0));
        check(MmCtrlSetHLGSystemGamma(s, p, 2));
        if (MmCtrlSupportedHLGSystemGammaClipping(s, p) != 0) check(MmCtrlSetHLGSystemGammaClipping(s, p, 0));
    }
    check(MmCtrlSetGamutIndex(s, p, kNativeGamut));
    check(MmCtrlSetClipping(s, p, 0));
    int32_t maximum = 0, minimum = 0;
    check(MmCtrlGetRangeGain(s, p, &maximum, &minimum));
    // Each of the three channels goes to the top of the range just read, for example 1023.
    for (int32_t channel = 0; channel < 3; ++channel)
        check(MmCtrlSetGain(s, p, static_cast<uint32_t>(maximum), channel));
    check(MmCtrlSetColorTemperatureIndex(s, p, kNativeWhite));
    // Half a second passes between the colour temperature write and the matrix write; keep the
    // pause between these two steps.
    brioche::scaledSleep(kMatrixSettle);
    double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // setColorMatrix returns a code instead of throwing, so its result goes through check like the
    // direct calls.
    check(setColorMatrix(serial, product, identity));
    if (MmCtrlSupportedLimited109Setting(s, p) != 0) check(MmCtrlSetLimited109Setting(s, p, 0));
    int32_t a = 0, b = 0;
    check(MmCtrlGetRange6ColorsHue(s, p, &a, &b, 1));
    // Sets the midpoint of the range: limits of -100 and 100 give 0. The sum is taken in 64 bits
    // because two large int32_t limits could overflow.
    check(MmCtrlSet6ColorsHue(s, p, static_cast<int32_t>((int64_t(a) + b) / 2), 6));
    a = b = 0;
    check(MmCtrlGetRange6ColorsSaturation(s, p, &a, &b, 1));
    check(MmCtrlSet6ColorsSaturation(s, p, static_cast<int32_t>((int64_t(a) + b) / 2), 6));
    if (MmCtrlSupportedBlackLevel(s, p, 0) != 0)
        for (int32_t channel = 0; channel < 3; ++channel) check(MmCtrlSetBlackLevel(s, p, 0, channel));
    MMC_6COLORS_VALUE const zeros{};
    check(MmCtrlSet6ColorsAllHue2(s, p, &zeros));
    check(MmCtrlSet6ColorsAllSaturation2(s, p, &zeros));
    check(MmCtrlSet6ColorsAllLightness(s, p, &zeros));
    check(MmCtrlSetCandela(s, p, 100.0));
}

}  // namespace tw7::monitor
