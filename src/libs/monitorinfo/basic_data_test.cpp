/*
 * Checks the record's element by reading XML into it and comparing the struct and the text written
 * back. The cases centre on the differing rules for presence: numbers need a text, texts only an
 * element, whites exactly three values to be written, and the executor's type a non-empty value.
 * The table's last row covers the order of all written elements at once.
 */
#include "monitorinfo/basic_data.h"

#include "test_support.h"

namespace {

// A new object has no member present, so the root stands alone with its two version attributes.
TEST(BasicData, FreshWritesOnlyItsElement) {
    EXPECT_EQ(mitest::written(tw::BasicData()), "<BasicData Version=\"3\" MinorVersion=\"1\"/>\n");
}

TEST(BasicData, EmptyTextsAndWhites) {
    tw::BasicData data;
    ASSERT_TRUE(data.fromXMLString(
        "<BasicData><UsageHours></UsageHours><ColorSensorName/><CorrelationTargetWhite>1|2|3|4</CorrelationTargetWhite>"
        "<JustCalibratedWhite>5|6|7</JustCalibratedWhite><ExecutedDate>x</ExecutedDate></BasicData>"));
    // Two empty elements with different results: the number is absent, the text is present and is
    // written back as an empty pair of tags.
    EXPECT_FALSE(data.usageHours.present);
    EXPECT_TRUE(data.colorSensorName.present);
    EXPECT_TRUE(data.correlationTargetWhite.present);
    // All four values are kept in the struct, but the output below has only the other white, which
    // has three.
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
    // An Executor without a Type leaves the fresh value empty, and an empty value means absent.
    EXPECT_FALSE(data.executorType.present);

    // The same object is filled by hand and then read from a document with an empty Type. The read
    // does not clear the old value, and as presence is taken from the value, "User" is still there
    // and is written.
    data.executorType.set("User");
    ASSERT_TRUE(data.fromXMLString("<BasicData><Executor><Type></Type></Executor></BasicData>"));
    EXPECT_TRUE(data.executorType.present);
    EXPECT_EQ(data.executorType.value, "User");
    // Only the nested part is searched for, so this test does not depend on the rest of the
    // output.
    EXPECT_NE(mitest::written(data).find("<Executor>\n        <Type>User</Type>\n    </Executor>"),
              std::string::npos);
}

}  // namespace

namespace {

TEST(BasicData, ReadAndWriteTable) {
    using B = tw::BasicData;
    // Each row gives a name, the root's children as input, a check on the struct or nullptr for
    // none, and the children expected in the output. The root's name and written attributes are
    // passed once to runCases.
    std::vector<mitest::Case<B>> const cases = {
        {"numbers need a text, texts only an element",
         "<UsageHours></UsageHours><UsageMinutes>7</UsageMinutes><Software/><ExCorrectionName> x </ExCorrectionName>",
         [](B const& b) {
             // UsageHours has an element but no text, Software likewise; only the text member is
             // present. The spaces around x are kept, and the output puts ExCorrectionName before
             // Software although the input has them the other way round.
             EXPECT_FALSE(b.usageHours.present);
             EXPECT_TRUE(b.software.present);
             EXPECT_EQ(b.exCorrectionName.value, " x ");
         },
         "    <UsageMinutes>7</UsageMinutes>\n    <ExCorrectionName> x </ExCorrectionName>\n"
         "    <Software></Software>\n"},
        {"whites of three values; other counts kept but not written",
         "<CorrelationTargetWhite>1|2|3</CorrelationTargetWhite><JustCalibratedWhite>1|2</JustCalibratedWhite>",
         [](B const& b) {
             // Two values are enough to be present in the struct but not to be written, so the
             // output holds only the white with three.
             EXPECT_TRUE(b.justCalibratedWhite.present);
             EXPECT_EQ(b.justCalibratedWhite.value.size(), 2u);
         },
         "    <CorrelationTargetWhite>1|2|3</CorrelationTargetWhite>\n"},
        {"an empty white is absent", "<CorrelationTargetWhite></CorrelationTargetWhite>",
         [](B const& b) { EXPECT_FALSE(b.correlationTargetWhite.present); }, ""},
        {"the lower-case date and the executor",
         "<executedDate>2026-12-20</executedDate><ExecutedDate>no</ExecutedDate><Executor><Type>Server</Type>"
         "</Executor>",
         [](B const& b) {
             // Both spellings of the date are in the input and only the lower-case one is taken.
             // The executor follows it in the output as a nested element.
             EXPECT_EQ(b.executedDate.value, "2026-12-20");
             EXPECT_EQ(b.executorType.value, "Server");
         },
         "    <executedDate>2026-12-20</executedDate>\n    <Executor>\n        <Type>Server</Type>\n    </Executor>\n"},
        {"an executor type outside Executor is not read", "<Type>Agent</Type><Executor Type=\"Agent\"/>",
         [](B const& b) { EXPECT_FALSE(b.executorType.present); }, ""},
        {"every member in the table's order",
         "<EVNPriority>22</EVNPriority><executedDate>21</executedDate><Software>20</Software>"
         "<BackLightLightingTime>19</BackLightLightingTime><ExCorrectionName>18</ExCorrectionName>"
         "<ExCorrectionID>17</ExCorrectionID><JustCalibratedWhite>16|16|16</JustCalibratedWhite>"
         "<CorrelationTargetWhite>15|15|15</CorrelationTargetWhite>"
         "<UseColorSensorCorrelationMatrix>14</UseColorSensorCorrelationMatrix>"
         "<ColorSensorCorrelationMatrixID>13</ColorSensorCorrelationMatrixID>"
         "<ColorSensorCorrelationDate>12</ColorSensorCorrelationDate>"
         "<ColorSensorCorrelationID>11</ColorSensorCorrelationID>"
         "<ReferenceColorSensorSerial>10</ReferenceColorSensorSerial>"
         "<ReferenceColorSensorName>9</ReferenceColorSensorName><ReferenceColorSensorID>8</ReferenceColorSensorID>"
         "<ColorMatchingFunction>7</ColorMatchingFunction><ColorSensorCorrection>6</ColorSensorCorrection>"
         "<ColorSensorSerial>5</ColorSensorSerial><ColorSensorName>4</ColorSensorName><ColorSensorID>3</ColorSensorID>"
         "<UsageMinutes>2</UsageMinutes><UsageHours>1</UsageHours><Executor><Type>23</Type></Executor>",
         nullptr,
         "    <UsageHours>1</UsageHours>\n    <UsageMinutes>2</UsageMinutes>\n    <ColorSensorID>3</ColorSensorID>\n"
         "    <ColorSensorName>4</ColorSensorName>\n    <ColorSensorSerial>5</ColorSensorSerial>\n"
         "    <ColorSensorCorrection>6</ColorSensorCorrection>\n    <ColorMatchingFunction>7</ColorMatchingFunction>\n"
         "    <ReferenceColorSensorID>8</ReferenceColorSensorID>\n"
         "    <ReferenceColorSensorName>9</ReferenceColorSensorName>\n"
         "    <ReferenceColorSensorSerial>10</ReferenceColorSensorSerial>\n"
         "    <ColorSensorCorrelationID>11</ColorSensorCorrelationID>\n"
         "    <ColorSensorCorrelationDate>12</ColorSensorCorrelationDate>\n"
         "    <ColorSensorCorrelationMatrixID>13</ColorSensorCorrelationMatrixID>\n"
         "    <UseColorSensorCorrelationMatrix>14</UseColorSensorCorrelationMatrix>\n"
         "    <CorrelationTargetWhite>15|15|15</CorrelationTargetWhite>\n"
         "    <JustCalibratedWhite>16|16|16</JustCalibratedWhite>\n    <ExCorrectionID>17</ExCorrectionID>\n"
         "    <ExCorrectionName>18</ExCorrectionName>\n    <BackLightLightingTime>19</BackLightLightingTime>\n"
         "    <Software>20</Software>\n    <executedDate>21</executedDate>\n    <EVNPriority>22</EVNPriority>\n"
         "    <Executor>\n        <Type>23</Type>\n    </Executor>\n"},
    };
    // In the last row each value is its element's place in the written order, 1 to 23, with 15 and
    // 16 for the whites between the two tables and 23 for the executor. The input runs from 22
    // down to 1 before the executor, so an output in input order would fail.
    mitest::runCases<B>("BasicData", "BasicData Version=\"3\" MinorVersion=\"1\"", cases);
}

}  // namespace
