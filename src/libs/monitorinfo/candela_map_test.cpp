/*
 * Checks that a part of the map exists only through its values, and that lists and update times
 * are read and written as expected. The table adds odd input such as empty list pieces and
 * misplaced elements.
 */
#include "monitorinfo/candela_map.h"

#include "test_support.h"

namespace {

TEST(CandelaMap, PartsFollowTheirValues) {
    tw::CandelaMap map;
    EXPECT_EQ(mitest::written(map),
              "<CandelaMap Version=\"1\" MinorVersion=\"0\">\n    <Uniformity/>\n    <Brightness/>\n</CandelaMap>\n");

    // Without values the update time is not written back.
    ASSERT_TRUE(map.fromXMLString("<CandelaMap><Uniformity><UpdatedAt>2026-01-02 03:04:05</UpdatedAt>"
                                  "</Uniformity></CandelaMap>"));
    EXPECT_FALSE(map.uniformity.present);
    // The time was read into the object, but since the part is absent the next write omits it.
    EXPECT_EQ(map.uniformity.updatedAt, "2026-01-02 03:04:05");
    EXPECT_EQ(mitest::written(map),
              "<CandelaMap Version=\"1\" MinorVersion=\"0\">\n    <Uniformity/>\n    <Brightness/>\n</CandelaMap>\n");

    // The first part has values and an empty time, so its UpdatedAt is still written, as an empty
    // element.
    mitest::expectRoundTrip<tw::CandelaMap>(
        "<CandelaMap Version=\"1\" MinorVersion=\"0\">\n"
        "    <Uniformity>\n"
        "        <Values>100|98|97</Values>\n"
        "        <UpdatedAt></UpdatedAt>\n"
        "    </Uniformity>\n"
        "    <Brightness>\n"
        "        <Values>250</Values>\n"
        "        <UpdatedAt>2026-12-01 10:00:00</UpdatedAt>\n"
        "    </Brightness>\n"
        "</CandelaMap>\n");
}

}  // namespace

namespace {

TEST(CandelaMap, ReadAndWriteTable) {
    using M = tw::CandelaMap;
    // The text for two absent parts, which three of the cases below expect.
    std::string const empty = "    <Uniformity/>\n    <Brightness/>\n";
    // The last case puts Values directly under the root, where reading does not look: it searches
    // inside Uniformity and Brightness only.
    std::vector<mitest::Case<M>> const cases = {
        {"nothing", "", [](M const& m) { EXPECT_FALSE(m.uniformity.present || m.brightness.present); }, empty},
        {"values with empty pieces, no update time",
         "<Brightness><Values>5||6|</Values></Brightness>",
         [](M const& m) {
             EXPECT_TRUE(m.brightness.present);
             // "5||6|" splits into 5, empty, 6 and empty; the empty pieces are dropped rather than
             // read as 0, so "5|6" is written.
             EXPECT_EQ(m.brightness.values, (std::vector<uint32_t>{5, 6}));
         },
         "    <Uniformity/>\n    <Brightness>\n        <Values>5|6</Values>\n        <UpdatedAt></UpdatedAt>\n"
         "    </Brightness>\n"},
        {"empty values are absent", "<Uniformity><Values></Values><UpdatedAt>x</UpdatedAt></Uniformity>",
         [](M const& m) { EXPECT_FALSE(m.uniformity.present); }, empty},
        {"values outside their part are not read", "<Values>1</Values>",
         [](M const& m) { EXPECT_FALSE(m.uniformity.present); }, empty},
    };
    mitest::runCases<M>("CandelaMap", "CandelaMap Version=\"1\" MinorVersion=\"0\"", cases);
}

}  // namespace
