/*
 * Checks that mappings are read from inside ColorModeMapping and that this element is written even
 * when it has no children. Presence is tested through empty, missing and misplaced elements, and
 * the writing order through reversed input.
 */
#include "monitorinfo/sync_signal.h"

#include "test_support.h"

namespace {

TEST(SyncSignalV2, EmptyMappingIsWritten) {
    tw::SyncSignalV2 sync;
    ASSERT_TRUE(sync.fromXMLString(
        "<SyncSignalV2><ColorModeMapping><HlgBt2020></HlgBt2020><PqOther>3</PqOther></ColorModeMapping>"
        "</SyncSignalV2>"));
    // An element without text holds no number, so it counts as absent and disappears from the
    // output.
    EXPECT_FALSE(sync.hlgBt2020.present);
    EXPECT_EQ(mitest::written(sync),
              "<SyncSignalV2 Version=\"1\" MinorVersion=\"0\">\n"
              "    <ColorModeMapping>\n"
              "        <PqOther>3</PqOther>\n"
              "    </ColorModeMapping>\n"
              "</SyncSignalV2>\n");
    // The same object is read again: PqOther was 3 and present, and the bare root has to clear its
    // flag.
    ASSERT_TRUE(sync.fromXMLString("<SyncSignalV2/>"));
    EXPECT_FALSE(sync.pqOther.present);
    EXPECT_EQ(mitest::written(sync),
              "<SyncSignalV2 Version=\"1\" MinorVersion=\"0\">\n    <ColorModeMapping/>\n</SyncSignalV2>\n");
}

}  // namespace

namespace {

TEST(SyncSignalV2, ReadAndWriteTable) {
    using S = tw::SyncSignalV2;
    // In the second row the values 1 to 7 follow the writing order while the input runs backwards
    // from 7. Two swapped table entries would thus put a visible wrong number under a name. The
    // last row has SdrBt709 beside the mapping instead of in it, so it is not found.
    std::vector<mitest::Case<S>> const cases = {
        {"nothing: an empty mapping", "", [](S const& s) { EXPECT_FALSE(s.enable.present); },
         "    <ColorModeMapping/>\n"},
        {"every member, written in order",
         "<ColorModeMapping><OtherOther>7</OtherOther><HlgOther>6</HlgOther><HlgBt2020>5</HlgBt2020>"
         "<PqOther>4</PqOther><PqBt2020>3</PqBt2020><SdrOther>2</SdrOther><SdrBt709>1</SdrBt709></ColorModeMapping>"
         "<Enable>1</Enable>",
         [](S const& s) { EXPECT_TRUE(s.enable.present && s.sdrBt709.present && s.otherOther.present); },
         "    <Enable>1</Enable>\n    <ColorModeMapping>\n        <SdrBt709>1</SdrBt709>\n"
         "        <SdrOther>2</SdrOther>\n        <PqBt2020>3</PqBt2020>\n        <PqOther>4</PqOther>\n"
         "        <HlgBt2020>5</HlgBt2020>\n        <HlgOther>6</HlgOther>\n        <OtherOther>7</OtherOther>\n"
         "    </ColorModeMapping>\n"},
        {"mappings outside ColorModeMapping are not read", "<SdrBt709>1</SdrBt709><Enable></Enable>",
         [](S const& s) { EXPECT_FALSE(s.sdrBt709.present || s.enable.present); }, "    <ColorModeMapping/>\n"},
    };
    mitest::runCases<S>("SyncSignalV2", "SyncSignalV2 Version=\"1\" MinorVersion=\"0\"", cases);
}

}  // namespace
