/*
 * Checks reading and writing of the three correlation texts: presence apart from value, exact
 * element names, the fixed writing order and XML escaping. One test spells out the whole written
 * text; the other hands a table of bodies and expected bodies to a shared runner.
 */
#include "monitorinfo/correlation_info.h"

#include "test_support.h"

namespace {

TEST(CorrelationInfo, EmptyDateIsPresent) {
    tw::CorrelationInfo info;
    ASSERT_TRUE(info.fromXMLString("<CorrelationInfo><CorrelationDate/></CorrelationInfo>"));
    EXPECT_TRUE(info.correlationDate.present);
    EXPECT_FALSE(info.referenceSensorID.present);
    // The empty date keeps its element because its flag is set, while the two absent texts write
    // nothing.
    EXPECT_EQ(mitest::written(info),
              "<CorrelationInfo Version=\"1\" MinorVersion=\"0\">\n"
              "    <CorrelationDate></CorrelationDate>\n"
              "</CorrelationInfo>\n");
    // Names are compared by case, so the lower-case i is enough to reject the root.
    EXPECT_FALSE(info.fromXMLString("<Correlationinfo/>"));
}

}  // namespace

namespace {

TEST(CorrelationInfo, ReadAndWriteTable) {
    using C = tw::CorrelationInfo;
    std::vector<mitest::Case<C>> const cases = {
        {"nothing", "", [](C const& c) { EXPECT_FALSE(c.referenceSensorID.present); }, ""},
        {"all three in writing order, texts kept as they are",
         "<CorrelationDate>2026-11-02</CorrelationDate><ReferenceSensorSerial> S&lt;1&gt; </ReferenceSensorSerial>"
         "<ReferenceSensorID>12</ReferenceSensorID>",
         [](C const& c) { EXPECT_EQ(c.referenceSensorSerial.value, " S<1> "); },
         "    <ReferenceSensorID>12</ReferenceSensorID>\n    <ReferenceSensorSerial> S&lt;1&gt; </ReferenceSensorSerial>\n"
         "    <CorrelationDate>2026-11-02</CorrelationDate>\n"},
        {"names are exact", "<ReferenceSensorId>1</ReferenceSensorId><correlationDate/>",
         [](C const& c) { EXPECT_FALSE(c.referenceSensorID.present || c.correlationDate.present); }, ""},
    };
    mitest::runCases<C>("CorrelationInfo", "CorrelationInfo Version=\"1\" MinorVersion=\"0\"", cases);
}

}  // namespace
