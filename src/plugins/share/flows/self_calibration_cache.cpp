#include "flows/self_calibration_cache.h"

#include <cfloat>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "monitor/colour_modes.h"
#include "monitor/front_lut.h"
#include "monitor/mmc.h"
#include "monitor/self_calibration_lists.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_result_settings.h"
#include "monitor/self_calibration_results.h"
#include "monitor/self_calibration_schedules.h"
#include "monitor/self_calibration_targets.h"
#include "monitor/six_colors.h"
#include "runtime/dynamic_library.h"

namespace tw7 {
namespace {

constexpr char kStandardKey[] = "standardMode";
constexpr char kUnsetDate[] = "65535-255-255 255:255:00";

// Serialises this file's read-modify-write of a monitor's state; never held
// while libmmc is called.
std::mutex& stateMutex() {
    static std::mutex m;
    return m;
}

// A deep copy of the monitor's whole state value.
pocketjson::Value monitorState(std::string const& serial, std::string const& product) {
    return BridgeLibrary::shared().monitorCache()[monitorKey(serial, product)];
}

bool hasEntry(pocketjson::Value const& state, char const* member, std::string const& key) {
    return state[member].isObject() && state[member].hasKey(key);
}

void storeEntry(std::string const& serial, std::string const& product, char const* member, std::string const& key,
                pocketjson::Value const& value) {
    std::lock_guard lock(stateMutex());
    pocketjson::Value state = monitorState(serial, product);
    if (!state[member].isObject()) state[member] = pocketjson::Value(pocketjson::Type::Object);
    state[member][key] = value;
    BridgeLibrary::shared().setMonitorCacheValue(monitorKey(serial, product), state);
}

pocketjson::Value cachedEntry(std::string const& serial, std::string const& product, char const* member,
                              std::string const& key) {
    std::lock_guard lock(stateMutex());
    pocketjson::Value const state = monitorState(serial, product);
    return hasEntry(state, member, key) ? state[member][key] : pocketjson::Value();
}

bool selfCalibration(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedSelfCalibration(serial.c_str(), product.c_str()) != 0;
}
bool selfCorrection(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedSelfCorrection(serial.c_str(), product.c_str()) != 0;
}

bool isStandardType(std::string const& type) { return type == "Standard" || type == "SyncSignal"; }

// The slot the reads address: 0xFFFFFFFF for the standard mode; the mode's
// position in the pairing list, or (Claritone value - 28) x 5; none when the
// mode has no slot.
std::optional<uint32_t> cacheSlot(std::string const& serial, std::string const& product, int32_t modeIndex,
                                  bool standard) {
    if (standard) return 0xFFFFFFFFu;
    if (monitor::hasModeInterface(serial, product)) {
        std::vector<int32_t> const pairing = monitor::getSelfTargetPairing(serial, product);
        for (size_t k = 0; k < pairing.size(); ++k)
            if (pairing[k] == modeIndex) return static_cast<uint32_t>(k);
        return std::nullopt;
    }
    int32_t const value = monitor::modeIndexToClaritone(serial, product, modeIndex);
    if (value < 28 || value > 30) return std::nullopt;
    return static_cast<uint32_t>((value - 28) * 5);
}

int32_t resolve(std::string const& serial, std::string const& product, int32_t modeIndex) {
    return modeIndex == -1 ? monitor::getCurrentMode(serial, product) : modeIndex;
}

}  // namespace

bool hasNonZeroPQR(pocketjson::Value const& value) {
    pocketjson::Value const& pqr = value["PQR"];
    for (char const* c : {"P", "Q", "R"})
        if (!(std::fabs(pqr[c].toDouble(0.0)) > DBL_EPSILON)) return false;
    return true;
}

bool isSelfTargetUsable(std::string const& serial, std::string const& product, int32_t modeIndex,
                        pocketjson::Value const& target) {
    uint32_t const index = static_cast<uint32_t>(modeIndex);
    if (selfCalibration(serial, product)) return monitor::isSelfCalibrationEnabledAtMode(serial, product, index);
    if (!selfCorrection(serial, product)) return false;
    return monitor::isSelfCalibrationEnabledAtMode(serial, product, index) && target["enable"].toBool(false) &&
           hasNonZeroPQR(target);
}

bool isSelfResultValid(std::string const& serial, std::string const& product, pocketjson::Value const& result,
                       bool standard) {
    if (!standard) return result["error"].toUShort(0) != 65535;
    if (result["executionTime"].toUInt(0) != 0) return true;
    if (!selfCalibration(serial, product)) return false;
    pocketjson::Value const& date = result["executionDate"];
    bool const unset = date["year"].toUInt(0) == 65535 && date["month"].toUInt(0) == 255 &&
                       date["day"].toUInt(0) == 255 && date["hour"].toUInt(0) == 255 &&
                       date["minute"].toUInt(0) == 255;
    return !unset;
}

std::string selfCalibrationCacheKey(std::string const& serial, std::string const& product, int32_t modeIndex) {
    if (modeIndex == -1 || isStandardType(monitor::getModeType(serial, product, modeIndex))) return kStandardKey;
    return std::to_string(modeIndex);
}

void refreshSelfCalibrationCache(std::string const& serial, std::string const& product, int32_t modeIndex) {
    bool const calibration = selfCalibration(serial, product);
    if (!calibration && !selfCorrection(serial, product)) return;
    bool const standard =
        modeIndex == -1 || isStandardType(monitor::getModeType(serial, product, modeIndex));
    std::string const key = standard ? std::string(kStandardKey) : std::to_string(modeIndex);
    std::optional<uint32_t> const slot = cacheSlot(serial, product, modeIndex, standard);
    if (!slot) return;

    if (!standard && !hasEntry(monitorState(serial, product), "selfTarget", key)) {
        monitor::setSelfIndex(serial, product, *slot);
        pocketjson::Value target = monitor::getSelfCalibrationTarget(serial, product);
        if (!isSelfTargetUsable(serial, product, modeIndex, target)) target = pocketjson::Value();
        storeEntry(serial, product, "selfTarget", key, target);
    }

    bool const hasResults = !standard || calibration || monitor::hasStandardModeSelfResult(serial, product);
    if (!hasResults) return;

    if (!hasEntry(monitorState(serial, product), "selfResult", key)) {
        monitor::setSelfIndex(serial, product, *slot);
        pocketjson::Value result = monitor::getSelfCalibrationResult(serial, product);
        if (calibration) result["executionDate"] = monitor::getSelfCalibrationResultTime(serial, product);
        result["executionTime"] = monitor::getCalibrationExecutionTime(serial, product, modeIndex);
        if (!isSelfResultValid(serial, product, result, standard)) result = pocketjson::Value();
        // Only self-calibration keeps a result setting; a self-correction
        // monitor has none to read.
        if (!standard && calibration && result.isObject())
            result.merge(monitor::getSelfCalibrationResultSetting(serial, product, modeIndex));
        // A result of the unset date is read again next time.
        if (result.isObject() && result["executionDate"]["dateString"].toString("") != kUnsetDate)
            storeEntry(serial, product, "selfResult", key, result);
    }

    if (!hasEntry(monitorState(serial, product), "nextSchedule", key)) {
        monitor::setSelfIndex(serial, product, *slot);
        storeEntry(serial, product, "nextSchedule", key,
                   monitor::getNextSelfCalibrationSchedule(serial, product, modeIndex));
    }
}

pocketjson::Value getSelfTarget(std::string const& serial, std::string const& product, int32_t modeIndex) {
    int32_t const index = resolve(serial, product, modeIndex);
    refreshSelfCalibrationCache(serial, product, index);
    return cachedEntry(serial, product, "selfTarget", selfCalibrationCacheKey(serial, product, index));
}

pocketjson::Value getSelfResult(std::string const& serial, std::string const& product, int32_t modeIndex) {
    int32_t const index = resolve(serial, product, modeIndex);
    refreshSelfCalibrationCache(serial, product, index);
    pocketjson::Value result =
        cachedEntry(serial, product, "selfResult", selfCalibrationCacheKey(serial, product, index));
    if (result.isObject() && result.hasKey("brightness")) {
        result["lut"] = monitor::getFrontLut(serial, product, index);
        result.merge(monitor::getSixColors(serial, product, index));
        if (!result.hasKey("lightness")) {
            pocketjson::Value zeros(pocketjson::Type::Object);
            for (char const* c : {"red", "green", "blue", "cyan", "magenta", "yellow"}) zeros[c] = 0;
            result["lightness"] = zeros;
        }
    }
    return result;
}

pocketjson::Value getStandardModeResult(std::string const& serial, std::string const& product) {
    refreshSelfCalibrationCache(serial, product, -1);
    return cachedEntry(serial, product, "selfResult", kStandardKey);
}

pocketjson::Value getNextSchedule(std::string const& serial, std::string const& product, int32_t modeIndex) {
    int32_t const index = resolve(serial, product, modeIndex);
    refreshSelfCalibrationCache(serial, product, index);
    return cachedEntry(serial, product, "nextSchedule", selfCalibrationCacheKey(serial, product, index));
}

void storeSelfCalibrationCacheEntry(std::string const& serial, std::string const& product, char const* member,
                                    std::string const& key, pocketjson::Value const& value) {
    storeEntry(serial, product, member, key, value);
}

void eraseSelfCalibrationCacheMember(std::string const& serial, std::string const& product, char const* member) {
    std::lock_guard lock(stateMutex());
    pocketjson::Value state = monitorState(serial, product);
    if (!state.isObject() || !state.hasKey(member)) return;
    state.erase(member);
    BridgeLibrary::shared().setMonitorCacheValue(monitorKey(serial, product), state);
}

void clearSelfCalibrationCache(std::string const& serial, std::string const& product) {
    std::lock_guard lock(stateMutex());
    std::string const key = monitorKey(serial, product);
    // Null reads as a state that was never created.
    if (BridgeLibrary::shared().monitorCache().hasKey(key))
        BridgeLibrary::shared().setMonitorCacheValue(key, pocketjson::Value());
}

}  // namespace tw7
