/*
 * Serves PUT and DELETE for a CMYK validation run on one monitor. Put checks the request, borrows
 * the sensor, claims the process-wide run state and calls runValidation, which measures the white,
 * then shows and reads the patches one after another. Inside the run a failing device or viewer
 * code becomes an MmErrorException, so a single catch leads to the common restoring steps and a
 * returned code. Put then turns that code into an error answer, or the collected results into
 * JSON. Delete shares only the flag word with the run: it sets the cancel flag, which the patch
 * loop looks at.
 */
#include "cmyk_validation.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <sstream>

#include "abx/abx.h"
#include "bridge/request_text.h"
#include "bridge/sleep.h"
#include "bridgehelper/bridge_helper.h"
#include "flows/result_basic_data.h"
#include "libgaugedevice_correlation_data.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "measurement/measurer.h"
#include "measurement/patch_display.h"
#include "measurement/sensor_handle.h"
#include "measurement/sensor_preparation.h"
#include "monitor/colour_json.h"
#include "monitor/matrix.h"
#include "pigment/pigment.h"
#include "runtime/mm_error.h"
#include "viewer.h"

namespace tw7 {
namespace ext::cmykvalidation {
namespace {

using std::chrono::milliseconds;

// The delay is nominal because it goes through scaledSleep. It gets no run state, so it suits only
// short waits that a cancel need not interrupt.
void pause(int nominal) { brioche::scaledSleep(milliseconds(nominal)); }

// Turns a failing code into the exception runValidation catches, so a failure at this point still
// reaches the steps that restore the sensor and the monitor.
void step(int32_t code) {
    if (!mmSucceeded(code)) throw MmErrorException(code);
}

// Called once with 0 before the first patch and once after each reading, so a full run of 7
// patches sends 8 events, from 0 of 7 to 7 of 7.
void progress(size_t current, size_t total) {
    pocketjson::Value event;
    event["current"] = int64_t(current);
    event["total"] = int64_t(total);
    BridgeHelperDispatchEvent("validationProgress", event.serialize(pocketjson::SerializeOption()).c_str());
}

// Three rows by one column, the shape that a 3x3 matrix can multiply from the left.
Matrix column(double a, double b, double c) {
    Matrix m(3, 1);
    m(0, 0) = a, m(1, 0) = b, m(2, 0) = c;
    return m;
}

}  // namespace

// The function-local static is built on the first call, and the language makes that safe between
// threads. Put and Delete must reach the same object, or a cancel would miss the run.
RunState& runState() {
    static RunState state;
    return state;
}

// Scales the D50 white to the given luminance: Y = 120 gives X = 115.704 and Z = 98.988. The other
// fields stay zero.
colour referenceWhiteFor(double Y) {
    colour white{};
    white.X = 0.9642 * Y;
    white.Y = Y;
    white.Z = 0.8249 * Y;
    return white;
}

// Takes both whites into cone space with M, scales each cone response by destination over source,
// and goes back with the inverse. The source white thus lands on the destination white, and equal
// whites give the identity. The source's cone responses are divisors, so they must not be zero.
// The caller provides room for nine doubles; row 1, column 2 is at index 5.
void bradford(colour const& source, colour const& destination, double* matrix) {
    double const cone[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    Matrix const M(cone);
    Matrix const s = M * column(source.X, source.Y, source.Z);
    Matrix const d = M * column(destination.X, destination.Y, destination.Z);
    Matrix const A = M.inverse() * Matrix::diagonal(d(0, 0) / s(0, 0), d(1, 0) / s(1, 0), d(2, 0) / s(2, 0)) * M;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) matrix[3 * r + c] = A(r, c);
}

// Expects the caller to have claimed the state. Device failures come back as the code, both
// returned and stored in results, and the patch results are filled in only when the whole loop has
// finished.
int32_t runValidation(RunState& state, RunRequest const& r, RunResults& results) {
    char const* s = r.serial.c_str();
    char const* p = r.product.c_str();
    // A cancel asked for while no run was active is still in the flag word; without this it would
    // stop the new run at its first patch.
    state.clearCanceling();
    GDTakeOutArm(r.sensor);
    // Stays null unless the preparation hands back the sensor's earlier correlation data, which is
    // put back after the try block.
    GDCorrelationDataHandle saved = nullptr;
    int32_t code = 0;
    try {
        step(prepareSensor(r.sensor, correctionCodeForKind(r.correctionKind), r.correlationRecalcWhite,
                           uint32_t(r.compensationID), r.serial, r.product, state, r.correlationID, &saved,
                           &results.correlationWhite));
        // The reference white.
        colour white{};
        white.R = white.G = white.B = 1.0;
        showMeasurementPatch(r.serial, r.product, r.sensor, white);
        colour measuredWhite{};
        // The code is kept and not thrown yet, so that the white patch is hidden and the masked
        // dimming cleared even when the reading failed. The step on whiteRead below raises it.
        int32_t const whiteRead = GDMeasureXYZ(r.sensor, &measuredWhite);
        colour const reference = referenceWhiteFor(measuredWhite.Y);
        // Starts as the identity: without usesD50Chad the readings are compared with the D50
        // reference as measured.
        double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (r.usesD50Chad) bradford(measuredWhite, reference, matrix);
        Matrix const adaptation(matrix);
        if (mmSucceeded(MmCtrlHideColorPatch(s, p))) pause(2500);
        if (MmCtrlSupportedMaskedDimming(s, p)) MmCtrlClearMaskedDimming(s, p);
        waitUnlessCanceled(state, milliseconds(2000));
        step(whiteRead);
        std::ostringstream line;
        line << "referenceWhite:" << reference.X << ", " << reference.Y << ", " << reference.Z;
        Logger::Instance().log(kLogInfo, line.str());

        cmyk_viewer::viewerForName(r.appName).activate();
        size_t const total = r.patches.size();
        progress(0, total);
        std::vector<colour> measuredList;
        std::vector<Differences> differences;
        // Rounds up to whole rows of 24: 24 patches give 1 row, 25 give 2.
        size_t const rows = (total + 23) / 24;
        for (size_t i = 0; i < total; ++i) {
            // The cancel is looked at once per patch, before the viewer is touched. One that
            // arrives during the last patch finds no further check in this loop.
            if (state.canceling()) throw MmErrorException(kMmCanceled);
            colour const& patch = r.patches[i];
            if (r.appName == cmyk_viewer::kAcrobat) {
                // The page's y grows upward, so the first row has the largest y. With 48 patches,
                // patch 30 is row 1, column 6, and its cell is at (1.5, 0.25).
                size_t const row = i / 24, col = i % 24;
                step(ABXAcrobatCropPage(0.25 * double(col), 0.25 * double(rows - row), 0.25, 0.25));
            } else {
                // Put admits only two viewer names, so this branch is Photoshop.
                step(ABXPhotoshopFillColorWithColour(&patch, 3));
            }
            // Gives the new patch time to appear before the sensor reads it.
            pause(1000);
            colour reading{};
            step(GDMeasureXYZ(r.sensor, &reading));
            std::ostringstream log;
            log << "CMYK(" << patch.cyan << ", " << patch.magenta << ", " << patch.yellow << ", " << patch.black
                << "), XYZ(" << reading.X << ", " << reading.Y << ", " << reading.Z << ")";
            Logger::Instance().log(kLogInfo, log.str());
            progress(i + 1, total);
            // The log line above holds the raw reading; from here on the adapted one is used.
            Matrix const v = adaptation * column(reading.X, reading.Y, reading.Z);
            colour measured{};
            measured.X = v(0, 0), measured.Y = v(1, 0), measured.Z = v(2, 0);
            Colour_XYZ2xy(&measured, &measured);
            // The Lab call writes into measured while it needs the XYZ as input, so it reads from
            // a copy. Afterwards measured carries XYZ, xy and Lab together, as the answer needs.
            colour const copy = measured;
            Colour_XYZ2Lab(&measured, &copy, &reference);
            colour target{};
            Colour_Lab2XYZ(&target, &patch, &reference);
            Differences d;
            // Only receives an output of the call below that the results don't keep.
            double second = 0;
            Colour_cieDeltaE(&d.dE76, &second, &d.dChroma, &d.dHab, &target, &measured, &reference);
            Colour_cieDeltaE94(&d.dE94, &target, &measured, &reference, 1.0, 1.0, 1.0);
            Colour_cieDeltaE2000(&d.dE00, &target, &measured, &reference);
            measuredList.push_back(measured);
            differences.push_back(d);
        }
        // Assigned after the loop, so a canceled or failed run leaves no partial lists behind.
        results.referenceWhite = reference;
        results.measured = std::move(measuredList);
        results.differences = std::move(differences);
    } catch (MmErrorException const& e) {
        code = e.code();
    }
    // From here on the steps run after success and failure alike. The saved data is set on the
    // sensor before its handle is released.
    if (saved) {
        GDSetCorrelationData(r.sensor, saved, nullptr);
        GDCorrelationDataRelease(saved);
    }
    MmCtrlSetEVNBrightImproveSettingDefault(s, p);
    if (switchesUniformityTc(r.product)) MmCtrlSetEVNTCStatus(s, p, 1);
    GDTakeInArm(r.sensor);
    results.code = code;
    return code;
}

}  // namespace ext::cmykvalidation

namespace bridge {
namespace {

// The code goes out as its unsigned 32-bit value: -2147483648 is reported as 2147483648, not as a
// negative number.
[[noreturn]] void fail(char const* name, int32_t code, char const* reason) {
    BridgeError error(name, getMmErrorMessage(code));
    error.value["code"] = static_cast<int64_t>(static_cast<uint32_t>(code));
    error.value["reason"] = reason;
    throw BridgeResultError(BridgeStatusInternalError, error);
}

// Claims the run state; false when a run is active.
bool claim(ext::cmykvalidation::RunState& state) {
    // The lock makes the test and the set one step; without it two requests could both see an idle
    // state and both start.
    static std::mutex lock;
    std::lock_guard guard(lock);
    if (state.running()) return false;
    state.setRunning();
    return true;
}

}  // namespace

// The locals are destroyed in reverse order: the run state is cleared first and the sensor handed
// back after it.
BridgeResult Monitors_Validation_CMYK::Put(BridgeData const& request) {
    using namespace ext::cmykvalidation;
    RunRequest r;
    r.product = request.params["product"].toString(std::string());
    r.serial = request.params["serial"].toString(std::string());
    r.appName = request.params["appName"].toString(std::string());
    // The identity reaches the monitor library as C strings: one with a NUL
    // would name another monitor.
    brioche::BridgeCheckCText(r.product, "URI is invalid.");
    brioche::BridgeCheckCText(r.serial, "URI is invalid.");
    pocketjson::Value const& data = request.data;
    pocketjson::Value const& patches = data["patches"];
    // Patches that are missing or not an array leave the list empty, and the run then measures
    // only the white.
    for (size_t i = 0; patches.isArray() && i < patches.size(); ++i)
        r.patches.push_back(colourFromMeasurement(patches[i]));
    r.usesD50Chad = data["usesD50Chad"].toBool(false);
    r.correctionKind = getExecutorType(data["correctionType"]);
    r.correlationID = data["correlationID"].toUnsigned(0);
    r.correlationRecalcWhite = monitor::colorFromJson(data["correlationRecalcWhite"]);
    r.compensationID = data["compensationID"].toInt(0);
    // The comparison is exact, so a different case is refused, and this happens before a sensor is
    // borrowed.
    if (r.appName != cmyk_viewer::kAcrobat && r.appName != cmyk_viewer::kPhotoshop)
        throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Invalid viewer name");
    std::string const sensorID = data["sensorID"].toString(std::string());
    checkSensorID(sensorID, "Failed to get sensor handle");
    // Handed back when the request ends, after the run.
    LentSensor const lent(sensorID);
    r.sensor = lent.get();
    if (!r.sensor) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Failed to get sensor handle");

    RunState& state = runState();
    // A second run would share the one flag word and the sensor: refused.
    if (!claim(state)) fail("OtherMmError", kMmFailed, "Validation is already running");
    // Clears the running flag on each way out, including the throws below. It is created only
    // after a successful claim, so a refused request can't clear the flag of the active run.
    struct Release {
        RunState& state;
        ~Release() { state.clearRunning(); }
    } release{state};
    cmyk_viewer::ThreadInitializer thread(request);
    RunResults results;
    int32_t const code = runValidation(state, r, results);
    // Tested first because the cancel code is negative too and would otherwise be reported as a
    // plain failure.
    if (code == kMmCanceled) fail("Canceled", code, "Canceled");
    if (code < 0) fail("OtherMmError", code, "Validation is failed");

    pocketjson::Value answer;
    // Patches, measured colours and differences share one index; a finished run has one of each
    // per patch.
    for (size_t i = 0; i < results.measured.size(); ++i) {
        colour const& patch = r.patches[i];
        colour reference{};
        // The results don't keep the target's XYZ, so it is computed again from the patch's Lab
        // with the white the run used.
        Colour_Lab2XYZ(&reference, &patch, &results.referenceWhite);
        colour const copy = reference;
        Colour_XYZ2xy(&reference, &copy);
        pocketjson::Value entry;
        entry["patch"]["CMYK"] = monitor::colorToJson(patch, "CMYK");
        entry["reference"]["XYZ"] = monitor::colorToJson(reference, "XYZxy");
        entry["reference"]["CIELAB"] = monitor::colorToJson(patch, "Lab");
        entry["measured"]["XYZ"] = monitor::colorToJson(results.measured[i], "XYZxy");
        entry["measured"]["CIELAB"] = monitor::colorToJson(results.measured[i], "Lab");
        Differences const& d = results.differences[i];
        entry["dE76"] = d.dE76;
        entry["dE94"] = d.dE94;
        entry["dE00"] = d.dE00;
        entry["dHab"] = d.dHab;
        entry["dChroma"] = d.dChroma;
        answer["measurementData"].push_back(entry);
    }
    pocketjson::Value basic =
        createBasicData(Executor{}, r.serial, r.product, r.sensor, r.correctionKind, results.correlationWhite);
    // The compensation is named only when the sensor has corrections to choose from.
    if (GDGetExCorrectionCount(r.sensor) != 0) {
        basic["sensorInformation"]["compensationID"] = int64_t(r.compensationID);
        basic["sensorInformation"]["compensationName"] = getExCorrectionName(r.sensor, uint32_t(r.compensationID));
    }
    answer["basicData"] = basic;
    return BridgeResultOK(answer);
}

// Only sets the flag and returns without waiting for the run to end; the PUT itself answers with
// the Canceled error.
BridgeResult Monitors_Validation_CMYK::Delete(BridgeData const& request) {
    cmyk_viewer::ThreadInitializer thread(request);
    ext::cmykvalidation::runState().cancel();
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace bridge
}  // namespace tw7
