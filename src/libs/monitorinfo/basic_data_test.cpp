#include "monitorinfo/basic_data.h"

#include "test_support.h"

namespace {

TEST(BasicData, FreshWritesOnlyItsElement) {
    EXPECT_EQ(mitest::written(tw::BasicData()), "<BasicData Version=\"3\" MinorVersion=\"1\"/>\n");
}

TEST(BasicData, EmptyTextsAndWhites) {
    tw::BasicData data;
    ASSERT_TRUE(data.fromXMLString(
        "<BasicData><UsageHours></UsageHours><ColorSensorName/><CorrelationTargetWhite>1|2|3|4</CorrelationTargetWhite>"
        "<JustCalibratedWhite>5|6|7</JustCalibratedWhite><ExecutedDate>x</ExecutedDate></BasicData>"));
    EXPECT_FALSE(data.usageHours.present);
    EXPECT_TRUE(data.colorSensorName.present);
    EXPECT_TRUE(data.correlationTargetWhite.present);
    EXPECT_EQ(data.correlationTargetWhite.value.size(), 4u);
    EXPECT_FALSE(data.executedDate.present);  // the date's element name starts in lower case
    EXPECT_EQ(mitest::written(data),
              "<BasicData Version=\"3\" MinorVersion=\"1\">\n"
              "    <ColorSensorName></ColorSensorName>\n"
              "    <JustCalibratedWhite>5|6|7</JustCalibratedWhite>\n"
              "</BasicData>\n");
}

TEST(BasicData, ExecutorFollowsItsText) {
    tw::BasicData data;
    ASSERT_TRUE(data.fromXMLString("<BasicData><Executor/></BasicData>"));
    EXPECT_FALSE(data.executorType.present);

    data.executorType.set("User");
    ASSERT_TRUE(data.fromXMLString("<BasicData><Executor><Type></Type></Executor></BasicData>"));
    EXPECT_TRUE(data.executorType.present);
    EXPECT_EQ(data.executorType.value, "User");
    EXPECT_NE(mitest::written(data).find("<Executor>\n        <Type>User</Type>\n    </Executor>"),
              std::string::npos);
}

}  // namespace
