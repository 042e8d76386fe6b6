/*
 * Checks that a result writes back just the parts it holds, in a fixed order. The first test reads
 * twice into one object to show that flags follow the latest input, and the table covers empty,
 * complete and foreign children.
 */
#include "monitorinfo/standard_mode_result.h"

#include "test_support.h"

namespace {

TEST(StandardModeResult, OnlyWhatIsPresent) {
    tw::StandardModeResult result;
    // Set beforehand so that the check after reading proves the flag is cleared when BasicData is
    // missing, not merely left at its default.
    result.basicData.present = true;
    ASSERT_TRUE(result.fromXMLString("<StandardModeResult><MaxWhite>100</MaxWhite></StandardModeResult>"));
    EXPECT_EQ(result.maxWhite.value, 100u);
    EXPECT_FALSE(result.basicData.present);
    EXPECT_EQ(mitest::written(result),
              "<StandardModeResult Version=\"3\" MinorVersion=\"1\">\n"
              "    <MaxWhite>100</MaxWhite>\n"
              "</StandardModeResult>\n");
    // The secondary set is read from its own element name only.
    ASSERT_TRUE(result.fromXMLString(
        "<StandardModeResult><MeasurementDataSecondary><Measurements><RGB>1|2|3</RGB></Measurements>"
        "</MeasurementDataSecondary></StandardModeResult>"));
    // The two sets share a format, so only the element name tells them apart; a mix-up of the
    // names would show here.
    EXPECT_FALSE(result.measurementData.present);
    EXPECT_TRUE(result.measurementDataSecondary.present);
    // One Measurements element gives one entry.
    EXPECT_EQ(result.measurementDataSecondary.value.entries.size(), 1u);
}

}  // namespace

namespace {

TEST(StandardModeResult, ReadAndWriteTable) {
    using R = tw::StandardModeResult;
    // The second row feeds the children in reverse, and the expected text has them in writing
    // order. Its empty MeasurementDataSecondary counts as present and comes back as an element
    // with only version attributes.
    std::vector<mitest::Case<R>> const cases = {
        {"nothing", "<MaxWhite></MaxWhite>", [](R const& r) { EXPECT_FALSE(r.maxWhite.present); }, ""},
        {"every member in writing order",
         "<BasicData><Software>s</Software></BasicData><MaxWhite>350</MaxWhite>"
         "<MeasurementDataSecondary/><MeasurementData><Measurements><RGB>1|2|3</RGB></Measurements></MeasurementData>",
         [](R const& r) {
             EXPECT_TRUE(r.measurementData.present && r.measurementDataSecondary.present && r.basicData.present);
         },
         "    <MeasurementData Version=\"3\" MinorVersion=\"0\">\n        <Measurements>\n"
         "            <RGB>1|2|3</RGB>\n        </Measurements>\n    </MeasurementData>\n"
         "    <MeasurementDataSecondary Version=\"3\" MinorVersion=\"0\"/>\n    <MaxWhite>350</MaxWhite>\n"
         "    <BasicData Version=\"3\" MinorVersion=\"1\">\n        <Software>s</Software>\n    </BasicData>\n"},
        {"a CMF set is not one of its members", "<MeasurementDataCMF/>",
         [](R const& r) { EXPECT_FALSE(r.measurementData.present); }, ""},
    };
    mitest::runCases<R>("StandardModeResult", "StandardModeResult Version=\"3\" MinorVersion=\"1\"", cases);
}

}  // namespace
