#include "monitor/management_policy.h"

#include <algorithm>
#include <initializer_list>

#include "bridge/bridge_result.h"
#include "monitor/self_calibration_modes.h"

namespace tw7::json {

namespace {

[[noreturn]] void fail(char const* message) {
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", message);
}

struct NumberRule {
    char const* key;
    int low;
    int high;
    int step;  // 0: none
    char const* formatMessage;
    char const* valueMessage;
    char const* stepMessage;
};

void checkNumber(pocketjson::Value const& schedule, NumberRule const& rule) {
    pocketjson::Value const& member = schedule[rule.key];
    if (!member.isNumber()) fail(rule.formatMessage);
    int const value = member.toInt(0);
    if (value < rule.low || value > rule.high) fail(rule.valueMessage);
    if (rule.step != 0 && value % rule.step != 0) fail(rule.stepMessage);
}

void checkText(pocketjson::Value const& schedule, char const* key, std::initializer_list<char const*> accepted,
               char const* formatMessage, char const* valueMessage) {
    pocketjson::Value const& member = schedule[key];
    if (!member.isString()) fail(formatMessage);
    std::string const text = member.toString();
    if (std::none_of(accepted.begin(), accepted.end(), [&](char const* a) { return text == a; })) fail(valueMessage);
}

bool intervalWanted(std::string const& policyType, int scheduleVersion) {
    return policyType == "SelfCalibration" && scheduleVersion == 1;
}

}  // namespace

void validateManagementPolicyType(pocketjson::Value const& policy) {
    checkText(policy, "type", {"TWCalibration", "TWValidation", "SelfCalibration", "SelfCorrection", "None"},
              "Invalid managementPolicy.type format.", "Invalid type value.");
}

void validateScheduleType(pocketjson::Value const& schedule) {
    checkText(schedule, "type", {"Annual", "SemiAnnual", "Quarterly", "Monthly", "Weekly", "Daily", "EveryUsageTime"},
              "Invalid schedule.type format.", "Invalid schedule.type value.");
}

void validateIntervalHour(pocketjson::Value const& schedule) {
    checkNumber(schedule, {"intervalHour", 50, 500, 50, "Invalid intervalHour format.", "Invalid intervalHour value.",
                           "Invalid intervalHour step."});
}

void validateIntervalMonth(pocketjson::Value const& schedule) {
    checkNumber(schedule, {"intervalMonth", 1, 12, 0, "Invalid intervalMonth format.", "Invalid intervalMonth value.",
                           nullptr});
}

void validateIntervalWeek(pocketjson::Value const& schedule) {
    checkNumber(schedule,
                {"intervalWeek", 1, 5, 0, "Invalid intervalWeek format.", "Invalid intervalWeek value.", nullptr});
}

void validateThWeek(pocketjson::Value const& schedule) {
    checkNumber(schedule, {"thWeek", 1, 5, 0, "Invalid thWeek format.", "Invalid thWeek value.", nullptr});
}

void validateWeekday(pocketjson::Value const& schedule) {
    checkText(schedule, "weekday", {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
              "Invalid weekday format.", "Invalid weekday value.");
}

void validateHour(pocketjson::Value const& schedule) {
    checkNumber(schedule, {"hour", 0, 23, 0, "Invalid hour format.", "Invalid hour value.", nullptr});
}

void validateMinute(pocketjson::Value const& schedule, std::string const& policyType, int scheduleVersion) {
    if (intervalWanted(policyType, scheduleVersion)) {
        pocketjson::Value const& member = schedule["minute"];
        if (!member.isNumber()) fail("Invalid minute format.");
        int const minute = member.toInt(0);
        if (minute != 0 && minute != 30) fail("Invalid minute value.");
        return;
    }
    checkNumber(schedule,
                {"minute", 0, 55, 5, "Invalid minute format.", "Invalid minute value.", "Invalid minute step."});
}

void validateMonth(pocketjson::Value const& schedule) {
    checkNumber(schedule, {"month", 1, 12, 0, "Invalid month format.", "Invalid month value.", nullptr});
}

void validateMonthOfQuarterly(pocketjson::Value const& schedule) {
    checkText(schedule, "monthOfQuarterly", {"1_4_7_10", "2_5_8_11", "3_6_9_12"}, "Invalid monthOfQuarterly format.",
              "Invalid monthOfQuarterly value.");
}

void validateMonthOfSemiAnnual(pocketjson::Value const& schedule) {
    checkText(schedule, "monthOfSemiAnnual", {"1_7", "2_8", "3_9", "4_10", "5_11", "6_12"},
              "Invalid monthOfSemiAnnual format.", "Invalid monthOfSemiAnnual value.");
}

void validateManagementPolicy(pocketjson::Value const& policy, std::string const& serial,
                              std::string const& product) {
    validateManagementPolicyType(policy);
    std::string const policyType = policy["type"].toString();
    if (policyType == "None") return;

    pocketjson::Value const& schedule = policy["schedule"];
    if (!schedule.isObject()) fail("Invalid schedule format.");
    validateScheduleType(schedule);
    int const version = static_cast<int>(tw7::monitor::getSelfCalibrationScheduleVersion(serial, product));
    std::string const kind = schedule["type"].toString();

    auto timeOfDay = [&] {
        validateHour(schedule);
        validateMinute(schedule, policyType, version);
    };
    auto weekOfMonth = [&] {
        validateThWeek(schedule);
        validateWeekday(schedule);
        timeOfDay();
    };
    if (kind == "EveryUsageTime") {
        validateIntervalHour(schedule);
    } else if (kind == "Monthly") {
        if (intervalWanted(policyType, version)) validateIntervalMonth(schedule);
        weekOfMonth();
    } else if (kind == "Weekly") {
        if (intervalWanted(policyType, version)) validateIntervalWeek(schedule);
        validateWeekday(schedule);
        timeOfDay();
    } else if (kind == "Daily") {
        timeOfDay();
    } else if (kind == "Quarterly") {
        weekOfMonth();
        validateMonthOfQuarterly(schedule);
    } else if (kind == "SemiAnnual") {
        weekOfMonth();
        validateMonthOfSemiAnnual(schedule);
    } else {  // "Annual"
        weekOfMonth();
        validateMonth(schedule);
    }
}

}  // namespace tw7::json
