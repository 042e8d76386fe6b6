// ColorTemperature, Gain, GainDefinition, Chromaticity and SystemChromaticity
// through the shell against the default world (index interface for colour
// temperatures, gains 1000 of 0..1000, the panel's own chromaticities).
#include <gtest/gtest.h>

#include "picture_test.h"
#include "white_point.h"

namespace {

using namespace pepper_test;

class WhitePointTest : public PictureTest {
 protected:
  // Withdraws the index interface's support flag, after which ColorTemperature must fall back to
  // MmCtrlGetColorTemperature and MmCtrlSetColorTemperature. A failing ASSERT_EQ returns from this
  // helper alone, so the calling test runs on, marked as failed.
  static void plainInterfaceOnly() { ASSERT_EQ(tws_set_supported(kSerial, kProduct, "ColorTemperatureIndex", 0), 0); }
};

TEST_F(WhitePointTest, PlainInterfaceCodesAreTranslatedBothWays) {
  plainInterfaceOnly();
  // The value under "supports" is not read, its key is enough, so false still asks the question.
  // The plain interface alone suffices for a true answer.
  EXPECT_EQ(valueText(get("ColorTemperature", R"({"supports":false})")), "true");
  // Two plain values have codes of their own: 0 becomes 0x10000000 (268435456) and 65534, which is
  // 0xFFFE, becomes 0x1000FFFE (268500990). A kelvin value such as 6500 is the same in both forms.
  struct Read {
    double stored;
    char const* answer;
  } const reads[] = {{0, "268435456"}, {65534, "268500990"}, {6500, "6500"}};
  for (auto const& r : reads) {
    set("colorTemperature", {r.stored});
    EXPECT_EQ(valueText(get("ColorTemperature")), r.answer) << r.stored;
  }
  // The way back undoes the same mapping: 268500990 - 268435456 = 65534. A request may carry a
  // fraction, but the monitor is sent an integer, 6500 for 6500.4.
  struct Write {
    char const* data;
    char const* plain;
  } const writes[] = {{"268435456", "0"}, {"268500990", "65534"}, {"5000", "5000"}, {"6500.4", "6500"}};
  for (auto const& w : writes) {
    EXPECT_EQ(put("ColorTemperature", w.data).text, kNullAnswer) << w.data;
    EXPECT_EQ(lastArgs("MmCtrlSetColorTemperature"), std::string(R"(["71203001","TW2740X",)") + w.plain + "]");
  }
  EXPECT_EQ(tws_call_count("MmCtrlSetColorTemperatureIndex"), 0u);
  // The listing is answered in codes too, so a client can put back an entry it read, whichever
  // interface the monitor has.
  EXPECT_EQ(valueText(get("ColorTemperature", R"({"available":1})")),
            "[268435456,5000,5500,6500,7500,9300,268500990]");
}

TEST_F(WhitePointTest, IndexInterfacePassesCodesUnchanged) {
  for (char const* code : {"268435456", "268500990", "5000"}) {
    EXPECT_EQ(put("ColorTemperature", code).status, 200) << code;
    EXPECT_EQ(lastArgs("MmCtrlSetColorTemperatureIndex"), std::string(R"(["71203001","TW2740X",)") + code + "]");
    EXPECT_EQ(valueText(get("ColorTemperature")), code);
  }
  EXPECT_EQ(tws_call_count("MmCtrlSetColorTemperature"), 0u);
  EXPECT_EQ(valueText(get("ColorTemperature", R"({"available":1})")),
            "[268435456,5000,5500,6500,7500,9300,268500990]");
  // The listing never fails: a first failing entry answers null.
  tws_inject("MmCtrlEnumColorTemperatureIndex", int32_t(0x80000006u), 1);
  // The failure hits the first entry, so nothing was gathered and the answer is null, not an empty
  // array.
  Answer a = get("ColorTemperature", R"({"available":1})");
  EXPECT_EQ(a.text, kNullAnswer);
  EXPECT_EQ(put("ColorTemperature", R"("6500")").text, error("BadRequestError", "data must be number."));
}

TEST_F(WhitePointTest, GainReadsOneOrAllThree) {
  set("gain", {900, 800, 700});
  // Colours match exactly, as a lower-case word or letter. "white", "w" and "Red" name no gain and
  // bring all three instead of an error, and "supports" wins over "color".
  struct Case {
    char const* query;
    char const* value;
  } const cases[] = {
      {R"({"color":"green"})", "800"},  {R"({"color":"b"})", "700"},
      {R"({"color":"white"})", R"({"blue":700,"green":800,"red":900})"},
      {R"({"color":"w"})", R"({"blue":700,"green":800,"red":900})"},
      {R"({"color":"Red"})", R"({"blue":700,"green":800,"red":900})"},
      {"", R"({"blue":700,"green":800,"red":900})"},
      {R"({"supports":1,"color":"red"})", "true"},
  };
  for (auto const& c : cases) EXPECT_EQ(valueText(get("Gain", c.query)), c.value) << c.query;
  set("gainRange", {10, -20});
  // The first number stored is the maximum, the second the minimum, and a negative minimum keeps
  // its sign.
  EXPECT_EQ(valueText(get("Gain", R"({"range":true})")), R"({"max":10,"min":-20})");

  // The reads above have booked calls to MmCtrlGetGain; the record must be emptied for the count
  // of one below to hold.
  tws_clear_faults();
  tws_inject("MmCtrlGetGain", int32_t(0x80000000u), -1);
  // A read of all three names the failing colour in its operation text, whereas a one-colour read
  // says just "Get gain."
  EXPECT_EQ(get("Gain").text, mmError("Failed.", 0x80000000u, "Get gain red."));
  EXPECT_EQ(tws_call_count("MmCtrlGetGain"), 1u);  // green and blue are not read
}

TEST_F(WhitePointTest, GainPutSetsTheNumericMembersInOrder) {
  // A member that is not a numeric red, green or blue is skipped without an error: "120" in quotes
  // and white leave the gains at 1000. The negative -5 ends up as 0.
  struct Case {
    char const* data;
    std::vector<double> gains;
  } const cases[] = {
      {R"({"green":120})", {1000, 120, 1000}},
      {R"({"red":"120"})", {1000, 1000, 1000}},
      {R"({"red":-5})", {0, 1000, 1000}},
      {R"({"white":5})", {1000, 1000, 1000}},
  };
  for (auto const& c : cases) {
    set("gain", {1000, 1000, 1000});
    EXPECT_EQ(put("Gain", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(setting("gain"), c.gains) << c.data;
  }
  // A failing green stops the request: red stays set, blue is not tried.
  tws_clear_faults();
  // 2000 lies above the range 0..1000, so the second call fails. The first is not rolled back,
  // which leaves {1, 1000, 1000}.
  Answer a = put("Gain", R"({"red":1,"green":2000,"blue":3})");
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000A, "Set gain."));
  EXPECT_EQ(setting("gain"), (std::vector<double>{1, 1000, 1000}));
  EXPECT_EQ(tws_call_count("MmCtrlSetGain"), 2u);
  EXPECT_EQ(put("Gain", "[1,2,3]").text, error("BadRequestError", "data must be object."));
}

TEST_F(WhitePointTest, GainDefinitionAnswersAllTwentyFiveEntries) {
  pocketjson::Value table = value(get("GainDefinition"));
  // ASSERT, not EXPECT, because entries up to index 24 are read next.
  ASSERT_EQ(table.size(), 25u);
  EXPECT_EQ(table[0ul].serialize(0), R"({"blue":190,"colorTemperature":5000,"green":228,"red":255})");
  EXPECT_EQ(table[3ul].serialize(0), R"({"blue":255,"colorTemperature":9300,"green":236,"red":224})");
  // Table entries without content are answered as zeros rather than cut off, so a reader must
  // expect a colorTemperature of 0.
  EXPECT_EQ(table[24ul].serialize(0), R"({"blue":0,"colorTemperature":0,"green":0,"red":0})");
  EXPECT_EQ(valueText(get("GainDefinition", R"({"supports":false})")), "true");
  tws_inject("MmCtrlGetGainDefinition", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("GainDefinition").text, mmError("Failed.", 0x80000000u, "Get gain definition."));
  EXPECT_EQ(put("GainDefinition", "{}").text, error("MethodError", "PUT is not allowed."));
}

// Runs without the fixture, so it loads the world itself before libmmc is swapped for a variant
// without this function. The resource is built and executed directly, which lets the test check
// the fields of the BridgeResult. "supports" answers 404 too, instead of false.
TEST(WhitePointMissingFunctions, GainDefinitionAnswersNotFound) {
  tws_load_default();
  tws_clear_faults();
  LibmmcSwap variant(TW_PEPPER_NOPICTURE_DIR);
  for (char const* query : {"", R"({"supports":true})"}) {
    brioche::bridge::GainDefinition resource("GainDefinition");
    BridgeResult r = resource.execute(R"({"method":"GET"})", kParams, query, "");
    EXPECT_EQ(r.statusCode, 404) << query;
    EXPECT_EQ(r.error.name, "FunctionNotFoundError");
    EXPECT_EQ(r.error.message, "libmmc does not have a requested function.");
  }
  EXPECT_EQ(tws_call_count("MmCtrlGetGainDefinition"), 0u);
}

TEST_F(WhitePointTest, ChromaticityReadsOneOrFour) {
  char const* const four =
      R"({"blue":{"x":0.15,"y":0.06},"green":{"x":0.265,"y":0.69},"red":{"x":0.68,"y":0.32},)"
      R"("white":{"x":0.3127,"y":0.329}})";
  // A colour that is not matched exactly ("black", "W", the number 3) is no error and reads the
  // four at once. "range" wins over "color".
  struct Case {
    char const* query;
    char const* value;
    char const* selector;  // of the one-colour read, or null
  } const cases[] = {
      {R"({"color":"white"})", R"({"x":0.3127,"y":0.329})", "3"},
      {R"({"color":"w"})", R"({"x":0.3127,"y":0.329})", "3"},
      {R"({"color":"g"})", R"({"x":0.265,"y":0.69})", "1"},
      {R"({"color":"black"})", four, nullptr},
      {R"({"color":"W"})", four, nullptr},
      {R"({"color":3})", four, nullptr},
      {"", four, nullptr},
      {R"({"range":true,"color":"red"})", R"({"max":0.8,"min":0.0})", nullptr},
  };
  for (auto const& c : cases) {
    // Empties the record for each case, or the expected count of zero would include one-colour
    // reads of earlier cases.
    tws_clear_faults();
    EXPECT_EQ(valueText(get("Chromaticity", c.query)), json(c.value)) << c.query;
    if (c.selector)
      EXPECT_EQ(lastArgs("MmCtrlGetChromaticity"), std::string(R"(["71203001","TW2740X","ptr",)") + c.selector + "]");
    else
      EXPECT_EQ(tws_call_count("MmCtrlGetChromaticity"), 0u) << c.query;
  }
}

TEST_F(WhitePointTest, ChromaticityPutSetsCompleteColoursOnly) {
  // Green is complete and is sent. Blue lacks y and red is no object, so both are skipped in
  // silence and the answer is still null.
  EXPECT_EQ(put("Chromaticity", R"({"green":{"x":0.3,"y":0.6},"blue":{"x":0.15},"red":5})").text, kNullAnswer);
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetChromaticity"});
  // 0.3 and 0.6 are booked with 17 significant digits, hence 0.29999999999999999; the last
  // argument, 1, selects green.
  EXPECT_EQ(lastArgs("MmCtrlSetChromaticity"), R"(["71203001","TW2740X",0.29999999999999999,0.59999999999999998,1])");

  set("chromaticityRange", {1, 0});
  // x = 1 lies above the default maximum of 0.8, which is why the range was widened. Whole numbers
  // count as coordinates, and red's selector is 0.
  EXPECT_EQ(put("Chromaticity", R"({"red":{"x":1,"y":0}})").status, 200);
  EXPECT_EQ(lastArgs("MmCtrlSetChromaticity"), R"(["71203001","TW2740X",1,0,0])");

  tws_clear_faults();
  EXPECT_EQ(put("Chromaticity", "{}").text, kNullAnswer);
  EXPECT_TRUE(setters().empty());
  EXPECT_EQ(put("Chromaticity", "null").text, error("BadRequestError", "data must be object."));
}

TEST_F(WhitePointTest, SystemChromaticityIsWrittenWholeOrNotAtAll) {
  char const* const colours =
      R"({"red":{"x":0.64,"y":0.33,"Y":1},"green":{"x":0.3,"y":0.6},"blue":{"x":0.15,"y":0.06},)"
      R"("white":{"x":0.3127,"y":0.329,"T":6504}})";
  // The first misfit is named: with green 5 and blue [] both wrong, the message is about green. An
  // empty object passes the check.
  struct Refused {
    char const* data;
    char const* message;
  } const refused[] = {
      {R"({"red":{},"green":{},"blue":{}})", "data.white must be object."},
      {R"({"red":{},"green":5,"blue":[]})", "data.green must be object."},
      {R"({"green":{},"blue":{},"white":{}})", "data.red must be object."},
      {"[]", "data must be object."},
  };
  for (auto const& r : refused) {
    tws_clear_faults();
    EXPECT_EQ(put("SystemChromaticity", r.data).text, error("BadRequestError", r.message)) << r.data;
    EXPECT_TRUE(setters().empty());
  }
  tws_clear_faults();
  EXPECT_EQ(put("SystemChromaticity", colours).text, kNullAnswer);
  EXPECT_EQ(tws_call_count("MmCtrlSetSystemChromaticity"), 1u);
  // "range" is no query of this resource, so the colours just written are read back, without the
  // extra Y and T that the request carried.
  EXPECT_EQ(valueText(get("SystemChromaticity", R"({"range":true})")),
            json(R"({"blue":{"x":0.15,"y":0.06},"green":{"x":0.3,"y":0.6},"red":{"x":0.64,"y":0.33},)"
            R"("white":{"x":0.3127,"y":0.329}})"));
}

TEST_F(WhitePointTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  // The requests must pass the data checks, or the function made to fail would not be reached; for
  // SystemChromaticity four empty objects are enough.
  FailureCase const cases[] = {
      {"ColorTemperature", "GET", "", "", "MmCtrlGetColorTemperatureIndex", "Get color temperature."},
      {"ColorTemperature", "PUT", "", "6500", "MmCtrlSetColorTemperatureIndex", "Set color temperature."},
      {"Gain", "GET", R"({"range":1})", "", "MmCtrlGetRangeGain", "Get gain range."},
      {"Gain", "GET", R"({"color":"r"})", "", "MmCtrlGetGain", "Get gain."},
      {"Gain", "PUT", "", R"({"blue":5})", "MmCtrlSetGain", "Set gain."},
      {"Chromaticity", "GET", R"({"range":1})", "", "MmCtrlGetRangeChromaticity", "Get chromaticity range."},
      {"Chromaticity", "GET", R"({"color":"red"})", "", "MmCtrlGetChromaticity", "Get chromaticity."},
      {"Chromaticity", "GET", "", "", "MmCtrlGetRGBWChromaticities", "Get RGBW chromaticity."},
      {"Chromaticity", "PUT", "", R"({"white":{"x":0.3,"y":0.3}})", "MmCtrlSetChromaticity", "Set chromaticity."},
      {"SystemChromaticity", "GET", "", "", "MmCtrlGetSystemChromaticity", "Get system chromaticity."},
      {"SystemChromaticity", "PUT", "", R"({"red":{},"green":{},"blue":{},"white":{}})",
       "MmCtrlSetSystemChromaticity", "Set system chromaticity."},
  };
  expectMmFailures(cases);
  // Must follow the rows above, whose ColorTemperature cases need the index interface. From here
  // on the plain getter is the one that runs and fails.
  plainInterfaceOnly();
  expectMmFailures({{"ColorTemperature", "GET", "", "", "MmCtrlGetColorTemperature", "Get color temperature."}});
}

}  // namespace
