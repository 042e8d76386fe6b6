// Self-correction and the uniformity and tone-correction resources through
// the shell over the default world, with self-correction and the two TC
// statuses switched on for the test (the world leaves them off, as the
// calibration flows expect). Records are checked as the bytes the monitor
// received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_test.h"
#include "self_quality_control.h"

namespace {

using namespace pepper_test;

class SelfCorrectionTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    support("SelfCorrection", 1);
    support("EVNTCStatus", 1);
    support("GammaTCStatus", 1);
    set("evnTcStatus", {0});
    set("gammaTcStatus", {0});
    tws_clear_faults();
  }
};

// Target record: enable (32-bit) at 0, id at 4, P, Q, R at 8, 16, 24.
TEST_F(SelfCorrectionTest, TargetPutsConvertEachMemberIntoItsField) {
  struct Case {
    char const* data;
    int32_t enable;
    uint16_t id;
    double P, Q, R;
  } const cases[] = {
      {R"({"id":3,"P":1})", 1, 3, 1, 0, 0},
      {R"({"id":2.5,"enable":"yes","P":"2.5","Q":"x","R":true})", 0, 3, 2.5, 0, 1},
      {R"({"id":70000,"enable":2})", 1, 0, 0, 0, 0},
      {R"({"id":-1,"enable":"true","Q":-4})", 1, 0, 0, -4, 0},
      {R"({"id":65535,"enable":false,"P":null})", 0, 65535, 0, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(put("SelfCorrectionTarget", c.data).text, kNullAnswer);
    std::vector<uint8_t> const bytes = record("selfCorrectionTarget");
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(at<int32_t>(bytes, 0), c.enable);
    EXPECT_EQ(at<uint16_t>(bytes, 4), c.id);
    EXPECT_TRUE(zero(bytes, 6, 2));
    EXPECT_EQ(at<double>(bytes, 8), c.P);
    EXPECT_EQ(at<double>(bytes, 16), c.Q);
    EXPECT_EQ(at<double>(bytes, 24), c.R);
  }
}

TEST_F(SelfCorrectionTest, RecordsReadBackEveryField) {
  std::vector<uint8_t> target(32, 0);
  poke<int32_t>(target, 0, 1);
  poke<uint16_t>(target, 4, 7);
  poke(target, 8, 1.5), poke(target, 16, 2.5), poke(target, 24, 3.5);
  store("selfCorrectionTarget", target);
  EXPECT_EQ(valueText(get("SelfCorrectionTarget")), json(R"({"id":7,"enable":true,"P":1.5,"Q":2.5,"R":3.5})"));

  std::vector<uint8_t> result(32, 0);
  poke<uint16_t>(result, 0, 41);
  poke(result, 8, -1.25), poke(result, 16, 0.5), poke(result, 24, 8.0);
  store("selfCorrectionResult", result);
  EXPECT_EQ(valueText(get("SelfCorrectionResult")), json(R"({"error":41,"P":-1.25,"Q":0.5,"R":8.0})"));
}

TEST_F(SelfCorrectionTest, StatesAndStatusesPassTheRoundedNumber) {
  struct Case {
    char const* resource;
    char const* data;
    char const* setter;
    char const* args;
  } const cases[] = {
      {"SelfCorrection", "2.5", "MmCtrlSetSelfCalibrationState", R"(["71203001","TW2740X",3])"},
      {"EVNTC", "1.5", "MmCtrlSetEVNTCStatus", R"(["71203001","TW2740X",2])"},
      {"GammaTC", "4294967297", "MmCtrlSetGammaTCStatus", R"(["71203001","TW2740X",1])"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    tws_clear_faults();
    tws_inject(c.setter, 0, 1);
    EXPECT_EQ(put(c.resource, c.data).text, kNullAnswer);
    EXPECT_EQ(lastArgs(c.setter), c.args);
  }
  ASSERT_EQ(put("SelfCorrection", "1").text, kNullAnswer);
  EXPECT_EQ(valueText(get("SelfCorrection")), "1");
  ASSERT_EQ(put("EVNTC", "3").text, kNullAnswer);
  EXPECT_EQ(valueText(get("EVNTC")), "3");
  EXPECT_EQ(setting("evnTcStatus"), std::vector<double>{3});
}

TEST_F(SelfCorrectionTest, UniformityTakesTheTruthOfAnyData) {
  struct Case {
    char const* data;
    double stored;
  } const cases[] = {{"true", 1}, {R"("true")", 1}, {"0", 0}, {"{}", 0}, {"2", 1}, {R"("yes")", 0}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(put("UniformityState", c.data).text, kNullAnswer);
    EXPECT_EQ(setting("uniformityEnable"), std::vector<double>{c.stored});
    EXPECT_EQ(valueText(get("UniformityState")), c.stored ? "true" : "false");
  }
}

TEST_F(SelfCorrectionTest, UX2ParametersAnswerRedGreenAndBlue) {
  std::vector<uint8_t> colours(720, 0);
  for (size_t c = 0; c < 5; ++c)
    for (size_t k = 0; k < 5; ++k) poke(colours, c * 144 + 56 + k * 8, double(c * 10 + k) + 0.5);
  store("ux2ColorCorrectParam", colours);
  EXPECT_EQ(valueText(get("UX2CorrectParameter")),
            json(R"({"red":{"X":0.5,"Y":1.5,"Z":2.5,"x":3.5,"y":4.5},)"
                 R"("green":{"X":10.5,"Y":11.5,"Z":12.5,"x":13.5,"y":14.5},)"
                 R"("blue":{"X":20.5,"Y":21.5,"Z":22.5,"x":23.5,"y":24.5}})"));
}

TEST_F(SelfCorrectionTest, SupportsAsksOnlyTheSupportFunction) {
  struct Case {
    char const* resource;
    char const* function;
  } const cases[] = {
      {"SelfCorrection", "MmCtrlSupportedSelfCorrection"},
      {"SelfCorrectionTarget", "MmCtrlSupportedSelfCorrection"},
      {"SelfCorrectionResult", "MmCtrlSupportedSelfCorrection"},
      {"EVNTC", "MmCtrlSupportedEVNTCStatus"},
      {"GammaTC", "MmCtrlSupportedGammaTCStatus"},
      {"UniformityState", "MmCtrlSupportedUniformityEnable"},
      {"UX2CorrectParameter", "MmCtrlSupportedUX2ColorCorrectParam"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.resource);
    tws_clear_faults();
    EXPECT_EQ(valueText(get(c.resource, R"({"supports":0})")), "true");
    EXPECT_EQ(sequence(), std::vector<std::string>{c.function});
    tws_inject(c.function, 0, 1);
    EXPECT_EQ(valueText(get(c.resource, R"({"supports":1})")), "false");
  }
}

TEST_F(SelfCorrectionTest, RefusedDataAsksNothing) {
  BadDataCase const cases[] = {
      {"SelfCorrection", "true", "data must be number."},
      {"SelfCorrection", R"("1")", "data must be number."},
      {"SelfCorrectionTarget", "[1]", "data must be object."},
      {"SelfCorrectionTarget", "{}", "data must have id."},
      {"SelfCorrectionTarget", R"({"id":"3"})", "data must have id."},
      {"EVNTC", "", "data must be number."},
      {"GammaTC", "true", "data must be number."},
      {"UniformityState", "", "data is empty."},
  };
  expectRefusedData(cases);
}

TEST_F(SelfCorrectionTest, FailuresNameTheirOperation) {
  FailureCase const cases[] = {
      {"SelfCorrection", "GET", "", "", "MmCtrlGetSelfCalibrationState", "Get SelfCorrection state."},
      {"SelfCorrection", "PUT", "", "1", "MmCtrlSetSelfCalibrationState", "Set SelfCorrection state."},
      {"SelfCorrectionTarget", "GET", "", "", "MmCtrlGetSelfCorrectionTarget", "Get SelfCorrection target."},
      {"SelfCorrectionTarget", "PUT", "", R"({"id":1})", "MmCtrlSetSelfCorrectionTarget", "Set SelfCorrection target."},
      {"SelfCorrectionResult", "GET", "", "", "MmCtrlGetSelfCorrectionResult", "Get SelfCorrection result."},
      {"EVNTC", "GET", "", "", "MmCtrlGetEVNTCStatus", "Get EVNTC status."},
      {"EVNTC", "PUT", "", "1", "MmCtrlSetEVNTCStatus", "Set EVNTC status."},
      {"GammaTC", "GET", "", "", "MmCtrlGetGammaTCStatus", "Get GammaTC status."},
      {"GammaTC", "PUT", "", "1", "MmCtrlSetGammaTCStatus", "Set GammaTC status."},
      {"UniformityState", "GET", "", "", "MmCtrlGetUniformityEnable", "Get uniformity enable."},
      {"UniformityState", "PUT", "", "true", "MmCtrlSetUniformityEnable", "Set uniformity enable."},
      {"UX2CorrectParameter", "GET", "", "", "MmCtrlGetUX2ColorCorrectParam", "Get UX2 color correct parameter."},
  };
  expectMmFailures(cases);
}

TEST_F(SelfCorrectionTest, ReadingsTheLibraryLeavesAnswerTheirPresets) {
  PresetCase const cases[] = {
      {"EVNTC", "", "MmCtrlGetEVNTCStatus", "255"},
      {"GammaTC", "", "MmCtrlGetGammaTCStatus", "255"},
      {"UniformityState", "", "MmCtrlGetUniformityEnable", "false"},
      {"SelfCorrection", "", "MmCtrlGetSelfCalibrationState", "0"},
      {"SelfCorrectionResult", "", "MmCtrlGetSelfCorrectionResult", R"({"P":0.0,"Q":0.0,"R":0.0,"error":0})"},
  };
  expectPresetValues(cases);
}

// A monitor without the features answers the library's refusal.
TEST_F(SelfCorrectionTest, AMonitorWithoutTheFeaturesAnswersUnsupported) {
  support("SelfCorrection", 0);
  support("UX2ColorCorrectParam", 0);
  tws_clear_faults();
  EXPECT_EQ(get("SelfCorrectionTarget").text, mmError("Unsupported.", 0x80000007u, "Get SelfCorrection target."));
  EXPECT_EQ(put("SelfCorrectionTarget", R"({"id":1})").text,
            mmError("Unsupported.", 0x80000007u, "Set SelfCorrection target."));
  EXPECT_EQ(get("UX2CorrectParameter").text, mmError("Unsupported.", 0x80000007u, "Get UX2 color correct parameter."));
  ASSERT_EQ(tws_load_text(R"({"monitors":[{"product":"TW2740X","serial":"71203001"}]})", nullptr, 0), 0);
  EXPECT_EQ(get("EVNTC").text, mmError("Unsupported.", 0x80000007u, "Get EVNTC status."));
  EXPECT_EQ(get("UniformityState").text, mmError("Unsupported.", 0x80000007u, "Get uniformity enable."));
}

TEST_F(SelfCorrectionTest, UnservedMethodsAreRefused) {
  MethodCase const cases[] = {
      {"SelfCorrectionResult", "PUT", "PUT is not allowed."},
      {"SelfCorrection", "POST", "POST is not allowed."},
      {"SelfCorrectionTarget", "DELETE", "DELETE is not allowed."},
      {"UX2CorrectParameter", "PUT", "PUT is not allowed."},
      {"UniformityState", "DELETE", "DELETE is not allowed."},
      {"EVNTC", "POST", "POST is not allowed."},
  };
  expectMethodsRefused(cases);
}

using SelfCorrectionMissingFunctions = MissingFunctionsTest;

TEST_F(SelfCorrectionMissingFunctions, LookedUpFunctionsAnswerNotFoundAndLinkedOnesStillWork) {
  using namespace brioche::bridge;
  NotFoundCase const cases[] = {
      {"UniformityState supports", [] { return run<UniformityState>("Uniformity/State", "GET", R"({"supports":1})"); }},
      {"UniformityState GET", [] { return run<UniformityState>("Uniformity/State", "GET", ""); }},
      {"UniformityState PUT", [] { return run<UniformityState>("Uniformity/State", "PUT", "", "true"); }},
      {"UX2CorrectParameter GET", [] { return run<UX2CorrectParameter>("UX2CorrectParameter", "GET", ""); }},
  };
  expectNotFound(cases);
  EXPECT_EQ(run<SelfCorrection>("SelfCorrection", "GET", "").statusCode, 200);
  EXPECT_EQ(run<UniformityState>("Uniformity/State", "PUT", "", "").statusCode, 400);
}

}  // namespace
