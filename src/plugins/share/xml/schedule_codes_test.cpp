// Every schedule code by generation, and 255 for every other text.
#include <map>
#include <string>

#include "xml/schedule.h"
#include "xml/xml_test.h"

namespace {

namespace xml = tw7::xml;
using xml_test::errorText;

using Codes = std::map<std::string, unsigned int>;

// Texts near the listed ones: other letter case, blanks, parts, empty.
char const* const kOthers[] = {"", " ", "weekly", "WEEKLY", "Weekly ", " Weekly", "Week", "Semiannual", "Annually",
                               "EveryUsage", "everyUsageTime", "sunday", "Sun", "1_4_7", "1_4_7_10_", "1-7", "7_1",
                               "0", "255", "Monday\n"};

void expectTable(Codes const& table, std::function<unsigned int(std::string const&)> const& code, char const* what) {
    for (auto const& [name, expected] : table) EXPECT_EQ(code(name), expected) << what << " " << name;
    for (char const* other : kOthers)
        if (!table.count(other)) EXPECT_EQ(code(other), 255u) << what << " '" << other << "'";
}

TEST(ScheduleCodeTables, TypesByGeneration) {
    Codes const second = {{"Specified", 17}, {"EveryUsageTime", 31}, {"Daily", 32},      {"Weekly", 33},
                          {"Monthly", 50},   {"Quarterly", 51},      {"SemiAnnual", 52}, {"Annual", 53}};
    Codes const first = {{"Monthly", 1}, {"Weekly", 2}, {"EveryUsageTime", 3}};
    Codes const correction = {{"EveryUsageTime", 3}};
    Codes const tables[] = {second, first, second, correction};
    for (uint32_t version = 0; version < 4; ++version) {
        std::string const what = "version " + std::to_string(version);
        expectTable(tables[version], [&](std::string const& t) { return xml::scheduleTypeCode(version, t); }, what.c_str());
        // The other generations' names are not this one's.
        for (auto const& table : tables)
            for (auto const& [name, code] : table)
                if (!tables[version].count(name)) EXPECT_EQ(xml::scheduleTypeCode(version, name), 255u) << what << name;
    }
    for (uint32_t version : {4u, 5u, 255u, 4294967295u})
        for (char const* name : {"EveryUsageTime", "", "Weekly"})
            EXPECT_EQ(errorText([&] { xml::scheduleTypeCode(version, name); }),
                      "500 InternalError: Invalid SelfCalibrationSchedule version.")
                << version << " " << name;
}

TEST(ScheduleCodeTables, WeekdaysAndMonths) {
    expectTable({{"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4}, {"Friday", 5}, {"Saturday", 6}},
                xml::weekdayCode, "weekday");
    expectTable({{"1_4_7_10", 0}, {"2_5_8_11", 1}, {"3_6_9_12", 2}}, xml::monthOfQuarterCode, "quarter");
    expectTable({{"1_7", 0}, {"2_8", 1}, {"3_9", 2}, {"4_10", 3}, {"5_11", 4}, {"6_12", 5}}, xml::monthOfBiannualCode,
                "half year");
    // Each table's names are none of the others'.
    EXPECT_EQ(xml::weekdayCode("1_7"), 255u);
    EXPECT_EQ(xml::monthOfQuarterCode("4_10"), 255u);
    EXPECT_EQ(xml::monthOfBiannualCode("1_4_7_10"), 255u);
    EXPECT_EQ(xml::monthOfBiannualCode("Sunday"), 255u);
    // A text with a NUL inside is not the name before it.
    EXPECT_EQ(xml::weekdayCode(std::string("Sunday\0x", 8)), 255u);
}

}  // namespace
