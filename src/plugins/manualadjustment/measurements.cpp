/*
 * Shows colour patches and turns sensor readings into the averages, checks and JSON of an
 * adjustment run. The two primaries procedures hand a patch list to measureEach, which shows a
 * patch and reads it through measureChecked, which asks the brightness limiter and then calls
 * measureAverage. checkContrast and measurePqr call measureAverage directly, so the limiter is not
 * asked there. A cancel reaches the loops through the shared RunState, which measureAverage tests
 * after a reading. createMeasurementData touches no device and expects sets that are already
 * filled.
 */
#include "measurements.h"

#include <chrono>
#include <optional>

#include "bridge/sleep.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "measurement/patch_display.h"
#include "monitor/colour_json.h"
#include "pigment/pigment.h"

namespace tw7::manual_adj {
namespace {

colour patchOf(double r, double g, double b) {
    colour c{};
    c.R = r, c.G = g, c.B = b;
    return c;
}

// Show, then read behind the limiter; the first failure ends the set.
int32_t measureEach(std::string const& serial, std::string const& product, GDHandle sensor, RunState const& state,
                    std::initializer_list<std::pair<colour, colour*>> patches) {
    // Patches are measured in list order. Results stored before a failure stay in the caller's
    // set, so a set is complete only when 0 comes back.
    for (auto const& [patch, out] : patches) {
        int32_t const shown = showMeasurementPatch(serial, product, sensor, patch);
        if (!mmSucceeded(shown)) return shown;
        // Starts from zero for each patch because measureAverage adds to what it is given.
        colour reading{};
        int32_t const read = measureChecked(serial, product, sensor, patch, state, reading);
        if (!mmSucceeded(read)) return read;
        // The stored colour carries the drive values that were shown beside the measured XYZ.
        reading.R = patch.R, reading.G = patch.G, reading.B = patch.B;
        *out = reading;
    }
    return 0;
}

// The measured part is stored under the key "XYZ" although it is requested in the "XYZxy" form.
pocketjson::Value entry(colour const& c) {
    pocketjson::Value e;
    e["RGB"] = monitor::colorToJson(c, "RGB");
    e["XYZ"] = monitor::colorToJson(c, "XYZxy");
    return e;
}

}  // namespace

// The function-local static is built on the first call and every caller gets the same object, so a
// cancel set through one reference is seen by a loop that holds another.
RunState& runState() {
    static RunState state;
    return state;
}

// Averages count readings and adds the mean to result, so the caller must pass a zeroed colour. Y
// readings of 99, 100 and 101 add 300 / 3 = 100. A failure or a cancel returns before result is
// touched.
int32_t measureAverage(GDHandle sensor, colour const& patch, uint32_t count, RunState const& state, colour& result) {
    double X = 0, Y = 0, Z = 0;
    for (uint32_t i = 0; i < count; ++i) {
        colour reading{};
        int32_t status = GDMeasureXYZWithPatch(sensor, &patch, &reading);
        // A sensor that cannot take the patch along with the request is read again without it; the
        // checks below then judge the second status.
        if (status == kMmUnsupported) status = GDMeasureXYZ(sensor, &reading);
        // Too dark to read counts as a valid zero, which lets a black patch be averaged instead of
        // ending the run.
        if (status == kMmLowLuminance) {
            reading.X = reading.Y = reading.Z = reading.x = reading.y = 0;
        } else if (!mmSucceeded(status)) {
            return status;
        }
        // Tested after the reading, so a cancel waits for the measurement in progress and then
        // discards the sums.
        if (state.canceling()) return kMmCanceled;
        X += reading.X, Y += reading.Y, Z += reading.Z;
    }
    // Guards the divisions below; a count of zero succeeds and leaves result as it was.
    if (count == 0) return 0;
    result.X += X / count;
    result.Y += Y / count;
    result.Z += Z / count;
    // x and y are derived from the averaged XYZ rather than averaged themselves.
    Colour_XYZ2xy(&result, &result);
    return 0;
}

// Refuses to measure while the limiter reports status 1, and otherwise averages three readings. A
// monitor without limiter support goes straight to the measurement.
int32_t measureChecked(std::string const& serial, std::string const& product, GDHandle sensor, colour const& patch,
                       RunState const& state, colour& result) {
    if (MmCtrlSupportedABLStatus(serial.c_str(), product.c_str())) {
        int32_t status = 0;
        int32_t const read = MmCtrlGetABLStatus(serial.c_str(), product.c_str(), &status);
        if (!mmSucceeded(read)) return read;
        if (status == 1) return kMmPrecondition;
    }
    return measureAverage(sensor, patch, 3, state, result);
}

// Measures black and white once each and requires their luminance to differ by at least 10. White
// 120 and black 0.2 pass; white 8 and black 0.3 differ by 7.7 and give kMmSensorPosition.
int32_t checkContrast(GDHandle sensor, std::string const& serial, std::string const& product, RunState const& state) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    double level = 1.0;
    std::optional<double> restore;
    // Below 5 % brightness the level is raised to 5 % for the check. restore is filled only when
    // the raise succeeded, so a level of 0.02 is put back later while 0.3 is never changed.
    if (MmCtrlGetBrightnessForPercentage(s, p, &level) >= 0 && level < 0.05 &&
        MmCtrlSetBrightnessForPercentage(s, p, 0.05) >= 0)
        restore = level;
    int32_t result = 0;
    colour black{}, white{};
    showMeasurementPatch(serial, product, sensor, patchOf(0, 0, 0));
    measureAverage(sensor, patchOf(0, 0, 0), 1, state, black);
    if (state.canceling()) {
        result = kMmCanceled;
    } else {
        showMeasurementPatch(serial, product, sensor, patchOf(1, 1, 1));
        measureAverage(sensor, patchOf(1, 1, 1), 1, state, white);
        if (state.canceling())
            result = kMmCanceled;
        else if (white.Y - black.Y < 10)
            result = kMmSensorPosition;
    }
    // Reached after a cancel too, so the raised brightness does not outlast the check. The pause
    // follows the write before the caller goes on.
    if (restore) {
        MmCtrlSetBrightnessForPercentage(s, p, *restore);
        brioche::scaledSleep(std::chrono::milliseconds(1000));
    }
    return result;
}

int32_t measurePrimaries(std::string const& serial, std::string const& product, GDHandle sensor,
                         RunState const& state, FullLevelSet& set) {
    return measureEach(serial, product, sensor, state,
                       {{patchOf(1, 0, 0), &set.red},
                        {patchOf(0, 1, 0), &set.green},
                        {patchOf(0, 0, 1), &set.blue},
                        {patchOf(1, 1, 1), &set.white},
                        {patchOf(0, 0, 0), &set.black}});
}

int32_t measureLimited109Primaries(std::string const& serial, std::string const& product, GDHandle sensor,
                                   RunState const& state, Limited109Set& set) {
    // 938 / 1023 is about 0.917, the drive value of each lit channel. This set has no black patch.
    double const L = kLimited109Level;
    return measureEach(serial, product, sensor, state,
                       {{patchOf(L, 0, 0), &set.red},
                        {patchOf(0, L, 0), &set.green},
                        {patchOf(0, 0, L), &set.blue},
                        {patchOf(L, L, L), &set.white}});
}

// Reads white three times with the built-in sensor. Without support, or when the sensor cannot be
// opened, P, Q and R keep the caller's values; a later failure sets them to 0.
int32_t measurePqr(std::string const& serial, std::string const& product, RunState const& state, double& P,
                   double& Q, double& R) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    if (!MmCtrlSupportedSelfCorrection(s, p)) return kMmUnsupported;
    void* hid = nullptr;
    MmCtrlGetHIDHandle(s, p, &hid);
    GDHandle sensor = nullptr;
    int32_t status = GDOpenWithHIDHandle(hid, &sensor);
    if (!mmSucceeded(status)) return status;
    colour reading{};
    status = GDTakeOutArm(sensor);
    if (mmSucceeded(status)) {
        status = showMeasurementPatch(serial, product, sensor, patchOf(1, 1, 1));
        if (mmSucceeded(status)) status = measureAverage(sensor, patchOf(1, 1, 1), 3, state, reading);
    }
    // Runs even when moving the arm out or measuring failed, and before GDClose because it needs
    // the open handle.
    GDTakeInArm(sensor);
    GDClose(&sensor);
    bool const ok = mmSucceeded(status);
    P = ok ? reading.X : 0;
    Q = ok ? reading.Y : 0;
    R = ok ? reading.Z : 0;
    return status;
}

// The array order is red, green, blue, white, black, then the four limited colours if with109 is
// set. PQR is attached to full-level white only.
pocketjson::Value createMeasurementData(FullLevelSet const& full, bool with109, Limited109Set const& limited,
                                        bool withPqr, double P, double Q, double R) {
    pocketjson::Value data;
    data.setType(pocketjson::Type::Array);
    // Takes the colour by value, so the nominal drive values go into the copy and the caller's
    // sets stay unchanged.
    auto const withPatch = [](colour c, double r, double g, double b) {
        c.R = r, c.G = g, c.B = b;
        return c;
    };
    data.push_back(entry(withPatch(full.red, 1, 0, 0)));
    data.push_back(entry(withPatch(full.green, 0, 1, 0)));
    data.push_back(entry(withPatch(full.blue, 0, 0, 1)));
    pocketjson::Value white = entry(withPatch(full.white, 1, 1, 1));
    if (withPqr) {
        white["PQR"]["P"] = P;
        white["PQR"]["Q"] = Q;
        white["PQR"]["R"] = R;
    }
    data.push_back(white);
    data.push_back(entry(withPatch(full.black, 0, 0, 0)));
    if (with109) {
        double const L = kLimited109Level;
        data.push_back(entry(withPatch(limited.red, L, 0, 0)));
        data.push_back(entry(withPatch(limited.green, 0, L, 0)));
        data.push_back(entry(withPatch(limited.blue, 0, 0, L)));
        data.push_back(entry(withPatch(limited.white, L, L, L)));
    }
    return data;
}

}  // namespace tw7::manual_adj
