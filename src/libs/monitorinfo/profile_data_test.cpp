/*
 * Exercises ProfileData through parsed text and through its setters. Most checks turn on when a
 * colour set counts as complete, what happens to lists and types that a second read does not
 * touch, and how each curve type is written. The table test at the end builds its inputs with
 * measuredSet() and its expected outputs from the shared empty blocks, then compares whole texts.
 */
#include "monitorinfo/profile_data.h"

#include <pigment/pigment.h>

#include "test_support.h"

namespace {

// What a newly built object writes; the tests below use it both as input and as the expected
// output for an incomplete set.
std::string const kFresh = mitest::kFreshProfileData;

// Shows that an object and its copy read back from the text can differ in their flags yet write
// the same output.
TEST(ProfileData, FreshObjectAndItsReadBack) {
    tw::ProfileData data;
    EXPECT_EQ(mitest::written(data), kFresh);
    ASSERT_TRUE(data.fromXMLString(kFresh));
    // The five measured elements exist in the text but are empty, so no list reaches three values.
    EXPECT_FALSE(data.measured.present);
    EXPECT_TRUE(data.measured.red.empty());
    // Curves follow another rule than colour sets: the empty element alone makes one present.
    EXPECT_TRUE(data.redTargetCurve.present);
    EXPECT_EQ(data.redTargetCurve.type, "");
    EXPECT_FALSE(data.description.present);
    EXPECT_EQ(mitest::written(data), kFresh);
}

// Black has two values where three are needed, which makes the whole set absent although the other
// four lists are full.
TEST(ProfileData, IncompleteSetIsAbsent) {
    tw::ProfileData data;
    ASSERT_TRUE(data.fromXMLString(
        "<ProfileData><MeasuredXYZ Color=\"Red\">1|2|3</MeasuredXYZ><MeasuredXYZ Color=\"Green\">1|2|3</MeasuredXYZ>"
        "<MeasuredXYZ Color=\"Blue\">1|2|3</MeasuredXYZ><MeasuredXYZ Color=\"White\">1|2|3</MeasuredXYZ>"
        "<MeasuredXYZ Color=\"Black\">1|2</MeasuredXYZ><MeasuredXYZ Color=\"red\">9|9|9</MeasuredXYZ>"
        "<MeasuredXYZ>8|8|8</MeasuredXYZ></ProfileData>"));
    EXPECT_FALSE(data.measured.present);
    EXPECT_EQ(data.measured.red, (std::vector<uint32_t>{1, 2, 3}));  // lower-case "red" ignored
    // The output equals that of a new object, so the four complete lists are left out along with
    // the short one.
    EXPECT_EQ(mitest::written(data), kFresh);

    // Lists the document does not touch count with what they held; the later
    // of two elements for one colour wins.
    ASSERT_TRUE(data.fromXMLString("<ProfileData><MeasuredXYZ Color=\"Black\">4|5|6</MeasuredXYZ>"
                                   "<MeasuredXYZ Color=\"Black\">7|8|9</MeasuredXYZ>"
                                   "<MeasuredXYZ Color=\"Black\"></MeasuredXYZ></ProfileData>"));
    // Red, Green, Blue and White still hold 1, 2, 3 from the first read, and Black now has three
    // values, so the set is complete.
    EXPECT_TRUE(data.measured.present);
    // The third Black element is empty and does not clear what the second one stored.
    EXPECT_EQ(data.measured.black, (std::vector<uint32_t>{7, 8, 9}));
}

TEST(ProfileData, Curves) {
    tw::ProfileData data;
    // Set before the read because the green element below has no Type; its text is parsed as a
    // list on the strength of this value.
    data.greenTargetCurve.type = "Lut";
    ASSERT_TRUE(data.fromXMLString(
        "<ProfileData><RedTargetCurve Type=\"Formula\">2200000</RedTargetCurve><GreenTargetCurve>1|2</GreenTargetCurve>"
        "<BlueTargetCurve Type=\"Other\">5</BlueTargetCurve></ProfileData>"));
    EXPECT_EQ(data.redTargetCurve.formula, 2200000u);
    EXPECT_EQ(data.greenTargetCurve.type, "Lut");  // kept without an attribute
    EXPECT_EQ(data.greenTargetCurve.lut, (std::vector<uint32_t>{1, 2}));
    std::string const text = mitest::written(data);
    EXPECT_NE(text.find("<RedTargetCurve Type=\"Formula\">2200000</RedTargetCurve>"), std::string::npos);
    EXPECT_NE(text.find("<GreenTargetCurve Type=\"Lut\">1|2</GreenTargetCurve>"), std::string::npos);
    // "Other" is not a type the writer knows, so both the attribute and the 5 disappear.
    EXPECT_NE(text.find("<BlueTargetCurve/>"), std::string::npos);
}

// Covers scaling, the treatment of a negative component and the place of the limited set in the
// output.
TEST(ProfileData, SettersScaleAndOrder) {
    // Value initialisation zeroes the colours, so green and blue need no further setup and still
    // give three-value lists of zeros.
    colour r{}, g{}, b{}, w{}, k{};
    r.X = 0.4124;
    r.Y = 0.2126;
    r.Z = 0.0193;
    w.X = 0.9505;
    w.Y = 1.0;
    w.Z = 1.089;
    // A negative component cannot be held in an unsigned list; it is expected to come out as 0.
    k.X = -0.001;
    tw::ProfileData data;
    data.setMeasuredXYZ(r, g, b, w, k);
    data.setLimited109XYZ(r, g, b, w);
    // Each component is multiplied by 1000000: 0.2126 gives 212600 and 0.0193 gives 19300.
    EXPECT_EQ(data.measured.red, (std::vector<uint32_t>{412400, 212600, 19300}));
    EXPECT_EQ(data.measured.black, (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_TRUE(data.limited109.black.empty());
    std::string const text = mitest::written(data);
    auto const black = text.find("Color=\"Black\"");
    auto const limited = text.find("Color=\"Limited109Red\"");
    ASSERT_NE(black, std::string::npos);
    ASSERT_NE(limited, std::string::npos);
    // Black is the last measured colour and Limited109Red the first limited one, so this one
    // comparison fixes the order of the two blocks.
    EXPECT_LT(black, limited);
    // One match for each of red, green, blue and white; a fifth would mean that a limited black
    // had been written.
    EXPECT_EQ(twtest::count(text, "Limited109"), 4u);
    mitest::expectRoundTrip<tw::ProfileData>(text);
}

}  // namespace

namespace {

// Written when the measured set is absent, in the row order of the writer's table.
std::string const kEmptyMeasured =
    "    <MeasuredXYZ Color=\"Red\"/>\n    <MeasuredXYZ Color=\"Green\"/>\n    <MeasuredXYZ Color=\"Blue\"/>\n"
    "    <MeasuredXYZ Color=\"White\"/>\n    <MeasuredXYZ Color=\"Black\"/>\n";
std::string const kEmptyCurves = "    <RedTargetCurve/>\n    <GreenTargetCurve/>\n    <BlueTargetCurve/>\n";

// With an empty prefix this gives the five measured names. With "Limited109" it also produces a
// "Limited109Black" element, which the reader has to ignore.
std::string measuredSet(std::string const& prefix) {
    std::string text;
    for (char const* c : {"Red", "Green", "Blue", "White", "Black"})
        text += "<MeasuredXYZ Color=\"" + prefix + c + "\">1|2|3</MeasuredXYZ>";
    return text;
}

// Each case reads a fragment, checks the object where there is something to check, and compares
// all the children written.
TEST(ProfileData, ReadAndWriteTable) {
    using D = tw::ProfileData;
    // The text of measuredSet("") as the writer lays it out, with an indent and a line of its own
    // for each element.
    std::string const written123 =
        "    <MeasuredXYZ Color=\"Red\">1|2|3</MeasuredXYZ>\n    <MeasuredXYZ Color=\"Green\">1|2|3</MeasuredXYZ>\n"
        "    <MeasuredXYZ Color=\"Blue\">1|2|3</MeasuredXYZ>\n    <MeasuredXYZ Color=\"White\">1|2|3</MeasuredXYZ>\n"
        "    <MeasuredXYZ Color=\"Black\">1|2|3</MeasuredXYZ>\n";
    std::vector<mitest::Case<D>> const cases = {
        {"nothing: empty measured elements and curves", "",
         [](D const& d) {
             EXPECT_FALSE(d.measured.present || d.limited109.present || d.description.present);
             // No curve element was read, so the flag is off, although the output still shows
             // three empty curve elements.
             EXPECT_FALSE(d.redTargetCurve.present);
         },
         kEmptyMeasured + kEmptyCurves},
        {"a complete measured set", "<Description></Description>" + measuredSet(""),
         [](D const& d) {
             EXPECT_TRUE(d.measured.present);
             // An empty Description element counts as present and is written back as an open and
             // close pair.
             EXPECT_TRUE(d.description.present);
         },
         "    <Description></Description>\n" + written123 + kEmptyCurves},
        {"one colour short of values makes the set absent",
         "<MeasuredXYZ Color=\"Red\">1|2|3</MeasuredXYZ><MeasuredXYZ Color=\"Green\">1|2|3</MeasuredXYZ>"
         "<MeasuredXYZ Color=\"Blue\">1|2|3</MeasuredXYZ><MeasuredXYZ Color=\"White\">1|2|3</MeasuredXYZ>"
         "<MeasuredXYZ Color=\"Black\">1|2</MeasuredXYZ>",
         [](D const& d) { EXPECT_FALSE(d.measured.present); }, kEmptyMeasured + kEmptyCurves},
        {"four values are too many",
         measuredSet("") + "<MeasuredXYZ Color=\"White\">1|2|3|4</MeasuredXYZ>",
         [](D const& d) {
             // The second White replaces the good three-value list with four values, and that
             // alone makes the set absent.
             EXPECT_FALSE(d.measured.present);
             EXPECT_EQ(d.measured.white.size(), 4u);
         },
         kEmptyMeasured + kEmptyCurves},
        {"the later element of a colour wins, an empty one does not replace",
         measuredSet("") + "<MeasuredXYZ Color=\"Red\">7|8|9</MeasuredXYZ><MeasuredXYZ Color=\"Red\"/>",
         [](D const& d) { EXPECT_EQ(d.measured.red, (std::vector<uint32_t>{7, 8, 9})); },
         "    <MeasuredXYZ Color=\"Red\">7|8|9</MeasuredXYZ>\n" + written123.substr(written123.find("    <MeasuredXYZ Color=\"Green\"")) +
             kEmptyCurves},
        {"colour names are exact; no colour is ignored",
         "<MeasuredXYZ Color=\"red\">1|2|3</MeasuredXYZ><MeasuredXYZ>1|2|3</MeasuredXYZ>"
         "<MeasuredXYZ Color=\"Limited109Black\">1|2|3</MeasuredXYZ>",
         [](D const& d) {
             EXPECT_TRUE(d.measured.red.empty());
             // The third element names a black that the limited table does not have, so its values
             // are not stored anywhere.
             EXPECT_TRUE(d.limited109.black.empty());
         },
         kEmptyMeasured + kEmptyCurves},
        {"a limited-range set needs four colours",
         measuredSet("Limited109"),
         [](D const& d) {
             // Red, green, blue and white are enough here, while the measured set stays absent and
             // is written as empty elements.
             EXPECT_TRUE(d.limited109.present);
             EXPECT_FALSE(d.measured.present);
         },
         kEmptyMeasured +
             "    <MeasuredXYZ Color=\"Limited109Red\">1|2|3</MeasuredXYZ>\n"
             "    <MeasuredXYZ Color=\"Limited109Green\">1|2|3</MeasuredXYZ>\n"
             "    <MeasuredXYZ Color=\"Limited109Blue\">1|2|3</MeasuredXYZ>\n"
             "    <MeasuredXYZ Color=\"Limited109White\">1|2|3</MeasuredXYZ>\n" +
             kEmptyCurves},
        {"curves by type",
         "<BlueTargetCurve Type=\"LStar\">9</BlueTargetCurve><GreenTargetCurve Type=\"Lut\">0||5|10</GreenTargetCurve>"
         "<RedTargetCurve Type=\"Formula\">2200000</RedTargetCurve>",
         [](D const& d) {
             // The empty field in "0||5|10" is skipped and not read as a zero, so three numbers
             // result and "0|5|10" is written.
             EXPECT_EQ(d.greenTargetCurve.lut, (std::vector<uint32_t>{0, 5, 10}));
             EXPECT_EQ(d.redTargetCurve.formula, 2200000u);
         },
         kEmptyMeasured +
             "    <RedTargetCurve Type=\"Formula\">2200000</RedTargetCurve>\n"
             "    <GreenTargetCurve Type=\"Lut\">0|5|10</GreenTargetCurve>\n    <BlueTargetCurve Type=\"LStar\"/>\n"},
        {"a curve of another type is present and written bare",
         "<RedTargetCurve Type=\"Gamma\">22</RedTargetCurve><GreenTargetCurve Type=\"formula\">1</GreenTargetCurve>",
         [](D const& d) {
             EXPECT_TRUE(d.redTargetCurve.present);
             // The text 22 is not parsed under the type "Gamma". Type names are exact too, so the
             // green curve's "formula" is treated the same way.
             EXPECT_EQ(d.redTargetCurve.formula, 0u);
         },
         kEmptyMeasured + kEmptyCurves},
        {"an empty LUT curve writes an empty text", "<GreenTargetCurve Type=\"Lut\"/>", nullptr,
         kEmptyMeasured + "    <RedTargetCurve/>\n    <GreenTargetCurve Type=\"Lut\"></GreenTargetCurve>\n"
                          "    <BlueTargetCurve/>\n"},
    };
    mitest::runCases<D>("ProfileData", "ProfileData Version=\"2\" MinorVersion=\"0\"", cases);
}

}  // namespace
