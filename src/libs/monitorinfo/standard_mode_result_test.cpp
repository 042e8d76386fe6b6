#include "monitorinfo/standard_mode_result.h"

#include "test_support.h"

namespace {

TEST(StandardModeResult, OnlyWhatIsPresent) {
    tw::StandardModeResult result;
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
    EXPECT_FALSE(result.measurementData.present);
    EXPECT_TRUE(result.measurementDataSecondary.present);
    EXPECT_EQ(result.measurementDataSecondary.value.entries.size(), 1u);
}

}  // namespace
