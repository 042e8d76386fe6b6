/*
 * Puts one mode's self-calibration settings on the monitor and builds the cache entries that
 * describe its target and last result. applySelfSettingsAt gets its flags from selfSettingFlags,
 * applies the mode entry, then updates the enable flags and finally the target pairing. The cache
 * functions build a slot for one mode and store it under "selfTarget" or "selfResult", where a
 * null slot stands for nothing to hold. Both parts depend on whether the monitor supports
 * self-calibration or self-correction.
 */
#include "selfcalibration/self_calibration_cache_writes.h"

#include <cstdio>
#include <vector>

#include <libmmc_self_calibration.h>

#include "bridge/bridge_result.h"
#include "flows/self_calibration_cache.h"
#include "flows/self_calibration_settings.h"
#include "flows/self_calibration_target.h"
#include "flows/self_calibration_values.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/mode_availability.h"
#include "monitor/self_calibration_lists.h"
#include "monitor/self_calibration_modes.h"
#include "monitor/self_calibration_results.h"
#include "monitor/shifter.h"
#include "runtime/mm_error.h"

namespace tw7 {
namespace {

bool selfCalibration(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedSelfCalibration(serial.c_str(), product.c_str()) != 0;
}
bool selfCorrection(std::string const& serial, std::string const& product) {
    return MmCtrlSupportedSelfCorrection(serial.c_str(), product.c_str()) != 0;
}

// Refuses a missing target before its "targetSetting" is read.
void requireTarget(pocketjson::Value const& target) {
    if (!target.isObject())
        throw BridgeResultError(400, "BadRequestError", "target is required for calibration mode on updating result cache.");
}

}  // namespace

// Seconds appear only inside "dateString", and milliseconds are dropped.
pocketjson::Value dateTimeToJson(DateTimeRecord const& record) {
    pocketjson::Value date(pocketjson::Type::Object);
    date["year"] = record.year;
    date["month"] = record.month;
    date["day"] = record.day;
    date["hour"] = record.hour;
    date["minute"] = record.minute;
    date["dateString"] = formatDateTime(record);
    return date;
}

// Null means that the mode is unavailable or its target is not a calibration target. A monitor
// with neither function gets an empty object instead. Self-calibration is asked first and wins
// when both are supported.
pocketjson::Value selfSettingFlags(std::string const& serial, std::string const& product, uint32_t index,
                                   pocketjson::Value const& settings) {
    unsigned long const at = index;
    if (!monitor::getModeAvailability(serial, product)[at].toBool(false)) return pocketjson::Value();
    if (settings["target"]["targetSetting"]["modeType"].toString("") != "Calibration") return pocketjson::Value();
    bool const targetIsObject = settings["target"].isObject();
    bool const both = targetIsObject && settings["calibrationResult"].isObject();
    bool const enabled = monitor::getModeEnables(serial, product)[at].toBool(false);
    pocketjson::Value flags(pocketjson::Type::Object);
    if (selfCalibration(serial, product)) {
        flags["target"] = targetIsObject;
        flags["result"] = both;
        // A target alone sets the target flag, but enabling also needs the mode to be enabled and
        // a standard-observer result.
        flags["enable"] = targetIsObject && enabled && json::isStandardObserverResult(settings["calibrationResult"]);
    } else if (selfCorrection(serial, product)) {
        // For self-correction, target and result stand or fall together: both objects must be
        // there and the latest TW calibration must hold a white measurement in PQR.
        bool const p = both && json::hasWhiteMeasurementPQR(settings["latestTWCalibrationResult"]);
        flags["target"] = p;
        flags["result"] = p;
        flags["enable"] = p && enabled;
    }
    return flags;
}

void applySelfSettingsAt(std::string const& serial, std::string const& product, uint32_t index,
                         pocketjson::Value settings) {
    if (!selfCalibration(serial, product) && !selfCorrection(serial, product)) return;
    pocketjson::Value const flags = selfSettingFlags(serial, product, index, settings);
    pocketjson::Value document(pocketjson::Type::Object);
    // The settings must sit at the mode's own index, so the list is padded with nulls: index 2
    // gives null, null, settings.
    std::vector<pocketjson::Value> slots(static_cast<size_t>(index) + 1);
    slots.back() = settings;
    document["settings"] = pocketjson::Value(slots);
    {
        // The block ends the restorer's life before the enable flags and the pairing are written.
        monitor::CurrentModeRestorer restorer(serial, product);
        applySelfCalibrationModeEntry(serial, product, document, index, flags);
    }
    // The flags are written back as a whole list, so the other modes' values are read first and
    // kept. A short list is filled up to 16 with false.
    std::vector<bool> enables = monitor::getSelfCalibrationEnableFlags(serial, product);
    if (enables.size() < 16) enables.resize(16, false);
    if (index < enables.size()) {
        // Null flags read as false, so applying settings without a calibration target also
        // switches the mode off.
        enables[index] = flags["enable"].toBool(false);
        monitor::setSelfCalibrationEnableFlags(serial, product, enables);
    }
    if (!monitor::hasModeInterface(serial, product)) return;
    std::vector<int32_t> pairing = monitor::getSelfTargetPairing(serial, product);
    // The list is not extended; a mode beyond its end keeps no pairing of its own.
    if (index >= pairing.size()) return;
    // The mode is paired with itself, and the other entries go back unchanged.
    pairing[index] = static_cast<int32_t>(index);
    std::vector<uint32_t> values(pairing.begin(), pairing.end());
    checkMmError(MmCtrlSetSelfTargetPairing(serial.c_str(), product.c_str(), values.data(),
                                            static_cast<uint32_t>(values.size())),
                 "Set self target pairing.");
}

}  // namespace tw7

namespace tw7::cache {

void updateSelfTarget(std::string const& serial, std::string const& product, uint32_t colorMode,
                      pocketjson::Value const& target, pocketjson::Value const& targetPQR,
                      pocketjson::Value const& result, pocketjson::Value const& latest) {
    bool const calibrationTarget =
        !target.isNull() && target["targetSetting"]["modeType"].toString("") == "Calibration";
    pocketjson::Value slot;
    // A self-correction monitor needs a result object before a target is stored; other monitors
    // take the target alone. Otherwise the slot stays null and is stored as such.
    if (calibrationTarget && (!selfCorrection(serial, product) || result.isObject()))
        slot = toMonitorSelfCalibrationTarget(serial, product, target["targetSetting"], result, targetPQR, latest);
    storeSelfCalibrationCacheEntry(serial, product, "selfTarget", std::to_string(colorMode), slot);
}

void updateSelfResult(std::string const& serial, std::string const& product, int32_t colorMode,
                      pocketjson::Value const& target, pocketjson::Value const& result,
                      pocketjson::Value const& latest) {
    bool const calibration = monitor::getModeType(serial, product, colorMode) == "Calibration";
    // Modes that are not calibration modes share the single key "standardMode", so the last one
    // written replaces the one before.
    std::string const key = calibration ? std::to_string(colorMode) : std::string("standardMode");
    pocketjson::Value slot;
    // A null result skips the building but not the storing below, so the entry is overwritten with
    // null.
    if (!result.isNull()) {
        if (calibration) {
            requireTarget(target);
            slot = monitor::selfCalibrationValuesToJson(serial, product, target["targetSetting"], result, latest);
            // The parameters are merged into the slot that already holds the values, so both end
            // up side by side in one entry.
            slot.merge(monitor::selfCalibrationParameterToJson(serial, product, static_cast<uint32_t>(colorMode),
                                                                target["targetSetting"], result));
        } else if (monitor::hasStandardModeSelfResult(serial, product)) {
            requireTarget(target);
            slot = monitor::selfCalibrationValuesToJson(serial, product, target["targetSetting"], result, latest);
        }
        // The date is stored for self-calibration monitors alone. A mode without a standard-mode
        // result still gets a slot, holding just the execution members.
        if (selfCalibration(serial, product))
            slot["executionDate"] = dateTimeToJson(parseDateTime(result["basicData"]["executedDate"].toString("")));
        // This is the monitor's usage-hour reading at the run, not how long the run took.
        slot["executionTime"] = result["basicData"]["monitorInformation"]["usageHours"];
    }
    storeSelfCalibrationCacheEntry(serial, product, "selfResult", key, slot);
}

void removeMember(std::string const& serial, std::string const& product, char const* member) {
    eraseSelfCalibrationCacheMember(serial, product, member);
}

void removeMonitor(std::string const& serial, std::string const& product) {
    clearSelfCalibrationCache(serial, product);
}

}  // namespace tw7::cache
