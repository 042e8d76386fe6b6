// Colour records to and from JSON, the colour names of the queries and the
// supported self-calibration schedule types.
#include "colour_records.h"

#include <gtest/gtest.h>

#include "self_check.h"
#include "twsim/twsim.h"

namespace {

// Parses the inputs and also the expected texts, so both sides of a comparison pass through the
// same JSON library.
pocketjson::Value json(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption{}); }

// The record's fields in offset order, T as a number.
std::vector<double> fields(colour const& c) {
  // The order must match the expected lists in the cases below, which are compared by position: 18
  // values, with T thirteenth. T is converted because a braced list of doubles takes no integer
  // variable.
  return {c.cyan, c.magenta, c.yellow, c.black, c.R, c.G, c.B, c.X, c.Y, c.Z, c.x, c.y, double(c.T),
          c.L,    c.a,       c.b,      c.C,     c.h};
}

TEST(ColourRecords, ToColourReadsTheCmykFormOrTheNumericMembers) {
  using V = std::vector<double>;
  // The first case carries "x" beside a full CMYK set and expects x to stay 0, which shows that
  // the CMYK form ends the reading. The last rows show that wrong member types and values that are
  // not objects give the zero colour and no error.
  struct Case {
    char const* json;
    V fields;  // C M Y K R G B X Y Z x y T L a b C h
  } const cases[] = {
      {R"({"C":0.1,"M":0.2,"Y":0.3,"K":0.4,"x":0.3})", {0.1, 0.2, 0.3, 0.4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Without "K" it is not CMYK: "C" is the chroma, "Y" CIE Y, "M" nothing.
      {R"({"C":0.1,"M":0.2,"Y":0.3})", {0, 0, 0, 0, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0, 0, 0.1, 0}},
      {R"({"x":"0.3127","y":0.329})", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.329, 0, 0, 0, 0, 0, 0}},
      {R"({"R":1,"G":2,"B":3,"X":4,"Z":5,"L":6,"a":-7,"b":8,"h":9,"other":10})",
       {0, 0, 0, 0, 1, 2, 3, 4, 0, 5, 0, 0, 0, 6, -7, 8, 0, 9}},
      {R"({"T":6500.4})", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6500, 0, 0, 0, 0, 0}},
      {R"({"T":-5})", V(18, 0.0)},
      {R"({"T":"6500","x":true,"y":null,"X":[1],"Y":{}})", V(18, 0.0)},
      {"[1,2]", V(18, 0.0)},
      {"5", V(18, 0.0)},
      {"null", V(18, 0.0)},
  };
  // Exact comparison of doubles works here because ToColour copies the numbers without arithmetic.
  for (auto const& c : cases) EXPECT_EQ(fields(brioche::ToColour(json(c.json))), c.fields) << c.json;
}

TEST(ColourRecords, PrimaryColoursWritesTheChosenRecords) {
  PrimaryColours p{};
  p.red.x = 0.64, p.green.x = 0.3, p.blue.x = 0.15, p.white.x = 0.3127, p.black.x = 0.25;
  p.red.Y = 99;  // not in the model
  // The letters are case-sensitive, so "rgbwk" chooses nothing and gives null, the same as no
  // letters at all.
  struct Case {
    char const* letters;
    char const* json;
  } const cases[] = {
      {"RGBW", R"({"blue":{"x":0.15,"y":0.0},"green":{"x":0.3,"y":0.0},"red":{"x":0.64,"y":0.0},"white":{"x":0.3127,"y":0.0}})"},
      {"K", R"({"black":{"x":0.25,"y":0.0}})"},
      {"RR", R"({"red":{"x":0.64,"y":0.0}})"},
      {"rgbwk", "null"},
      {"", "null"},
  };
  // The expected text is parsed and serialized again, so its spacing plays no part in the
  // comparison.
  for (auto const& c : cases)
    EXPECT_EQ(brioche::ToJson(p, c.letters, "xy").serialize(0), json(c.json).serialize(0)) << c.letters;
}

TEST(ColourRecords, XyzColourWritesThePatternsComponents) {
  // Five different values, so a component written under the wrong name shows up.
  XYZColour const c{1, 2, 3, 0.25, 0.5};
  struct Case {
    char const* pattern;
    char const* json;
  } const cases[] = {
      {"XYZ", R"({"X":1.0,"Y":2.0,"Z":3.0})"},
      {"xy", R"({"x":0.25,"y":0.5})"},
      {"XYZxy", R"({"X":1.0,"Y":2.0,"Z":3.0,"x":0.25,"y":0.5})"},
      {"YY", R"({"Y":2.0})"},
      {"", "null"},
      {"RGB", "null"},
  };
  for (auto const& k : cases)
    EXPECT_EQ(brioche::ToJson(c, k.pattern).serialize(0), json(k.json).serialize(0)) << k.pattern;
}

TEST(ColourRecords, ColourNamesAreExactAndCaseSensitive) {
  // White is the odd one out: it passes IsRGBWString but shares selector 3 with unknown names, so
  // the selector alone can't tell the two apart. The case "red " shows that names aren't trimmed.
  struct Case {
    char const* name;
    bool rgb, rgbw;
    int32_t selector;
  } const cases[] = {
      {"r", true, true, 0},       {"red", true, true, 0},     {"g", true, true, 1},  {"green", true, true, 1},
      {"b", true, true, 2},       {"blue", true, true, 2},    {"w", false, true, 3}, {"white", false, true, 3},
      {"Red", false, false, 3},   {"", false, false, 3},      {"W", false, false, 3}, {"black", false, false, 3},
      {"red ", false, false, 3},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(brioche::IsRGBString(c.name), c.rgb) << c.name;
    EXPECT_EQ(brioche::IsRGBWString(c.name), c.rgbw) << c.name;
    EXPECT_EQ(brioche::StringToRGBParameter(c.name), c.selector) << c.name;
  }
}

TEST(SelfCheckSupport, ScheduleTypesEndAtTheFirstFailingIndex) {
  // twsim's state is shared by the whole test program, so the monitors and faults are put in a
  // known state first.
  tws_load_default();
  tws_clear_faults();
  EXPECT_EQ(brioche::MmCtrlGetSupportedSelfCalibrationScheduleType("71203001", "TW2740X"),
            (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(brioche::MmCtrlGetSupportedSelfCalibrationScheduleType("71203001", "OTHER").empty());
  // The fault hits the first enumeration call, so the list ends before its first entry and comes
  // back empty, although the same monitor listed three types above.
  tws_inject("MmCtrlEnumSupportedSelfCalibrationScheduleType", int32_t(0x80000006u), 1);
  EXPECT_TRUE(brioche::MmCtrlGetSupportedSelfCalibrationScheduleType("71203001", "TW2740X").empty());
}

}  // namespace
