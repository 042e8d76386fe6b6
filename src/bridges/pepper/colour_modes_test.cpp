// Colour mode, Claritone, PinP and compatibility resources through the shell
// on the default world (four modes, mode 0 current).
#include <gtest/gtest.h>

#include "colour_modes.h"
#include "picture_test.h"

namespace {

using namespace pepper_test;

// Fixture that seeds one monitor with three Claritone values whose per-value settings line up by
// position: claritoneSkip {0, 1, 0} marks the second value, 0xFFFFFFFE. That value exceeds the
// signed 32-bit range, so tests can tell -2 from 4294967294 in answers and arguments.
class ColourModesTest : public PictureTest {
 protected:
  // The base set-up runs first because the settings below are written to the monitor it provides.
  // Changing a seeded value changes the expected texts in the tests below.
  void SetUp() override {
    PictureTest::SetUp();
    set("claritones", {3, 0xFFFFFFFE, 7}, TWS_MODE_MONITOR);
    set("claritone", {7}, TWS_MODE_MONITOR);
    set("pinpClaritone", {3}, TWS_MODE_MONITOR);
    set("compatibilityMode", {1}, TWS_MODE_MONITOR);
    set("claritoneSkip", {0, 1, 0}, TWS_MODE_MONITOR);
    set("modeSkip", {0, 1, 0, 0}, TWS_MODE_MONITOR);
    set("claritoneFunctions", {0, 14, 27}, TWS_MODE_MONITOR);
    // Makes the Claritone "supports" reading true; PinPClaritone and CompatibilityMode get no such
    // call here and are expected to read false.
    tws_set_supported(kSerial, kProduct, "Claritone", 1);
    // Also empties the record of calls, so counts and argument checks in a test start from zero.
    tws_clear_faults();
  }
};

// The first key of the query picks the variant and its value is ignored:
// {"supports":false,"count":1} answers whether Mode is supported, and {"count":1,"available":1}
// answers the count 3, not the list. An empty query reads the current value.
TEST_F(ColourModesTest, GetVariantsFollowTheFirstQueryKey) {
  ReadingCase const cases[] = {
      {"Mode", "", "0"},
      {"Mode", R"({"supports":false,"count":1})", "true"},
      {"Mode", R"({"count":null})", "4"},
      {"Claritone", "", "7"},
      {"Claritone", R"({"supports":0})", "true"},
      {"Claritone", R"({"count":1,"available":1})", "3"},
      {"Claritone", R"({"available":1})", "[3,4294967294,7]"},
      {"PinPClaritone", "", "3"},
      {"PinPClaritone", R"({"supports":1})", "false"},
      {"CompatibilityMode", "", "true"},
      {"CompatibilityMode", R"({"supports":1})", "false"},
  };
  expectReadings(cases);
}

TEST_F(ColourModesTest, ClaritoneListEndsAtTheFirstFailingPosition) {
  EXPECT_EQ(valueText(get("Claritone", R"({"available":1})")), "[3,4294967294,7]");
  // Three values take four calls, because the end of the list is found only by the position that
  // fails.
  EXPECT_EQ(tws_call_count("MmCtrlEnumClaritone"), 4u);  // the fourth answers "No more data."
  // A failure at position 0 gives an empty list, which this resource answers as null rather than
  // as "[]" or an MmError.
  tws_inject("MmCtrlEnumClaritone", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("Claritone", R"({"available":1})").text, kNullAnswer);
}

// Status 0x80000006 is not reported as an MmError by these four reads. The answer is what the
// output held before the call: 4294967295 for the numbers and false for the switch, although the
// fixture seeds 0, 7, 3 and 1.
TEST_F(ColourModesTest, ReadsThatWriteNothingAnswerTheStartingValues) {
  for (char const* f : {"MmCtrlGetMode", "MmCtrlGetClaritone", "MmCtrlGetPinPClaritone", "MmCtrlGetCompatibilityMode"})
    tws_inject(f, int32_t(0x80000006u), 1);
  EXPECT_EQ(valueText(get("Mode")), "4294967295");
  EXPECT_EQ(valueText(get("Claritone")), "4294967295");
  EXPECT_EQ(valueText(get("PinPClaritone")), "4294967295");
  EXPECT_EQ(valueText(get("CompatibilityMode")), "false");
}

// Mode rounds and stops at zero, so 2.5 is sent as 3 and -2 as 0. Claritone goes out signed,
// keeping -2, while PinPClaritone goes out unsigned, keeping 4294967294.
TEST_F(ColourModesTest, PutsConvertAsTheirResourceSays) {
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* args;
  } const cases[] = {
      {"Mode", "2.5", "MmCtrlSetMode", R"(["71203001","TW2740X",3])"},
      {"Mode", "-2", "MmCtrlSetMode", R"(["71203001","TW2740X",0])"},
      {"Claritone", "-2", "MmCtrlSetClaritone", R"(["71203001","TW2740X",-2])"},
      {"PinPClaritone", "4294967294", "MmCtrlSetPinPClaritone", R"(["71203001","TW2740X",4294967294])"},
      {"CompatibilityMode", "false", "MmCtrlSetCompatibilityMode", R"(["71203001","TW2740X",0])"},
  };
  for (auto const& c : cases) {
    // Drops the calls of the previous row, so the arguments compared below can come only from this
    // put.
    tws_clear_faults();
    shell.call(c.resource, "PUT", kParams, "", c.data);
    EXPECT_EQ(lastArgs(c.function), c.args) << c.resource << " " << c.data;
  }
  EXPECT_EQ(put("Mode", "3").text, kNullAnswer);
  EXPECT_EQ(valueText(get("Mode")), "3");
  EXPECT_EQ(put("CompatibilityMode", "false").text, kNullAnswer);
  EXPECT_EQ(valueText(get("CompatibilityMode")), "false");
}

// Types are not converted: "1" is no number and 1 is no boolean. Missing data has its own message
// for Mode and Claritone, while PinPClaritone reports it as a wrong type.
TEST_F(ColourModesTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"Mode", "", "data is empty."},
      {"Mode", R"("1")", "data must be number."},
      {"Claritone", "", "data is empty."},
      {"Claritone", "true", "data must be number."},
      {"PinPClaritone", "", "data must be number."},
      {"CompatibilityMode", "1", "data must be boolean."},
      {"CompatibilityMode", R"("true")", "data must be boolean."},
  };
  expectRefusedData(cases);
}

TEST_F(ColourModesTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  // Columns are resource, method, query, data, the monitor function made to fail and the operation
  // named in the answer. The PUT rows carry valid data so that they get past the data checks and
  // reach that function.
  FailureCase const cases[] = {
      {"Mode", "GET", "", "", "MmCtrlGetMode", "Get mode."},
      {"Mode", "PUT", "", "1", "MmCtrlSetMode", "Set mode."},
      {"Claritone", "GET", "", "", "MmCtrlGetClaritone", "Get claritone."},
      {"Claritone", "PUT", "", "1", "MmCtrlSetClaritone", "Set claritone."},
      {"PinPClaritone", "GET", "", "", "MmCtrlGetPinPClaritone", "Get PinP claritone."},
      {"PinPClaritone", "PUT", "", "1", "MmCtrlSetPinPClaritone", "Set PinP claritone."},
      {"CompatibilityMode", "GET", "", "", "MmCtrlGetCompatibilityMode", "Get compatibility mode."},
      {"CompatibilityMode", "PUT", "", "true", "MmCtrlSetCompatibilityMode", "Set compatibility mode."},
      {"ModeSkip", "GET", "", "", "MmCtrlGetModeSkip", "Get mode skip."},
      {"ModeSkip", "PUT", "", R"({"mode":1,"skip":true})", "MmCtrlSetModeSkip", "Set mode skip."},
      {"ClaritoneSkip", "GET", "", "", "MmCtrlGetClaritoneSkip", "Get claritone skip."},
      {"ModeName", "GET", "", "", "MmCtrlGetModeName", "Get mode name."},
      {"ModeName", "PUT", "", R"({"mode":1,"name":"A"})", "MmCtrlSetModeName", "Set mode name."},
      {"ClaritoneName", "PUT", "", R"({"claritone":3,"name":"A"})", "MmCtrlSetClaritoneName", "Set claritone name."},
      {"ClaritoneSkip", "PUT", "", R"({"claritone":3,"skip":true})", "MmCtrlSetClaritoneSkip", "Set claritone skip."},
  };
  expectMmFailures(cases);
}

// "-1" wraps to 4294967295 and so means the list, while " 1x" skips the space and stops at x,
// giving 1. "all" is case-sensitive: "ALL" has no leading number and selects mode 0, as does true.
TEST_F(ColourModesTest, SkipMemberSelectsOneEntryOrTheList) {
  char const* const list = R"([{"mode":0,"skip":false},{"mode":1,"skip":true},{"mode":2,"skip":false},)"
                           R"({"mode":3,"skip":false}])";
  struct Case {
    char const* query;
    char const* value;
  } const cases[] = {
      {"", list},
      {R"({"mode":"all"})", list},
      {R"({"mode":4294967295})", list},
      {R"({"mode":"-1"})", list},
      {R"({"mode":""})", list},
      {R"({"mode":1})", R"({"mode":1,"skip":true})"},
      {R"({"mode":" 1x"})", R"({"mode":1,"skip":true})"},
      {R"({"mode":"ALL"})", R"({"mode":0,"skip":false})"},
      {R"({"mode":true})", R"({"mode":0,"skip":false})"},
  };
  for (auto const& c : cases) EXPECT_EQ(valueText(get("ModeSkip", c.query)), json(c.value)) << c.query;

  EXPECT_EQ(valueText(get("ClaritoneSkip")),
            json(R"([{"claritone":3,"skip":false},{"claritone":4294967294,"skip":true},{"claritone":7,"skip":false}])"));
  // A single entry echoes the value as the signed number it was asked by.
  EXPECT_EQ(valueText(get("ClaritoneSkip", R"({"claritone":4294967294})")), json(R"({"claritone":-2,"skip":true})"));
  // 9 is not among the seeded values. For a single entry the monitor's status is reported instead
  // of giving an empty answer.
  EXPECT_EQ(get("ClaritoneSkip", R"({"claritone":9})").text, mmError("Invalid argument.", 0x80000001u, "Get claritone skip."));

  // Adding the monitor again with only product and serial leaves it without modes or Claritone
  // values, so both lists come back as empty arrays.
  tws_remove_monitor(kSerial, kProduct);
  char err[256];
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203001"})", err, sizeof err), 0) << err;
  EXPECT_EQ(valueText(get("ModeSkip")), "[]");
  EXPECT_EQ(valueText(get("ClaritoneFeature")), "[]");
}

TEST_F(ColourModesTest, SkipPutsWriteEntriesInOrderAndStopAtTheFirstBadOne) {
  // In an array, an entry without a mode takes its position, and a numeric string is accepted.
  // Entries 0 and 1 therefore set true and false, the third sets mode 3, and {0, 1, 0, 0} becomes
  // {1, 0, 0, 1}.
  EXPECT_EQ(put("ModeSkip", R"([{"skip":true},{"skip":false},{"mode":"3","skip":true}])").text, kNullAnswer);
  EXPECT_EQ(setting("modeSkip", TWS_MODE_MONITOR), (std::vector<double>{1, 0, 0, 1}));
  // The index is rounded, so 2.4 writes mode 2.
  EXPECT_EQ(put("ModeSkip", R"({"mode":2.4,"skip":true})").text, kNullAnswer);
  EXPECT_EQ(setting("modeSkip", TWS_MODE_MONITOR), (std::vector<double>{1, 0, 1, 1}));

  tws_clear_faults();
  // Entries are checked one at a time as they are written, so a refused put is not undone: mode 0
  // is already cleared when the second entry fails because 1 is not a boolean.
  EXPECT_EQ(put("ModeSkip", R"([{"skip":false},{"mode":1,"skip":1}])").text,
            error("BadRequestError", "each object must have skip."));
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetModeSkip"});
  EXPECT_EQ(setting("modeSkip", TWS_MODE_MONITOR), (std::vector<double>{0, 0, 1, 1}));

  EXPECT_EQ(put("ClaritoneSkip", R"([{"claritone":7,"skip":true}])").text, kNullAnswer);
  EXPECT_EQ(setting("claritoneSkip", TWS_MODE_MONITOR), (std::vector<double>{0, 1, 1}));
  // -2 and 4294967294 are the same 32 bits, so this clears the flag at position 1.
  EXPECT_EQ(put("ClaritoneSkip", R"({"claritone":-2,"skip":false})").text, kNullAnswer);
  EXPECT_EQ(setting("claritoneSkip", TWS_MODE_MONITOR), (std::vector<double>{0, 0, 1}));

  // A single object is refused with "data must have", an array entry with "each object must have".
  // A missing mode is refused in a single object, which has no position to fall back on; a missing
  // claritone is refused in both forms.
  BadDataCase const cases[] = {
      {"ModeSkip", R"("A")", "data must object or array."},
      {"ModeSkip", R"({"mode":1})", "data must have skip."},
      {"ModeSkip", R"({"mode":1,"skip":1})", "data must have skip."},
      {"ModeSkip", R"({"skip":true})", "data must have mode."},
      {"ClaritoneSkip", R"([{"skip":true}])", "each object must have claritone."},
      {"ClaritoneSkip", R"([{"claritone":3}])", "each object must have skip."},
      {"ClaritoneSkip", R"({"skip":true})", "data must have claritone."},
  };
  expectRefusedData(cases);
}

TEST_F(ColourModesTest, NamesAreListedOrChosenByTheQueryMember) {
  char const* const list = R"([{"mode":0,"name":"User"},{"mode":1,"name":"sRGB"},{"mode":2,"name":"Paper"},)"
                           R"({"mode":3,"name":"CAL1"}])";
  struct Case {
    char const* query;
    char const* value;
  } const cases[] = {
      {"", list},
      {R"({"mode":"all"})", list},
      {R"({"mode":4294967295})", list},
      {R"({"mode":2})", R"({"mode":2,"name":"Paper"})"},
      {R"({"mode":"2"})", R"({"mode":2,"name":"Paper"})"},
      {R"({"mode":"x"})", R"({"mode":0,"name":"User"})"},
  };
  for (auto const& c : cases) EXPECT_EQ(valueText(get("ModeName", c.query)), json(c.value)) << c.query;

  tws_clear_faults();
  // Support is found by asking for the name size, with no name read.
  EXPECT_EQ(valueText(get("ModeName", R"({"supports":false})")), "true");
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlGetModeNameSize"});
  EXPECT_EQ(valueText(get("ModeName", R"({"nameSize":true})")), std::to_string(MMC_MODE_NAME_SIZE - 1));

  // Values past the modes answer "Invalid argument." and are left out.
  set("claritones", {3, 7, 9, 12, 11}, TWS_MODE_MONITOR);
  // Here names pair with Claritone values by position: 3 gets the name of mode 0 and 12 that of
  // mode 3. The fifth value, 11, has no mode left and is dropped.
  EXPECT_EQ(valueText(get("ClaritoneName")),
            json(R"([{"claritone":3,"name":"User"},{"claritone":7,"name":"sRGB"},{"claritone":9,"name":"Paper"},)"
                 R"({"claritone":12,"name":"CAL1"}])"));
  // The status that the list leaves out is an error when that value is asked for alone.
  EXPECT_EQ(get("ClaritoneName", R"({"claritone":11})").text,
            mmError("Invalid argument.", 0x80000001u, "Get claritone name."));
  // Only "Invalid argument." is passed over; another failing status makes the whole list an
  // MmError.
  tws_inject("MmCtrlGetClaritoneName", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("ClaritoneName").text, mmError("Failed.", 0x80000000u, "Get claritone name."));

  char err[256];
  ASSERT_EQ(tws_remove_monitor(kSerial, kProduct), 0);
  ASSERT_EQ(tws_add_monitor(R"({"product":"TW2740X","serial":"71203001"})", err, sizeof err), 0) << err;
  // Without modes the name list is null, unlike ModeSkip, which answers "[]".
  EXPECT_EQ(get("ModeName").text, kNullAnswer);
  EXPECT_EQ(valueText(get("ModeName", R"({"nameSize":1})")), "0");
}

TEST_F(ColourModesTest, NamePutsCarryTheRegisteredSignAsTheMonitorsByte) {
  EXPECT_EQ(put("ModeName", "{\"mode\":1,\"name\":\"Pro\u00ae\"}").text, kNullAnswer);
  EXPECT_EQ(lastArgs("MmCtrlSetModeName"), "[\"71203001\",\"TW2740X\",1,\"Pro\\u0001\"]");
  EXPECT_EQ(valueText(get("ModeName", R"({"mode":1})")), json("{\"mode\":1,\"name\":\"Pro\u00ae\"}"));
  // A negative mode becomes 0, so this renames mode 0.
  EXPECT_EQ(put("ModeName", R"({"mode":-1,"name":"A"})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("ModeName", R"({"mode":0})")), json(R"({"mode":0,"name":"A"})"));
  // Claritone names and mode names share storage: 4294967294 is at position 1, so the new name is
  // read back from mode 1.
  EXPECT_EQ(put("ClaritoneName", R"([{"claritone":4294967294,"name":"B"}])").text, kNullAnswer);
  EXPECT_EQ(valueText(get("ModeName", R"({"mode":1})")), json(R"({"mode":1,"name":"B"})"));

  tws_clear_faults();
  // As with the skip flags, entries before the refused one stay written: mode 2 keeps "C".
  EXPECT_EQ(put("ModeName", R"([{"mode":2,"name":"C"},{"mode":3}])").text,
            error("BadRequestError", "each object must have name."));
  EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetModeName"});
  EXPECT_EQ(valueText(get("ModeName", R"({"mode":2})")), json(R"({"mode":2,"name":"C"})"));

  // Names are stricter than skip flags: a mode given as the string "1" is refused, and the
  // messages say "each object" even for a single object.
  BadDataCase const cases[] = {
      {"ModeName", R"("A")", "data must object or array."},
      {"ModeName", R"([5])", "each object must have mode."},
      {"ModeName", R"({"mode":"1","name":"A"})", "each object must have mode."},
      {"ClaritoneName", R"({"mode":1,"name":"A"})", "each object must have claritone."},
      {"ClaritoneName", R"({"claritone":3,"name":5})", "each object must have name."},
  };
  expectRefusedData(cases);
  tws_clear_faults();
  // An empty array is valid data and leads to no write.
  EXPECT_EQ(put("ModeName", "[]").text, kNullAnswer);
  EXPECT_TRUE(setters().empty());
}

TEST_F(ColourModesTest, FeaturesHoldEveryAdjustmentOfEachValue) {
  pocketjson::Value list = value(get("ClaritoneFeature"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1]["claritone"].serialize(0), "4294967294");
  pocketjson::Value const& f = list[0]["feature"];
  EXPECT_EQ(f.size(), 14u);
  EXPECT_EQ(f.serialize(0),
            json(R"({"6colorsAdjustment":true,"autoVerdura":true,"blackLevel":false,"brightness":true,)"
                 R"("colorTemperature":false,"contrast":false,"extendContrast":false,"gain":false,"gamma":false,)"
                 R"("hue":false,"reset":false,"saturation":false,"sharpness":false,"verduraOptimizer2":false})"));
  tws_clear_faults();
  // The text is read as unsigned and echoed as signed: 3000000000 - 4294967296 = -1294967296. The
  // value need not be in the monitor's list, since nothing is enumerated; there is one support
  // call for each of the 14 members.
  EXPECT_EQ(value(get("ClaritoneFeature", R"({"claritone":"3000000000"})"))["claritone"].serialize(0), "-1294967296");
  EXPECT_EQ(tws_call_count("MmCtrlSupportedClaritoneFunction"), 14u);
  EXPECT_EQ(tws_call_count("MmCtrlEnumClaritone"), 0u);
}

}  // namespace

namespace {

TEST(ModeNameText, RegisteredSignAndTheMonitorsByteAreExchangedUpToTheFirstNul) {
  // Literals are split after \x01 and \xAE because a hex escape would otherwise take the following
  // B as another digit. The explicit length 4 keeps the NUL inside the string.
  struct Case {
    std::string monitor, utf8;
  } const cases[] = {
      {"A\x01" "B", "A\xC2\xAE" "B"},
      {std::string("AB\0C", 4), "AB"},
      {"\x01\x01", "\xC2\xAE\xC2\xAE"},
  };
  for (auto const& c : cases) EXPECT_EQ(brioche::ModeNameMonitorToUtf8(c.monitor), c.utf8);
  EXPECT_EQ(brioche::ModeNameUtf8ToMonitor("A\xC2\xAE" "B"), "A\x01" "B");
  // A C2 byte without AE after it is kept as it is, also at the very end of the text.
  EXPECT_EQ(brioche::ModeNameUtf8ToMonitor("\xC2" "A\xC2"), "\xC2" "A\xC2");
  EXPECT_EQ(brioche::ModeNameUtf8ToMonitor(std::string("X\0\xC2\xAE", 4)), "X");
}

}  // namespace
