#include "selfcalibration/schedule_names.h"

#include "monitor/schedule_tables.h"

namespace tw7 {

std::string scheduleTypeName(int32_t code) {
    // 255 is also the first-form code of three types, which would make "no
    // type" read as "Annual".
    if (code == kNoScheduleType) return std::string();
    for (auto const& [name, codes] : monitor::scheduleTypeTable())
        if (codes.firstForm == code || codes.secondForm == code) return name;
    return std::string();
}

}  // namespace tw7
