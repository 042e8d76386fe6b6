#include "xml/schedule.h"

#include "monitor/self_calibration_modes.h"
#include "xml/xml_test.h"
#include "xml/xml_util.h"
#include "xml/xml_world_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;
using xml_test::json;
using xml_test::text;

pocketjson::Value request(char const* policy) {
    pocketjson::Value r;
    r["monitorInformation"]["managementPolicy"] = json(policy);
    return r;
}

// A document with `MonitorConfiguration` holding the written schedule and
// the root's `ManagementPolicy`.
struct Written {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLElement* configuration = nullptr;
    Written(int version, pocketjson::Value const& req) {
        root = doc.NewElement("MonitorInfo");
        doc.InsertEndChild(root);
        configuration = xml::addTextElement(root, "MonitorConfiguration", "");
        xml::writeSelfCalibrationScheduleFor(version, req, configuration);
        xml::writeManagementPolicy(req, root);
    }
    std::string printed() const { return xml::printDocument(doc); }
    pocketjson::Value policy(int version) const {
        pocketjson::Value out;
        xml::readManagementPolicyFor(version, root, out);
        return out["managementPolicy"];
    }
};

char const* const kWeeklySelf =
    R"({"type":"SelfCalibration","schedule":{"type":"Weekly","weekday":"Friday","hour":9,"minute":15,"executeTiming":"PowerSave"}})";

TEST(ScheduleCodes, Tables) {
    EXPECT_EQ(xml::scheduleTypeCode(1, "Monthly"), 1u);
    EXPECT_EQ(xml::scheduleTypeCode(1, "Daily"), 255u);
    EXPECT_EQ(xml::scheduleTypeCode(0, "Annual"), 53u);
    EXPECT_EQ(xml::scheduleTypeCode(2, "Specified"), 17u);
    EXPECT_EQ(xml::scheduleTypeCode(3, "EveryUsageTime"), 3u);
    EXPECT_EQ(xml::scheduleTypeCode(3, "Weekly"), 255u);
    EXPECT_EQ(xml::scheduleTypeCode(2, "weekly"), 255u);
    EXPECT_EQ(errorText([] { xml::scheduleTypeCode(4, "Weekly"); }),
              "500 InternalError: Invalid SelfCalibrationSchedule version.");
    EXPECT_EQ(xml::weekdayCode("Saturday"), 6u);
    EXPECT_EQ(xml::weekdayCode("friday"), 255u);
    EXPECT_EQ(xml::monthOfQuarterCode("3_6_9_12"), 2u);
    EXPECT_EQ(xml::monthOfBiannualCode("6_12"), 5u);
    EXPECT_EQ(xml::monthOfBiannualCode(""), 255u);
    EXPECT_EQ(xml::weekdayName(0), "Sunday");
    EXPECT_EQ(xml::weekdayName(255), "");
    EXPECT_EQ(xml::monthOfQuarterText(-1), "");
    EXPECT_EQ(xml::monthOfSemiAnnualText(3), "4_10");
}

TEST(Schedules, WeeklySelfCalibrationSecondGeneration) {
    Written w(2, request(kWeeklySelf));
    EXPECT_EQ(w.printed(), xml_test::fixture("schedule_weekly_v2.xml"));
    EXPECT_EQ(text(w.policy(2)), text(json(kWeeklySelf)));
}

TEST(Schedules, FirstGenerationWeeklyFailsValidation) {
    Written w(1, request(kWeeklySelf));
    tinyxml2::XMLElement const* type = w.configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type");
    EXPECT_STREQ(type->Attribute("Type"), "2");
    EXPECT_EQ(xml::XmlUtil::getIntValue("IntervalWeek", type), 0);
    EXPECT_EQ(text(w.policy(1)),
              R"({"schedule":{"executeTiming":"PowerSave","intervalHour":200,"type":"EveryUsageTime"},"type":"SelfCalibration"})");
}

TEST(Schedules, RoundTripsByCode) {
    struct Case {
        int version;
        char const* schedule;
    } const cases[] = {
        {1, R"({"type":"Monthly","intervalMonth":2,"thWeek":3,"weekday":"Monday","hour":23,"minute":30})"},
        {1, R"({"type":"Weekly","intervalWeek":5,"weekday":"Sunday","hour":0,"minute":0})"},
        {1, R"({"type":"EveryUsageTime","intervalHour":250})"},
        {2, R"({"type":"EveryUsageTime","intervalHour":500})"},
        {2, R"({"type":"Daily","hour":7,"minute":55})"},
        {2, R"({"type":"Monthly","thWeek":5,"weekday":"Saturday","hour":1,"minute":35})"},
        {2, R"({"type":"Quarterly","thWeek":1,"weekday":"Tuesday","hour":1,"minute":5,"monthOfQuarterly":"2_5_8_11"})"},
        {2, R"({"type":"SemiAnnual","thWeek":2,"weekday":"Thursday","hour":2,"minute":10,"monthOfSemiAnnual":"6_12"})"},
        {2, R"({"type":"Annual","thWeek":4,"weekday":"Wednesday","hour":3,"minute":20,"month":12})"},
        {3, R"({"type":"EveryUsageTime","intervalHour":50})"},
    };
    for (auto const& c : cases) {
        pocketjson::Value schedule = json(c.schedule);
        schedule["executeTiming"] = "Immediately";
        pocketjson::Value policy;
        policy["type"] = c.version == 3 ? "SelfCorrection" : "SelfCalibration";
        policy["schedule"] = schedule;
        Written w(c.version, request(text(policy).c_str()));
        EXPECT_EQ(text(w.policy(c.version)), text(policy)) << c.schedule << "\n" << w.printed();
    }
}

// Every schedule type under every schedule generation: the code written and
// what the monitor's form reads back as (a type a generation lacks is stored
// as every 200 hours; generation 0 keeps no schedule).
TEST(Schedules, EveryTypeUnderEveryGeneration) {
    struct Case {
        char const* type;
        char const* codes[4];  // written `Type` code, generations 0 to 3
        char const* read[4];   // schedule type read back, "" for none
    } const cases[] = {
        {"Specified", {"17", "3", "17", "3"}, {"", "EveryUsageTime 200", "EveryUsageTime 200", "EveryUsageTime 200"}},
        {"EveryUsageTime", {"31", "3", "31", "3"}, {"", "EveryUsageTime 100", "EveryUsageTime 100", "EveryUsageTime 100"}},
        {"Daily", {"32", "3", "32", "3"}, {"", "EveryUsageTime 200", "Daily", "EveryUsageTime 200"}},
        {"Weekly", {"33", "2", "33", "3"}, {"", "Weekly", "Weekly", "EveryUsageTime 200"}},
        {"Monthly", {"50", "1", "50", "3"}, {"", "Monthly", "Monthly", "EveryUsageTime 200"}},
        {"Quarterly", {"51", "3", "51", "3"}, {"", "EveryUsageTime 200", "Quarterly", "EveryUsageTime 200"}},
        {"SemiAnnual", {"52", "3", "52", "3"}, {"", "EveryUsageTime 200", "SemiAnnual", "EveryUsageTime 200"}},
        {"Annual", {"53", "3", "53", "3"}, {"", "EveryUsageTime 200", "Annual", "EveryUsageTime 200"}},
        {"Hourly", {"3", "3", "31", "3"}, {"", "EveryUsageTime 200", "EveryUsageTime 200", "EveryUsageTime 200"}},
    };
    for (auto const& c : cases) {
        for (int version = 0; version < 4; ++version) {
            pocketjson::Value policy = json(R"({"schedule":{"intervalHour":100,"intervalWeek":2,"intervalMonth":3,"thWeek":2,
                "weekday":"Tuesday","hour":6,"minute":30,"year":2027,"month":4,"day":5,"monthOfQuarterly":"3_6_9_12",
                "monthOfSemiAnnual":"2_8","executeTiming":"PowerSave"}})");
            policy["type"] = version == 3 ? "SelfCorrection" : "SelfCalibration";
            policy["schedule"]["type"] = c.type;
            Written w(version, request(text(policy).c_str()));
            std::string const where = std::string(c.type) + " generation " + std::to_string(version);
            EXPECT_STREQ(w.configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type")->Attribute("Type"),
                         c.codes[version])
                << where;
            pocketjson::Value out;
            xml::readSelfCalibrationScheduleFor(version, w.configuration, out);
            pocketjson::Value const& schedule = out["managementPolicy"]["schedule"];
            std::string read = schedule["type"].toString("");
            if (read == "EveryUsageTime") read += " " + std::to_string(schedule["intervalHour"].toInt(0));
            EXPECT_EQ(read, c.read[version]) << where << "\n" << w.printed();
            if (read == c.type) {
                // A kept schedule keeps its members.
                EXPECT_EQ(schedule["executeTiming"].toString(""), "PowerSave") << where;
                if (read != "Daily") EXPECT_EQ(schedule["weekday"].toString(""), "Tuesday") << where;
                EXPECT_EQ(schedule["hour"].toInt(0), 6) << where;
            }
        }
    }
}

TEST(Schedules, InvalidStoredSchedulesReadAsEvery200Hours) {
    struct Case {
        int version;
        char const* schedule;
    } const cases[] = {
        {2, R"({"type":"Specified","hour":1,"minute":0,"year":2026,"month":1,"day":2})"},
        {1, R"({"type":"Monthly","intervalMonth":2,"thWeek":3,"weekday":"Monday","hour":23,"minute":35})"},
        {2, R"({"type":"Daily","hour":7,"minute":57})"},
        {2, R"({"type":"Daily","hour":24,"minute":0})"},
        {2, R"({"type":"EveryUsageTime","intervalHour":275})"},
        {2, R"({"type":"EveryUsageTime","intervalHour":550})"},
        {2, R"({"type":"Weekly","weekday":"Funday","hour":1,"minute":0})"},
        {2, R"({"type":"Monthly","thWeek":-1,"weekday":"Monday","hour":1,"minute":0})"},
        {3, R"({"type":"EveryUsageTime","intervalHour":0})"},
    };
    for (auto const& c : cases) {
        pocketjson::Value policy;
        policy["type"] = "SelfCalibration";
        policy["schedule"] = json(c.schedule);
        Written w(c.version, request(text(policy).c_str()));
        EXPECT_EQ(text(w.policy(c.version)["schedule"]),
                  R"({"executeTiming":"Immediately","intervalHour":200,"type":"EveryUsageTime"})")
            << c.schedule << "\n" << w.printed();
    }
}

TEST(Schedules, UnknownTypeWritesTwoHundredHours) {
    for (int version : {0, 1, 2, 3}) {
        Written w(version, request(R"({"type":"SelfCalibration","schedule":{"type":"Sometimes"}})"));
        tinyxml2::XMLElement const* type =
            w.configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type");
        EXPECT_STREQ(type->Attribute("Type"), version == 2 ? "31" : "3") << version;
        EXPECT_EQ(xml::XmlUtil::getStringValue("IntervalHour", type), "200");
    }
}

TEST(Schedules, WithoutPolicyTheScheduleIsOff) {
    for (char const* policy : {"null", R"({"type":"Unknown","schedule":{"type":"Daily","hour":1,"minute":0}})"}) {
        Written w(2, request(policy));
        EXPECT_EQ(xml::XmlUtil::getStringValue(
                      "Timing", w.configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type")),
                  "Off");
        pocketjson::Value out;
        xml::readSelfCalibrationScheduleFor(2, w.configuration, out);
        EXPECT_EQ(text(out), R"({"managementPolicy":{"type":"None"}})");
    }
}

TEST(Schedules, TimingTexts) {
    // Application policies keep the monitor's schedule off and their own under ManagementPolicy.
    char const* const validation =
        R"({"type":"TWValidation","schedule":{"type":"Quarterly","thWeek":1,"weekday":"Monday","hour":4,"minute":0,"monthOfQuarterly":"1_4_7_10","year":2026,"month":3,"day":4}})";
    Written w(2, request(validation));
    EXPECT_EQ(w.printed(), xml_test::fixture("schedule_validation.xml"));
    EXPECT_EQ(text(w.policy(2)),
              R"({"schedule":{"hour":4,"minute":0,"monthOfQuarterly":"1_4_7_10","thWeek":1,"type":"Quarterly","weekday":"Monday"},"type":"TWValidation"})");

    // Timing Off reads as no policy; a stored timing outside the three texts is kept.
    tinyxml2::XMLDocument doc;
    xml_test::parse(doc, "<MonitorConfiguration><SelfCalibrationSchedule><Type Type=\"32\"><Hour>1</Hour>"
                         "<Minute>0</Minute><Timing>Off</Timing></Type></SelfCalibrationSchedule></MonitorConfiguration>");
    pocketjson::Value out;
    xml::readSelfCalibrationScheduleFor(2, doc.RootElement(), out);
    EXPECT_EQ(text(out), R"({"managementPolicy":{"type":"None"}})");
    xml_test::parse(doc, "<MonitorConfiguration><SelfCalibrationSchedule><Type Type=\"32\"><Hour>1</Hour>"
                         "<Minute>0</Minute><Timing>Later</Timing></Type></SelfCalibrationSchedule></MonitorConfiguration>");
    xml::readSelfCalibrationScheduleFor(2, doc.RootElement(), out);
    EXPECT_EQ(text(out["managementPolicy"]["schedule"]),
              R"({"executeTiming":"Later","intervalHour":200,"type":"EveryUsageTime"})");
    // Generation 0 has no schedule, whatever is stored.
    xml::readSelfCalibrationScheduleFor(0, doc.RootElement(), out);
    EXPECT_EQ(text(out), R"({"managementPolicy":{"type":"None"}})");
}

TEST(Schedules, ReadingPolicies) {
    tinyxml2::XMLDocument doc;
    pocketjson::Value out;
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration/></MonitorInfo>");
    xml::readManagementPolicyFor(2, doc.RootElement(), out);
    EXPECT_EQ(text(out), R"({"managementPolicy":{"type":"None"}})");

    // A self-calibration policy on a monitor without schedules keeps a null schedule.
    Written w(2, request(kWeeklySelf));
    EXPECT_EQ(text(w.policy(0)), R"({"schedule":null,"type":"SelfCalibration"})");

    // Without ManagementPolicy the monitor's schedule is the policy.
    w.root->DeleteChild(w.root->FirstChildElement("ManagementPolicy"));
    EXPECT_EQ(text(w.policy(2)), text(json(kWeeklySelf)));

    // Errors of a stored schedule end the read.
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration><SelfCalibrationSchedule><Type Type=\"32\"><Hour>1</Hour>"
                         "</Type></SelfCalibrationSchedule></MonitorConfiguration></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Timing node is not existed.");
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration/><ManagementPolicy Type=\"TWCalibration\"><Schedule "
                         "Type=\"Daily\"><Hour>x</Hour></Schedule></ManagementPolicy></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Cannot query int value from Hour text.");
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration/><ManagementPolicy Type=\"TWCalibration\"/></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Schedule node is not existed.");
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration/><ManagementPolicy Type=\"TWCalibration\"><Schedule>"
                         "<Hour>1</Hour></Schedule></ManagementPolicy></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Schedule.Type attribute is not existed.");
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration><SelfCalibrationSchedule/></MonitorConfiguration></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Type node is not existed.");
    xml_test::parse(doc, "<MonitorInfo><MonitorConfiguration><SelfCalibrationSchedule><Type><Timing>Off</Timing>"
                         "</Type></SelfCalibrationSchedule></MonitorConfiguration></MonitorInfo>");
    EXPECT_EQ(errorText([&] { xml::readManagementPolicyFor(2, doc.RootElement(), out); }),
              "500 XMLError: Type.Type attribute is not existed.");
}

using MonitorSchedules = xml_test::XmlWorld;

TEST_F(MonitorSchedules, GenerationFromTheMonitor) {
    EXPECT_EQ(tw7::monitor::getSelfCalibrationScheduleVersion(xml_test::kSelfCalSerial, xml_test::kSelfCalProduct), 2);
    EXPECT_EQ(tw7::monitor::getSelfCalibrationScheduleVersion(xml_test::kCorrectionSerial, xml_test::kCorrectionProduct), 3);
    EXPECT_EQ(tw7::monitor::getSelfCalibrationScheduleVersion(monitor_test::kSerial, monitor_test::kProduct), 0);
    EXPECT_EQ(tw7::monitor::getSelfCalibrationScheduleVersion("none", "none"), 0);

    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("MonitorInfo");
    doc.InsertEndChild(root);
    tinyxml2::XMLElement* configuration = xml::addTextElement(root, "MonitorConfiguration", "");
    xml::writeSelfCalibrationSchedule(xml_test::kSelfCalSerial, xml_test::kSelfCalProduct, request(kWeeklySelf),
                                      configuration);
    EXPECT_STREQ(configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type")->Attribute("Type"),
                 "33");
    pocketjson::Value out;
    xml::readManagementPolicy(root, out, xml_test::kSelfCalSerial, xml_test::kSelfCalProduct);
    EXPECT_EQ(text(out["managementPolicy"]), text(json(kWeeklySelf)));
    // The same stored schedule on a self-correction monitor fails validation there.
    xml::readSelfCalibrationSchedule(configuration, out, xml_test::kCorrectionSerial, xml_test::kCorrectionProduct);
    EXPECT_EQ(text(out["managementPolicy"]),
              R"({"schedule":{"executeTiming":"PowerSave","intervalHour":200,"type":"EveryUsageTime"},"type":"SelfCorrection"})");
    EXPECT_FALSE(xml::isValidSelfCalibrationSchedule(xml_test::kCorrectionSerial, xml_test::kCorrectionProduct, 33,
                                                     configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type")));
}

// A monitor with both schedule forms writes the first form's codes.
TEST_F(MonitorSchedules, BothScheduleForms) {
    ASSERT_EQ(tws_set_supported(xml_test::kSelfCalSerial.c_str(), xml_test::kSelfCalProduct.c_str(),
                                "SelfCalibrationSchedule", 1), 0);
    EXPECT_EQ(tw7::monitor::getSelfCalibrationScheduleVersion(xml_test::kSelfCalSerial, xml_test::kSelfCalProduct), 1);
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* configuration = xml::addTextElement(doc.NewElement("MonitorInfo"), "MonitorConfiguration", "");
    doc.InsertEndChild(configuration->Parent());
    xml::writeSelfCalibrationSchedule(xml_test::kSelfCalSerial, xml_test::kSelfCalProduct, request(kWeeklySelf),
                                      configuration);
    EXPECT_STREQ(configuration->FirstChildElement("SelfCalibrationSchedule")->FirstChildElement("Type")->Attribute("Type"),
                 "2");
}

}  // namespace
