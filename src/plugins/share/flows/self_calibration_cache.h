// Per monitor and colour mode, the monitor's self-calibration target, its
// last self-calibration (or self-correction) result and its next schedule,
// read once from the monitor and then served from memory until the
// monitor's entry is cleared (every apply starts by clearing it). The
// entries live in the plug-in's per-monitor state; every read and change of
// that state is made under a lock and getters hand out deep copies, so
// concurrent calls never share a JSON container. No lock is held while the
// monitor is asked.
#pragma once

#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor/date_readers.h"  // tw7::formatDateTime, the date-time record's text

namespace tw7 {

// Reads what is missing for one mode (-1 the standard mode); a mode without
// a self-calibration slot caches nothing.
void refreshSelfCalibrationCache(std::string const& serial, std::string const& product, int32_t modeIndex);

// Index -1 is the current mode; null when nothing is cached.
pocketjson::Value getSelfTarget(std::string const& serial, std::string const& product, int32_t modeIndex);
// A copy completed with the mode's front LUT, six colours and lightness when
// the result holds "brightness"; the cached entry is not changed.
pocketjson::Value getSelfResult(std::string const& serial, std::string const& product, int32_t modeIndex);
pocketjson::Value getStandardModeResult(std::string const& serial, std::string const& product);
// Index -1 is the current mode; null when the monitor holds none.
pocketjson::Value getNextSchedule(std::string const& serial, std::string const& product, int32_t modeIndex);

// The page's writes: one slot (member "selfTarget", "selfResult" or
// "nextSchedule", then the mode key) set, or one member dropped whole.
void storeSelfCalibrationCacheEntry(std::string const& serial, std::string const& product, char const* member,
                                    std::string const& key, pocketjson::Value const& value);
void eraseSelfCalibrationCacheMember(std::string const& serial, std::string const& product, char const* member);

// Forgets everything the plug-in keeps for the monitor.
void clearSelfCalibrationCache(std::string const& serial, std::string const& product);

// "standardMode" for -1 and for Standard and SyncSignal modes, else the
// index in decimal.
std::string selfCalibrationCacheKey(std::string const& serial, std::string const& product, int32_t modeIndex);

bool isSelfTargetUsable(std::string const& serial, std::string const& product, int32_t modeIndex,
                        pocketjson::Value const& target);
bool isSelfResultValid(std::string const& serial, std::string const& product, pocketjson::Value const& result,
                       bool standard);
// "PQR" "P", "Q" and "R" all above the double epsilon in absolute value.
bool hasNonZeroPQR(pocketjson::Value const& value);

}  // namespace tw7
