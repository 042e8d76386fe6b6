// Power and presence-sensing resources through the shell's four texts, over a
// monitor given every power setting and the V2 presence sensor.
#include "power.h"

#include <gtest/gtest.h>

#include "picture_test.h"

namespace {

using namespace pepper_test;

std::string sent(char const* values) { return std::string(R"(["71203001","TW2740X",)") + values + "]"; }

class PowerTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    set("power", {1});
    set("usbPowerSave", {0});
    set("brightRegulator", {1});
    set("verduraOptimizerEnable", {1});
    set("verduraOptimizerStatus", {0});
    set("powerLED", {3});
    set("powerLEDRange", {5, 1});
    set("powerSaveSetting", {2});
    set("usbPowerDelivery", {4});
    set("verduraSense", {2});
    set("verduraSenseRange", {2, 0});
    set("verduraSenseLevel", {3});
    set("verduraSenseSensitivity", {1});
    set("verduraSenseControl", {2});
    set("verduraSenseTimeIndex", {5});
    set("verduraSensePowerState", {7});
    set("autoVerduraAmbientLightRange", {20000, 5});
    set("autoVerduraSettings", {90, 1500, 15, 20, 55, 400, 12, 1});
    for (char const* feature :
         {"Power", "USBPowerSave", "BrightRegulator", "PowerLED", "PowerSaveSetting", "USBPowerDelivery",
          "AutoVerduraSettings", "VerduraOptimizer", "VerduraSense", "VerduraSenseV2", "VerduraSenseLevel",
          "VerduraSenseSensitivity", "VerduraSenseControl", "VerduraSenseTimeIndex", "VerduraSensePowerState"})
      tws_set_supported(kSerial, kProduct, feature, 1);
    tws_set_supported(kSerial, kProduct, "PowerSaveSettingV2", 0);
    tws_set_supported(kSerial, kProduct, "VerduraSenseControl", 0);
    tws_clear_faults();
  }
};

constexpr char kCurve[] =
    R"({"adjustMarginBrightness":12,"inflectionPoint":{"ambientLight":400,"brightness":55},)"
    R"("isAdjustableBrightness":true,"maxPoint":{"ambientLightLevel":1500,"brightness":90},)"
    R"("minPoint":{"ambientLightLevel":20,"brightness":15}})";

TEST_F(PowerTest, GetVariantsFollowTheQueryKeys) {
  std::string const curve = json(kCurve);
  ReadingCase const cases[] = {
      {"Power", "", "true"},
      {"Power", R"({"supports":false})", "true"},
      {"Power", R"("supports")", "true"},
      {"Power", R"(["supports"])", "true"},
      {"USBPowerSave", "", "false"},
      {"USBPowerSave", R"({"supports":0})", "true"},
      {"AutoVerdura", "", "true"},
      {"PowerLED", "", "3"},
      {"PowerLED", R"({"range":true})", R"({"max":5,"min":1})"},
      {"PowerLED", R"({"range":1,"supports":1})", "true"},
      {"PowerSave", "", "2"},
      {"PowerSave", R"({"supports":1,"supportsLow":1})", "true"},
      {"PowerSave", R"({"supportsLow":1})", "false"},
      {"USBPowerDelivery", "", "4"},
      {"USBPowerDelivery", R"({"supports":null})", "true"},
      {"AutoVerduraSettings", "", curve.c_str()},
      {"AutoVerduraSettings", R"({"ambientLightRange":1})", R"({"max":20000,"min":5})"},
      {"AutoVerduraSettings", R"({"supports":1,"ambientLightRange":1})", "true"},
      {"VerduraOptimizer", "", R"({"adjustable":false,"enabled":true})"},
      {"VerduraOptimizer", R"({"supports":1})", "true"},
      {"VerduraSense", "", "2"},
      {"VerduraSense", R"({"available":false})", "[0,1,2]"},
      {"VerduraSense", R"({"supports":1,"available":1})", "true"},
      {"VerduraSense", R"(["available"])", "2"},
      {"VerduraSenseLevel", "", "3"},
      {"VerduraSenseSensitivity", "", "1"},
      {"VerduraSenseControl", "", "2"},
      {"VerduraSenseControl", R"({"supports":1})", "false"},
      {"VerduraSenseTime", "", "5"},
      {"VerduraSensePowerState", "", "7"},
      {"VerduraSensePowerState", R"({"supports":1})", "true"},
  };
  expectReadings(cases);
}

TEST_F(PowerTest, ReadingsAreAnsweredUnsignedAndSwitchesAsFlags) {
  set("verduraSenseLevel", {4294967295.0});
  set("power", {-1});
  set("autoVerduraSettings", {65535, 4294967295.0, 0, 0, 0, 65535, 0, 0});
  EXPECT_EQ(valueText(get("VerduraSenseLevel")), "4294967295");
  EXPECT_EQ(valueText(get("Power")), "true");
  pocketjson::Value const curve = value(get("AutoVerduraSettings"));
  EXPECT_EQ(curve["maxPoint"].serialize(0), R"({"ambientLightLevel":4294967295,"brightness":65535})");
  EXPECT_EQ(curve["inflectionPoint"]["ambientLight"].serialize(0), "65535");
  EXPECT_EQ(curve["isAdjustableBrightness"].serialize(0), "false");
}

// Each support variant asks its own function and nothing else; "available"
// asks both generations, in order, whatever the first answers.
TEST_F(PowerTest, SupportQueriesAskOnlyTheirFunctions) {
  struct Case {
    char const* resource;
    char const* query;
    std::vector<std::string> asked;
  } const cases[] = {
      {"PowerSave", R"({"supportsLow":1,"supports":1})", {"MmCtrlSupportedPowerSaveSetting"}},
      {"PowerSave", R"({"supportsLow":1})", {"MmCtrlSupportedPowerSaveSettingV2"}},
      {"AutoVerdura", R"({"supports":1})", {"MmCtrlSupportedBrightRegulator"}},
      {"VerduraSense", R"({"supports":1})", {"MmCtrlSupportedVerduraSense"}},
      {"VerduraSense", R"({"available":1})", {"MmCtrlSupportedVerduraSense", "MmCtrlSupportedVerduraSenseV2"}},
      {"VerduraOptimizer", R"({"supports":1})", {"MmCtrlSupportedVerduraOptimizer"}},
      {"VerduraSenseTime", R"({"supports":1})", {"MmCtrlSupportedVerduraSenseTimeIndex"}},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    EXPECT_EQ(call(c.resource, "GET", c.query).status, 200) << c.resource << " " << c.query;
    EXPECT_EQ(sequence(), c.asked) << c.resource << " " << c.query;
  }
}

TEST_F(PowerTest, AvailableVerduraSenseValuesFollowBothGenerations) {
  struct Case {
    int32_t first, second;
    char const* values;
  } const cases[] = {{0, 0, "[]"}, {0, 1, "[]"}, {1, 0, "[0,1]"}, {1, 1, "[0,1,2]"}, {-1, 7, "[0,1,2]"}};
  for (auto const& c : cases) {
    tws_set_supported(kSerial, kProduct, "VerduraSense", c.first);
    tws_set_supported(kSerial, kProduct, "VerduraSenseV2", c.second);
    tws_clear_faults();
    EXPECT_EQ(valueText(get("VerduraSense", R"({"available":true})")), c.values) << c.first << " " << c.second;
    EXPECT_EQ(tws_call_count("MmCtrlSupportedVerduraSenseV2"), 1u) << c.first << " " << c.second;
  }
}

// What each PUT sends, what the monitor then holds and what GET reads back.
TEST_F(PowerTest, PutConvertsSendsAndReadsBack) {
  struct Case {
    char const* resource;
    char const* data;
    char const* function;
    char const* value;  // the value argument as the stand-in booked it
    char const* key;
    double stored;
    char const* readBack;
  } const cases[] = {
      {"Power", "0", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"Power", "2.5", "MmCtrlSetPower", "1", "power", 1, "true"},
      {"Power", "false", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"Power", R"("true")", "MmCtrlSetPower", "1", "power", 1, "true"},
      {"Power", R"("TRUE")", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"Power", R"("yes")", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"Power", "-3", "MmCtrlSetPower", "1", "power", 1, "true"},
      {"Power", R"({"on":true})", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"Power", "[]", "MmCtrlSetPower", "0", "power", 0, "false"},
      {"USBPowerSave", "true", "MmCtrlSetUSBPowerSave", "1", "usbPowerSave", 1, "true"},
      {"USBPowerSave", "false", "MmCtrlSetUSBPowerSave", "0", "usbPowerSave", 0, "false"},
      {"AutoVerdura", "false", "MmCtrlSetBrightRegulator", "0", "brightRegulator", 0, "false"},
      {"AutoVerdura", "true", "MmCtrlSetBrightRegulator", "1", "brightRegulator", 1, "true"},
      {"PowerLED", "4", "MmCtrlSetPowerLED", "4", "powerLED", 4, "4"},
      {"PowerLED", "1.5", "MmCtrlSetPowerLED", "2", "powerLED", 2, "2"},
      {"PowerSave", "0", "MmCtrlSetPowerSaveSettingV2", "0", "powerSaveSetting", 0, "0"},
      {"PowerSave", "-1", "MmCtrlSetPowerSaveSettingV2", "4294967295", "powerSaveSetting", 4294967295.0, "4294967295"},
      {"VerduraSense", "true", "MmCtrlSetVerduraSenseV2", "1", "verduraSense", 1, "1"},
      {"VerduraSense", "false", "MmCtrlSetVerduraSenseV2", "0", "verduraSense", 0, "0"},
      {"VerduraSense", "2", "MmCtrlSetVerduraSenseV2", "2", "verduraSense", 2, "2"},
      {"VerduraSense", "0.4", "MmCtrlSetVerduraSenseV2", "0", "verduraSense", 0, "0"},
      {"VerduraSense", "1.5", "MmCtrlSetVerduraSenseV2", "2", "verduraSense", 2, "2"},
      {"VerduraSenseLevel", "-1", "MmCtrlSetVerduraSenseLevel", "4294967295", "verduraSenseLevel", 4294967295.0,
       "4294967295"},
      {"VerduraSenseLevel", "2.5", "MmCtrlSetVerduraSenseLevel", "3", "verduraSenseLevel", 3, "3"},
      {"VerduraSenseLevel", "-2.5", "MmCtrlSetVerduraSenseLevel", "4294967293", "verduraSenseLevel", 4294967293.0,
       "4294967293"},
      {"VerduraSenseLevel", "4294967297", "MmCtrlSetVerduraSenseLevel", "1", "verduraSenseLevel", 1, "1"},
      {"VerduraSenseSensitivity", "2", "MmCtrlSetVerduraSenseSensitivity", "2", "verduraSenseSensitivity", 2, "2"},
      {"VerduraSenseControl", "0", "MmCtrlSetVerduraSenseControl", "0", "verduraSenseControl", 0, "0"},
      {"VerduraSenseTime", "9", "MmCtrlSetVerduraSenseTimeIndex", "9", "verduraSenseTimeIndex", 9, "9"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " " + c.data);
    tws_clear_faults();
    EXPECT_EQ(put(c.resource, c.data).text, kNullAnswer);
    EXPECT_EQ(setters(), std::vector<std::string>{c.function});
    EXPECT_EQ(lastArgs(c.function), sent(c.value));
    EXPECT_EQ(setting(c.key), std::vector<double>{c.stored});
    EXPECT_EQ(valueText(get(c.resource)), c.readBack);
  }
}

// The lamp takes the unsigned conversion: whatever lies outside 0..2^32-1,
// before or after rounding, goes as 0, which this monitor's range refuses.
TEST_F(PowerTest, PowerLEDOutOfRangeDataSendsZero) {
  for (char const* data : {"-1", "0", "4294967296", "4294967295.6", "-0.6"}) {
    SCOPED_TRACE(data);
    tws_clear_faults();
    Answer a = put("PowerLED", data);
    EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000Au, "Set power LED."));
    EXPECT_EQ(lastArgs("MmCtrlSetPowerLED"), sent("0"));
  }
  EXPECT_EQ(setting("powerLED"), std::vector<double>{3});
  EXPECT_EQ(put("PowerLED", "4294967295").status, 500);
  EXPECT_EQ(lastArgs("MmCtrlSetPowerLED"), sent("4294967295"));
}

// The bridge names the V2 value but does not enforce it: a monitor of the
// first generation refuses it itself.
TEST_F(PowerTest, VerduraSenseValuesAreJudgedByTheMonitor) {
  set("verduraSense", {0});
  set("verduraSenseRange", {1, 0});
  tws_set_supported(kSerial, kProduct, "VerduraSenseV2", 0);
  EXPECT_EQ(valueText(get("VerduraSense", R"({"available":1})")), "[0,1]");
  Answer a = put("VerduraSense", "2");
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000Au, "Set VerduraSense."));
  EXPECT_EQ(lastArgs("MmCtrlSetVerduraSenseV2"), sent("2"));
  EXPECT_EQ(setting("verduraSense"), std::vector<double>{0});
  EXPECT_EQ(put("VerduraSense", "true").text, kNullAnswer);
  EXPECT_EQ(valueText(get("VerduraSense")), "1");
}

// The curve as sent: the eight fields of the record in order (the margin and
// the adjustable flag always 0), and the monitor keeps its own margin and flag.
TEST_F(PowerTest, AutoVerduraSettingsPutFillsTheCurve) {
  struct Case {
    char const* data;
    char const* fields;
  } const cases[] = {
      {R"({"maxPoint":{"brightness":80,"ambientLightLevel":3000},"minPoint":{"brightness":10,"ambientLightLevel":50},)"
       R"("inflectionPoint":{"brightness":40,"ambientLight":600}})",
       "80,3000,10,50,40,600,0,0"},
      {R"({"maxPoint":{"brightness":70000}})", "0,0,0,0,0,0,0,0"},
      {R"({"maxPoint":{"ambientLightLevel":-1}})", "0,4294967295,0,0,0,0,0,0"},
      {R"({"minPoint":{"ambientLightLevel":4294967297,"brightness":"300"}})", "0,0,300,1,0,0,0,0"},
      {R"({"inflectionPoint":{"brightness":12.5,"ambientLightLevel":700,"ambientLight":true}})",
       "0,0,0,0,13,1,0,0"},
      {R"({"maxPoint":5,"minPoint":[1,2],"inflectionPoint":null})", "0,0,0,0,0,0,0,0"},
      {R"({"adjustMarginBrightness":30,"isAdjustableBrightness":false,"maxPoint":{"brightness":65535}})",
       "65535,0,0,0,0,0,0,0"},
      {"{}", "0,0,0,0,0,0,0,0"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    tws_clear_faults();
    EXPECT_EQ(put("AutoVerduraSettings", c.data).text, kNullAnswer);
    EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetAutoVerduraSettings"});
    EXPECT_EQ(lastArgs("MmCtrlSetAutoVerduraSettings"), sent(c.fields));
  }
  put("AutoVerduraSettings", cases[0].data);
  EXPECT_EQ(setting("autoVerduraSettings"), (std::vector<double>{80, 3000, 10, 50, 40, 600, 12, 1}));
  EXPECT_EQ(valueText(get("AutoVerduraSettings")),
            json(R"({"adjustMarginBrightness":12,"inflectionPoint":{"ambientLight":600,"brightness":40},)"
                 R"("isAdjustableBrightness":true,"maxPoint":{"ambientLightLevel":3000,"brightness":80},)"
                 R"("minPoint":{"ambientLightLevel":50,"brightness":10}})"));
}

// Any data is taken; only an "enabled" member that reads as true enables.
TEST_F(PowerTest, VerduraOptimizerPutReadsOnlyItsEnabledMember) {
  struct Case {
    char const* data;
    char const* flag;
  } const cases[] = {
      {"5", "0"},
      {R"("enabled")", "0"},
      {"{}", "0"},
      {"", "0"},
      {R"([{"enabled":true}])", "0"},
      {R"({"enabled":"true"})", "1"},
      {R"({"enabled":1})", "1"},
      {R"({"enabled":true,"adjustable":false})", "1"},
      {R"({"enabled":false})", "0"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    set("verduraOptimizerEnable", {c.flag[0] == '1' ? 0.0 : 1.0});
    tws_clear_faults();
    EXPECT_EQ(put("VerduraOptimizer", c.data).text, kNullAnswer);
    EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetVerduraOptimizerEnable"});
    EXPECT_EQ(lastArgs("MmCtrlSetVerduraOptimizerEnable"), sent(c.flag));
    EXPECT_EQ(value(get("VerduraOptimizer"))["enabled"].toBool(false), c.flag[0] == '1');
  }
}

TEST_F(PowerTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"Power", "", "data is empty."},
      {"USBPowerSave", "1", "data must be boolean."},
      {"USBPowerSave", R"("true")", "data must be boolean."},
      {"AutoVerdura", "1", "data must be boolean."},
      {"AutoVerdura", "", "data must be boolean."},
      {"PowerLED", R"("3")", "data must be number."},
      {"PowerLED", "true", "data must be number."},
      {"PowerSave", "[1]", "data must be number."},
      {"VerduraSenseLevel", R"("3")", "data must be number."},
      {"VerduraSenseLevel", "true", "data must be number."},
      {"VerduraSenseSensitivity", "", "data must be number."},
      {"VerduraSenseControl", R"({"value":1})", "data must be number."},
      {"VerduraSenseTime", "null", "data must be number."},
      {"VerduraSense", R"("2")", "data must be number or boolean."},
      {"VerduraSense", "", "data must be number or boolean."},
      {"VerduraSense", "[true]", "data must be number or boolean."},
      {"AutoVerduraSettings", "[]", "data must be object."},
      {"AutoVerduraSettings", "", "data must be object."},
      {"AutoVerduraSettings", R"("{}")", "data must be object."},
  };
  expectRefusedData(cases);
}

TEST_F(PowerTest, FailedCallsAnswerMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"Power", "GET", "", "", "MmCtrlGetPower", "Get power."},
      {"Power", "PUT", "", "true", "MmCtrlSetPower", "Set power."},
      {"USBPowerSave", "GET", "", "", "MmCtrlGetUSBPowerSave", "Get USB power save."},
      {"USBPowerSave", "PUT", "", "true", "MmCtrlSetUSBPowerSave", "Set USB power save."},
      {"AutoVerdura", "GET", "", "", "MmCtrlGetBrightRegulator", "Get AutoVerdura."},
      {"AutoVerdura", "PUT", "", "false", "MmCtrlSetBrightRegulator", "Set AutoVerdura."},
      {"PowerLED", "GET", "", "", "MmCtrlGetPowerLED", "Get power LED."},
      {"PowerLED", "GET", R"({"range":1})", "", "MmCtrlGetRangePowerLED", "Get range power LED."},
      {"PowerLED", "PUT", "", "2", "MmCtrlSetPowerLED", "Set power LED."},
      {"PowerSave", "GET", "", "", "MmCtrlGetPowerSaveSettingV2", "Get PowerSave."},
      {"PowerSave", "PUT", "", "1", "MmCtrlSetPowerSaveSettingV2", "Set PowerSave."},
      {"USBPowerDelivery", "GET", "", "", "MmCtrlGetUSBPowerDelivery", "Get USB power delivery."},
      {"AutoVerduraSettings", "GET", "", "", "MmCtrlGetAutoVerduraSettings", "Get AutoVerdura settings."},
      {"AutoVerduraSettings", "GET", R"({"ambientLightRange":1})", "", "MmCtrlGetAutoVerduraAmbientLightRange",
       "Get AutoVerdura ambient light range."},
      {"AutoVerduraSettings", "PUT", "", "{}", "MmCtrlSetAutoVerduraSettings", "Set AutoVerdura settings."},
      {"VerduraOptimizer", "GET", "", "", "MmCtrlGetVerduraOptimizerEnable", "Get Verdura optimizer enable."},
      {"VerduraOptimizer", "GET", "", "", "MmCtrlGetVerduraOptimizerStatus", "Get Verdura optimizer status."},
      {"VerduraOptimizer", "PUT", "", "{}", "MmCtrlSetVerduraOptimizerEnable", "Set Verdura optimizer enable."},
      {"VerduraSense", "GET", "", "", "MmCtrlGetVerduraSenseV2", "Get VerduraSense."},
      {"VerduraSense", "PUT", "", "1", "MmCtrlSetVerduraSenseV2", "Set VerduraSense."},
      {"VerduraSenseLevel", "GET", "", "", "MmCtrlGetVerduraSenseLevel", "Get VerduraSense level."},
      {"VerduraSenseLevel", "PUT", "", "1", "MmCtrlSetVerduraSenseLevel", "Set VerduraSense level."},
      {"VerduraSenseSensitivity", "GET", "", "", "MmCtrlGetVerduraSenseSensitivity",
       "Get VerduraSense sensitivity."},
      {"VerduraSenseSensitivity", "PUT", "", "1", "MmCtrlSetVerduraSenseSensitivity",
       "Set VerduraSense sensitivity."},
      {"VerduraSenseControl", "GET", "", "", "MmCtrlGetVerduraSenseControl", "Get VerduraSense control."},
      {"VerduraSenseControl", "PUT", "", "1", "MmCtrlSetVerduraSenseControl", "Set VerduraSense control."},
      {"VerduraSenseTime", "GET", "", "", "MmCtrlGetVerduraSenseTimeIndex", "Get VerduraSense time index."},
      {"VerduraSenseTime", "PUT", "", "1", "MmCtrlSetVerduraSenseTimeIndex", "Set VerduraSense time index."},
      {"VerduraSensePowerState", "GET", "", "", "MmCtrlGetVerduraSensePowerState",
       "Get VerduraSense power state."},
  };
  expectMmFailures(cases);
  // Nothing that failed reached the monitor.
  EXPECT_EQ(setting("power"), std::vector<double>{1});
  EXPECT_EQ(setting("autoVerduraSettings"), (std::vector<double>{90, 1500, 15, 20, 55, 400, 12, 1}));
  EXPECT_EQ(setting("verduraOptimizerEnable"), std::vector<double>{1});
}

TEST_F(PowerTest, VerduraOptimizerStopsAtItsFirstFailingReading) {
  tws_inject("MmCtrlGetVerduraOptimizerEnable", int32_t(0x80000000u), 1);
  EXPECT_EQ(get("VerduraOptimizer").status, 500);
  EXPECT_EQ(sequence(), std::vector<std::string>{"MmCtrlGetVerduraOptimizerEnable"});
}

// 0x80000006 passes as a success that wrote nothing: readings answer their
// preset values, 1 for the power-save setting.
TEST_F(PowerTest, UnknownStatusAnswersThePresetValues) {
  std::string const zeroCurve =
      json(R"({"adjustMarginBrightness":0,"inflectionPoint":{"ambientLight":0,"brightness":0},)"
           R"("isAdjustableBrightness":false,"maxPoint":{"ambientLightLevel":0,"brightness":0},)"
           R"("minPoint":{"ambientLightLevel":0,"brightness":0}})");
  PresetCase const cases[] = {
      {"Power", "", "MmCtrlGetPower", "false"},
      {"AutoVerdura", "", "MmCtrlGetBrightRegulator", "false"},
      {"PowerLED", "", "MmCtrlGetPowerLED", "0"},
      {"PowerLED", R"({"range":1})", "MmCtrlGetRangePowerLED", R"({"max":0,"min":0})"},
      {"PowerSave", "", "MmCtrlGetPowerSaveSettingV2", "1"},
      {"USBPowerDelivery", "", "MmCtrlGetUSBPowerDelivery", "0"},
      {"AutoVerduraSettings", R"({"ambientLightRange":1})", "MmCtrlGetAutoVerduraAmbientLightRange",
       R"({"max":0,"min":0})"},
      {"AutoVerduraSettings", "", "MmCtrlGetAutoVerduraSettings", zeroCurve.c_str()},
      {"VerduraOptimizer", "", "MmCtrlGetVerduraOptimizerEnable", R"({"adjustable":false,"enabled":false})"},
      {"VerduraSense", "", "MmCtrlGetVerduraSenseV2", "0"},
      {"VerduraSenseTime", "", "MmCtrlGetVerduraSenseTimeIndex", "0"},
      {"VerduraSensePowerState", "", "MmCtrlGetVerduraSensePowerState", "0"},
      {"Power", "", "MmCtrlSetPower", "null", "true"},
  };
  expectPresetValues(cases);
}

TEST_F(PowerTest, MethodsNotAnsweredAreRefused) {
  MethodCase const cases[] = {
      {"USBPowerDelivery", "PUT", "PUT is not allowed."},
      {"VerduraSensePowerState", "PUT", "PUT is not allowed."},
      {"Power", "POST", "POST is not allowed."},
      {"AutoVerduraSettings", "DELETE", "DELETE is not allowed."},
      {"VerduraSense", "POST", "POST is not allowed."},
      {"VerduraOptimizer", "DELETE", "DELETE is not allowed."},
  };
  expectMethodsRefused(cases);
}

// The power functions looked up by name answer 404, "supports" included.
using PowerMissingFunctions = MissingFunctionsTest;

TEST_F(PowerMissingFunctions, LookedUpFunctionsAnswerNotFound) {
  using namespace brioche::bridge;
  NotFoundCase const cases[] = {
      {"PowerLED supports", [] { return run<PowerLED>("PowerLED", "GET", R"({"supports":1})"); }},
      {"PowerLED range", [] { return run<PowerLED>("PowerLED", "GET", R"({"range":1})"); }},
      {"PowerLED PUT", [] { return run<PowerLED>("PowerLED", "PUT", "", "1"); }},
      {"PowerSave supportsLow", [] { return run<PowerSave>("PowerSave", "GET", R"({"supportsLow":1})"); }},
      {"PowerSave GET", [] { return run<PowerSave>("PowerSave", "GET", ""); }},
      {"USBPowerDelivery GET", [] { return run<USBPowerDelivery>("USBPowerDelivery", "GET", ""); }},
      {"AutoVerduraSettings PUT",
       [] { return run<AutoVerduraSettings>("AutoVerdura/Settings", "PUT", "", "{}"); }},
      {"AutoVerduraSettings range",
       [] { return run<AutoVerduraSettings>("AutoVerdura/Settings", "GET", R"({"ambientLightRange":1})"); }},
      {"VerduraOptimizer PUT", [] { return run<VerduraOptimizer>("VerduraOptimizer", "PUT", "", "5"); }},
      {"VerduraSense available", [] { return run<VerduraSense>("VerduraSense", "GET", R"({"available":1})"); }},
      {"VerduraSense PUT", [] { return run<VerduraSense>("VerduraSense", "PUT", "", "true"); }},
      {"VerduraSenseLevel supports",
       [] { return run<VerduraSenseLevel>("VerduraSense/Level", "GET", R"({"supports":1})"); }},
      {"VerduraSenseTime PUT", [] { return run<VerduraSenseTime>("VerduraSense/Time", "PUT", "", "2"); }},
      {"VerduraSensePowerState GET",
       [] { return run<VerduraSensePowerState>("VerduraSense/PowerState", "GET", ""); }},
  };
  expectNotFound(cases);
  // Refused data is still refused first.
  EXPECT_EQ(run<VerduraSenseLevel>("VerduraSense/Level", "PUT", "", "true").statusCode, 400);

  tws_clear_faults();
  EXPECT_EQ(run<Power>("Power", "GET", R"({"supports":1})").statusCode, 200);
  EXPECT_EQ(run<Power>("Power", "PUT", "", "0").statusCode, 200);
  EXPECT_EQ(run<USBPowerSave>("USBPowerSave", "GET", "").statusCode, 200);
  EXPECT_EQ(run<AutoVerdura>("AutoVerdura", "PUT", "", "true").statusCode, 200);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"MmCtrlSupportedPower", "MmCtrlSetPower", "MmCtrlGetUSBPowerSave",
                                                  "MmCtrlSetBrightRegulator"}));
}

}  // namespace
