#include "monitorinfo/correlation_info.h"

#include "test_support.h"

namespace {

TEST(CorrelationInfo, EmptyDateIsPresent) {
    tw::CorrelationInfo info;
    ASSERT_TRUE(info.fromXMLString("<CorrelationInfo><CorrelationDate/></CorrelationInfo>"));
    EXPECT_TRUE(info.correlationDate.present);
    EXPECT_FALSE(info.referenceSensorID.present);
    EXPECT_EQ(mitest::written(info),
              "<CorrelationInfo Version=\"1\" MinorVersion=\"0\">\n"
              "    <CorrelationDate></CorrelationDate>\n"
              "</CorrelationInfo>\n");
    EXPECT_FALSE(info.fromXMLString("<Correlationinfo/>"));
}

}  // namespace
