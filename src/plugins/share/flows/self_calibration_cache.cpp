/*
 * Keeps each monitor's self-calibration targets, results and next schedules, so that they are read
 * from the monitor once and then served from memory. A getter resolves mode -1 to the current
 * mode, has refreshSelfCalibrationCache read whatever is absent, and returns a deep copy of the
 * entry under the mode's key. The reads address the slot last chosen with setSelfIndex, so
 * selection and read must stay together. Entries stay until they are overwritten, their member is
 * erased or the monitor's state is cleared.
 */
#include "flows/self_calibration_cache.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "monitor/colour_modes.h"
#include "monitor/front_lut.h"
#include "monitor/json_values.h"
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

// The cache works on the monitor's entry in place under the library's lock;
// values enter and leave as deep copies, so no JSON container is shared
// across calls. The lock is never held while libmmc is called.
void withState(std::string const& serial, std::string const& product,
               std::function<void(pocketjson::Value& cache, std::string const& key)> const& work) {
    std::string const key = monitorKey(serial, product);
    BridgeLibrary::shared().withMonitorCache([&](pocketjson::Value& cache) { work(cache, key); });
}

// Tests for the key, not for a value: a stored null counts as present, which keeps an unusable
// target from being read again.
bool hasEntry(std::string const& serial, std::string const& product, char const* member, std::string const& slot) {
    bool found = false;
    withState(serial, product, [&](pocketjson::Value& cache, std::string const& key) {
        // The const view makes this a pure lookup that cannot add an entry to the cache.
        pocketjson::Value const& entries = std::as_const(cache)[key][member];
        found = entries.isObject() && entries.hasKey(slot);
    });
    return found;
}

void storeEntry(std::string const& serial, std::string const& product, char const* member, std::string const& key,
                pocketjson::Value const& value) {
    // Copied before the lock is taken, so the lock covers only the assignment.
    pocketjson::Value const own = json::deepCopy(value);
    withState(serial, product, [&](pocketjson::Value& cache, std::string const& monitor) {
        pocketjson::Value& state = cache[monitor];
        // The first store for a member creates its object; later ones add to it.
        if (!std::as_const(state)[member].isObject()) state[member] = pocketjson::Value(pocketjson::Type::Object);
        state[member][key] = own;
    });
}

// An absent entry and a stored null both come back as null; only hasEntry tells them apart.
pocketjson::Value cachedEntry(std::string const& serial, std::string const& product, char const* member,
                              std::string const& slot) {
    pocketjson::Value out;
    withState(serial, product, [&](pocketjson::Value& cache, std::string const& key) {
        out = json::deepCopy(std::as_const(cache)[key][member][slot]);
    });
    return out;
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
        // With pairing {0, 2, 3}, mode 3 has slot 2 and mode 1 has none.
        for (size_t k = 0; k < pairing.size(); ++k)
            if (pairing[k] == modeIndex) return static_cast<uint32_t>(k);
        return std::nullopt;
    }
    int32_t const value = monitor::modeIndexToClaritone(serial, product, modeIndex);
    // Values 28, 29 and 30 give slots 0, 5 and 10.
    if (value < 28 || value > 30) return std::nullopt;
    return static_cast<uint32_t>((value - 28) * 5);
}

int32_t resolve(std::string const& serial, std::string const& product, int32_t modeIndex) {
    return modeIndex == -1 ? monitor::getCurrentMode(serial, product) : modeIndex;
}

}  // namespace

// All three must differ from zero: 0.3, 0, 0.3 is refused. A missing component reads as 0, and the
// negated comparison refuses NaN too.
bool hasNonZeroPQR(pocketjson::Value const& value) {
    pocketjson::Value const& pqr = value["PQR"];
    for (char const* c : {"P", "Q", "R"})
        if (!(std::fabs(pqr[c].toDouble(0.0)) > DBL_EPSILON)) return false;
    return true;
}

// With self-calibration the mode's enable state decides alone. With self-correction only, the
// target must also be enabled itself and carry a complete PQR.
bool isSelfTargetUsable(std::string const& serial, std::string const& product, int32_t modeIndex,
                        pocketjson::Value const& target) {
    // -1 would wrap to 4294967295 here, so a real mode index is expected; refresh calls this only
    // for modes that are not standard.
    uint32_t const index = static_cast<uint32_t>(modeIndex);
    if (selfCalibration(serial, product)) return monitor::isSelfCalibrationEnabledAtMode(serial, product, index);
    if (!selfCorrection(serial, product)) return false;
    return monitor::isSelfCalibrationEnabledAtMode(serial, product, index) && target["enable"].toBool(false) &&
           hasNonZeroPQR(target);
}

// For other modes the error 65535 marks a missing result; an absent error reads as 0 and passes.
// The standard mode is judged by its execution time and, where self-calibration is supported, by
// its date.
bool isSelfResultValid(std::string const& serial, std::string const& product, pocketjson::Value const& result,
                       bool standard) {
    if (!standard) return result["error"].toUShort(0) != 65535;
    if (result["executionTime"].toUInt(0) != 0) return true;
    if (!selfCalibration(serial, product)) return false;
    pocketjson::Value const& date = result["executionDate"];
    // Unset only if all five fields hold their marker; one real field is enough to make the date
    // count.
    bool const unset = date["year"].toUInt(0) == 65535 && date["month"].toUInt(0) == 255 &&
                       date["day"].toUInt(0) == 255 && date["hour"].toUInt(0) == 255 &&
                       date["minute"].toUInt(0) == 255;
    return !unset;
}

// Standard and SyncSignal modes share one key, as they share one slot. This must give the same key
// as refreshSelfCalibrationCache, or the getters would look where nothing was stored.
std::string selfCalibrationCacheKey(std::string const& serial, std::string const& product, int32_t modeIndex) {
    if (modeIndex == -1 || isStandardType(monitor::getModeType(serial, product, modeIndex))) return kStandardKey;
    return std::to_string(modeIndex);
}

// Fills only what is missing, so a second call for the same mode skips the reads already stored.
// An error thrown by a read leaves the entries stored before it in place.
void refreshSelfCalibrationCache(std::string const& serial, std::string const& product, int32_t modeIndex) {
    bool const calibration = selfCalibration(serial, product);
    if (!calibration && !selfCorrection(serial, product)) return;
    bool const standard =
        modeIndex == -1 || isStandardType(monitor::getModeType(serial, product, modeIndex));
    std::string const key = standard ? std::string(kStandardKey) : std::to_string(modeIndex);
    std::optional<uint32_t> const slot = cacheSlot(serial, product, modeIndex, standard);
    // A mode without a slot leaves the cache untouched, and the getters then return null for it.
    if (!slot) return;

    if (!standard && !hasEntry(serial, product, "selfTarget", key)) {
        // The slot is selected anew in each block, because the blocks before it may have been
        // skipped.
        monitor::setSelfIndex(serial, product, *slot);
        pocketjson::Value target = monitor::getSelfCalibrationTarget(serial, product);
        // Stored as null rather than left out, so the monitor is not asked again for this mode.
        if (!isSelfTargetUsable(serial, product, modeIndex, target)) target = pocketjson::Value();
        storeEntry(serial, product, "selfTarget", key, target);
    }

    // Only a monitor with self-correction alone can lack a standard-mode result; the return then
    // skips the next schedule as well.
    bool const hasResults = !standard || calibration || monitor::hasStandardModeSelfResult(serial, product);
    if (!hasResults) return;

    if (!hasEntry(serial, product, "selfResult", key)) {
        monitor::setSelfIndex(serial, product, *slot);
        pocketjson::Value result = monitor::getSelfCalibrationResult(serial, product);
        // Must come before the validity check, which looks at this date for the standard mode.
        if (calibration) result["executionDate"] = monitor::getSelfCalibrationResultTime(serial, product);
        result["executionTime"] = monitor::getCalibrationExecutionTime(serial, product, modeIndex);
        // Null fails the isObject test below, so unlike an unusable target an invalid result is
        // not stored and is read again on the next call.
        if (!isSelfResultValid(serial, product, result, standard)) result = pocketjson::Value();
        if (!standard && result.isObject())
            result.merge(monitor::getSelfCalibrationResultSetting(serial, product, modeIndex));
        // A result of the unset date is read again next time.
        if (result.isObject() && result["executionDate"]["dateString"].toString("") != kUnsetDate)
            storeEntry(serial, product, "selfResult", key, result);
    }

    if (!hasEntry(serial, product, "nextSchedule", key)) {
        monitor::setSelfIndex(serial, product, *slot);
        storeEntry(serial, product, "nextSchedule", key,
                   monitor::getNextSelfCalibrationSchedule(serial, product, modeIndex));
    }
}

// Refresh stores no target for standard modes, so they give null unless one was put in through
// storeSelfCalibrationCacheEntry.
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
        // LUT and six colours are added to the returned copy only. They are read from the monitor
        // on each call and never enter the cache here.
        result["lut"] = monitor::getFrontLut(serial, product, index);
        result.merge(monitor::getSixColors(serial, product, index));
        // Where the six colours bring no lightness, zeros are filled in, so a result with
        // brightness has a lightness for each colour.
        if (!result.hasKey("lightness")) {
            pocketjson::Value zeros(pocketjson::Type::Object);
            for (char const* c : {"red", "green", "blue", "cyan", "magenta", "yellow"}) zeros[c] = 0;
            result["lightness"] = zeros;
        }
    }
    return result;
}

// Passes -1 straight to refresh, without resolving it, so it gives the standard-mode result
// whichever mode the monitor is showing.
pocketjson::Value getStandardModeResult(std::string const& serial, std::string const& product) {
    refreshSelfCalibrationCache(serial, product, -1);
    return cachedEntry(serial, product, "selfResult", kStandardKey);
}

pocketjson::Value getNextSchedule(std::string const& serial, std::string const& product, int32_t modeIndex) {
    int32_t const index = resolve(serial, product, modeIndex);
    refreshSelfCalibrationCache(serial, product, index);
    return cachedEntry(serial, product, "nextSchedule", selfCalibrationCacheKey(serial, product, index));
}

// Overwrites the entry; refresh then finds the key and does not replace it with a value from the
// monitor.
void storeSelfCalibrationCacheEntry(std::string const& serial, std::string const& product, char const* member,
                                    std::string const& key, pocketjson::Value const& value) {
    storeEntry(serial, product, member, key, value);
}

// Drops the member for all modes of the monitor at once; the next refresh of a mode reads it
// again.
void eraseSelfCalibrationCacheMember(std::string const& serial, std::string const& product, char const* member) {
    withState(serial, product, [&](pocketjson::Value& cache, std::string const& key) {
        pocketjson::Value const& state = std::as_const(cache)[key];
        if (!state.isObject() || !state.hasKey(member)) return;
        // erase works in place: the state is replaced by a copy without the member.
        pocketjson::Value own = json::deepCopy(state);
        own.erase(member);
        // Assigned under the same lock as the copy was made, so no store from another thread can
        // be lost in between.
        cache[key] = own;
    });
}

void clearSelfCalibrationCache(std::string const& serial, std::string const& product) {
    // Null reads as a state that was never created.
    withState(serial, product, [](pocketjson::Value& cache, std::string const& key) {
        // The test keeps clearing from adding an entry for a monitor the cache has not seen.
        if (cache.hasKey(key)) cache[key] = pocketjson::Value();
    });
}

}  // namespace tw7
