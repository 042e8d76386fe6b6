#include "monitorinfo/measurement_data.h"

#include "test_support.h"

namespace {

TEST(MeasurementData, ElementNamesAreDistinct) {
    tw::MeasurementData plain;
    tw::MeasurementDataCMF cmf;
    tw::MeasurementDataSecondary secondary;
    EXPECT_FALSE(plain.fromXMLString("<MeasurementDataCMF/>"));
    EXPECT_FALSE(cmf.fromXMLString("<MeasurementData/>"));
    EXPECT_FALSE(plain.loaded);
    EXPECT_TRUE(cmf.fromXMLString("<MeasurementDataCMF/>"));
    EXPECT_TRUE(secondary.fromXMLString("<MeasurementDataSecondary/>"));
    EXPECT_EQ(mitest::written(secondary), "<MeasurementDataSecondary Version=\"3\" MinorVersion=\"0\"/>\n");
}

TEST(MeasurementData, EntriesNeedATextAndListsTheirLength) {
    tw::MeasurementData data;
    data.entries.resize(2);
    ASSERT_TRUE(data.fromXMLString(
        "<MeasurementData><Measurements><RGB></RGB></Measurements>"
        "<Measurements><RGB>1|2</RGB><XYZ>10|20|30</XYZ></Measurements>"
        "<Measurements><CMYK>1|2|3</CMYK></Measurements><Other><RGB>1|2|3</RGB></Other></MeasurementData>"));
    EXPECT_TRUE(data.loaded);
    ASSERT_EQ(data.entries.size(), 2u);
    EXPECT_EQ(data.entries[0].rgb, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(mitest::written(data),
              "<MeasurementData Version=\"3\" MinorVersion=\"0\">\n"
              "    <Measurements>\n"
              "        <XYZ>10|20|30</XYZ>\n"
              "    </Measurements>\n"
              "</MeasurementData>\n");

    ASSERT_TRUE(data.fromXMLString("<MeasurementData/>"));
    EXPECT_TRUE(data.entries.empty());
}

}  // namespace
