#include "monitorinfo/sync_signal.h"

#include "test_support.h"

namespace {

TEST(SyncSignalV2, EmptyMappingIsWritten) {
    tw::SyncSignalV2 sync;
    ASSERT_TRUE(sync.fromXMLString(
        "<SyncSignalV2><ColorModeMapping><HlgBt2020></HlgBt2020><PqOther>3</PqOther></ColorModeMapping>"
        "</SyncSignalV2>"));
    EXPECT_FALSE(sync.hlgBt2020.present);
    EXPECT_EQ(mitest::written(sync),
              "<SyncSignalV2 Version=\"1\" MinorVersion=\"0\">\n"
              "    <ColorModeMapping>\n"
              "        <PqOther>3</PqOther>\n"
              "    </ColorModeMapping>\n"
              "</SyncSignalV2>\n");
    ASSERT_TRUE(sync.fromXMLString("<SyncSignalV2/>"));
    EXPECT_FALSE(sync.pqOther.present);
    EXPECT_EQ(mitest::written(sync),
              "<SyncSignalV2 Version=\"1\" MinorVersion=\"0\">\n    <ColorModeMapping/>\n</SyncSignalV2>\n");
}

}  // namespace
