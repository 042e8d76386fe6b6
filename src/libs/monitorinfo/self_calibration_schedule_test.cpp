/*
 * Checks which children a schedule writes for each type code, and that reading takes more than
 * writing gives back. The helper full fills every numeric member, so a child missing from the
 * output can only be due to the code, and writtenChildren reduces the output to a list of names.
 * The table at the end compares whole XML texts, including odd input such as empty or partly
 * numeric values.
 */
#include "monitorinfo/self_calibration_schedule.h"

#include <tinyxml2.h>

#include "test_support.h"

namespace {

// A schedule with every member present, so the type alone decides.
tw::SelfCalibrationSchedule full(uint32_t type) {
    // Members get the values 1 to 12 in the order of the list below, from intervalMonth = 1 to
    // monthOfBiannual = 12. Timing stays unset, so callers add it when they need it.
    tw::SelfCalibrationSchedule s;
    s.type.set(type);
    uint32_t n = 1;
    for (auto* m : {&s.intervalMonth, &s.intervalWeek, &s.intervalHour, &s.thWeek, &s.weekday, &s.hour, &s.minute,
                    &s.year, &s.month, &s.day, &s.monthOfQuarter, &s.monthOfBiannual})
        m->set(n++);
    return s;
}

// Writes into a fresh document and returns the element names directly under Type, in document
// order. The result is empty both when Type has no children and when it was not written at all.
std::vector<std::string> writtenChildren(tw::SelfCalibrationSchedule const& s) {
    tw::XMLDocument doc;
    s.toXML(doc);
    std::vector<std::string> names;
    auto type = doc.rootElement().firstChildElement("Type");
    // The wrapper's node is null when there is no Type element, so it is tested before the walk
    // starts.
    for (auto* c = type.node() ? type.node()->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        names.push_back(c->Value());
    return names;
}

// The lists are compared as whole vectors, so a wrong order fails as well as a missing or extra
// member. Code 99 stands for the unknown codes.
TEST(SelfCalibrationSchedule, TypeCodeDecidesTheMembers) {
    using V = std::vector<std::string>;
    struct Case {
        uint32_t type;
        V children;
    } const cases[] = {
        {1, {"IntervalMonth", "ThWeek", "Weekday", "Hour", "Minute"}},
        {2, {"IntervalWeek", "Weekday", "Hour", "Minute"}},
        {3, {"IntervalHour"}},
        {17, {"Year", "Month", "Day", "Hour", "Minute"}},
        {31, {"IntervalHour"}},
        {32, {"Hour", "Minute"}},
        {33, {"Weekday", "Hour", "Minute"}},
        {50, {"ThWeek", "Weekday", "Hour", "Minute"}},
        {51, {"MonthOfQuarter", "ThWeek", "Weekday", "Hour", "Minute"}},
        {52, {"MonthOfBiannual", "ThWeek", "Weekday", "Hour", "Minute"}},
        {53, {"Month", "ThWeek", "Weekday", "Hour", "Minute"}},
        {99, {}},
    };
    // Each code is written twice, first without and then with a timing. For code 32 the names are
    // Hour, Minute and then Hour, Minute, Timing.
    for (auto const& c : cases) {
        auto s = full(c.type);
        EXPECT_EQ(writtenChildren(s), c.children) << c.type;
        s.timing.set("AfterPowerOn");
        // Timing belongs to no code's list and is expected last, even for code 99, where it is the
        // only child.
        V withTiming = c.children;
        withTiming.push_back("Timing");
        EXPECT_EQ(writtenChildren(s), withTiming) << c.type;
    }
}

// Text in the writer's own order and layout has to survive reading and writing unchanged.
TEST(SelfCalibrationSchedule, DailyRoundTrips) {
    mitest::expectRoundTrip<tw::SelfCalibrationSchedule>(
        "<SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\">\n"
        "    <Type Type=\"32\">\n"
        "        <Hour>3</Hour>\n"
        "        <Minute>30</Minute>\n"
        "        <Timing>Immediately</Timing>\n"
        "    </Type>\n"
        "</SelfCalibrationSchedule>\n");
}

// Hour and timing are both set, but with no type code neither may appear.
TEST(SelfCalibrationSchedule, WithoutTypeOnlyTheElement) {
    tw::SelfCalibrationSchedule s;
    s.hour.set(3);
    s.timing.set("x");
    EXPECT_EQ(mitest::written(s), "<SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n");
}

TEST(SelfCalibrationSchedule, ReadingLooksInsideType) {
    tw::SelfCalibrationSchedule s;
    // An Hour directly under the root is ignored, since members are looked up inside Type. Reading
    // still succeeds because only the root's name decides that.
    ASSERT_TRUE(s.fromXMLString("<SelfCalibrationSchedule><Hour>4</Hour></SelfCalibrationSchedule>"));
    EXPECT_FALSE(s.hour.present);
    EXPECT_FALSE(s.type.present);

    // An empty code is absent because it holds no number, while the empty Timing is present
    // because an empty text is still a text.
    ASSERT_TRUE(s.fromXMLString(
        "<SelfCalibrationSchedule><Type Type=\"\"><Hour>4</Hour><Timing/></Type></SelfCalibrationSchedule>"));
    EXPECT_FALSE(s.type.present);
    EXPECT_TRUE(s.hour.present);
    EXPECT_EQ(s.hour.value, 4u);
    EXPECT_TRUE(s.timing.present);
}

}  // namespace

namespace {

TEST(SelfCalibrationSchedule, ReadAndWriteTable) {
    using S = tw::SelfCalibrationSchedule;
    // Each row holds a label, the children to read, an optional check and the children expected on
    // writing. The root element is not repeated in the rows but passed once to runCases.
    std::vector<mitest::Case<S>> const cases = {
        {"no Type element: every flag clear", "<Hour>4</Hour><Timing>t</Timing>",
         [](S const& s) { EXPECT_FALSE(s.type.present || s.hour.present || s.timing.present); }, ""},
        {"weekly", "<Type Type=\"33\"><Minute>0</Minute><Weekday>2</Weekday><Hour>23</Hour><Day>9</Day></Type>",
         [](S const& s) {
             // The input order Minute, Weekday, Hour comes out as Weekday, Hour, Minute, and Day 9
             // is dropped because code 33 does not use it.
             EXPECT_EQ(s.type.value, 33u);
             EXPECT_TRUE(s.day.present);  // read whatever the type
         },
         "    <Type Type=\"33\">\n        <Weekday>2</Weekday>\n        <Hour>23</Hour>\n        <Minute>0</Minute>\n"
         "    </Type>\n"},
        {"one fixed date with an empty member",
         "<Type Type=\"17\"><Year>2027</Year><Month></Month><Day>1</Day><Hour>8</Hour><Minute>5</Minute></Type>",
         [](S const& s) { EXPECT_FALSE(s.month.present); },
         "    <Type Type=\"17\">\n        <Year>2027</Year>\n        <Day>1</Day>\n        <Hour>8</Hour>\n"
         "        <Minute>5</Minute>\n    </Type>\n"},
        {"unknown code keeps only its timing", "<Type Type=\"99\"><Hour>1</Hour><Timing></Timing></Type>",
         [](S const& s) { EXPECT_TRUE(s.hour.present && s.timing.present); },
         "    <Type Type=\"99\">\n        <Timing></Timing>\n    </Type>\n"},
        {"an empty code is absent, its children still read", "<Type Type=\"\"><IntervalHour>5</IntervalHour></Type>",
         [](S const& s) {
             // The interval was read, but the missing code keeps the whole Type element out of the
             // output.
             EXPECT_FALSE(s.type.present);
             EXPECT_TRUE(s.intervalHour.present);
         },
         ""},
        {"the code is the attribute, not a child", "<Type><Type>3</Type><IntervalHour>5</IntervalHour></Type>",
         [](S const& s) { EXPECT_FALSE(s.type.present); }, ""},
        {"a code with trailing text", "<Type Type=\"3h\"><IntervalHour>+12</IntervalHour></Type>", nullptr,
         "    <Type Type=\"3\">\n        <IntervalHour>12</IntervalHour>\n    </Type>\n"},
    };
    // The last row shows how numbers are normalised: the code "3h" is read as 3 and "+12" as 12,
    // and both are written back as plain digits.
    mitest::runCases<S>("SelfCalibrationSchedule", "SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"", cases);
}

}  // namespace
