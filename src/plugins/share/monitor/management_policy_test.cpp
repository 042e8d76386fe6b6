#include "monitor/management_policy.h"

#include "monitor/monitor_test.h"

namespace {

using monitor_test::failure;
using monitor_test::kSerial;
using monitor_test::kProduct;

pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

void setScheduleVersion(int version) { monitor_test::setScheduleVersion(kSerial, kProduct, version); }

class ManagementPolicy : public monitor_test::MonitorWorld {
protected:
    // "" when the policy passes, else the message.
    std::string check(std::string const& policy, int version) {
        setScheduleVersion(version);
        auto const f = failure([&] { tw7::json::validateManagementPolicy(parse(policy), kSerial, kProduct); });
        if (!f) return "";
        EXPECT_EQ(f->status, 500);
        EXPECT_EQ(f->name, "InternalError");
        return f->message;
    }
};

TEST_F(ManagementPolicy, SchedulesByKindVersionAndPolicy) {
    struct Case {
        char const* policy;
        int version;
        char const* message;  // "" accepted
    } const cases[] = {
        // Policy kind and schedule presence.
        {R"({"type": "None"})", 0, ""},
        {R"({"type": "None", "schedule": 5})", 0, ""},
        {R"({})", 0, "Invalid managementPolicy.type format."},
        {R"({"type": 3})", 0, "Invalid managementPolicy.type format."},
        {R"([1])", 0, "Invalid managementPolicy.type format."},
        {R"({"type": "selfCalibration"})", 0, "Invalid type value."},
        {R"({"type": "SelfCorrection"})", 3, "Invalid schedule format."},
        {R"({"type": "TWCalibration", "schedule": []})", 0, "Invalid schedule format."},
        {R"({"type": "TWValidation", "schedule": {}})", 0, "Invalid schedule.type format."},
        {R"({"type": "TWValidation", "schedule": {"type": "Specified"}})", 0, "Invalid schedule.type value."},
        {R"({"type": "TWValidation", "schedule": {"type": "daily", "hour": 1, "minute": 0}})", 0,
         "Invalid schedule.type value."},
        // Daily: hour and minute only.
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 23, "minute": 55}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 23, "minute": 57}})", 0,
         "Invalid minute value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 23, "minute": 7}})", 0,
         "Invalid minute step."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": -5}})", 0,
         "Invalid minute value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 1}})", 0, "Invalid minute format."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": "7", "minute": 0}})", 0,
         "Invalid hour format."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 7.4, "minute": 0}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 23.6, "minute": 0}})", 0,
         "Invalid hour value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": -1, "minute": 0}})", 0,
         "Invalid hour value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": 5000000000, "minute": 0}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Daily", "hour": true, "minute": 0}})", 0,
         "Invalid hour format."},
        // Self-calibration on schedule version 1: the half hour and the intervals.
        {R"({"type": "SelfCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": 30}})", 1, ""},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": 15}})", 1,
         "Invalid minute value."},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Daily", "hour": 1, "minute": 15}})", 2, ""},
        {R"({"type": "SelfCorrection", "schedule": {"type": "Daily", "hour": 1, "minute": 15}})", 1, ""},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "weekday": "Monday", "hour": 1, "minute": 0}})",
         1, "Invalid intervalWeek format."},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "weekday": "Monday", "hour": 1, "minute": 0}})",
         2, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Weekly", "weekday": "Monday", "hour": 1, "minute": 0}})",
         1, ""},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "intervalWeek": 6, "weekday": "Monday"}})", 1,
         "Invalid intervalWeek value."},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Weekly", "intervalWeek": 5, "weekday": "monday"}})", 1,
         "Invalid weekday value."},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Monthly", "intervalMonth": 5000000000}})", 1,
         "Invalid intervalMonth value."},
        {R"({"type": "SelfCalibration", "schedule": {"type": "Monthly", "intervalMonth": 12, "thWeek": 5,
             "weekday": "Sunday", "hour": 0, "minute": 0}})", 1, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Monthly", "thWeek": 0, "weekday": "Sunday"}})", 1,
         "Invalid thWeek value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Monthly", "thWeek": 1, "weekday": 0}})", 1,
         "Invalid weekday format."},
        // Usage time: the interval alone.
        {R"({"type": "TWCalibration", "schedule": {"type": "EveryUsageTime", "intervalHour": 500}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "EveryUsageTime", "intervalHour": 50}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "EveryUsageTime", "intervalHour": 550}})", 0,
         "Invalid intervalHour value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "EveryUsageTime", "intervalHour": 75}})", 0,
         "Invalid intervalHour step."},
        {R"({"type": "TWCalibration", "schedule": {"type": "EveryUsageTime"}})", 0, "Invalid intervalHour format."},
        // Quarterly, semi-annual and annual: the month member last.
        {R"({"type": "TWCalibration", "schedule": {"type": "Quarterly", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "monthOfQuarterly": "1_4_7_10"}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Quarterly", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "monthOfQuarterly": "1_5_9"}})", 0, "Invalid monthOfQuarterly value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Quarterly", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5}})", 0, "Invalid monthOfQuarterly format."},
        {R"({"type": "TWCalibration", "schedule": {"type": "SemiAnnual", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "monthOfSemiAnnual": "1_4_7_10"}})", 0, "Invalid monthOfSemiAnnual value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "SemiAnnual", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "monthOfSemiAnnual": "6_12"}})", 0, ""},
        {R"({"type": "TWCalibration", "schedule": {"type": "Annual", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "month": 12.6}})", 0, "Invalid month value."},
        {R"({"type": "TWCalibration", "schedule": {"type": "Annual", "thWeek": 2, "weekday": "Friday",
             "hour": 3, "minute": 5, "month": 1}})", 0, ""},
        // The order of the tests: thWeek before weekday before hour.
        {R"({"type": "TWCalibration", "schedule": {"type": "Annual", "weekday": 1, "hour": "x"}})", 0,
         "Invalid thWeek format."},
    };
    for (auto const& c : cases) EXPECT_EQ(check(c.policy, c.version), c.message) << c.policy << " v" << c.version;
}

TEST_F(ManagementPolicy, AsksTheMonitorOnlyOnceASchedulePassed) {
    setScheduleVersion(1);
    tws_clear_faults();
    tw7::json::validateManagementPolicy(parse(R"({"type": "None", "schedule": {"type": "Daily"}})"), kSerial,
                                        kProduct);
    EXPECT_TRUE(monitor_test::callsOf({"MmCtrlSupportedSelfCalibration"}).empty());
    EXPECT_TRUE(failure([] {
        tw7::json::validateManagementPolicy(parse(R"({"type": "TWCalibration", "schedule": {"type": "Daily"}})"),
                                            kSerial, kProduct);
    }));
    EXPECT_FALSE(monitor_test::callsOf({"MmCtrlSupportedSelfCalibration"}).empty());
}

}  // namespace
