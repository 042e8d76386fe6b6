/*
 * Lists the connected light booths and drives one booth's lamp to a target luminance. The list
 * selects the booths one after another to read name and serial. The adjustment claims the
 * process-wide state, readies the lent sensor, selects the booth, waits, and hands measure and
 * done to the tuner; these leave progress and status in that state, from which the PUT builds its
 * answer or error. A cancel arrives on another thread as a flag plus a call that ends the tuner.
 */
#include "light_booth.h"

#include <chrono>
#include <cmath>

#include "bridge/sleep.h"
#include "bridgehelper/bridge_helper.h"
#include "lighttable/lighttable.h"
#include "measurement/sensor_handle.h"
#include "monitor/colour_json.h"
#include "runtime/mm_error.h"
#include "tunelighttable/tunelighttable.h"

namespace tw7 {

namespace {

using std::chrono::milliseconds;

constexpr char kProgressEvent[] = "lightBoothAdjustmentProgress";
constexpr int32_t kRunning = 2;
constexpr int32_t kFailed = static_cast<int32_t>(0x80000000);
constexpr int32_t kCanceled = static_cast<int32_t>(0x8000000C);

std::string boothName(LightTableProductName product) {
    switch (product) {
        case LightTableProductColorCommunicator: return "Color Communicator";
        case LightTableProductSoftView:
        case LightTableProductSoftView2: return "Soft View";
        default: return "Unknown";
    }
}

void dispatch(pocketjson::Value const& data) {
    BridgeHelperDispatchEvent(kProgressEvent, data.serialize(pocketjson::SerializeOption()).c_str());
}

// The tuner's callback: 1 means a reading was stored in record, 0 a cancel or a sensor failure.
// Progress is the best closeness so far, so it doesn't fall back: for target 300, readings of 240,
// 330 and 200 report 0.8, 0.9 and 0.9.
int32_t measure(colour* record) {
    auto& state = LightBoothAdjustmentState::Instance();
    if (state.cancelRequested) return 0;
    if (GDMeasureXYZ(state.sensor, record) < 0) return 0;
    double const closeness = 1 - std::fabs(state.target - record->Y) / state.target;
    // Target 0 divides by zero: a reading of 0 gives NaN, stopped here, and a higher one gives
    // minus infinity, which max drops.
    if (!std::isnan(closeness)) state.progress = std::max(state.progress, closeness);
    pocketjson::Value event;
    event["measured"] = record->Y;
    event["progress"] = state.progress;
    event["target"] = state.target;
    dispatch(event);
    return 1;
}

void done(int32_t result) { LightBoothAdjustmentState::Instance().status = result; }

// Gives the claim back however the PUT ends.
struct Claim {
    LightBoothAdjustmentState& state;
    ~Claim() { state.claimed = false; }
};

}  // namespace

// The tuner's callbacks take no context argument, so they reach the running adjustment through
// this one instance.
LightBoothAdjustmentState& LightBoothAdjustmentState::Instance() {
    static LightBoothAdjustmentState state;
    return state;
}

namespace bridge {

BridgeResult LightBooths::Get(BridgeData const&) {
    int32_t count = 0;
    if (LightTableGetNumDevice(&count) != LightTableOK)
        throw BridgeResultError(BridgeStatusInternalError, "NoLightBoothError",
                                "Failed to get the number of connected light booths.");
    pocketjson::Value list;
    list.setType(pocketjson::Type::Array);
    std::vector<pocketjson::Value> entries;
    for (int32_t index = 0; index < count; ++index) {
        brioche::scaledSleep(milliseconds(500));
        // A booth that can't be selected is left out, but the others keep their own index, which
        // is what the adjustment expects.
        if (LightTableSetDevice(index) != LightTableOK) continue;
        pocketjson::Value entry;
        entry["index"] = index;
        entry["name"] = boothName(LightTableGetProductName());
        char const* serial = LightTableGetSerialNumber();
        entry["serial"] = serial ? serial : "";
        entries.push_back(entry);
        brioche::scaledSleep(milliseconds(500));
        LightTableReleaseDevice();
    }
    // With no entries the list stays the typed empty array, so the answer is [].
    if (!entries.empty()) list = entries;
    return BridgeResultOK(list);
}

void LightBooths_Adjustment::setUri(BridgeData const& data) {
    uri = std::string(kPluginUriPrefix) + "/LightBooths/" + data.params["index"].toString() + "/Adjustment";
}

BridgeResult LightBooths_Adjustment::Put(BridgeData const& data) {
    setUri(data);
    auto& state = LightBoothAdjustmentState::Instance();
    bool expected = false;
    // A refused PUT throws before its Claim exists, so it can't give back the claim of the running
    // one.
    if (!state.claimed.compare_exchange_strong(expected, true))
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Light booth adjustment is already running.");
    Claim claim{state};
    state.sensor = nullptr;
    state.progress = 0;
    state.target = 0;
    state.status = 0;
    // Drops a DELETE that came while nothing ran; it would otherwise cancel this adjustment.
    state.cancelRequested = false;

    int32_t const index = data.params["index"].toInt(-1);
    if (index < 0) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Invalid light booth index.");
    std::string const sensorId = data.data["sensor"].toString();
    std::string const type = data.data["target"]["type"].toString();
    int32_t const value = data.data["target"]["value"].toInt(-1);
    std::string const correctionType = data.data["correctionType"].toString();
    if (value < 0) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Invalid target value.");

    checkSensorID(sensorId, "Failed to get sensor handle.");
    // Handed back when the request ends; the adjustment measures only within it.
    LentSensor const lent(sensorId);
    if (!lent.get())
        throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to get sensor handle.");
    state.sensor = lent.get();
    // Locals are destroyed in reverse order: the pointer is cleared, then the sensor handed back,
    // then the claim released, so the next PUT's sensor can't be wiped.
    struct Forget {
        LightBoothAdjustmentState& state;
        ~Forget() { state.sensor = nullptr; }
    } forget{state};

    bool const brightness = type == "Brightness";
    checkMmErrorAs(GDSetMode(state.sensor, brightness ? 0 : 2, 0), "SensorMmError", "Failed to set sensor mode.");
    // Paper-white correction is for brightness targets; if the device refuses it, the plain one is
    // applied instead of failing the request.
    if (!brightness || correctionType == "NoCorrection") {
        GDApplyPlainCorrection(state.sensor);
    } else if (GDApplyPaperWhiteCorrection(state.sensor, correctionType == "MultiMonitorMatching" ? 1 : 0) < 0) {
        GDApplyPlainCorrection(state.sensor);
    }

    state.target = value;
    colour last{};
    if (LightTableSetDevice(index) != LightTableOK) {
        state.status = kFailed;
    } else {
        // The wait polls the cancel flag, so a DELETE needn't sit out the three seconds.
        brioche::scaledSleep(milliseconds(3000), [&state] { return state.cancelRequested.load(); });
        // A DELETE before the adjustment starts ends it here.
        if (state.cancelRequested) {
            state.status = kCanceled;
        } else {
            state.status = kRunning;
            TuneLightTableStart(state.target, measure, done);
        }
        TuneLightTableGetLastXYZ(&last);
        LightTableReleaseDevice();
        // The closing event carries progress alone, without measured or target, and is sent after
        // a cancel or failed run too.
        pocketjson::Value event;
        event["progress"] = 1.0;
        dispatch(event);
        brioche::scaledSleep(milliseconds(1000));
    }

    if (state.status == kCanceled) checkMmErrorAs(state.status, "Canceled", "Canceled");
    checkMmErrorAs(state.status, "LightBoothError", "Failed to adjust light booth.");
    pocketjson::Value result;
    result["result"]["XYZ"] = tw7::monitor::colorToJson(last, brightness ? "Yxy" : "Y");
    return BridgeResultOK(result);
}

BridgeResult LightBooths_Adjustment::Delete(BridgeData const& data) {
    setUri(data);
    // The flag is raised before the tuner is told to end, so a PUT still in its wait sees it as
    // well.
    LightBoothAdjustmentState::Instance().cancelRequested = true;
    TuneLightTableEnd();
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace bridge
}  // namespace tw7
