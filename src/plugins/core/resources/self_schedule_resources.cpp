/*
 * Reads and changes a monitor's self-calibration schedule, settings and execution time, and works
 * out when the next runs are due. Requests that change something write to the monitor first and
 * then drop the cached "nextSchedule", so a date worked out from the old values does not stay
 * behind. Computing the next schedule changes nothing here: it combines the policy and results
 * sent by the page, mode by mode.
 */
#include "resources/self_schedule_resources.h"

#include <libmmc_flows.h>
#include <libmmc_picture.h>

#include "flows/self_calibration_settings.h"
#include "monitor/colour_modes.h"
#include "monitor/measured_primaries.h"
#include "monitor/mmc.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_schedules.h"
#include "selfcalibration/next_schedule.h"
#include "selfcalibration/self_calibration_cache_writes.h"
#include "selfcalibration/self_schedule.h"

namespace tw7::bridge {
namespace {

void dropNextSchedule(char const* serial, char const* product) { cache::removeMember(serial, product, "nextSchedule"); }

bool isStandardType(std::string const& type) { return type == "Standard" || type == "SyncSignal"; }

// One mode's next run; on self-correction monitors a result without a
// measured white PQR cannot serve self-correction and counts as the page's
// own calibration.
pocketjson::Value nextOfMode(char const* serial, char const* product, int32_t mode, pocketjson::Value const& policy,
                             pocketjson::Value const& result) {
    if (!MmCtrlSupportedSelfCorrection(serial, product))
        return computeNextSchedule(serial, product, mode, policy, result["basicData"]);
    // The policy is shared by all modes of one request. Changing it directly would carry one
    // mode's replaced type over to the modes after it.
    pocketjson::Value copy = policy;
    pocketjson::Value const white = json::findMeasurementByRGB(result["measurementData"], 1, 1, 1, 1e-16);
    // Only the type "SelfCorrection" is replaced. A policy with another type, or with none, goes
    // on unchanged even when the white is missing.
    if (!(white.isObject() && white.hasKey("PQR")) && copy["type"].toString("") == "SelfCorrection")
        copy["type"] = "TWCalibration";
    return computeNextSchedule(serial, product, mode, copy, result["basicData"]);
}

// Monitors without the mode functions are counted by their Claritone count instead.
uint32_t modeCount(char const* serial, char const* product) {
    return MmCtrlSupportedMode(serial, product) ? MmCtrlGetModeCount(serial, product)
                                                 : MmCtrlGetClaritoneCount(serial, product);
}

}  // namespace

BridgeResult Monitor_SelfSchedule::Get(char const* serial, char const* product, BridgeData const&) {
    uri += "/SelfSchedule";
    return BridgeResultOK(monitor::getSelfCalibrationSchedule(serial, product));
}

BridgeResult Monitor_SelfSchedule::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SelfSchedule";
    monitor::setSelfCalibrationSchedule(serial, product, request.data);
    // Comes after the write: if the cache were cleared first, a reader in between could fill it
    // again from the old schedule.
    dropNextSchedule(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_ExecutionTime::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/ExecutionTime";
    bool const calibration = MmCtrlSupportedSelfCalibration(serial, product) != 0;
    // A monitor with neither self function has no time to store, which counts as success and not
    // as an error.
    if (!calibration && !MmCtrlSupportedSelfCorrection(serial, product)) return BridgeResultOK(pocketjson::Value());
    uint32_t const hours = request.data["usageTime"].toUInt(0);
    std::string const date = request.data["date"].toString(std::string());
    // Stays -1 when the standard mode's time is meant, and is replaced by the current mode only in
    // a calibration mode.
    int32_t mode = -1;
    if (monitor::getModeType(serial, product, -1) == "Calibration") {
        mode = monitor::getCurrentMode(serial, product);
        int32_t const selfIndex = monitor::modeIndexToSelfIndex(serial, product, mode);
        // A mode without a self index has no slot; -1 would select the
        // standard mode's and overwrite its time.
        if (selfIndex < 0) return BridgeResultOK(pocketjson::Value());
        monitor::setSelfIndex(serial, product, static_cast<uint32_t>(selfIndex));
    } else {
        // A monitor that has self-correction only needs this further capability before a time can
        // be stored for its standard mode.
        if (!calibration && !MmCtrlSupportedStandardModeSelfCorrectionTargetFactory(serial, product))
            return BridgeResultOK(pocketjson::Value());
        // The unsigned form of -1, which selects the standard mode's slot.
        monitor::setSelfIndex(serial, product, 0xFFFFFFFFu);
    }
    monitor::setCalibrationExecutionTime(serial, product, hours, mode);
    // This call is given no mode, so the self index must have been selected before it. Monitors
    // with self-correction only skip it.
    if (calibration) monitor::setSelfCalibrationResultTime(serial, product, date);
    dropNextSchedule(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

BridgeResult Monitor_NextSchedule::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/NextSchedule";
    pocketjson::Value const& data = request.data;
    pocketjson::Value const policy = data["managementPolicy"];
    BridgeCheckRequestCondition(policy.isObject(), "managementPolicy is not found.");
    pocketjson::Value answer;
    // The two result members are independent: the answer holds one entry, both or neither,
    // depending on which were sent.
    if (data.isObject() && data.hasKey("calibrationResult")) {
        pocketjson::Value const& results = data["calibrationResult"];
        if (results.isArray()) {
            pocketjson::Value modes(pocketjson::Type::Array);
            // The place in the array is the mode index, so results[2] is computed for mode 2 and
            // the answer keeps the same order.
            for (size_t i = 0; i < results.size(); ++i)
                modes.push_back(nextOfMode(serial, product, static_cast<int32_t>(i), policy,
                                           results[static_cast<unsigned long>(i)]));
            answer["calibrationMode"] = modes;
        } else {
            pocketjson::Value const& index = data["modeIndex"];
            bool const number = index.type() == pocketjson::Type::Integer || index.type() == pocketjson::Type::Double;
            // A modeIndex that is absent or not a number, such as the text "2", falls back to the
            // monitor's current mode.
            int32_t const mode = number ? static_cast<int32_t>(index.toUInt(0)) : monitor::getCurrentMode(serial, product);
            answer["calibrationMode"] = nextOfMode(serial, product, mode, policy, results);
        }
    }
    if (data.isObject() && data.hasKey("standardModeCalibrationResult")) {
        // Stays -1 if no mode has a standard type, and the schedule is then computed with -1.
        int32_t standard = -1;
        uint32_t const count = modeCount(serial, product);
        for (uint32_t i = 0; i < count && i < monitor::kMaxModeCount; ++i)
            if (isStandardType(monitor::getModeType(serial, product, static_cast<int32_t>(i)))) {
                standard = static_cast<int32_t>(i);
                // The first match wins: with the types Calibration, SyncSignal, Standard the index
                // is 1.
                break;
            }
        // The policy is used as sent, without the check for a measured white that the calibration
        // modes go through.
        answer["standardMode"] =
            computeNextSchedule(serial, product, standard, policy, data["standardModeCalibrationResult"]["basicData"]);
    }
    return BridgeResultOK(answer);
}

BridgeResult Monitor_SelfSettings::Post(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SelfSettings";
    pocketjson::Value const answer = applySelfCalibrationSettings(serial, product, request.data);
    dropNextSchedule(serial, product);
    return BridgeResultOK(answer);
}

BridgeResult Monitor_SelfSettings_Index::Put(char const* serial, char const* product, BridgeData const& request) {
    uri += "/SelfSettings/" + request.params["modeIndex"].toString(std::string());
    // Applies the settings to the one mode named in the address. The cached schedule is dropped as
    // a whole afterwards, not just for that mode.
    applySelfSettingsAt(serial, product, request.params["modeIndex"].toUInt(0), request.data);
    dropNextSchedule(serial, product);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
