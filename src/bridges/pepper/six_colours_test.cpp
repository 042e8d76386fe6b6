// Hue, saturation and six-colour resources through the shell, over a
// monitor given whole-picture and six-colour controls.
#include <gtest/gtest.h>

#include "picture_test.h"
#include "six_colours.h"

namespace {

using namespace pepper_test;

// Gives the monitor different whole-picture and six-colour values, so a resource that used the
// other kind's functions would answer visibly wrong numbers: whole-picture hue is 4, six-colour
// hue runs from 1 to 6. Ranges are stored maximum first. Support is on for whole-picture hue,
// six-colour saturation and lightness but not for the other two, so each selector is seen giving
// both true and false.
class SixColoursTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    set("sixColorsHue", {4, 4, 4, 4, 4, 4});
    set("sixColorsHueRange", {3000, -3000});
    set("sixColorsSaturation", {-7, -7, -7, -7, -7, -7});
    set("sixColorsSaturationRange", {50, -50});
    set("sixColorsHue2", {1, 2, 3, 4, 5, 6});
    set("sixColorsHue2Range", {100, -100});
    set("sixColorsSaturation2", {11, 12, 13, 14, 15, 16});
    set("sixColorsSaturation2Range", {40, -40});
    set("sixColorsLightness", {1, 2, 3, 4, 5, 6});
    set("sixColorsLightnessRange", {20, -20});
    tws_set_supported(kSerial, kProduct, "Hue", 1);
    tws_set_supported(kSerial, kProduct, "6ColorsSaturation", 1);
    tws_set_supported(kSerial, kProduct, "6ColorsLightness", 1);
    // Also empties the call record, so later checks see just the calls of the test itself.
    tws_clear_faults();
  }
};

// A key counts by being present, whatever its value: false and null select a variant just as 1
// does. With both keys supports wins, and an array has no keys, so [1] gets the plain reading.
TEST_F(SixColoursTest, GetVariantsFollowTheFirstQueryKey) {
  struct Case {
    char const* resource;
    char const* query;
    char const* value;
  } const cases[] = {
      {"Hue", "", "4"},
      {"Hue", R"({"supports":false})", "true"},
      {"Hue", R"({"supports":1,"range":1})", "true"},
      {"Hue", R"({"range":null})", R"({"max":3000,"min":-3000})"},
      {"Hue", "[1]", "4"},
      {"Saturation", "", "-7"},
      {"Saturation", R"({"supports":1})", "false"},
      {"Saturation", R"({"range":1})", R"({"max":50,"min":-50})"},
      {"6Colors/Hue", R"({"supports":1})", "false"},
      {"6Colors/Hue", R"({"range":1})", R"({"max":100,"min":-100})"},
      {"6Colors/Hue", "", R"({"blue":3,"cyan":4,"green":2,"magenta":5,"red":1,"yellow":6})"},
      {"6Colors/Saturation", R"({"supports":1})", "true"},
      {"6Colors/Saturation", "", R"({"blue":13,"cyan":14,"green":12,"magenta":15,"red":11,"yellow":16})"},
      {"6Colors/Lightness", R"({"supports":1})", "true"},
      {"6Colors/Lightness", R"({"range":1})", R"({"max":20,"min":-20})"},
  };
  char const* const exports[] = {"Hue", "Saturation", "SixColorsHue", "SixColorsSaturation", "SixColorsLightness"};
  // Runs parallel to exports: the cases name resource paths, but the library is called by exported
  // symbol, so entry i of one must belong to entry i of the other.
  char const* const paths[] = {"Hue", "Saturation", "6Colors/Hue", "6Colors/Saturation", "6Colors/Lightness"};
  for (auto const& c : cases) {
    char const* resource = nullptr;
    for (size_t i = 0; i < 5; ++i)
      if (std::string(paths[i]) == c.resource) resource = exports[i];
    Answer a = get(resource, c.query);
    EXPECT_EQ(a.status, 200) << c.resource << " " << c.query << " " << a.text;
    EXPECT_EQ(valueText(a), json(c.value)) << c.resource << " " << c.query;
  }
}

// Recorded arguments form a JSON list with addresses shown as ptr. The final number is what
// matters: 1 or 0 asks for whole-picture or six-colour support, 1 also ends the whole-picture
// range call, and 6 ends the plain reading.
TEST_F(SixColoursTest, WholePictureAndSixColourAskTheSameFunctionsWithTheirSelectors) {
  get("Hue", R"({"supports":false})");
  EXPECT_EQ(lastArgs("MmCtrlSupported6ColorsHue"), R"(["71203001","TW2740X",1])");
  get("SixColorsHue", R"({"supports":false})");
  EXPECT_EQ(lastArgs("MmCtrlSupported6ColorsHue"), R"(["71203001","TW2740X",0])");
  get("Saturation", R"({"supports":1})");
  EXPECT_EQ(lastArgs("MmCtrlSupported6ColorsSaturation"), R"(["71203001","TW2740X",1])");
  get("Saturation", R"({"range":1})");
  EXPECT_EQ(lastArgs("MmCtrlGetRange6ColorsSaturation"), R"(["71203001","TW2740X","ptr","ptr",1])");
  get("Saturation");
  EXPECT_EQ(lastArgs("MmCtrlGet6ColorsSaturation"), R"(["71203001","TW2740X","ptr",6])");
}

// Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. 3000000000 exceeds the int32
// maximum of 2147483647 and turns into the fallback 0, which is still sent to the monitor.
TEST_F(SixColoursTest, WholePicturePutConvertsToInt32) {
  struct Case {
    char const* data;
    char const* args;
  } const cases[] = {
      {"-10", R"(["71203001","TW2740X",-10,6])"},
      {"2.5", R"(["71203001","TW2740X",3,6])"},
      {"-2.5", R"(["71203001","TW2740X",-3,6])"},
      {"3000000000", R"(["71203001","TW2740X",0,6])"},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(put("Hue", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(lastArgs("MmCtrlSet6ColorsHue"), c.args) << c.data;
  }
  EXPECT_EQ(put("Saturation", "-20").text, kNullAnswer);
  EXPECT_EQ(valueText(get("Saturation")), "-20");
  EXPECT_EQ(setting("sixColorsSaturation"), std::vector<double>(6, -20));
}

// The check looks at the type of the JSON value itself: a string holding 5 or {} is still a
// string, true is no number, and an array is no object.
TEST_F(SixColoursTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"Hue", R"("5")", "data must be number."},
      {"Hue", "true", "data must be number."},
      {"Saturation", "null", "data must be number."},
      {"SixColorsHue", "[5]", "data must be object."},
      {"SixColorsSaturation", "3", "data must be object."},
      {"SixColorsLightness", R"("{}")", "data must be object."},
  };
  expectRefusedData(cases);
}

// Red is set before yellow although the data lists yellow first. The unknown white and the string
// cyan are skipped, 5.4 is rounded to 5, and the colours not set keep 2, 3, 4 and 5.
TEST_F(SixColoursTest, SixColourPutSetsOnlyNumericColourMembersInRecordOrder) {
  EXPECT_EQ(put("SixColorsHue", R"({"yellow":-9,"white":1,"cyan":"3","red":5.4})").text, kNullAnswer);
  EXPECT_EQ(setters(), (std::vector<std::string>{"MmCtrlSetRedHue2", "MmCtrlSetYellowHue2"}));
  EXPECT_EQ(setting("sixColorsHue2"), (std::vector<double>{5, 2, 3, 4, 5, -9}));

  // Resets the call record, so the empty sequence afterwards shows that {} made no call.
  tws_clear_faults();
  EXPECT_EQ(put("SixColorsHue", "{}").text, kNullAnswer);
  EXPECT_TRUE(sequence().empty());
}

// The injected failure hits the green setter. Red has already become 1 and stays so, green keeps
// 12, and blue to yellow are not tried; the error carries green's own text.
TEST_F(SixColoursTest, SixColourPutStopsAtTheFirstFailingColour) {
  tws_inject("MmCtrlSetGreenSaturation2", int32_t(0x80000000u), 1);
  Answer a = put("SixColorsSaturation", R"({"red":1,"green":2,"blue":3,"cyan":4,"magenta":5,"yellow":6})");
  EXPECT_EQ(a.text, mmError("Failed.", 0x80000000u, "Set 6 colors saturation green."));
  EXPECT_EQ(setters(), (std::vector<std::string>{"MmCtrlSetRedSaturation2", "MmCtrlSetGreenSaturation2"}));
  EXPECT_EQ(setting("sixColorsSaturation2"), (std::vector<double>{1, 12, 13, 14, 15, 16}));
}

// The string given for red counts as not naming it, so red keeps 1 and magenta alone changes, from
// 5 to 7. Even {} leads to a write, which sends back the values just read.
TEST_F(SixColoursTest, LightnessPutKeepsTheColoursTheDataDoesNotName) {
  EXPECT_EQ(put("SixColorsLightness", R"({"magenta":7,"red":"9"})").text, kNullAnswer);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlGet6ColorsAllLightness", "MmCtrlSet6ColorsAllLightness"}));
  EXPECT_EQ(setting("sixColorsLightness"), (std::vector<double>{1, 2, 3, 4, 7, 6}));

  tws_clear_faults();
  EXPECT_EQ(put("SixColorsLightness", "{}").text, kNullAnswer);
  EXPECT_EQ(tws_call_count("MmCtrlSet6ColorsAllLightness"), 1u);
  EXPECT_EQ(setting("sixColorsLightness"), (std::vector<double>{1, 2, 3, 4, 7, 6}));

  // A read that succeeds without writing leaves zeros for the unnamed colours.
  tws_clear_faults();
  // As an int32 this code is negative, like 0x80000000, yet the request goes on to its write: the
  // sign alone does not make a failure here.
  tws_inject("MmCtrlGet6ColorsAllLightness", int32_t(0x80000006u), 1);
  EXPECT_EQ(put("SixColorsLightness", R"({"blue":-3})").text, kNullAnswer);
  EXPECT_EQ(setting("sixColorsLightness"), (std::vector<double>{0, 0, -3, 0, 0, 0}));
}

// Without a good read there is nothing to merge into, so the error names the read and not the set,
// and the stored values stay 1 to 6.
TEST_F(SixColoursTest, LightnessPutWhoseReadFailsWritesNothing) {
  tws_inject("MmCtrlGet6ColorsAllLightness", int32_t(0x80000000u), 1);
  EXPECT_EQ(put("SixColorsLightness", R"({"red":1})").text, mmError("Failed.", 0x80000000u, "Get 6 colors lightness."));
  EXPECT_TRUE(setters().empty());
  EXPECT_EQ(setting("sixColorsLightness"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// The columns are resource, method, query, data, the libmmc function made to fail and the
// operation text expected in the error. The hue and saturation rows that PUT six-colour data name
// a single colour, so the failing setter is the first one reached. The lightness PUT row fails at
// the write, after its read.
TEST_F(SixColoursTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"Hue", "GET", "", "", "MmCtrlGet6ColorsHue", "Get hue."},
      {"Hue", "GET", R"({"range":1})", "", "MmCtrlGetRange6ColorsHue", "Get hue range."},
      {"Hue", "PUT", "", "1", "MmCtrlSet6ColorsHue", "Set hue."},
      {"Saturation", "GET", "", "", "MmCtrlGet6ColorsSaturation", "Get saturation."},
      {"Saturation", "GET", R"({"range":1})", "", "MmCtrlGetRange6ColorsSaturation", "Get saturation range."},
      {"Saturation", "PUT", "", "1", "MmCtrlSet6ColorsSaturation", "Set saturation."},
      {"SixColorsHue", "GET", "", "", "MmCtrlGet6ColorsAllHue2", "Get 6 colors hue."},
      {"SixColorsHue", "GET", R"({"range":1})", "", "MmCtrlGetRange6ColorsHue2", "Get 6 colors hue range."},
      {"SixColorsHue", "PUT", "", R"({"magenta":1})", "MmCtrlSetMagentaHue2", "Set 6 colors hue magenta."},
      {"SixColorsSaturation", "GET", "", "", "MmCtrlGet6ColorsAllSaturation2", "Get 6 colors saturation."},
      {"SixColorsSaturation", "GET", R"({"range":1})", "", "MmCtrlGetRange6ColorsSaturation2",
       "Get 6 colors saturation range."},
      {"SixColorsSaturation", "PUT", "", R"({"cyan":1})", "MmCtrlSetCyanSaturation2",
       "Set 6 colors saturation cyan."},
      {"SixColorsLightness", "GET", "", "", "MmCtrlGet6ColorsAllLightness", "Get 6 colors lightness."},
      {"SixColorsLightness", "GET", R"({"range":1})", "", "MmCtrlGetRange6ColorsLightness",
       "Get 6 colors lightness range."},
      {"SixColorsLightness", "PUT", "", R"({"red":1})", "MmCtrlSet6ColorsAllLightness", "Set 6 colors lightness."},
  };
  expectMmFailures(cases);
}

}  // namespace
