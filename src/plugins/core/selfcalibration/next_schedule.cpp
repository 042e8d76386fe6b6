/*
 * Works out when a mode's next run is due and whether that moment has passed. computeNextSchedule
 * takes the point either from the monitor or from computeNextFromPolicy, which picks a routine by
 * schedule type. The calendar routines build a candidate slot in the base date's own day, week or
 * month period and move one period on unless the base is before it. Usage-time schedules instead
 * add an interval to the usage hours of the last run. The status then compares the point with the
 * local clock or with the monitor's current usage time.
 */
#include "selfcalibration/next_schedule.h"

#include <map>

#include "bridge/bridge_result.h"
#include "flows/self_calibration_cache.h"
#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/monitor_queries.h"
#include "monitor/schedule_tables.h"
#include "monitor/self_calibration_results.h"
#include "selfcalibration/local_clock.h"
#include "selfcalibration/self_calibration_cache_writes.h"

namespace tw7 {
namespace {

pocketjson::Value const& scheduleOf(pocketjson::Value const& policy) { return policy["schedule"]; }

// Without basic data the schedule counts from now. An object without "executedDate" goes through
// parseDateTime as empty text instead, so it does not count from now.
DateTimeRecord basePoint(pocketjson::Value const& basicData) {
    if (!basicData.isObject()) return localNow();
    return parseDateTime(basicData["executedDate"].toString(std::string()));
}

// Seconds and milliseconds are cleared so that a slot compares exactly at its minute.
DateTimeRecord atTime(DateTimeRecord date, int32_t hour, int32_t minute) {
    date.hour = hour;
    date.minute = minute;
    date.second = 0;
    date.msec = 0;
    return date;
}

// The record serves as a duration here: the other fields stay zero and add() changes the date by
// days alone.
DateTimeRecord days(int32_t n) {
    DateTimeRecord d{};
    d.day = n;
    return d;
}

// Numbers run from 1 for Sunday to 7 for Saturday, matching DateTimeRecord::weekday(). A name not
// in the table, including one in the wrong case, counts as Sunday.
int32_t weekdayNumber(pocketjson::Value const& schedule) {
    auto const& table = weekdayNameTable();
    auto const found = table.find(schedule["weekday"].toString(std::string()));
    return (found == table.end() ? 0 : found->second) + 1;
}

// The slot of week n, weekday w in (year, month) at hour:minute.
DateTimeRecord slotInMonth(int32_t year, int32_t month, int32_t n, int32_t w, int32_t hour, int32_t minute) {
    // k - 7 is the distance in days from the 1st to weekday w of week n. If that lies before the
    // 1st, the slot moves a week later; if it lies past the month's end, a week earlier. February
    // 2024 starts on a Thursday (5), so Friday (6) of week 5 gives k = 36 and day 30, which does
    // not exist; offset 22 gives the 23rd.
    DateTimeRecord first{year, month, 1, 0, 0, 0, 0};
    int32_t const k = 7 * n + w - first.weekday();
    int32_t offset = k - 14;
    if (k - 7 < 0)
        offset = k;
    else if (k - 7 + 1 <= daysInMonth(year, month))
        offset = k - 7;
    DateTimeRecord slot = first;
    slot.add(days(offset));
    return atTime(slot, hour, minute);
}

// The first character of a month text, as an offset from "1".
int32_t monthOffsetOf(pocketjson::Value const& schedule, char const* member) {
    // "2_5_8_11" gives 1, the second month of the quarter, and "4_10" gives 3. The rest of the
    // text is not read.
    std::string const text = schedule[member].toString(std::string());
    // Covers an absent member as well as an empty one; the subtraction below would otherwise yield
    // -49.
    if (text.empty())
        throw BridgeResultError(400, "BadRequestError",
                                std::string("managementPolicy.schedule.") + member + " is not existed.");
    return text[0] - '1';
}

pocketjson::Value monthPeriod(int32_t months, int32_t offset, pocketjson::Value const& policy,
                              pocketjson::Value const& basicData) {
    pocketjson::Value const& s = scheduleOf(policy);
    return nextInMonthPeriod(months, offset, s["thWeek"].toInt(0), weekdayNumber(s), s["hour"].toInt(0),
                             s["minute"].toInt(0), basicData);
}

// Minutes become a fraction of an hour, so they decide when the hours are equal.
double usageHours(pocketjson::Value const& time) {
    return static_cast<double>(time["hour"].toUInt(0)) + time["minute"].toDouble(0.0) / 60.0;
}

}  // namespace

// The due point is a meter reading, not a date: usage at the last run plus the interval, with the
// minutes carried over unchanged.
pocketjson::Value nextByUsageTime(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    pocketjson::Value const& info = basicData["monitorInformation"];
    uint32_t const hours = info["usageHours"].toUInt(0) + scheduleOf(policy)["intervalHour"].toUInt(0);
    pocketjson::Value usage(pocketjson::Type::Object);
    usage["hour"] = hours;
    usage["minute"] = info["usageMinutes"];
    pocketjson::Value next(pocketjson::Type::Object);
    next["usageTime"] = usage;
    return next;
}

pocketjson::Value nextDaily(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    pocketjson::Value const& s = scheduleOf(policy);
    DateTimeRecord const base = basePoint(basicData);
    DateTimeRecord next = atTime(base, s["hour"].toInt(0), s["minute"].toInt(0));
    // A base exactly on the slot moves on as well, so a run done at 09:00 is next due tomorrow.
    if (!(base < next)) next.add(days(1));
    return dateTimeToJson(next);
}

pocketjson::Value nextWeekly(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    pocketjson::Value const& s = scheduleOf(policy);
    DateTimeRecord const base = basePoint(basicData);
    DateTimeRecord next = atTime(base, 0, 0);
    // Goes to the wanted weekday of the base's Sunday-to-Saturday week, which may lie in the past.
    // From Wednesday 15 May 2024, Monday is 2 - 4 = -2 days, the 13th; the check below then moves
    // it to the 20th.
    next.add(days(weekdayNumber(s) - next.weekday()));
    next = atTime(next, s["hour"].toInt(0), s["minute"].toInt(0));
    if (!(base < next)) next.add(days(7));
    return dateTimeToJson(next);
}

pocketjson::Value nextInMonthPeriod(int32_t months, int32_t offset, int32_t thWeek, int32_t weekday, int32_t hour,
                                    int32_t minute, pocketjson::Value const& basicData) {
    DateTimeRecord const base = basePoint(basicData);
    // Rounds the month down to the start of its period and adds the offset. December with periods
    // of 3 and offset 1 gives 11 - 2 + 1 + 1 = 11, November.
    int32_t const m1 = (base.month - 1) - ((base.month - 1) % months) + offset + 1;
    DateTimeRecord const d1 = slotInMonth(base.year, m1, thWeek, weekday, hour, minute);
    if (base < d1) return dateTimeToJson(d1);
    // Steps from the 1st of the month and recomputes the slot, because the same week and weekday
    // fall on another day there. With an offset of zero or more, one step is enough to pass the
    // base.
    DateTimeRecord later{base.year, m1, 1, 0, 0, 0, 0};
    DateTimeRecord period{};
    period.month = months;
    later.add(period);
    return dateTimeToJson(slotInMonth(later.year, later.month, thWeek, weekday, hour, minute));
}

pocketjson::Value nextMonthly(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    return monthPeriod(1, 0, policy, basicData);
}

pocketjson::Value nextQuarterly(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    return monthPeriod(3, monthOffsetOf(scheduleOf(policy), "monthOfQuarterly"), policy, basicData);
}

pocketjson::Value nextSemiAnnual(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    return monthPeriod(6, monthOffsetOf(scheduleOf(policy), "monthOfSemiAnnual"), policy, basicData);
}

pocketjson::Value nextAnnual(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    // The policy's month counts from 1, the offset from 0.
    return monthPeriod(12, scheduleOf(policy)["month"].toInt(0) - 1, policy, basicData);
}

pocketjson::Value computeNextFromPolicy(pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    using Routine = pocketjson::Value (*)(pocketjson::Value const&, pocketjson::Value const&);
    static std::map<std::string, Routine> const routines = {
        {"EveryUsageTime", nextByUsageTime}, {"Daily", nextDaily},           {"Weekly", nextWeekly},
        {"Monthly", nextMonthly},            {"Quarterly", nextQuarterly},   {"SemiAnnual", nextSemiAnnual},
        {"Annual", nextAnnual},
    };
    // A schedule that is missing or not an object reads as an empty type and is refused here.
    auto const found = routines.find(scheduleOf(policy)["type"].toString(std::string()));
    if (found == routines.end()) throw BridgeResultError(400, "BadRequestError", "schedule.type is invalid.");
    return found->second(policy, basicData);
}

pocketjson::Value computeNextSchedule(std::string const& serial, std::string const& product, int32_t modeIndex,
                                      pocketjson::Value const& policy, pocketjson::Value const& basicData) {
    pocketjson::Value result;
    std::string const type = policy["type"].toString(std::string());
    bool fromMonitor = false;
    if (type == "SelfCalibration" || type == "SelfCorrection") {
        std::string const modeType = monitor::getModeType(serial, product, modeIndex);
        // Such a monitor without a standard-mode result has its next run computed from the policy;
        // other self-calibration and self-correction cases use the point the monitor holds.
        if ((modeType == "Standard" || modeType == "SyncSignal") &&
            MmCtrlSupportedSelfCorrection(serial.c_str(), product.c_str()) != 0 &&
            !monitor::hasStandardModeSelfResult(serial, product)) {
            result["next"] = computeNextFromPolicy(policy, basicData);
        } else {
            result["next"] = getNextSchedule(serial, product, modeIndex);
            fromMonitor = true;
        }
    } else if (type == "TWCalibration" || type == "TWValidation") {
        // Without basic data of a last run these types schedule nothing, so the result stays null.
        if (!basicData.isObject()) return result;
        result["next"] = computeNextFromPolicy(policy, basicData);
    } else {
        return result;
    }

    pocketjson::Value const& next = result["next"];
    if (next.isObject() && next.hasKey("usageTime")) {
        pocketjson::Value const usage = monitor::getUsageTime(serial, product);
        // Reaching the due reading exactly counts as expired. "remains" subtracts whole hours and
        // ignores minutes, so it can be 0 while the status is still "unexpired".
        if (usageHours(next["usageTime"]) > usageHours(usage)) {
            result["status"] = "unexpired";
            result["remains"] = static_cast<int32_t>(next["usageTime"]["hour"].toUInt(0) - usage["hour"].toUInt(0));
        } else {
            result["status"] = "expired";
        }
        return result;
    }
    DateTimeRecord const point = dateTimeFromJson(next);
    // A point equal to now has expired.
    bool expired = !(localNow() < point);
    // A run the monitor scheduled and has carried out since. A monitor holding
    // no next point (null) gets no such exception: it would never expire.
    if (expired && fromMonitor && next.isObject() && basicData.isObject() && basicData.hasKey("executedDate") &&
        point < parseDateTime(basicData["executedDate"].toString(std::string())))
        expired = false;
    result["status"] = expired ? "expired" : "unexpired";
    return result;
}

}  // namespace tw7
