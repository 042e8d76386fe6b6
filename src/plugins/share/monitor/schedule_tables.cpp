/*
 * Holds the schedule code tables and the lookups over them. The plain arrays end with a row whose
 * name is empty, and both lookup functions walk a row pointer until they meet that name, so a
 * table passed to them needs no length but must have the end row. The two maps are function-local
 * statics, built once on the first call and handed out by reference.
 */
#include "monitor/schedule_tables.h"

namespace tw7::monitor {

std::map<std::string, ScheduleTypeCodes> const& scheduleTypeTable() {
    // The first number of a row is firstForm, the second secondForm; 255 as firstForm marks a type
    // without a first-form code, such as Daily.
    static std::map<std::string, ScheduleTypeCodes> const table = {
        {"Annual", {255, 0x35}},  {"SemiAnnual", {255, 0x34}}, {"Quarterly", {255, 0x33}},
        {"Monthly", {0, 0x32}},   {"Weekly", {1, 0x21}},       {"Daily", {255, 0x20}},
        {"EveryUsageTime", {2, 0x1F}},
    };
    return table;
}

}  // namespace tw7::monitor

namespace tw7 {

ScheduleCodeEntry const scheduleTypeCodeTable[] = {{1, "Monthly"}, {2, "Weekly"}, {3, "EveryUsageTime"}, {255, ""}};
ScheduleCodeEntry const scheduleTypeCodeTableV2[] = {
    {17, "Specified"}, {31, "EveryUsageTime"}, {32, "Daily"},      {33, "Weekly"}, {50, "Monthly"},
    {51, "Quarterly"}, {52, "SemiAnnual"},     {53, "Annual"},     {255, ""}};
ScheduleCodeEntry const selfCorrectionScheduleTypeCodeTable[] = {{3, "EveryUsageTime"}, {255, ""}};
ScheduleCodeEntry const weekdayCodeTable[] = {{0, "Sunday"},   {1, "Monday"}, {2, "Tuesday"},  {3, "Wednesday"},
                                              {4, "Thursday"}, {5, "Friday"}, {6, "Saturday"}, {255, ""}};
ScheduleCodeEntry const monthOfQuarterlyCodeTable[] = {{0, "1_4_7_10"}, {1, "2_5_8_11"}, {2, "3_6_9_12"}, {255, ""}};
ScheduleCodeEntry const monthOfSemiAnnualCodeTable[] = {{0, "1_7"},  {1, "2_8"},  {2, "3_9"}, {3, "4_10"},
                                                        {4, "5_11"}, {5, "6_12"}, {255, ""}};

int32_t scheduleCode(ScheduleCodeEntry const* table, std::string const& name) {
    // A miss stops on the end row, whose own code 255 is then the answer; "Daily" in
    // scheduleTypeCodeTable passes three rows and returns 255.
    ScheduleCodeEntry const* entry = table;
    while (*entry->name != '\0' && name != entry->name) ++entry;
    return entry->code;
}

std::string scheduleCodeName(ScheduleCodeEntry const* table, int32_t code) {
    // The end row is tested before its code is compared, so 255 gives the empty name from the
    // return below.
    for (ScheduleCodeEntry const* entry = table; *entry->name != '\0'; ++entry)
        if (entry->code == code) return entry->name;
    return "";
}

std::map<std::string, int32_t> const& weekdayNameTable() {
    static std::map<std::string, int32_t> const table = [] {
        std::map<std::string, int32_t> out;
        // Stopping before the end row keeps an empty name with code 255 out of the map.
        for (ScheduleCodeEntry const* entry = weekdayCodeTable; *entry->name != '\0'; ++entry)
            out.emplace(entry->name, entry->code);
        return out;
    }();
    return table;
}

}  // namespace tw7
