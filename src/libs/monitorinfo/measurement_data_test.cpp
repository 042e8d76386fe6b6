/*
 * Checks how patch measurements are read from XML and written back. Reading keeps a patch as soon
 * as one of its lists has text, whatever the length; writing leaves out a list of the wrong
 * length. The tests therefore look at both the entries in memory and the written text, since the
 * two can differ.
 */
#include "monitorinfo/measurement_data.h"

#include "test_support.h"

namespace {

TEST(MeasurementData, ElementNamesAreDistinct) {
    tw::MeasurementData plain;
    tw::MeasurementDataCMF cmf;
    tw::MeasurementDataSecondary secondary;
    // The common start of the names must not be enough for a match, and a refused document leaves
    // loaded false.
    EXPECT_FALSE(plain.fromXMLString("<MeasurementDataCMF/>"));
    EXPECT_FALSE(cmf.fromXMLString("<MeasurementData/>"));
    EXPECT_FALSE(plain.loaded);
    EXPECT_TRUE(cmf.fromXMLString("<MeasurementDataCMF/>"));
    EXPECT_TRUE(secondary.fromXMLString("<MeasurementDataSecondary/>"));
    // The input had no version attributes, so 3 and 0 are the defaults.
    EXPECT_EQ(mitest::written(secondary), "<MeasurementDataSecondary Version=\"3\" MinorVersion=\"0\"/>\n");
}

TEST(MeasurementData, EntriesNeedATextAndListsTheirLength) {
    tw::MeasurementData data;
    // Two stale entries: if reading appended, the size checked below would be 4 and not 2.
    data.entries.resize(2);
    ASSERT_TRUE(data.fromXMLString(
        "<MeasurementData><Measurements><RGB></RGB></Measurements>"
        "<Measurements><RGB>1|2</RGB><XYZ>10|20|30</XYZ></Measurements>"
        "<Measurements><CMYK>1|2|3</CMYK></Measurements><Other><RGB>1|2|3</RGB></Other></MeasurementData>"));
    EXPECT_TRUE(data.loaded);
    // The first patch has only an empty RGB and is dropped, and the last RGB sits under Other, so
    // two patches remain.
    ASSERT_EQ(data.entries.size(), 2u);
    EXPECT_EQ(data.entries[0].rgb, (std::vector<uint32_t>{1, 2}));
    // RGB has 2 values instead of 3 and CMYK has 3 instead of 4, so only XYZ is written. The CMYK
    // patch has nothing left to write and gets no element at all.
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

namespace {

TEST(MeasurementData, ReadAndWriteTable) {
    using M = tw::MeasurementData;
    // A case holds its name, the XML inside the root, a check of the object read (nullptr for
    // none) and the XML expected inside the root on writing.
    std::vector<mitest::Case<M>> const cases = {
        {"no patches", "<RGB>1|2|3</RGB>",
         [](M const& m) {
             EXPECT_TRUE(m.loaded);
             EXPECT_TRUE(m.entries.empty());
         },
         ""},
        {"every list at its written length, in order",
         "<Measurements><PQR>-1|0|1</PQR><CIELAB>50|-3|4</CIELAB><XYZ>95047000|100000000|-1</XYZ>"
         "<CMYK>0|0|0|255</CMYK><RGB>255|128|0</RGB></Measurements>",
         [](M const& m) { EXPECT_EQ(m.entries.at(0).xyz[2], -1); },
         "    <Measurements>\n        <RGB>255|128|0</RGB>\n        <CMYK>0|0|0|255</CMYK>\n"
         "        <XYZ>95047000|100000000|-1</XYZ>\n        <CIELAB>50|-3|4</CIELAB>\n        <PQR>-1|0|1</PQR>\n"
         "    </Measurements>\n"},
        {"lists of other lengths are kept but not written",
         "<Measurements><RGB>1|2|3|4</RGB><CMYK>1|2|3</CMYK><CIELAB>1|2|3</CIELAB></Measurements>"
         "<Measurements><PQR>1</PQR></Measurements>",
         [](M const& m) {
             ASSERT_EQ(m.entries.size(), 2u);
             EXPECT_EQ(m.entries[0].rgb.size(), 4u);
         },
         "    <Measurements>\n        <CIELAB>1|2|3</CIELAB>\n    </Measurements>\n"},
        {"a patch without any text is dropped; patches never share values",
         "<Measurements><RGB/><XYZ></XYZ></Measurements><Measurements><XYZ>1|2|3</XYZ></Measurements>"
         "<Measurements><CIELAB>4|5|6</CIELAB></Measurements>",
         [](M const& m) {
             // The first of three patches is dropped, so index 1 is the CIELAB patch; its xyz must
             // not hold the 1|2|3 of the patch before it.
             ASSERT_EQ(m.entries.size(), 2u);
             EXPECT_TRUE(m.entries[1].xyz.empty());
         },
         "    <Measurements>\n        <XYZ>1|2|3</XYZ>\n    </Measurements>\n    <Measurements>\n"
         "        <CIELAB>4|5|6</CIELAB>\n    </Measurements>\n"},
        {"negative signal levels wrap as unsigned", "<Measurements><RGB>-1|0|1</RGB></Measurements>", nullptr,
         "    <Measurements>\n        <RGB>4294967295|0|1</RGB>\n    </Measurements>\n"},
    };
    mitest::runCases<M>("MeasurementData", "MeasurementData Version=\"3\" MinorVersion=\"0\"", cases, [] {
        tw::MeasurementData m;
        m.entries.resize(3);  // replaced by every read
        return m;
    });
}

}  // namespace
