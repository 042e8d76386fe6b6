// Backlight resources through the shell's four texts, over the default
// monitor given the luminance warning and known backlight records.
#include "backlight.h"

#include <gtest/gtest.h>

#include "picture_test.h"

namespace {

using namespace pepper_test;

// The start of each booked argument list, left open on purpose: a test appends the values it
// expects and the closing bracket, so a sent 0 gives ["71203001","TW2740X",0].
constexpr char kMonitorArgs[] = R"(["71203001","TW2740X",)";

// Every test starts from these records, chosen so that a wrong conversion shows: the lighting time
// and dimmer value are the highest of 32 and 16 bits, and the members of the booster and the
// replacement record differ from one another. The list given to set() follows the member order of
// the record, so for the booster it is status, Lmax, Lmin, colour temperature, display function,
// exp and mode.
class BacklightTest : public PictureTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the values below are laid over its default monitor and
    // not replaced by it.
    PictureTest::SetUp();
    // The luminance warning's support flag has to be switched on here, or its "supports" cases
    // would not answer true.
    tws_set_supported(kSerial, kProduct, "LuminanceWarning", 1);
    set("luminanceWarning", {1});
    set("backlight", {1});
    set("backlightLightingTime", {4294967295.0});
    set("dimmerOut", {65535});
    set("backlightReplaceInfo", {9000, 15, 20, 5, 0, 30, 17, 6, 2025});
    set("instantBacklightBooster", {1, 600, 0.5, 6500, 2, 7, 4});
    set("instantBacklightBoosterUsageTime", {12, 34, 56});
    // This empties the call log as well as the injected faults, which is why tests call it again
    // before they compare sequence() or setters().
    tws_clear_faults();
  }
};

TEST_F(BacklightTest, GetAnswersTheReadingOrTheSupportFlag) {
  // Each case is resource, query and expected value. The "supports" queries carry false, 0, null
  // and 1 and all answer true, because only the key counts; the array form ["supports"] counts as
  // the key too.
  ReadingCase const cases[] = {
      {"BacklightState", "", "true"},
      {"BacklightState", R"({"supports":false})", "true"},
      {"BacklightState", R"(["supports"])", "true"},
      {"BacklightLightingTime", "", "4294967295"},
      {"BacklightLightingTime", R"({"supports":0})", "true"},
      {"DimmerOut", "", "65535"},
      {"DimmerOut", R"({"supports":null})", "true"},
      {"LuminanceWarning", "", "1"},
      {"LuminanceWarning", R"({"supports":false})", "true"},
      {"BacklightReplaceInfo", R"({"supports":1})", "true"},
      {"BacklightReplaceInfo", "",
       R"({"deprecatedTime":{"hour":20,"minute":5},"replacedDate":{"day":17,"month":6,"year":2025},)"
       R"("replacedTime":{"hour":0,"minute":30},"usageTime":{"hour":9000,"minute":15}})"},
      {"InstantBacklightBooster", R"({"supports":1})", "true"},
      {"InstantBacklightBoosterUsageTime", "", R"({"hours":12,"minutes":34,"seconds":56})"},
      // The usage time knows no query variant.
      {"InstantBacklightBoosterUsageTime", R"({"supports":true})", R"({"hours":12,"minutes":34,"seconds":56})"},
  };
  expectReadings(cases);

  tws_clear_faults();
  // With support switched off the flag turns false, and the log holds just the support call: the
  // query must return before any reading is taken.
  tws_set_supported(kSerial, kProduct, "DimmerOut", 0);
  EXPECT_EQ(valueText(call("DimmerOut", "GET", R"({"supports":1})")), "false");
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSupportedDimmerOut"});
}

// Negative numbers are stored here to pin down the conversions: the state is compared with 0, so
// -7 still means lit, while the warning code is reinterpreted as unsigned, so -1 reads as
// 4294967295.
TEST_F(BacklightTest, ReadingsAreTheMonitorsNumbersUnsigned) {
  set("backlight", {-7});
  set("luminanceWarning", {-1});
  set("backlightLightingTime", {0});
  set("dimmerOut", {0});
  EXPECT_EQ(valueText(call("BacklightState", "GET")), "true");
  EXPECT_EQ(valueText(call("LuminanceWarning", "GET")), "4294967295");
  EXPECT_EQ(valueText(call("BacklightLightingTime", "GET")), "0");
  EXPECT_EQ(valueText(call("DimmerOut", "GET")), "0");
  set("backlight", {0});
  EXPECT_EQ(valueText(call("BacklightState", "GET")), "false");
}

// The record lists hour and minute of the usage, deprecated and replaced times, then day, month
// and year. Only the replaced pair decides: the first case has a full date but a replaced time of
// 0:00 and must not show it, while the third has 5 hours and an all-zero date and must.
TEST_F(BacklightTest, ReplacedDateOnlyOnceAReplacementIsRecorded) {
  struct Case {
    std::vector<double> record;
    bool hasDate;
  } const cases[] = {
      {{1, 2, 3, 4, 0, 0, 17, 6, 2025}, false},
      {{1, 2, 3, 4, 0, 30, 17, 6, 2025}, true},
      {{1, 2, 3, 4, 5, 0, 0, 0, 0}, true},
      {{1, 2, 3, 4, 4294967295.0, 1, 1, 1, 1}, true},  // nonzero, though hours plus minutes wrap to 0
  };
  for (auto const& c : cases) {
    set("backlightReplaceInfo", c.record);
    pocketjson::Value const v = value(call("BacklightReplaceInfo", "GET"));
    // The serialized answer is streamed into the failure message so that the failing record can be
    // told from the others in the loop.
    EXPECT_EQ(v.hasKey("replacedDate"), c.hasDate) << v.serialize(0);
    // The times are answered with or without a date, so the usage time must read the same in every
    // case.
    EXPECT_EQ(v["usageTime"].serialize(0), R"({"hour":1,"minute":2})");
  }
  set("backlightReplaceInfo", {0, 0, 0, 0, 0, 1, 31, 12, 65535});
  // A single minute is enough to show the date, and the year 65535 shows that the full 16 bits are
  // kept.
  EXPECT_EQ(value(call("BacklightReplaceInfo", "GET"))["replacedDate"].serialize(0),
            R"({"day":31,"month":12,"year":65535})");
}

TEST_F(BacklightTest, BoosterIsAnsweredInTheFormItsStatusNames) {
  struct Case {
    std::vector<double> booster;  // status, Lmax, Lmin, colour temperature, display function, exp, mode
    char const* answer;
  } const cases[] = {
      {{1, 1000000, 0, 6500, 2, 7, 4},
       R"({"status":1,"target":{"Lmax":"Max","Lmin":"Min","colorTemperature":6500,"displayFunction":2,"exp":7}})"},
      {{1, 999999.5, 0.1, 268435456, 0, 9, 4},
       R"({"status":1,"target":{"Lmax":999999.5,"Lmin":0.1,"colorTemperature":268435456,"displayFunction":0,"exp":9}})"},
      {{1, 2e6, -3, 0, 0, 0, 0},
       R"({"status":1,"target":{"Lmax":"Max","Lmin":"Min","colorTemperature":0,"displayFunction":0,"exp":0}})"},
      {{2, 600, 0.5, 6500, 2, 7, 4}, R"({"mode":4,"status":2})"},
      {{0, 600, 0.5, 6500, 2, 7, 4}, R"({"status":0})"},
      {{7, 600, 0.5, 6500, 2, 7, 4}, R"({"status":7})"},
  };
  for (auto const& c : cases) {
    set("instantBacklightBooster", c.booster);
    Answer a = call("InstantBacklightBooster", "GET");
    EXPECT_EQ(a.status, 200);
    // The expected text goes through json() so that the order in which a case lists its members
    // need not be the order in which the answer is serialized.
    EXPECT_EQ(valueText(a), json(c.answer));
  }
}

// What each PUT sends, what the monitor then holds and what GET reads back.
TEST_F(BacklightTest, PutSendsTheConvertedValueAndReadsBack) {
  // One row follows a value all the way: the request data, the libmmc function, the argument as
  // booked, the number the monitor then holds under its key, and the GET answer.
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* sent;
    char const* key;
    double stored;
    char const* readBack;
  } const cases[] = {
      {"BacklightState", "false", "MmCtrlSetBackLightState", "0", "backlight", 0, "false"},
      {"BacklightState", "true", "MmCtrlSetBackLightState", "1", "backlight", 1, "true"},
      {"LuminanceWarning", "2", "MmCtrlSetLuminanceWarning", "2", "luminanceWarning", 2, "2"},
      {"LuminanceWarning", "-1", "MmCtrlSetLuminanceWarning", "-1", "luminanceWarning", -1, "4294967295"},
      {"LuminanceWarning", "1.5", "MmCtrlSetLuminanceWarning", "2", "luminanceWarning", 2, "2"},
      {"LuminanceWarning", "-2.5", "MmCtrlSetLuminanceWarning", "-3", "luminanceWarning", -3, "4294967293"},
      {"LuminanceWarning", "4294967297", "MmCtrlSetLuminanceWarning", "1", "luminanceWarning", 1, "1"},
      {"LuminanceWarning", "1e300", "MmCtrlSetLuminanceWarning", "0", "luminanceWarning", 0, "0"},
  };
  for (auto const& c : cases) {
    // Names the resource and data in any failure below, since all rows share the same assertions.
    SCOPED_TRACE(std::string(c.resource) + " " + c.data);
    // Without this, setters() would still list the calls of the rows before, and the check for
    // exactly one setter would fail from the second row on.
    tws_clear_faults();
    Answer a = put(c.resource, c.data);
    EXPECT_EQ(a.text, kNullAnswer);
    EXPECT_EQ(setters(), std::vector<std::string>{c.function});
    // The booked argument is signed: a PUT of -1 is sent as -1, though the GET below answers the
    // same 32 bits as 4294967295.
    EXPECT_EQ(lastArgs(c.function), std::string(kMonitorArgs) + c.sent + "]");
    EXPECT_EQ(setting(c.key), std::vector<double>{c.stored});
    // The read back goes through a GET of its own, so it proves both directions together: -2.5 is
    // stored as -3, and 4294967296 less 3 gives 4294967293.
    EXPECT_EQ(valueText(get(c.resource)), c.readBack);
  }
}

// Covers the defaults and conversions of both forms. A target that is empty, null or a number
// gives the same six values as one naming both extremes, and a target beside a mode wins. In the
// mode form the mode takes the second place: {"mode":"7"} books 2,7,0,0,0,0.
TEST_F(BacklightTest, BoosterPutFillsTheTargetOrTheModeForm) {
  // Booked as status, Lmax (or the mode), Lmin, colour temperature, display function, exp.
  struct Case {
    char const* data;
    char const* sent;
  } const cases[] = {
      {R"({"target":{}})", "1,1000000,0,268435456,0,9"},
      {R"({"target":5})", "1,1000000,0,268435456,0,9"},
      {R"({"target":null})", "1,1000000,0,268435456,0,9"},
      {R"({"target":{"Lmax":"Max","Lmin":"Min"}})", "1,1000000,0,268435456,0,9"},
      {R"({"target":{"Lmax":"max","Lmin":"abc"}})", "1,1000000,0,268435456,0,9"},
      {R"({"target":{"Lmax":"500","Lmin":"0.25"}})", "1,500,0.25,268435456,0,9"},
      {R"({"target":{"Lmax":true,"Lmin":false}})", "1,1,0,268435456,0,9"},
      {R"({"target":{"Lmax":350.5,"Lmin":0.125,"colorTemperature":6500,"displayFunction":3,"exp":-1}})",
       "1,350.5,0.125,6500,3,4294967295"},
      {R"({"target":{"colorTemperature":4294967302.4,"displayFunction":"2","exp":1.5}})", "1,1000000,0,6,2,2"},
      {R"({"target":{"Lmax":200},"mode":3})", "1,200,0,268435456,0,9"},
      {R"({"mode":3})", "2,3,0,0,0,0"},
      {R"({"mode":-1})", "2,0,0,0,0,0"},
      {R"({"mode":"7"})", "2,7,0,0,0,0"},
      {R"({"mode":null})", "2,0,0,0,0,0"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    tws_clear_faults();
    EXPECT_EQ(put("InstantBacklightBooster", c.data).text, kNullAnswer);
    // The setter is the only call, so a PUT replaces the setting from the request alone and does
    // not read the current one first, unlike DELETE.
    EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSetInstantBacklightBooster"});
    EXPECT_EQ(lastArgs("MmCtrlSetInstantBacklightBooster"), std::string(kMonitorArgs) + c.sent + "]");
  }
}

// Follows one booster through target, mode and off, so each step depends on what the step before
// left in the monitor.
TEST_F(BacklightTest, BoosterSettingsReachTheMonitorAndReadBack) {
  EXPECT_EQ(put("InstantBacklightBooster", R"({"target":{"Lmax":450,"Lmin":0.3,"exp":4}})").text, kNullAnswer);
  // The last number, 4, is the mode from the set-up: writing the target form leaves the mode the
  // monitor held.
  EXPECT_EQ(setting("instantBacklightBooster"), (std::vector<double>{1, 450, 0.3, 268435456, 0, 4, 4}));
  EXPECT_EQ(valueText(get("InstantBacklightBooster")),
            json(R"({"status":1,"target":{"Lmax":450,"Lmin":0.3,"colorTemperature":268435456,)"
                 R"("displayFunction":0,"exp":4}})"));

  EXPECT_EQ(put("InstantBacklightBooster", R"({"mode":9})").text, kNullAnswer);
  EXPECT_EQ(valueText(get("InstantBacklightBooster")), R"({"mode":9,"status":2})");

  // Off keeps the rest: switching the mode form off and a target back on.
  tws_clear_faults();
  // The request carries data to show that DELETE ignores it: the mode 1 appears in neither the
  // sent nor the stored values.
  EXPECT_EQ(call("InstantBacklightBooster", "DELETE", "", R"({"mode":1})").text, kNullAnswer);
  // The read has to come before the write, because the written record is the one just read with
  // its status changed.
  EXPECT_EQ(sequence(),
            (std::vector<std::string>{"MmCtrlGetInstantBacklightBooster", "MmCtrlSetInstantBacklightBooster"}));
  // The record was read in the mode form, so the second number sent is the mode 9 and not a
  // luminance.
  EXPECT_EQ(lastArgs("MmCtrlSetInstantBacklightBooster"), std::string(kMonitorArgs) + "0,9,0,0,0,0]");
  // Only the status differs from what the two PUTs left: the target numbers 450, 0.3 and 4 are
  // still held, and so is the mode 9.
  EXPECT_EQ(setting("instantBacklightBooster"), (std::vector<double>{0, 450, 0.3, 268435456, 0, 4, 9}));
  EXPECT_EQ(valueText(get("InstantBacklightBooster")), R"({"status":0})");
}

// The counterpart for the target form: of the set-up's record only the status goes from 1 to 0,
// and 600, 0.5, 6500, 2 and 7 are sent back as read.
TEST_F(BacklightTest, BoosterDeleteWritesBackTheTargetAsRead) {
  EXPECT_EQ(call("InstantBacklightBooster", "DELETE").text, kNullAnswer);
  EXPECT_EQ(lastArgs("MmCtrlSetInstantBacklightBooster"), std::string(kMonitorArgs) + "0,600,0.5,6500,2,7]");
  EXPECT_EQ(setting("instantBacklightBooster"), (std::vector<double>{0, 600, 0.5, 6500, 2, 7, 4}));

  // A read that fails stops the request before anything is written.
  tws_clear_faults();
  set("instantBacklightBooster", {1, 600, 0.5, 6500, 2, 7, 4});
  // The fault is put on the getter while the setter would still succeed, so a setter count of 0
  // proves that the failed read ended the request.
  tws_inject("MmCtrlGetInstantBacklightBooster", int32_t(0x80000000u), 1);
  Answer a = call("InstantBacklightBooster", "DELETE");
  EXPECT_EQ(a.text, mmError("Failed.", 0x80000000u, "Get instant backlight booster."));
  EXPECT_EQ(tws_call_count("MmCtrlSetInstantBacklightBooster"), 0u);
  // A status still at 1 confirms from the monitor's side that the booster was not switched off.
  EXPECT_EQ(setting("instantBacklightBooster")[0], 1);
}

// The rows mark the edges of the type checks: 0 and 1 are no booleans, "2" is no number, and empty
// data is refused as well. For the booster the key names are case-sensitive, and an array holding
// the words "target" and "mode" has no such keys.
TEST_F(BacklightTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"BacklightState", "1", "data must be boolean."},
      {"BacklightState", "0", "data must be boolean."},
      {"BacklightState", R"("true")", "data must be boolean."},
      {"BacklightState", "", "data must be boolean."},
      {"LuminanceWarning", R"("2")", "data is not number."},
      {"LuminanceWarning", "true", "data is not number."},
      {"LuminanceWarning", "[1]", "data is not number."},
      {"LuminanceWarning", "", "data is not number."},
      {"InstantBacklightBooster", "{}", "Request requires 'target' or 'mode' key."},
      {"InstantBacklightBooster", "[]", "Request requires 'target' or 'mode' key."},
      {"InstantBacklightBooster", "5", "Request requires 'target' or 'mode' key."},
      {"InstantBacklightBooster", R"(["target","mode"])", "Request requires 'target' or 'mode' key."},
      {"InstantBacklightBooster", R"({"Target":{},"Mode":1})", "Request requires 'target' or 'mode' key."},
  };
  expectRefusedData(cases);
  // The booster's status from the set-up must survive all the refusals.
  EXPECT_EQ(setting("instantBacklightBooster")[0], 1);
}

TEST_F(BacklightTest, FailedCallsAnswerMmErrorWithTheOperation) {
  // Each row gives resource, method, query, data, the function made to fail and the operation text
  // expected in the answer. DELETE is failed at its setter here; its failing read has a test of
  // its own.
  FailureCase const cases[] = {
      {"BacklightState", "GET", "", "", "MmCtrlGetBackLightState", "Get backlight state."},
      {"BacklightState", "PUT", "", "false", "MmCtrlSetBackLightState", "Set backlight state."},
      {"BacklightLightingTime", "GET", "", "", "MmCtrlGetBackLightLightingTime", "Get backlight lighting time."},
      {"BacklightReplaceInfo", "GET", "", "", "MmCtrlGetBacklightReplaceInfo", "Get backlight replace info."},
      {"DimmerOut", "GET", "", "", "MmCtrlGetDimmerOut", "Get dimmer out."},
      {"LuminanceWarning", "GET", "", "", "MmCtrlGetLuminanceWarning", "Get luminance warning."},
      {"LuminanceWarning", "PUT", "", "0", "MmCtrlSetLuminanceWarning", "Set luminance warning."},
      {"InstantBacklightBooster", "GET", "", "", "MmCtrlGetInstantBacklightBooster",
       "Get instant backlight booster."},
      {"InstantBacklightBooster", "PUT", "", R"({"mode":1})", "MmCtrlSetInstantBacklightBooster",
       "Set instant backlight booster."},
      {"InstantBacklightBooster", "DELETE", "", "", "MmCtrlSetInstantBacklightBooster",
       "Set instant backlight booster."},
      {"InstantBacklightBoosterUsageTime", "GET", "", "", "MmCtrlGetInstantBacklightBoosterUsageTime",
       "Get instant backlight booster usage time."},
  };
  expectMmFailures(cases);
  // Nothing that failed reached the monitor.
  EXPECT_EQ(setting("backlight"), std::vector<double>{1});
  // The failed PUTs carried values other than the stored ones, 0 against 1 here, so a write that
  // slipped through would change this reading.
  EXPECT_EQ(setting("luminanceWarning"), std::vector<double>{1});
  EXPECT_EQ(setting("instantBacklightBooster"), (std::vector<double>{1, 600, 0.5, 6500, 2, 7, 4}));
}

TEST_F(BacklightTest, MonitorRefusalsPassThrough) {
  // The stand-in refuses a status it does not know and a luminance that is not finite.
  Answer a = put("InstantBacklightBooster", R"({"target":{"Lmax":"nan"}})");
  // The text "nan" is not the name "Max", so it is converted to a not-a-number value and sent; the
  // refusal comes from the monitor's side as 0x80000001 and is answered like any failed call.
  EXPECT_EQ(a.text, mmError("Invalid argument.", 0x80000001u, "Set instant backlight booster."));
  // Index 1 is Lmax, still the 600 of the set-up.
  EXPECT_EQ(setting("instantBacklightBooster")[1], 600);
}

// 0x80000006 passes as a success that wrote nothing: the preset values.
TEST_F(BacklightTest, UnknownStatusAnswersThePresetValues) {
  // The expected values are those the locals hold before the call, which is why the handlers must
  // initialize them: false, 0 or a zeroed record. A zeroed replacement record has a replaced time
  // of 0:00, so no date is answered. The last row is a PUT of true, whose answer stays null.
  PresetCase const cases[] = {
      {"BacklightState", "", "MmCtrlGetBackLightState", "false"},
      {"BacklightLightingTime", "", "MmCtrlGetBackLightLightingTime", "0"},
      {"DimmerOut", "", "MmCtrlGetDimmerOut", "0"},
      {"LuminanceWarning", "", "MmCtrlGetLuminanceWarning", "0"},
      {"BacklightReplaceInfo", "", "MmCtrlGetBacklightReplaceInfo",
       R"({"deprecatedTime":{"hour":0,"minute":0},"replacedTime":{"hour":0,"minute":0},"usageTime":{"hour":0,"minute":0}})"},
      {"InstantBacklightBooster", "", "MmCtrlGetInstantBacklightBooster", R"({"status":0})"},
      {"InstantBacklightBoosterUsageTime", "", "MmCtrlGetInstantBacklightBoosterUsageTime",
       R"({"hours":0,"minutes":0,"seconds":0})"},
      {"BacklightState", "", "MmCtrlSetBackLightState", "null", "true"},
  };
  expectPresetValues(cases);

  // DELETE over an unknown read writes the zeroed record, switched off.
  tws_clear_faults();
  // The getter now passes without filling the record, so DELETE carries on where a failing status
  // would have stopped it.
  tws_inject("MmCtrlGetInstantBacklightBooster", int32_t(0x80000006u), 1);
  EXPECT_EQ(call("InstantBacklightBooster", "DELETE").text, kNullAnswer);
  // Six zeros: the status set to off and the untouched zeroed members, so this write does not
  // preserve the monitor's earlier setting.
  EXPECT_EQ(lastArgs("MmCtrlSetInstantBacklightBooster"), std::string(kMonitorArgs) + "0,0,0,0,0,0]");
}

// A method that a resource class does not override is refused by name; adding a Put or Delete to
// one of these classes means removing its row here.
TEST_F(BacklightTest, MethodsNotAnsweredAreRefused) {
  MethodCase const cases[] = {
      {"BacklightState", "DELETE", "DELETE is not allowed."},
      {"BacklightState", "POST", "POST is not allowed."},
      {"BacklightLightingTime", "PUT", "PUT is not allowed."},
      {"BacklightReplaceInfo", "PUT", "PUT is not allowed."},
      {"DimmerOut", "PUT", "PUT is not allowed."},
      {"InstantBacklightBooster", "POST", "POST is not allowed."},
      {"InstantBacklightBoosterUsageTime", "DELETE", "DELETE is not allowed."},
      {"LuminanceWarning", "DELETE", "DELETE is not allowed."},
  };
  expectMethodsRefused(cases);
}

// The backlight functions looked up by name answer 404, "supports" included.
using BacklightMissingFunctions = MissingFunctionsTest;

// Each row runs a resource directly, with its path, method, query and data, while the looked-up
// functions are absent. The "supports" rows matter because a missing support function is answered
// as not found and not as false.
TEST_F(BacklightMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  NotFoundCase const cases[] = {
      {"BacklightReplaceInfo supports",
       [] { return run<BacklightReplaceInfo>("Backlight/ReplaceInfo", "GET", R"({"supports":1})"); }},
      {"BacklightReplaceInfo GET", [] { return run<BacklightReplaceInfo>("Backlight/ReplaceInfo", "GET", ""); }},
      {"DimmerOut supports", [] { return run<DimmerOut>("DimmerOut", "GET", R"({"supports":1})"); }},
      {"DimmerOut GET", [] { return run<DimmerOut>("DimmerOut", "GET", ""); }},
      {"InstantBacklightBooster supports",
       [] { return run<InstantBacklightBooster>("InstantBacklightBooster", "GET", R"({"supports":1})"); }},
      {"InstantBacklightBooster PUT",
       [] { return run<InstantBacklightBooster>("InstantBacklightBooster", "PUT", "", R"({"mode":1})"); }},
      {"InstantBacklightBooster DELETE",
       [] { return run<InstantBacklightBooster>("InstantBacklightBooster", "DELETE", ""); }},
      {"InstantBacklightBoosterUsageTime GET",
       [] { return run<InstantBacklightBoosterUsageTime>("InstantBacklightBooster/UsageTime", "GET", ""); }},
      {"LuminanceWarning supports",
       [] { return run<LuminanceWarning>("LuminanceWarning", "GET", R"({"supports":1})"); }},
      {"LuminanceWarning PUT", [] { return run<LuminanceWarning>("LuminanceWarning", "PUT", "", "1"); }},
  };
  expectNotFound(cases);
  // Refused data is still refused first.
  EXPECT_EQ(run<LuminanceWarning>("LuminanceWarning", "PUT", "", R"("1")").statusCode, 400);
  EXPECT_EQ(run<InstantBacklightBooster>("InstantBacklightBooster", "PUT", "", "{}").statusCode, 400);

  tws_clear_faults();
  // The state and lighting time functions are linked and not looked up, so they must go on
  // answering 200 in the same surroundings.
  EXPECT_EQ(run<BacklightState>("Backlight/State", "GET", R"({"supports":1})").statusCode, 200);
  EXPECT_EQ(run<BacklightState>("Backlight/State", "PUT", "", "false").statusCode, 200);
  EXPECT_EQ(run<BacklightLightingTime>("Backlight/LightingTime", "GET", "").statusCode, 200);
  // The log shows that these three requests reached libmmc, in the order in which they were made
  // and with one call each.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedBackLight", "MmCtrlSetBackLightState",
                                                  "MmCtrlGetBackLightLightingTime"}));
}

}  // namespace
