#include "monitor/schedule_tables.h"

namespace tw7::monitor {

std::map<std::string, ScheduleTypeCodes> const& scheduleTypeTable() {
    static std::map<std::string, ScheduleTypeCodes> const table = {
        {"Annual", {255, 0x35}},  {"SemiAnnual", {255, 0x34}}, {"Quarterly", {255, 0x33}},
        {"Monthly", {0, 0x32}},   {"Weekly", {1, 0x21}},       {"Daily", {255, 0x20}},
        {"EveryUsageTime", {2, 0x1F}},
    };
    return table;
}

}  // namespace tw7::monitor

namespace tw7 {

std::map<std::string, int32_t> const& weekdayNameTable() {
    static std::map<std::string, int32_t> const table = {
        {"Sunday", 0},   {"Monday", 1}, {"Tuesday", 2},  {"Wednesday", 3},
        {"Thursday", 4}, {"Friday", 5}, {"Saturday", 6},
    };
    return table;
}

}  // namespace tw7
