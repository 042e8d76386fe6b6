// Brightness, Contrast, Candela and CalibrationState through the shell's four
// texts against the default world (brightness step 904 of 0..4095, contrast
// 100 of 0..100, calibration state off).
#include <gtest/gtest.h>

#include "picture_test.h"

namespace {

using namespace pepper_test;

using LuminanceTest = PictureTest;

TEST_F(LuminanceTest, GetVariantsFollowTheFirstQueryKey) {
  ReadingCase const cases[] = {
      {"Brightness", "", "904"},
      {"Brightness", R"({"supports":false})", "true"},
      {"Brightness", R"({"range":true,"percentage":true})", R"({"max":4095,"min":0})"},
      {"Brightness", R"({"supports":1,"range":1})", "true"},
      {"Brightness", R"("range")", "904"},
      {"Brightness", R"(["range"])", "904"},
      {"Contrast", R"({"range":null})", R"({"default":100,"max":100,"min":0})"},
      {"Contrast", R"({"percentage":0})", "1"},
      {"Contrast", "", "100"},
      {"CalibrationState", "", "false"},
      {"CalibrationState", R"({"range":true})", "false"},
      {"CalibrationState", R"({"supports":true})", "true"},
  };
  expectReadings(cases);
}

TEST_F(LuminanceTest, PutBrightnessStepTakesTheUnsignedConversion) {
  struct Case {
    char const* data;
    char const* step;
  } const cases[] = {
      {"50", "50"}, {"50.5", "51"}, {"-3", "0"}, {"0", "0"}, {"5e9", "0"}, {"5000000000", "0"},
  };
  for (auto const& c : cases) {
    tws_clear_faults();
    Answer a = put("Brightness", c.data);
    EXPECT_EQ(a.text, kNullAnswer) << c.data;
    EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForStep"), std::string(R"(["71203001","TW2740X",)") + c.step + "]")
        << c.data;
    EXPECT_EQ(setters(), std::vector<std::string>{"MmCtrlSetBrightnessForStep"}) << c.data;
  }
}

TEST_F(LuminanceTest, PutPercentageIsPassedAsGiven) {
  EXPECT_EQ(put("Brightness", R"({"percentage":0.25,"step":7})").status, 200);
  EXPECT_EQ(lastArgs("MmCtrlSetBrightnessForPercentage"), R"(["71203001","TW2740X",0.25])");
  EXPECT_EQ(setting("brightness"), std::vector<double>{1024});  // round(0.25 * 4095)

  // The monitor, not the bridge, judges the value: its percentages are fractions.
  Answer a = put("Contrast", R"({"percentage":40})");
  EXPECT_EQ(a.status, 500);
  EXPECT_EQ(a.text, mmError("Out of range.", 0x8000000A, "Set contrast percentage."));
  EXPECT_EQ(lastArgs("MmCtrlSetContrastForPercentage"), R"(["71203001","TW2740X",40])");
}

TEST_F(LuminanceTest, BadDataIsRefusedBeforeTheMonitorIsAsked) {
  BadDataCase const cases[] = {
      {"Brightness", "true", "data must be number."},
      {"Brightness", R"("50")", "data must be number."},
      {"Brightness", "", "data must be number."},
      {"Brightness", "[50]", "data must be number."},
      {"Brightness", R"({"percentage":"40"})", "data must be number."},
      {"Brightness", R"({"step":40})", "data must be number."},
      {"Contrast", "null", "data must be number."},
      {"Candela", R"("120")", "data must be number."},
      {"Candela", R"({"candela":120})", "data must be number."},
      {"CalibrationState", "1", "data is not boolean."},
      {"CalibrationState", R"("true")", "data is not boolean."},
  };
  expectRefusedData(cases);
}

TEST_F(LuminanceTest, CandelaAnswersTheReadOutStatusWithoutFailing) {
  struct Case {
    double readout;
    char const* status;  // null: no member
  } const cases[] = {
      {0, "ok"}, {-2147483648.0, "failed"}, {double(int32_t(0x80000009u)), "unsupported"}, {5, nullptr},
  };
  for (auto const& c : cases) {
    set("candelaReadoutStatus", {c.readout});
    pocketjson::Value v = value(get("Candela", R"({"percentage":true})"));
    EXPECT_NEAR(v["candela"].toDouble(0), 35 + 385 * 904.0 / 4095, 1e-9);
    if (c.status)
      EXPECT_EQ(v["status"].toString(""), c.status);
    else
      EXPECT_FALSE(v.hasKey("status")) << v.serialize(0);
  }

  pocketjson::Value range = value(get("Candela", R"({"range":1})"));
  EXPECT_EQ(range["min"].toDouble(0), 35);
  EXPECT_EQ(range["max"].toDouble(0), 420);
  EXPECT_NEAR(range["step"].toDouble(0), 385.0 / 4095, 1e-12);

  EXPECT_EQ(put("Candela", "120").status, 200);
  EXPECT_EQ(lastArgs("MmCtrlSetCandela"), R"(["71203001","TW2740X",120])");
}

TEST_F(LuminanceTest, UnknownStatusCountsAsSuccessWithThePresetOutputs) {
  PresetCase const cases[] = {
      {"Brightness", "", "MmCtrlGetBrightnessForStep", "0"},
      {"Brightness", R"({"range":1})", "MmCtrlGetRangeBrightnessForStep", R"({"max":0,"min":0})"},
      {"Contrast", R"({"percentage":1})", "MmCtrlGetContrastForPercentage", "0.0"},
      {"Candela", "", "MmCtrlGetCandela", R"({"candela":0.0,"status":"unsupported"})"},
      {"CalibrationState", "", "MmCtrlGetCalibrationState", "false"},
  };
  expectPresetValues(cases);
}

TEST_F(LuminanceTest, MonitorFailureAnswersMmErrorWithTheOperation) {
  FailureCase const cases[] = {
      {"Brightness", "GET", "", "", "MmCtrlGetBrightnessForStep", "Get brightness."},
      {"Brightness", "GET", R"({"range":1})", "", "MmCtrlGetRangeBrightnessForStep", "Get brightness range."},
      {"Brightness", "GET", R"({"percentage":1})", "", "MmCtrlGetBrightnessForPercentage", "Get brightness percentage."},
      {"Brightness", "PUT", "", "5", "MmCtrlSetBrightnessForStep", "Set brightness."},
      {"Brightness", "PUT", "", R"({"percentage":0.5})", "MmCtrlSetBrightnessForPercentage",
       "Set brightness percentage."},
      {"Contrast", "GET", "", "", "MmCtrlGetContrastForStep", "Get contrast."},
      {"Contrast", "GET", R"({"range":1})", "", "MmCtrlGetRangeContrastForStep", "Get contrast range."},
      {"Contrast", "GET", R"({"percentage":1})", "", "MmCtrlGetContrastForPercentage", "Get contrast percentage."},
      {"Contrast", "PUT", "", "5", "MmCtrlSetContrastForStep", "Set contrast."},
      {"Contrast", "PUT", "", R"({"percentage":0.5})", "MmCtrlSetContrastForPercentage", "Set contrast percentage."},
      {"Candela", "GET", "", "", "MmCtrlGetCandela", "Get candela."},
      {"Candela", "GET", R"({"range":1})", "", "MmCtrlGetCandelaParam", "Get candela parameter."},
      {"Candela", "PUT", "", "100", "MmCtrlSetCandela", "Set candela."},
      {"CalibrationState", "GET", "", "", "MmCtrlGetCalibrationState", "Get calibration state."},
      {"CalibrationState", "PUT", "", "true", "MmCtrlSetCalibrationState", "Set calibration state."},
  };
  expectMmFailures(cases);
}

TEST_F(LuminanceTest, CalibrationStateWritesOneOrZero) {
  EXPECT_EQ(put("CalibrationState", "true").status, 200);
  EXPECT_EQ(valueText(get("CalibrationState")), "true");
  EXPECT_EQ(put("CalibrationState", "false").status, 200);
  EXPECT_EQ(lastArgs("MmCtrlSetCalibrationState"), R"(["71203001","TW2740X",0])");
  EXPECT_EQ(valueText(get("CalibrationState")), "false");
}

TEST_F(LuminanceTest, OtherMethodsAreRefusedAfterTheMonitorCheck) {
  MethodCase const cases[] = {{"Candela", "POST", "POST is not allowed."}};
  expectMethodsRefused(cases, "");
  EXPECT_EQ(shell.call("Brightness", "DELETE", R"({"product":"TW2740X","serial":"1"})").status, 500);
}

}  // namespace
