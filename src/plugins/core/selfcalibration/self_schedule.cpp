#include "selfcalibration/self_schedule.h"

#include <libmmc_self_calibration.h>

#include "monitor/colour_modes.h"
#include "monitor/mmc.h"
#include "monitor/schedule_tables.h"
#include "monitor/self_calibration_lists.h"
#include "runtime/mm_error.h"
#include "selfcalibration/schedule_names.h"

namespace tw7::monitor {
namespace {

std::string weekdayName(int32_t number) {
    for (auto const& [name, value] : weekdayNameTable())
        if (value == number) return name;
    return std::string();
}

}  // namespace

pocketjson::Value getSelfCalibrationSchedule(std::string const& serial, std::string const& product) {
    MmCtrlSelfCalibrationScheduleV2 record{};
    checkMmError(MmCtrlGetSelfCalibrationScheduleV2(serial.c_str(), product.c_str(), &record),
                 "Get self calibration schedule.");
    pocketjson::Value schedule(pocketjson::Type::Object);
    int32_t const timing = static_cast<int32_t>(record.timing);
    if (timing == 1) schedule["executeTiming"] = "PowerSave";
    if (timing == 2) schedule["executeTiming"] = "Immediately";
    std::string const type = scheduleTypeName(static_cast<int32_t>(record.type));
    schedule["type"] = type;
    if (type == "Weekly") schedule["intervalWeek"] = record.week;
    if (type == "Monthly" || type == "Quarterly" || type == "SemiAnnual" || type == "Annual")
        schedule["thWeek"] = record.week;
    if (type == "EveryUsageTime") {
        schedule["intervalHour"] = record.usageTime;
    } else {
        schedule["hour"] = record.hour;
        schedule["minute"] = record.minute;
    }
    if (type != "EveryUsageTime" && type != "Daily") schedule["weekday"] = weekdayName(record.dayOfWeek);
    static char const* const quarters[] = {"1_4_7_10", "2_5_8_11", "3_6_9_12"};
    static char const* const halves[] = {"1_7", "2_8", "3_9", "4_10", "5_11", "6_12"};
    if (type == "Monthly") schedule["intervalMonth"] = record.month;
    if (type == "Annual") schedule["month"] = record.month;
    if (type == "Quarterly") schedule["monthOfQuarterly"] = quarters[record.month % 3];
    if (type == "SemiAnnual") schedule["monthOfSemiAnnual"] = halves[record.month % 6];
    return schedule;
}

int32_t modeIndexToSelfIndex(std::string const& serial, std::string const& product, int32_t modeIndex) {
    if (hasModeInterface(serial, product)) {
        std::vector<int32_t> const pairing = getSelfTargetPairing(serial, product);
        for (size_t k = 0; k < pairing.size(); ++k)
            if (pairing[k] == modeIndex) return static_cast<int32_t>(k);
        return -1;
    }
    int32_t const value = modeIndexToClaritone(serial, product, modeIndex);
    return value >= 28 && value <= 30 ? 5 * (value - 28) : -1;
}

}  // namespace tw7::monitor
