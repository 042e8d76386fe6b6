/*
 * Runs one manual adjustment from request to JSON answer. The PUT handler turns the request into a
 * RunRequest, borrows the sensor and hands both to the run. The run saves the front LUT and the
 * six-colour settings, neutralises the colours, prepares the sensor, then corrects or rebuilds the
 * LUT and measures, filling a RunResults from which the answer is built. RunState lets one run in
 * at a time and carries the cancel that DELETE sets from another thread. Monitor settings must be
 * saved before they are changed, and each way out of a started run passes through the same closing
 * steps.
 */
#include "manual_adjustment.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "bridge/sleep.h"
#include "bridgehelper/bridge_helper.h"
#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_colour_mode.h"
#include "libmmc_picture.h"
#include "libmmc_standard_mode.h"
#include "measurement/measurer.h"
#include "measurement/patch_display.h"
#include "measurement/sensor_handle.h"
#include "measurement/sensor_preparation.h"
#include "monitor_parameter.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace manual_adj {
namespace {

using std::chrono::milliseconds;

// Positive, unlike the failure codes, so the test for negative codes in Put does not catch it and
// Put compares with 2 separately.
constexpr int32_t kRunning = 2;

void raise(int32_t code) {
    if (!mmSucceeded(code)) throw MmErrorException(code);
}

// The time is nominal: scaledSleep may shorten or stretch it, so no step may count on real
// milliseconds.
void pause(int nominal) { brioche::scaledSleep(milliseconds(nominal)); }

// The six-colour adjustment saved at the start of a run, part by part.
struct SixColours {
    // The flags form a chain: saturation counts as saved only if hue was, and lightness only if
    // saturation was. All start false, so a restore before save writes nothing.
    MMC_6COLORS_VALUE hue{}, saturation{}, lightness{};
    bool hueSaved = false, saturationSaved = false, lightnessSaved = false;

    void save(char const* s, char const* p) {
        hueSaved = mmSucceeded(MmCtrlGet6ColorsAllHue2(s, p, &hue));
        saturationSaved = hueSaved && mmSucceeded(MmCtrlGet6ColorsAllSaturation2(s, p, &saturation));
        lightnessSaved = saturationSaved && MmCtrlSupported6ColorsLightness(s, p) &&
                         mmSucceeded(MmCtrlGet6ColorsAllLightness(s, p, &lightness));
    }
    // Writes in the order of the save and stops at the first part that was not saved or cannot be
    // written.
    void restore(char const* s, char const* p) const {
        if (!hueSaved || !mmSucceeded(MmCtrlSet6ColorsAllHue2(s, p, &hue))) return;
        if (!saturationSaved || !mmSucceeded(MmCtrlSet6ColorsAllSaturation2(s, p, &saturation))) return;
        if (lightnessSaved) MmCtrlSet6ColorsAllLightness(s, p, &lightness);
    }
};

MMC_6COLORS_VALUE allOf(int32_t v) { return MMC_6COLORS_VALUE{v, v, v, v, v, v}; }

// All six colours at the middle of their ranges; failures are not reported.
void neutralise(char const* s, char const* p) {
    int32_t first = 0, second = 0;
    if (!mmSucceeded(MmCtrlGetRange6ColorsHue2(s, p, &first, &second))) return;
    // The midpoint does not depend on which bound comes first: 16 and -16 give 0, 20 and 0 give
    // 10. The division is whole-numbered, so an odd sum is cut towards zero.
    MMC_6COLORS_VALUE v = allOf((first + second) / 2);
    if (!mmSucceeded(MmCtrlSet6ColorsAllHue2(s, p, &v))) return;
    if (!mmSucceeded(MmCtrlGetRange6ColorsSaturation2(s, p, &first, &second))) return;
    v = allOf((first + second) / 2);
    if (!mmSucceeded(MmCtrlSet6ColorsAllSaturation2(s, p, &v))) return;
    if (!mmSucceeded(MmCtrlGetRange6ColorsLightness(s, p, &first, &second))) return;
    if (!MmCtrlSupported6ColorsLightness(s, p)) return;
    v = allOf((first + second) / 2);
    MmCtrlSet6ColorsAllLightness(s, p, &v);
}

// 1 when the limiter reads active; a failed read is an unexpected failure.
bool ablActive(char const* s, char const* p) {
    if (!MmCtrlSupportedABLStatus(s, p)) return false;
    int32_t status = 0;
    int32_t const read = MmCtrlGetABLStatus(s, p, &status);
    // Not an MmErrorException, so in a run it lands in the catch-all branch, which restores,
    // closes and rethrows instead of returning a code.
    if (!mmSucceeded(read)) throw std::runtime_error("Check ABL status.");
    return status == 1;
}

struct Lut {
    std::vector<double> red, green, blue;
};

// A second copy at the native bit depth when that differs from the
// adjustment's; 0 when none was taken.
uint32_t savedAtNativeDepth(char const* s, char const* p, uint32_t depth, Lut& copy) {
    MmCtrlBitDepth native = 0;
    // The limit of 16 bits keeps the shift below in range and the copy at 65536 entries a channel
    // or fewer. An equal depth needs no second copy because the first one already holds it.
    if (!mmSucceeded(MmCtrlGetNativeLUTBitDepth(s, p, &native)) || native == depth || native == 0 || native > 16)
        return 0;
    uint32_t const n = MmCtrlGetFrontLUTSize(s, p, native);
    // A depth of 10 must come with 1024 entries; with another size no native copy is kept and the
    // restore uses the adjustment's depth.
    if (n != (1u << native)) return 0;
    copy = Lut{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    if (!mmSucceeded(MmCtrlGetFrontLUT(s, p, native, copy.red.data(), copy.green.data(), copy.blue.data(), n)))
        return 0;
    return native;
}

colour white() {
    colour c{};
    c.R = c.G = c.B = 1;
    return c;
}

}  // namespace

bool truthValue(pocketjson::Value const& value) {
    if (value.isBool()) return value.toBool(false);
    if (value.isInt()) return value.toInt64(0) != 0;
    if (value.isDouble()) return value.toDouble(0) != 0 || std::isnan(value.toDouble(0));
    // Only this exact text counts: "1" and "True" are both false.
    if (value.isString()) return value.toString(std::string()) == "true";
    return false;
}

int32_t runManualAdjustment(RunState& state, IManualAdjusteDelegate& delegate, RunRequest const& r,
                            RunResults& results) {
    // Checked before anything else, so a refused call changes neither the monitor, the sensor nor
    // the marks of the active run.
    if (state.running()) return kRunning;
    Progress progress;
    // Counted before the running mark is set: if this throws, the mark is not left behind to block
    // later runs.
    progress.total = countProgressSteps(r.serial, r.product, r.gamma, r.policy);
    state.setRunning();
    // Drops a cancel left from an earlier run, or sent while none was active, which would
    // otherwise stop this one.
    state.clearCanceling();
    char const* s = r.serial.c_str();
    char const* p = r.product.c_str();
    // Filled by prepareSensor with the correlation data it replaces; the run owns the handle from
    // then on and releases it in finish.
    GDCorrelationDataHandle savedCorrelation = nullptr;
    SixColours six;
    Lut lut, nativeLut;
    uint32_t lutSize = 0, nativeDepth = 0;
    // Puts the monitor back: the six colours and, once a phase changed it,
    // the front LUT of the start.
    auto putLutBack = [serial = r.serial, product = r.product, depth = r.depth](Lut const& lut, uint32_t lutSize,
                                                                                Lut const& nativeLut,
                                                                                uint32_t nativeDepth) {
        // Taken from the captured copies, not from the run's own pointers into the request,
        // because results.restoreFrontLut can call this after the run has returned.
        char const* s = serial.c_str();
        char const* p = product.c_str();
        // The monitor's own resolution gives back exactly what it held.
        if (nativeDepth)
            MmCtrlSetFrontLUT(s, p, nativeDepth, nativeLut.red.data(), nativeLut.green.data(), nativeLut.blue.data(),
                              uint32_t(nativeLut.red.size()));
        else
            MmCtrlSetFrontLUT(s, p, depth, lut.red.data(), lut.green.data(), lut.blue.data(), lutSize);
    };
    // Used on the failure paths only. A lutSize of 0 means the starting LUT was never read, so
    // there is nothing valid to write.
    auto putBack = [&] {
        six.restore(s, p);
        if (!progress.lutModified || !lutSize) return;
        putLutBack(lut, lutSize, nativeLut, nativeDepth);
    };
    // Always, whatever ended the run.
    auto finish = [&] {
        // The old correlation goes back to the sensor before its handle is released.
        if (savedCorrelation) {
            GDSetCorrelationData(r.sensor, savedCorrelation, nullptr);
            GDCorrelationDataRelease(savedCorrelation);
            savedCorrelation = nullptr;
        }
        MmCtrlSetEVNBrightImproveSettingDefault(s, p);
        if (switchesUniformityTc(r.product)) MmCtrlSetEVNTCStatus(s, p, 1);
        // On the failure paths putBack runs before finish, so this save comes after the old values
        // have been written.
        MmCtrlSave(s, p, 0);
        GDTakeInArm(r.sensor);
        if (mmSucceeded(MmCtrlHideColorPatch(s, p))) pause(2500);
        if (MmCtrlSupportedMaskedDimming(s, p)) MmCtrlClearMaskedDimming(s, p);
        // Last, so that another run is refused until the closing steps are through.
        state.clearRunning();
    };
    try {
        MmCtrlSave(s, p, 0);
        GDTakeOutArm(r.sensor);
        pause(2500);
        // An active limiter gets a black patch and time to relax before the measuring patch
        // appears. The mark stays set, so Put answers MonitorABLError even if the run then ends
        // with 0, unless it was cancelled.
        if (ablActive(s, p)) {
            results.ablWasActive = true;
            showBlackPatch(r.serial, r.product);
            pause(2000);
        }
        showMeasurementPatch(r.serial, r.product, r.sensor, white());
        delegate.progress(1, 1, progress.total);

        // Throws unless the size is 2^depth, 256 entries for depth 8; lutSize then keeps its 0 and
        // putBack leaves the LUT alone.
        lutSize = frontLutSize(r.serial, r.product, r.depth);
        lut = Lut{std::vector<double>(lutSize), std::vector<double>(lutSize), std::vector<double>(lutSize)};
        int32_t const read = MmCtrlGetFrontLUT(s, p, r.depth, lut.red.data(), lut.green.data(), lut.blue.data(), lutSize);
        if (!mmSucceeded(read)) {
            // Without this, putBack could take the zero-filled vectors for the starting LUT.
            lutSize = 0;
            throw MmErrorException(read);
        }
        nativeDepth = savedAtNativeDepth(s, p, r.depth, nativeLut);
        // Must come before neutralise, or the middle values would be saved as the user's own.
        six.save(s, p);
        neutralise(s, p);

        // The first two events carry fixed numbers; later ones increment the counter first, so the
        // next event is 3 whichever phase it belongs to.
        progress.counter = 2;
        delegate.progress(2, 2, progress.total);
        raise(prepareSensor(r.sensor, correctionCodeForKind(r.correctionKind), colour{}, r.compensationID, r.serial,
                            r.product, state, r.correlationID, &savedCorrelation, &results.correlationWhite));
        // The second look decides: a limiter still active after the black patch and sensor
        // preparation ends the run here.
        if (ablActive(s, p)) throw MmErrorException(kMmPrecondition);
        raise(checkContrast(r.sensor, r.serial, r.product, state));

        // A fixed gamma has no iterative phase. Its LUT is rebuilt further down, because the
        // calculation needs the white and black that measurePrimaries reads.
        if (r.policy != kFixedGamma)
            adjustGamma(state, delegate, r.serial, r.product, r.gamma, r.policy, r.sensor, r.depth, progress);
        delegate.progress(5, ++progress.counter, progress.total);
        if (r.optimizeForLimited109)
            raise(measureLimited109Primaries(r.serial, r.product, r.sensor, state, results.limited));
        raise(measurePrimaries(r.serial, r.product, r.sensor, state, results.full));
        delegate.progress(6, ++progress.counter, progress.total);
        if (r.policy == kFixedGamma)
            applyFixedGamma(state, delegate, r.serial, r.product, r.gamma, r.policy, r.depth, results.full.white,
                            results.full.black, progress);

        // Back before the monitor's own sensor measures, so that reading is taken with the user's
        // colours. If it fails, putBack writes the same values once more.
        six.restore(s, p);
        if (MmCtrlSupportedSelfCorrection(s, p) && r.measurePQR) {
            delegate.progress(9, ++progress.counter, progress.total);
            raise(measurePqr(r.serial, r.product, state, results.P, results.Q, results.R));
            delegate.progress(10, ++progress.counter, progress.total);
            results.pqrMeasured = true;
        }
        results.code = 0;
        // The function holds its own copies of both LUTs. It stays empty when the run changed no
        // LUT, and callers test for that.
        if (progress.lutModified && lutSize)
            results.restoreFrontLut = [putLutBack, lut, lutSize, nativeLut, nativeDepth] {
                putLutBack(lut, lutSize, nativeLut, nativeDepth);
            };
    } catch (MmErrorException const& e) {
        // A cancel arrives here too, as kMmCanceled, and is returned as a code rather than thrown.
        results.code = e.code();
        // A precondition failure from whichever step is thus reported as an active limiter.
        if (e.code() == kMmPrecondition) results.ablWasActive = true;
        putBack();
    } catch (...) {
        // The rethrow skips the common ending below, so finish has to be called here.
        putBack();
        finish();
        throw;
    }
    results.pqWhite = progress.pqWhite;
    finish();
    return results.code;
}

namespace {

class MADelegate final : public IManualAdjusteDelegate {
public:
    void progress(uint32_t phase, uint32_t current, uint32_t total) override {
        pocketjson::Value event;
        event["current"] = int64_t(current);
        event["phase"] = int64_t(phase);
        event["total"] = int64_t(total);
        BridgeHelperDispatchEvent("manualAdjustmentProgress", event.serialize(pocketjson::SerializeOption()).c_str());
    }
};

[[noreturn]] void failWith(char const* name, int32_t code, char const* reason) {
    BridgeError error(name, getMmErrorMessage(code));
    // Through uint32_t, so a negative code shows as its unsigned value: 0x80000001 becomes
    // 2147483649, not -2147483647.
    error.value["code"] = static_cast<int64_t>(static_cast<uint32_t>(code));
    error.value["reason"] = reason;
    throw BridgeResultError(BridgeStatusInternalError, error);
}

// A missing channel reads as 1 and therefore makes the entry not black.
bool isBlack(pocketjson::Value const& rgb) {
    for (char const* c : {"R", "G", "B"})
        if (!(std::fabs(rgb[c].toDouble(1)) < 1e-16)) return false;
    return true;
}

}  // namespace
}  // namespace manual_adj

namespace bridge {

// The policy is resolved before the sensor is borrowed, so an unknown policy text throws without
// touching the sensor.
BridgeResult Monitor_ManualAdjustment::Put(char const* serial, char const* product, BridgeData const& request) {
    using namespace manual_adj;
    pocketjson::Value const& data = request.data;
    RunRequest r;
    r.serial = serial;
    r.product = product;
    r.correctionKind = getExecutorType(data["correctionType"]);
    r.compensationID = uint32_t(data["compensationID"].toInt(0));
    r.correlationID = data["correlationID"].toUInt(0);
    r.depth = uint32_t(data["adjustmentColorDepth"].toInt(8));
    r.gamma = data["gamma"];
    r.policy = calibrationPolicyIndex(data["calibrationPolicy"]);
    r.optimizeForLimited109 = truthValue(data["optimizeForLimited109"]);
    r.measurePQR = truthValue(data["measurePQR"]);
    std::string const sensorID = data["sensorID"].toString(std::string());
    checkSensorID(sensorID, "Failed to get sensor handle");
    // Handed back when the request ends, after the run and its restore.
    LentSensor const lent(sensorID);
    r.sensor = lent.get();
    if (!r.sensor) throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to get sensor handle");

    RunResults results;
    MADelegate delegate;
    int32_t const code = runManualAdjustment(runState(), delegate, r, results);
    // A failure answered after a run that wrote its LUT leaves the monitor as the run found it.
    try {
        // The order matters: a cancel wins over the limiter mark, and the mark wins over the
        // general failure, which would otherwise hide it.
        if (code == kMmCanceled) failWith("Canceled", code, "Canceled");
        if (results.ablWasActive) failWith("MonitorABLError", kMmPrecondition, "ABL state is active.");
        if (code < 0) failWith("OtherMmError", code, "Manual Adjustment is failed");
        // Another run holds the monitor: refused instead of answering zeros.
        if (code == 2) failWith("OtherMmError", code, "Manual Adjustment is failed");
        return BridgeResultOK(adjustmentAnswer(r, results));
    } catch (...) {
        // Empty after a failed run, which has already put its LUT back itself.
        if (results.restoreFrontLut) results.restoreFrontLut();
        throw;
    }
}

// Only leaves the request to stop. The run ends on its own thread, and its PUT answers Canceled
// once the monitor is restored.
BridgeResult Monitor_ManualAdjustment::Delete(char const*, char const*, BridgeData const&) {
    manual_adj::runState().cancel();
    return BridgeResultOK(pocketjson::Value("DELETE /ManualAdjusment"));
}

}  // namespace bridge

namespace manual_adj {

pocketjson::Value adjustmentAnswer(RunRequest const& r, RunResults const& results) {
    pocketjson::Value answer;
    answer["type"] = "Calibration";
    pocketjson::Value const measurementData = createMeasurementData(
        results.full, r.optimizeForLimited109, results.limited, results.pqrMeasured, results.P, results.Q, results.R);
    answer["measurementData"] = measurementData;
    pocketjson::Value basic = createBasicData(Executor{}, r.serial, r.product, r.sensor, r.correctionKind,
                                              results.correlationWhite);
    if (GDGetExCorrectionCount(r.sensor) != 0) {
        // The signed cast undoes the conversion in Put: a requested -1 is kept as 4294967295 and
        // shown as -1 again.
        basic["sensorInformation"]["compensationID"] = int64_t(int32_t(r.compensationID));
        basic["sensorInformation"]["compensationName"] = getExCorrectionName(r.sensor, r.compensationID);
    }
    answer["basicData"] = basic;
    pocketjson::Value parameter = monitor::getMonitorParameterJson(r.serial, r.product);
    int64_t clipping = 0;
    pocketjson::Value const& gamma = r.gamma;
    if (gamma["type"].toString(std::string()) == "Standard" && gamma["value"].toString(std::string()) == "PQ") {
        // Auto reports the white luminance noted during the run, cut to a whole number: 351.9
        // gives 351. A number in the request is reported as given.
        if (gamma["pqClipping"].isString() && gamma["pqClipping"].toString(std::string()) == "Auto")
            clipping = int64_t(std::trunc(results.pqWhite.Y));
        else
            clipping = gamma["pqClipping"].toInt(0);
    }
    parameter["pqClippingLuminance"] = clipping;
    answer["monitorParameter"] = parameter;
    bool valid = false;
    // Only the first black entry is looked at, and a single non-zero component is enough to make
    // it valid.
    for (size_t i = 0; i < measurementData.size(); ++i) {
        pocketjson::Value const& e = measurementData[i];
        if (!isBlack(e["RGB"])) continue;
        for (char const* k : {"X", "Y", "Z", "x", "y"})
            if (e["XYZ"][k].toDouble(0) != 0) valid = true;
        break;
    }
    answer["hasValidMeasuredBlackValue"] = valid;
    return answer;
}

}  // namespace manual_adj
}  // namespace tw7
