/*
 * Chooses where and how a colour patch appears on the monitor, shows it and waits for the picture
 * to settle. showMeasurementPatch takes either the fixed patch or the window computed by
 * colorPatchRect, and showBlackPatch picks between the same two kinds for black. Both kinds pass
 * through one template that adds masked dimming where the monitor supports it. No state is kept
 * between calls, and the status of the show call is what the caller gets back.
 */
#include "measurement/patch_display.h"

#include <algorithm>
#include <chrono>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_core2.h"
#include "libmmc_device_resources.h"
#include "measurement/measurement_state.h"

namespace tw7 {
namespace {

constexpr int32_t kFixedPatchCode = 5;

// Shows through masked dimming when the monitor has it: the recommended
// rate first, a failed read shows nothing.
template <class Record, class Plain, class Dimmed>
int32_t show(std::string const& serial, std::string const& product, Record const& record, Plain plain,
             Dimmed dimmed) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (!MmCtrlSupportedMaskedDimming(s, p)) return plain(s, p, &record);
    double rate = 0;
    int32_t const read = MmCtrlGetMaskedDimmingRecommendedLuminanceRate(s, p, &rate);
    if (read < 0) return read;
    return dimmed(s, p, &record, rate);
}

int32_t showFixed(std::string const& serial, std::string const& product, double r, double g, double b) {
    MmCtrlColorPatchFixed const patch{r, g, b, kFixedPatchCode, 0};
    return show(serial, product, patch, MmCtrlShowColorPatchFixed, MmCtrlShowColorPatchFixedWithMaskedDimming);
}

int32_t showWindow(std::string const& serial, std::string const& product, MmCtrlColorPatch const& patch) {
    return show(serial, product, patch, MmCtrlShowColorPatch, MmCtrlShowColorPatchWithMaskedDimming);
}

// A failed show changes nothing worth waiting for, so its status goes back without the delay.
void settle(int32_t status, int milliseconds) {
    if (mmSucceeded(status)) brioche::scaledSleep(std::chrono::milliseconds(milliseconds));
}

}  // namespace

MmCtrlColorPatch colorPatchRect(std::string const& serial, std::string const& product, GDHandle sensor,
                                colour const& c) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    uint32_t nativeW = 0, nativeH = 0;
    MmCtrlGetNativeResolution(s, p, &nativeW, &nativeH);
    // The monitor's pixel counts are 16-bit values.
    int32_t const w = uint16_t(nativeW), h = uint16_t(nativeH);
    MmCtrlColorPatch patch{c.R, c.G, c.B, 1, 0, 0, 0, 0, 0};
    // Coordinates are cut to 16 bits, so the branches below clamp or centre before converting; a
    // negative value would wrap to a large one.
    auto pixels = [](int32_t v) { return uint32_t(uint16_t(v)); };
    if (GDGetDeviceID(sensor) < kFirstBuiltinSensorID) {
        int32_t kind = 0;
        MmCtrlGetDisplayDevice(s, p, &kind);
        // A centred square for an instrument placed on the screen. At 3840 x 2160, kind 1 gives
        // 2160 / 4.8 = 450 with its corner at 1695, 855; other kinds give 1080 with the corner at
        // 1380, 540.
        int32_t const size = int32_t(std::min(w, h) / (kind == 1 ? 4.8 : 2.0));
        patch.x = pixels(w / 2 - size / 2);
        patch.y = pixels(h / 2 - size / 2);
        patch.width = patch.height = pixels(size);
    } else if (MmCtrlSupportedSensorMeasurementRect(s, p)) {
        MmCtrlSensorMeasurementRect rect{};
        MmCtrlGetSensorMeasurementRect(s, p, &rect);
        patch.x = rect.x;
        patch.y = rect.y;
        patch.width = rect.width;
        patch.height = rect.height;
    } else {
        uint32_t px = 0, py = 0;
        MmCtrlGetSensorMeasurementPosition(s, p, &px, &py, 1);
        // The window is half the screen wide and the shorter side / 2.5 high, centred on the
        // sensor position and cut at the screen edges. At 3840 x 2160 the height is 864 and the
        // width 1920; a sensor at x 3000 moves the left edge to 2040, which leaves a width of
        // 1800.
        int32_t const size = int32_t(std::min(w, h) / 2.5 + 0.5);
        int32_t const y = std::max(0, int32_t(uint16_t(py)) - size / 2);
        int32_t const x = std::max(0, int32_t(uint16_t(px)) - (w / 2) / 2);
        patch.x = pixels(x);
        patch.y = pixels(y);
        patch.width = pixels(w - x < w / 2 ? w - x : w / 2);
        patch.height = pixels(h - y < size ? h - y : size);
    }
    return patch;
}

int32_t showColorPatchInRect(std::string const& serial, std::string const& product, MmCtrlColorPatch const& patch) {
    return showWindow(serial, product, patch);
}

int32_t showMeasurementPatch(std::string const& serial, std::string const& product, GDHandle sensor,
                             colour const& c) {
    int32_t status;
    if (GDGetDeviceID(sensor) > 299 && MmCtrlSupportedColorPatchFixed(serial.c_str(), product.c_str()))
        status = showFixed(serial, product, c.R, c.G, c.B);
    else
        status = showWindow(serial, product, colorPatchRect(serial, product, sensor, c));
    settle(status, 500);
    return status;
}

int32_t showBlackPatch(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    int32_t status;
    // No sensor is passed in, so monitor support alone decides here; the other branch builds a
    // black window from the full native size.
    if (MmCtrlSupportedColorPatchFixed(s, p)) {
        status = showFixed(serial, product, 0, 0, 0);
    } else {
        uint32_t w = 0, h = 0;
        MmCtrlGetNativeResolution(s, p, &w, &h);
        MmCtrlColorPatch const patch{0, 0, 0, 0, 0, 0, 0, uint32_t(uint16_t(w)), uint32_t(uint16_t(h))};
        status = showWindow(serial, product, patch);
    }
    settle(status, 600);
    return status;
}

}  // namespace tw7
