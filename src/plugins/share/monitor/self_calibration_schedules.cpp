/*
 * Moves self-calibration schedules, result times and execution times between JSON, text or plain
 * hours and the library's fixed records. Writing a schedule fills one record whose fields are
 * shared by several kinds of interval, and a timing other than the two known ones goes to the
 * disable path instead. Reading the next run picks one of two library forms and ends in either a
 * usage time or a date; the older form may first need the execution time. That time is kept per
 * Claritone value on G5 models, which is why a mode index is passed along. Library errors are
 * thrown through checkMmError, with clearing the result time as the exception.
 */
#include "monitor/self_calibration_schedules.h"

#include <cstring>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitor/colour_modes.h"
#include "monitor/date_readers.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/schedule_tables.h"
#include "monitor/self_calibration_handles.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {

namespace {

constexpr char kSetSchedule[] = "Set self calibration schedule.";

// Only the first character counts, and it is turned from one-based to zero-based: "1" gives 0 and
// "3" gives 2. An empty text gives 0 as well.
uint8_t monthFromText(std::string const& text) {
    return text.empty() ? 0 : static_cast<uint8_t>(static_cast<uint8_t>(text[0]) - 0x31);
}

// Four JSON keys share the record's one month field, and the first with the right type wins. A
// numeric intervalMonth therefore hides the others, and a quarterly or semi-annual month counts
// only when it is a string. The plain month is the last resort and is passed without the shift to
// zero-based.
uint8_t scheduleMonth(pocketjson::Value const& s) {
    if (s["intervalMonth"].isNumber()) return s["intervalMonth"].toUChar(0);
    if (s["monthOfQuarterly"].isString()) return monthFromText(s["monthOfQuarterly"].toString(""));
    if (s["monthOfSemiAnnual"].isString()) return monthFromText(s["monthOfSemiAnnual"].toString(""));
    return s["month"].toUChar(0);
}

// Each name has two numbers in the table, and which one the monitor understands depends on whether
// it supports the self-calibration schedule. An unknown or empty name gives 255.
int32_t scheduleType(std::string const& serial, std::string const& product, std::string const& name) {
    auto const& table = scheduleTypeTable();
    auto it = table.find(name);
    if (it == table.end()) return 255;
    return MmCtrlSupportedSelfCalibrationSchedule(serial.c_str(), product.c_str()) ? it->second.firstForm
                                                                                   : it->second.secondForm;
}

// Usage times have no "year" and a null result is no object, so both pass through unchanged.
void addDateString(pocketjson::Value& result) {
    if (result.isObject() && result.hasKey("year")) result["dateString"] = formatDateTime(dateTimeFromJson(result));
}

pocketjson::Value dateJson(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["year"] = year;
    out["month"] = month;
    out["day"] = day;
    out["hour"] = hour;
    out["minute"] = minute;
    return out;
}

pocketjson::Value usageTimeJson(uint32_t hour, uint32_t minute) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["usageTime"]["hour"] = hour;
    out["usageTime"]["minute"] = minute;
    return out;
}

// The Claritone value whose execution time a G5 model keeps for the mode.
int32_t g5Claritone(std::string const& serial, std::string const& product, int32_t modeIndex) {
    // Stays -1 unless a value is found, and -1 is also the answer for a value outside 28 to 30.
    int32_t value = -1;
    // For the current mode the monitor itself is asked and a failure throws; for a given mode the
    // value is worked out from its index.
    if (modeIndex == -1)
        checkMmError(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &value), "Get claritone.");
    else
        value = modeIndexToClaritone(serial, product, modeIndex);
    return value >= 28 && value <= 30 ? value : -1;
}

}  // namespace

// Only "PowerSave" and "Immediately" set a schedule. Any other timing, a missing one included,
// switches the schedule off and leaves the rest of the JSON unread.
void setSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                pocketjson::Value const& s) {
    std::string const timing = s["executeTiming"].toString("");
    if (timing != "PowerSave" && timing != "Immediately") {
        disableSelfCalibrationSchedule(serial, product);
        return;
    }
    MmCtrlSelfCalibrationScheduleV2 record;
    std::memset(&record, 0, sizeof record);
    // Timing 0 is what the disable path writes, so the two active timings are 1 and 2.
    record.timing = timing == "PowerSave" ? 1 : 2;
    record.type = static_cast<uint32_t>(scheduleType(serial, product, s["type"].toString("")));
    record.year = s["year"].toUShort(0);
    record.month = scheduleMonth(s);
    record.day = s["day"].toUChar(0);
    // Both kinds of week share one field: a numeric intervalWeek wins, otherwise thWeek is used.
    record.week = s["intervalWeek"].isNumber() ? s["intervalWeek"].toUChar(0) : s["thWeek"].toUChar(0);
    auto const& days = weekdayNameTable();
    auto const day = days.find(s["weekday"].toString(""));
    // A weekday that is missing or not in the table gives 0.
    record.dayOfWeek = day == days.end() ? 0 : day->second;
    record.hour = s["hour"].toUChar(0);
    record.minute = s["minute"].toUChar(0);
    record.usageTime = s["intervalHour"].toUInt(0);
    checkMmError(MmCtrlSetSelfCalibrationScheduleV2(serial.c_str(), product.c_str(), record), kSetSchedule);
}

// The current schedule is read first and only its timing changed, so type, date and interval
// survive being switched off. If the reading fails, it throws before anything is written.
void disableSelfCalibrationSchedule(std::string const& serial, std::string const& product) {
    MmCtrlSelfCalibrationScheduleV2 record;
    std::memset(&record, 0, sizeof record);
    checkMmError(MmCtrlGetSelfCalibrationScheduleV2(serial.c_str(), product.c_str(), &record),
                 "Get current self calibration schedule.");
    record.timing = 0;
    checkMmError(MmCtrlSetSelfCalibrationScheduleV2(serial.c_str(), product.c_str(), record), kSetSchedule);
}

pocketjson::Value getNextSelfCalibrationSchedule(std::string const& serial, std::string const& product,
                                                 int32_t modeIndex) {
    char const* sp = serial.c_str();
    char const* pp = product.c_str();
    pocketjson::Value result;
    if (MmCtrlSupportedSelfNextSchedule(sp, pp)) {
        MmCtrlSelfNextSchedule next;
        std::memset(&next, 0, sizeof next);
        checkMmError(MmCtrlGetSelfNextSchedule(sp, pp, 2, &next), "Get self next schedule.");
        // The type says which part of "at" is filled, so it must be tested before either is read.
        // Any other type leaves the result null.
        if (next.type == 1)
            result = usageTimeJson(next.at.usage.hour, next.at.usage.minute);
        else if (next.type == 2)
            result = dateJson(next.at.date.year, next.at.date.month, next.at.date.day, next.at.date.hour,
                              next.at.date.minute);
    } else {
        MmSelfCalibrationSchedule schedule;
        std::memset(&schedule, 0, sizeof schedule);
        checkMmError(MmCtrlGetSelfCalibrationSchedule(sp, pp, &schedule), "Get self calibration schedule.");
        // From kind 2 on the schedule counts hours of use. The interval is added to the hours
        // already run, so 1200 hours and an interval of 500 report hour 1700, a total and not the
        // time remaining. The other kinds hold a date, but their time sits in different places:
        // kind 0 has the hour in at9 and the minute in at10, while the remaining kind has them in
        // at8 and at9.
        if (schedule.kind >= 2)
            result = usageTimeJson(getCalibrationExecutionTime(serial, product, modeIndex) + schedule.usageInterval, 0);
        else if (schedule.kind == 0)
            result = dateJson(schedule.year, schedule.month, schedule.day, schedule.at9, schedule.at10);
        else
            result = dateJson(schedule.year, schedule.month, schedule.day, schedule.at8, schedule.at9);
    }
    // Done once for both library forms; it has an effect only where a date was found.
    addDateString(result);
    return result;
}

pocketjson::Value getSelfCalibrationResultTime(std::string const& serial, std::string const& product) {
    MmSelfCalibrationResultTime time;
    std::memset(&time, 0, sizeof time);
    checkMmError(MmCtrlGetSelfCalibrationResultTime(serial.c_str(), product.c_str(), &time),
                 "Get self calibration result time.");
    pocketjson::Value result = dateJson(time.year, time.month, time.day, time.hour, time.minute);
    addDateString(result);
    return result;
}

void setSelfCalibrationResultTime(std::string const& serial, std::string const& product, std::string const& text) {
    DateTimeRecord const r = parseDateTime(text);
    MmSelfCalibrationResultTime time;
    // The parsed numbers are narrowed to the record's field widths, 16 bits for the year and 8 for
    // the others.
    time.year = static_cast<uint16_t>(r.year);
    time.month = static_cast<uint8_t>(r.month);
    time.day = static_cast<uint8_t>(r.day);
    time.hour = static_cast<uint8_t>(r.hour);
    time.minute = static_cast<uint8_t>(r.minute);
    checkMmError(MmCtrlSetSelfCalibrationResultTime(serial.c_str(), product.c_str(), &time),
                 "Set self calibration result time.");
}

void clearSelfCalibrationResultTime(std::string const& serial, std::string const& product) {
    MmSelfCalibrationResultTime time;
    // Every byte becomes 0xFF, so no field holds a real date or time. The call's return value is
    // not examined, so this function reports no failure, unlike the setter.
    std::memset(&time, 0xFF, sizeof time);
    MmCtrlSetSelfCalibrationResultTime(serial.c_str(), product.c_str(), &time);
}

// Returns hours. The mode index matters on G5 models only, where g5Claritone turns it into the
// value the count is kept under; other models have a single count.
uint32_t getCalibrationExecutionTime(std::string const& serial, std::string const& product, int32_t modeIndex) {
    uint32_t hours = 0;
    if (isG5Model(product)) {
        int32_t const value = g5Claritone(serial, product, modeIndex);
        checkMmError(MmCtrlGetCalibrationExecutionTimeForG5(serial.c_str(), product.c_str(), value, &hours),
                     "Get calibration execution time.");
    } else {
        checkMmError(MmCtrlGetCalibrationExecutionTime(serial.c_str(), product.c_str(), &hours),
                     "Get calibration execution time.");
    }
    return hours;
}

void setCalibrationExecutionTime(std::string const& serial, std::string const& product, uint32_t hours,
                                 int32_t modeIndex) {
    if (isG5Model(product)) {
        // Chosen in the same way as in the getter, so for the same mode index both reach the same
        // count.
        int32_t const value = g5Claritone(serial, product, modeIndex);
        checkMmError(MmCtrlSetCalibrationExecutionTimeForG5(serial.c_str(), product.c_str(), value, hours),
                     "Set calibration execution time.");
    } else {
        checkMmError(MmCtrlSetCalibrationExecutionTime(serial.c_str(), product.c_str(), hours),
                     "Set calibration execution time.");
    }
}

// Stores a newly created settings object in which brightness is the only field set here, to 0 on
// V5 monitors and 255 on others. The other fields stay as the library creates them. The handle
// releases the object even if the store throws.
void resetSelfCalibrationResultSetting(std::string const& serial, std::string const& product) {
    char const* s = serial.c_str();
    char const* p = product.c_str();
    SelfCalHandle const handle(MmCtrlCreateSelfCalResultSettingV5(s, p), MmCtrlReleaseSelfCalResultSettingV5,
                               "Create buffer for self calibration result.");
    MmCtrlSelfCalResultSettingV5SetBrightness(handle.get(), MmCtrlSupportedSelfCalibrationV5(s, p) ? 0 : 255);
    checkMmError(MmCtrlSetCurrentSelfCalResultSettingV5(s, p, handle.get()), "Set self calibration result setting.");
}

}  // namespace tw7::monitor
