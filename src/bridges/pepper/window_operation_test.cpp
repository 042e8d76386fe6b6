// Window layout and operation resources through the shell's four texts, over
// a monitor given every window and operation setting.
#include "window_operation.h"

#include <gtest/gtest.h>

#include "picture_test.h"

namespace {

using namespace pepper_test;

// A status with the top bit set. Cast to int32_t it is negative, which is what the enumeration of
// virtual keys takes as its end.
constexpr uint32_t kFailed = 0x80000000u;

// Gives the monitor of PictureTest a known value for the settings read here, with some features
// reported as supported and others not.
class WindowOperationTest : public PictureTest {
 protected:
  // The base class sets up first and the values below are laid over its work. The brightness range
  // is stored maximum first. The whole-window flag is 3, not 1, to show that another nonzero value
  // also reads as true.
  void SetUp() override {
    PictureTest::SetUp();
    set("quorvPbyPLayout", {2});
    set("quorvActiveWindow", {1});
    set("enableWholeWindowColorSetting", {3});
    set("quickCheck", {0});
    set("wallLightStatus", {1});
    set("wallLightBrightness", {40});
    set("wallLightBrightnessRange", {100, 0});
    set("keyLockState", {0});
    set("keyLockTimeout", {0});
    set("virtualKeys", {16, 32, 48});
    set("osdIndicator", {0});
    // Nine features are switched off and six of them on again, which leaves QuorvActiveWindow,
    // WallLightStatus and AllKeyLock unsupported. "supports" can thus be seen to answer false as
    // well as true.
    for (char const* feature :
         {"QuorvPbyPLayout", "QuorvActiveWindow", "EnableWholeWindowColorSetting", "WallLightStatus",
          "WallLightBrightness", "QuickCheck", "KeyLockSetting", "AllKeyLock", "VirtualKey"})
      tws_set_supported(kSerial, kProduct, feature, 0);
    for (char const* feature : {"QuorvPbyPLayout", "EnableWholeWindowColorSetting", "WallLightBrightness", "QuickCheck",
                                "KeyLockSetting", "VirtualKey"})
      tws_set_supported(kSerial, kProduct, feature, 1);
    // Comes last, so that a test starts with an empty call record and no injected failure.
    tws_clear_faults();
  }
};

TEST_F(WindowOperationTest, GetVariantsFollowTheQueryKeys) {
  // A key counts by its presence in an object, so false, null and 0 select the variant as well. An
  // array or a string that spells the key does not: ["supports"] and "range" read the value.
  // "supports" wins over "range" and "available", whereas KeyLock can answer its two support
  // questions together. QuorvActiveWindow reads 1 although it is unsupported, because a reading
  // does not ask for support first.
  ReadingCase const cases[] = {
      {"QuorvPbyPLayout", "", "2"},
      {"QuorvPbyPLayout", R"({"supports":false})", "true"},
      {"QuorvPbyPLayout", R"(["supports"])", "2"},
      {"QuorvActiveWindow", "", "1"},
      {"QuorvActiveWindow", R"({"supports":1})", "false"},
      {"QuorvEnableWholeWindowColorSetting", "", "true"},
      {"QuorvEnableWholeWindowColorSetting", R"({"supports":null})", "true"},
      {"QuickCheck", "", "0"},
      {"QuickCheck", R"({"supports":1})", "true"},
      {"WallLightState", "", "1"},
      {"WallLightState", R"({"supports":1})", "false"},
      {"WallLightBrightness", "", "40"},
      {"WallLightBrightness", R"({"range":true})", R"({"max":100,"min":0})"},
      {"WallLightBrightness", R"({"supports":true,"range":true})", "true"},
      {"WallLightBrightness", R"("range")", "40"},
      {"KeyLock", "", "0"},
      {"KeyLock", R"({"supports":1})", "true"},
      {"KeyLock", R"({"supportsAll":1})", "false"},
      {"KeyLock", R"({"supports":1,"supportsAll":1})", R"({"supports":true,"supportsAll":false})"},
      {"VirtualKey", R"({"supports":1,"available":1})", "true"},
      {"VirtualKey", R"({"available":0})", "[16,32,48]"},
  };
  expectReadings(cases);
}

TEST_F(WindowOperationTest, KeyLockSupportQueriesAskOnlyTheirFunctions) {
  // The query names supportsAll first, yet the calls come in the order fixed by KeyLock::Get.
  call("KeyLock", "GET", R"({"supportsAll":1,"supports":1})");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedKeyLockSetting", "MmCtrlSupportedAllKeyLock"}));
  // Without this, the two calls above would still stand in the next sequence.
  tws_clear_faults();
  call("KeyLock", "GET", R"({"supportsAll":1})");
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlSupportedAllKeyLock"});
}

TEST_F(WindowOperationTest, ReadingsAreAnsweredUnsigned) {
  set("quorvPbyPLayout", {-1});
  set("keyLockState", {-2});
  // The 32 bits of the signed reading are answered as unsigned: -1 gives 2^32 - 1 = 4294967295 and
  // -2 gives 4294967294.
  EXPECT_EQ(valueText(call("QuorvPbyPLayout", "GET", "")), "4294967295");
  EXPECT_EQ(valueText(call("KeyLock", "GET", "")), "4294967294");
  set("virtualKeys", {-1, 5});
  // Entries of the key list take the same conversion one by one.
  EXPECT_EQ(valueText(call("VirtualKey", "GET", R"({"available":1})")), "[4294967295,5]");
  set("enableWholeWindowColorSetting", {0});
  // Zero is the reading that answers false; the 3 from SetUp covers the other side.
  EXPECT_EQ(valueText(call("QuorvEnableWholeWindowColorSetting", "GET", "")), "false");
}

// What each PUT sends, what the monitor then holds and what GET reads back.
TEST_F(WindowOperationTest, PutConvertsSendsAndReadsBack) {
  // 4294967297 is 2^32 + 1, so its low 32 bits are 1. Fractions round, 1.5 to 2 and 2.5 to 3. -1
  // survives the 64-bit conversion but becomes 0 in the unsigned one that QuickCheck and the
  // brightness use. 3000000000 does not fit int32_t: it is booked and stored as 3000000000 -
  // 4294967296 = -1294967296 and reads back as 3000000000.
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* sent;  // the value argument as the stand-in booked it
    char const* key;
    // The signed number the function received, which differs from the unsigned readBack for
    // negative values.
    double stored;
    char const* readBack;
  } const cases[] = {
      {"QuorvPbyPLayout", "3", "MmCtrlSetQuorvPbyPLayout", "3", "quorvPbyPLayout", 3, "3"},
      {"QuorvPbyPLayout", "-1", "MmCtrlSetQuorvPbyPLayout", "-1", "quorvPbyPLayout", -1, "4294967295"},
      {"QuorvPbyPLayout", "4294967297", "MmCtrlSetQuorvPbyPLayout", "1", "quorvPbyPLayout", 1, "1"},
      {"QuorvActiveWindow", "1.5", "MmCtrlSetQuorvActiveWindow", "2", "quorvActiveWindow", 2, "2"},
      {"QuickCheck", "-1", "MmCtrlSetQuickCheck", "0", "quickCheck", 0, "0"},
      {"QuickCheck", "7", "MmCtrlSetQuickCheck", "7", "quickCheck", 7, "7"},
      {"QuickCheck", "3000000000", "MmCtrlSetQuickCheck", "-1294967296", "quickCheck", -1294967296.0, "3000000000"},
      {"WallLightState", "0", "MmCtrlSetWallLightStatus", "0", "wallLightStatus", 0, "0"},
      {"WallLightBrightness", "75", "MmCtrlSetWallLightBrightness", "75", "wallLightBrightness", 75, "75"},
      {"WallLightBrightness", "-1", "MmCtrlSetWallLightBrightness", "0", "wallLightBrightness", 0, "0"},
      {"WallLightBrightness", "2.5", "MmCtrlSetWallLightBrightness", "3", "wallLightBrightness", 3, "3"},
      {"QuorvEnableWholeWindowColorSetting", "false", "MmCtrlSetEnableWholeWindowColorSetting", "0",
       "enableWholeWindowColorSetting", 0, "false"},
      {"QuorvEnableWholeWindowColorSetting", "true", "MmCtrlSetEnableWholeWindowColorSetting", "1",
       "enableWholeWindowColorSetting", 1, "true"},
      {"KeyLock", "1", "MmCtrlSetKeyLockState", "1", "keyLockState", 1, "1"},
      {"KeyLock", "-1", "MmCtrlSetKeyLockState", "-1", "keyLockState", -1, "4294967295"},
  };
  for (auto const& c : cases) {
    // The setter list and the last arguments must come from this case alone.
    tws_clear_faults();
    Answer a = put(c.resource, c.data);
    EXPECT_EQ(a.text, kNullAnswer) << c.resource << " " << c.data;
    // The list must hold one name: a PUT makes a single setter call and no other.
    EXPECT_EQ(setters(), std::vector<std::string>{c.function}) << c.resource << " " << c.data;
    EXPECT_EQ(lastArgs(c.function), std::string(R"(["71203001","TW2740X",)") + c.sent + "]")
        << c.resource << " " << c.data;
    EXPECT_EQ(setting(c.key), std::vector<double>{c.stored}) << c.resource << " " << c.data;
    // Reads through the resource after the call checks, so the conversion out is tested against
    // the value just stored.
    EXPECT_EQ(valueText(get(c.resource)), c.readBack) << c.resource << " " << c.data;
  }
}

TEST_F(WindowOperationTest, WallLightBrightnessIsJudgedByTheMonitor) {
  // 150 lies above the maximum of 100 from SetUp. It is still sent unchanged, the monitor refuses
  // it with 0x8000000A, and the stored 40 stays.
  Answer a = put("WallLightBrightness", "150");
  // A refusal by the monitor answers 500, whereas data that the bridge itself refuses answers 400.
  EXPECT_EQ(a.status, 500);
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000Au, "Set wall light brightness."));
  EXPECT_EQ(lastArgs("MmCtrlSetWallLightBrightness"), R"(["71203001","TW2740X",150])");
  EXPECT_EQ(setting("wallLightBrightness"), std::vector<double>{40});
}

TEST_F(WindowOperationTest, KeyLockPutTakesOneFormOnly) {
  // The timeout is converted to 16 bits: 70000 exceeds 65535 and gives 0, as does -5, and 12.5
  // rounds to 13. A bare number goes to the other function, so the data's form picks the call.
  struct Case {
    char const* data;
    char const* function;
    char const* sent;
  } const cases[] = {
      {R"({"timeout":30})", "MmCtrlSetTimeoutKeyLock", "30"},
      {R"({"timeout":70000})", "MmCtrlSetTimeoutKeyLock", "0"},
      {R"({"timeout":-5})", "MmCtrlSetTimeoutKeyLock", "0"},
      {R"({"timeout":12.5})", "MmCtrlSetTimeoutKeyLock", "13"},
      {"2", "MmCtrlSetKeyLockState", "2"},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    EXPECT_EQ(put("KeyLock", c.data).text, kNullAnswer) << c.data;
    EXPECT_EQ(setters(), std::vector<std::string>{c.function}) << c.data;
    EXPECT_EQ(lastArgs(c.function), std::string(R"(["71203001","TW2740X",)") + c.sent + "]") << c.data;
  }
  // 13 is the last timeout sent. It outlives the state written after it, so setting the state
  // leaves the timeout alone.
  EXPECT_EQ(setting("keyLockTimeout"), std::vector<double>{13});
  EXPECT_EQ(setting("keyLockState"), std::vector<double>{2});
}

TEST_F(WindowOperationTest, BadRequestsAreRefusedBeforeTheMonitorIsAsked) {
  // Nothing is converted between JSON types: a number in quotes is no number, and neither 1 nor
  // "true" is a boolean. A timeout in quotes does not count as the timeout form, so KeyLock
  // complains about the missing number instead. For hide, a missing keyLockState and a quoted one
  // give the same message.
  struct Case {
    char const* resource;
    char const* method;
    char const* query;
    char const* data;
    char const* message;
  } const cases[] = {
      {"QuorvPbyPLayout", "PUT", "", R"("3")", "data must be number."},
      {"QuorvActiveWindow", "PUT", "", "true", "data must be number."},
      {"QuickCheck", "PUT", "", "null", "data must be number."},
      {"WallLightState", "PUT", "", "[1]", "data must be number."},
      {"WallLightBrightness", "PUT", "", R"({"value":5})", "data must be number."},
      {"QuorvEnableWholeWindowColorSetting", "PUT", "", "1", "data must be boolean."},
      {"QuorvEnableWholeWindowColorSetting", "PUT", "", R"("true")", "data must be boolean."},
      {"KeyLock", "PUT", "", R"({"timeout":"30"})", "data must be number."},
      {"KeyLock", "PUT", "", "", "data must be number."},
      {"VirtualKey", "PUT", "", R"("16")", "data must be number."},
      {"VirtualKey", "GET", "", "", "Query is allowed only supports or available."},
      {"VirtualKey", "GET", R"({"supportsAll":1})", "", "Query is allowed only supports or available."},
      {"VirtualKey", "GET", R"(["available"])", "", "Query is allowed only supports or available."},
      {"OSDIndicator", "PUT", "", R"("show")", "data must have action."},
      {"OSDIndicator", "PUT", "", R"({"action":1})", "data must have action."},
      {"OSDIndicator", "PUT", "", R"({"action":"Show"})", "data.action must be 'show' or 'hide'."},
      {"OSDIndicator", "PUT", "", R"({"action":"toggle"})", "data.action must be 'show' or 'hide'."},
      {"OSDIndicator", "PUT", "", R"({"action":"hide"})", "data must have keyLockState when action is hide."},
      {"OSDIndicator", "PUT", "", R"({"action":"hide","keyLockState":"1"})",
       "data must have keyLockState when action is hide."},
  };
  for (auto const& c : cases) {
    // Cleared so that the empty sequence below speaks for this request alone.
    tws_clear_faults();
    Answer a = call(c.resource, c.method, c.query, c.data);
    EXPECT_EQ(a.status, 400) << c.resource << " " << c.query << c.data;
    EXPECT_EQ(a.text, error("BadRequestError", c.message)) << c.resource << " " << c.query << c.data;
    // No libmmc call may be booked, which proves that the check on the query or data comes before
    // the first call.
    EXPECT_TRUE(sequence().empty()) << c.resource << " " << c.query << c.data;
  }
}

TEST_F(WindowOperationTest, FailedCallsAnswerMmErrorWithTheOperation) {
  // The requests here are valid, as refused data would not reach the function made to fail.
  // KeyLock has two PUT rows because its timeout and state forms use different functions and
  // texts. Listing the virtual keys has no row: a failing MmCtrlEnumVirtualKey ends the list and
  // is not reported as an error.
  FailureCase const cases[] = {
      {"QuorvPbyPLayout", "GET", "", "", "MmCtrlGetQuorvPbyPLayout", "Get Quorv PbyP layout."},
      {"QuorvPbyPLayout", "PUT", "", "1", "MmCtrlSetQuorvPbyPLayout", "Set Quorv PbyP layout."},
      {"QuorvActiveWindow", "GET", "", "", "MmCtrlGetQuorvActiveWindow", "Get Quorv active window."},
      {"QuorvActiveWindow", "PUT", "", "1", "MmCtrlSetQuorvActiveWindow", "Set Quorv active window."},
      {"QuorvEnableWholeWindowColorSetting", "GET", "", "", "MmCtrlGetEnableWholeWindowColorSetting",
       "Get Quorv enable whole window color setting."},
      {"QuorvEnableWholeWindowColorSetting", "PUT", "", "true", "MmCtrlSetEnableWholeWindowColorSetting",
       "Set Quorv enable whole window color setting."},
      {"QuickCheck", "GET", "", "", "MmCtrlGetQuickCheck", "Get quick check."},
      {"QuickCheck", "PUT", "", "1", "MmCtrlSetQuickCheck", "Set quick check."},
      {"WallLightState", "GET", "", "", "MmCtrlGetWallLightStatus", "Get wall light status."},
      {"WallLightState", "PUT", "", "1", "MmCtrlSetWallLightStatus", "Set wall light status."},
      {"WallLightBrightness", "GET", R"({"range":1})", "", "MmCtrlGetRangeWallLightBrightness",
       "Get range wall light brightness."},
      {"WallLightBrightness", "GET", "", "", "MmCtrlGetWallLightBrightness", "Get wall light brightness."},
      {"WallLightBrightness", "PUT", "", "1", "MmCtrlSetWallLightBrightness", "Set wall light brightness."},
      {"KeyLock", "GET", "", "", "MmCtrlGetKeyLockState", "Get key lock state."},
      {"KeyLock", "PUT", "", "1", "MmCtrlSetKeyLockState", "Set key lock state."},
      {"KeyLock", "PUT", "", R"({"timeout":5})", "MmCtrlSetTimeoutKeyLock", "Set timeout key lock."},
      {"VirtualKey", "PUT", "", "16", "MmCtrlSetVirtualKey", "Set virtual key."},
      {"OSDIndicator", "PUT", "", R"({"action":"show"})", "MmCtrlShowIndicatorOSD", "Show OSD indicator."},
      {"OSDIndicator", "PUT", "", R"({"action":"hide","keyLockState":1})", "MmCtrlHideIndicatorOSD",
       "Hide OSD indicator."},
  };
  expectMmFailures(cases);
  // Nothing that failed reached the monitor.
  EXPECT_EQ(setting("quorvPbyPLayout"), std::vector<double>{2});
  // The row asking for a timeout of 5 failed, so the 0 from SetUp is still there.
  EXPECT_EQ(setting("keyLockTimeout"), std::vector<double>{0});
  EXPECT_EQ(setting("osdIndicator"), std::vector<double>{0});
}

// 0x80000006 passes as a success that wrote nothing: readings answer 0.
TEST_F(WindowOperationTest, UnknownStatusAnswersThePresetValues) {
  // The zeros come from the variables that the methods preset before calling libmmc. The
  // OSDIndicator row has a fifth item, its request data, because it reads through a PUT.
  PresetCase const cases[] = {
      {"QuorvPbyPLayout", "", "MmCtrlGetQuorvPbyPLayout", "0"},
      {"QuorvEnableWholeWindowColorSetting", "", "MmCtrlGetEnableWholeWindowColorSetting", "false"},
      {"WallLightBrightness", R"({"range":1})", "MmCtrlGetRangeWallLightBrightness", R"({"max":0,"min":0})"},
      {"KeyLock", "", "MmCtrlGetKeyLockState", "0"},
      {"OSDIndicator", "", "MmCtrlShowIndicatorOSD", "0", R"({"action":"show"})"},
  };
  set("keyLockState", {5});
  // The monitor holds other values (key lock 5, layout 2, brightness maximum 100), so an answer of
  // 0 shows the preset and not a real reading.
  expectPresetValues(cases);
}

TEST_F(WindowOperationTest, VirtualKeysEndAtTheFirstFailingIndex) {
  EXPECT_EQ(valueText(call("VirtualKey", "GET", R"({"available":1})")), "[16,32,48]");
  // The fourth call (index 3) ended the list and was not reported.
  EXPECT_EQ(tws_call_count("MmCtrlEnumVirtualKey"), 4u);
  // The three keys sit at indexes 0 to 2, so index 3 is the first past the end. "ptr" is how the
  // record shows the output pointer.
  EXPECT_EQ(lastArgs("MmCtrlEnumVirtualKey"), R"(["71203001","TW2740X",3,"ptr"])");

  // Drops the four calls above, so that the count at the end covers the second listing alone.
  tws_clear_faults();
  // The failure at index 0 ends the list before a key is stored. The value has not become an array
  // by then, so the answer is null and not [].
  tws_inject("MmCtrlEnumVirtualKey", int32_t(kFailed), 1);
  Answer a = call("VirtualKey", "GET", R"({"available":1})");
  EXPECT_EQ(a.text, kNullAnswer);
  // The loop must stop at the failure and not try index 1, even though the monitor has keys there.
  EXPECT_EQ(tws_call_count("MmCtrlEnumVirtualKey"), 1u);
}

TEST_F(WindowOperationTest, VirtualKeyPutSendsOneOfferedKey) {
  EXPECT_EQ(put("VirtualKey", "32").text, kNullAnswer);
  EXPECT_EQ(setting("virtualKeySent"), std::vector<double>{32});
  // 17 is not among 16, 32 and 48. The bridge does not compare it with the list; the monitor
  // refuses it, and the 32 sent before remains the last key.
  Answer a = put("VirtualKey", "17");
  EXPECT_EQ(a.text, mmError("Invalid argument.", 0x80000001u, "Set virtual key."));
  EXPECT_EQ(setting("virtualKeySent"), std::vector<double>{32});
}

TEST_F(WindowOperationTest, IndicatorShowAnswersTheStateAndHideSendsItsOwn) {
  set("keyLockState", {3});
  // The 9 in the request is ignored: show answers 3, the state the monitor holds.
  Answer shown = put("OSDIndicator", R"({"action":"show","keyLockState":9})");
  EXPECT_EQ(shown.status, 200);
  EXPECT_EQ(valueText(shown), "3");
  EXPECT_EQ(setting("osdIndicator"), std::vector<double>{1});
  EXPECT_EQ(setters(), std::vector<std::string>{});  // show takes no state

  // The library keeps nothing from the show: hide sends what its request says.
  Answer hidden = put("OSDIndicator", R"({"action":"hide","keyLockState":1})");
  EXPECT_EQ(hidden.text, kNullAnswer);
  // Sends the 1 of its own request, not the 3 that show reported.
  EXPECT_EQ(lastArgs("MmCtrlHideIndicatorOSD"), R"(["71203001","TW2740X",1])");
  EXPECT_EQ(setting("osdIndicator"), std::vector<double>{0});
  // The state sent with hide becomes the monitor's key-lock state, so a client that wants the old
  // state back must send what show answered.
  EXPECT_EQ(valueText(get("KeyLock")), "1");
}

TEST_F(WindowOperationTest, MethodsNotAnsweredAreRefused) {
  // OSDIndicator overrides Put alone, so its GET is refused by the base class. None of these
  // resources overrides a method for POST or DELETE.
  MethodCase const cases[] = {
      {"OSDIndicator", "GET", "GET is not allowed."}, {"OSDIndicator", "DELETE", "DELETE is not allowed."},
      {"QuickCheck", "POST", "POST is not allowed."}, {"WallLightBrightness", "DELETE", "DELETE is not allowed."},
      {"KeyLock", "POST", "POST is not allowed."},
  };
  expectMethodsRefused(cases);
}

// The window functions looked up by name answer 404, "supports" included.
class WindowOperationMissingFunctions : public MissingFunctionsTest {
 protected:
  // The key lock is given a state because the end of the test still sends requests to it.
  void arrangeWorld() override {
    set("keyLockState", {0});
  }
};

TEST_F(WindowOperationMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  // A row pairs a label with a request that runs when expectNotFound calls it. The PUT rows carry
  // valid data, since the data check comes before the lookup and would answer 400 instead of 404.
  NotFoundCase const cases[] = {
      {"QuorvPbyPLayout supports", [] { return run<QuorvPbyPLayout>("QuorvPbyPLayout", "GET", R"({"supports":1})"); }},
      {"QuorvPbyPLayout PUT", [] { return run<QuorvPbyPLayout>("QuorvPbyPLayout", "PUT", "", "1"); }},
      {"QuorvActiveWindow GET", [] { return run<QuorvActiveWindow>("QuorvActiveWindow", "GET", ""); }},
      {"QuorvEnableWholeWindowColorSetting supports",
       [] {
         return run<QuorvEnableWholeWindowColorSetting>("QuorvEnableWholeWindowColorSetting", "GET",
                                                        R"({"supports":1})");
       }},
      {"QuorvEnableWholeWindowColorSetting PUT",
       [] { return run<QuorvEnableWholeWindowColorSetting>("QuorvEnableWholeWindowColorSetting", "PUT", "", "true"); }},
      {"QuickCheck GET", [] { return run<QuickCheck>("QuickCheck", "GET", ""); }},
      {"QuickCheck supports", [] { return run<QuickCheck>("QuickCheck", "GET", R"({"supports":1})"); }},
      {"WallLightState PUT", [] { return run<WallLightState>("WallLight/State", "PUT", "", "1"); }},
      {"WallLightBrightness range",
       [] { return run<WallLightBrightness>("WallLight/Brightness", "GET", R"({"range":1})"); }},
      {"WallLightBrightness PUT", [] { return run<WallLightBrightness>("WallLight/Brightness", "PUT", "", "1"); }},
  };
  expectNotFound(cases);
  // Refused data is still refused first.
  EXPECT_EQ(run<QuickCheck>("QuickCheck", "PUT", "", R"("1")").statusCode, 400);

  // The requests above must not show in the sequence checked at the end.
  tws_clear_faults();
  // The key lock and virtual key functions are linked, not looked up by name, so with the same
  // library these requests still answer 200.
  EXPECT_EQ(run<KeyLock>("KeyLock", "GET", R"({"supports":1})").statusCode, 200);
  EXPECT_EQ(run<KeyLock>("KeyLock", "PUT", "", "1").statusCode, 200);
  EXPECT_EQ(run<VirtualKey>("VirtualKey", "GET", R"({"supports":1})").statusCode, 200);
  // Proves that the three requests reached their functions, once each and in this order.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedKeyLockSetting", "MmCtrlSetKeyLockState",
                                                  "MmCtrlSupportedVirtualKey"}));
}

}  // namespace
