#include "conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "recording_panelcal2.h"

using brioche::bridge::ApplyAdvancedSettings;
using brioche::bridge::ApplyBlackLevel;
using brioche::bridge::ApplyBrightness;
using brioche::bridge::ApplyGamma;
using brioche::bridge::ApplyGamut;
using brioche::bridge::ApplyGrayBalanceTones;
using brioche::bridge::ApplyHLGSystemGamma;
using brioche::bridge::ApplyPolicy;
using recording::Call;

namespace {

pocketjson::Value parse(char const* text) {
  pocketjson::Value v;
  std::string error;
  EXPECT_TRUE(pocketjson::parse(v, text, pocketjson::ParseOption(), &error)) << text << ": " << error;
  return v;
}

enum class Rule { BrightnessCal, BrightnessStd, BlackLevel, Gamma, Policy, HLG, Advanced, Tones8, Tones10, Gamut };

struct Case {
  char const* what;
  Rule rule;
  char const* json;
  std::vector<Call> expected;
};

class ConversionTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { recording::reset(); }
};

TEST_P(ConversionTest, ReachesTheCalibrationLibraryAsGiven) {
  Case const& c = GetParam();
  pocketjson::Value v = parse(c.json);
  {
    brioche::MCHCalibrator calibrator("S1", "P1", nullptr, 0);
    recording::calls().clear();
    MCCalibratorHandle h = calibrator.handle();
    switch (c.rule) {
      case Rule::BrightnessCal: ApplyBrightness(h, v, false); break;
      case Rule::BrightnessStd: ApplyBrightness(h, v, true); break;
      case Rule::BlackLevel: ApplyBlackLevel(h, v); break;
      case Rule::Gamma: ApplyGamma(&calibrator, v); break;
      case Rule::Policy: ApplyPolicy(h, v["policy"]); break;
      case Rule::HLG: ApplyHLGSystemGamma(h, v); break;
      case Rule::Advanced: ApplyAdvancedSettings(h, v); break;
      case Rule::Tones8: ApplyGrayBalanceTones(h, v, false); break;
      case Rule::Tones10: ApplyGrayBalanceTones(h, v, true); break;
      case Rule::Gamut: ApplyGamut(&calibrator, v["gamut"], v["clipping"]); break;
    }
    EXPECT_EQ(recording::calls(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ConversionTest,
    ::testing::Values(
        Case{"brightness value in capitals with a text number", Rule::BrightnessCal,
             R"({"type":"VALUE","value":"120"})", {}},
        Case{"brightness value", Rule::BrightnessCal, R"({"type":"value","value":120})",
             {{"MCSetTargetBrightness", {2, 120}}}},
        Case{"brightness max", Rule::BrightnessCal, R"({"type":"Max","value":99})", {{"MCSetTargetBrightness", {0, 0}}}},
        Case{"brightness min, standard mode", Rule::BrightnessStd, R"({"type":"min"})",
             {{"MCSetBrightnessForStandardModeCalibration", {1, 0}}}},
        Case{"brightness not an object", Rule::BrightnessCal, R"("max")", {}},
        Case{"brightness unknown type", Rule::BrightnessCal, R"({"type":"mid"})", {}},
        Case{"black min", Rule::BlackLevel, R"({"type":"min","value":3})",
             {{"MCSetTargetBlackLevel", {0, 0, 0, 0, 0, 0, 0}}}},
        Case{"black value", Rule::BlackLevel, R"({"type":"value","value":0.3})",
             {{"MCSetTargetBlackLevel", {1, 0.3, 0, 0, 0, 0, 0}}}},
        Case{"black Yxy", Rule::BlackLevel, R"({"type":"yxy","value":{"Y":0.2,"x":0.31,"y":0.33}})",
             {{"MCSetTargetBlackLevel", {2, 0.2, 0.31, 0.33, 0, 0.2, 0}}}},
        Case{"black max is no target", Rule::BlackLevel, R"({"type":"max"})", {}},
        Case{"black value without a number", Rule::BlackLevel, R"({"type":"value","value":"0.3"})", {}},
        Case{"gamma for all channels ignores the per-channel members", Rule::Gamma,
             R"({"type":"Lstar","red":{"type":"value","value":1.8}})", {{"MCSetTargetGamma", {0, 2, 2.2, 256}}}},
        Case{"gamma for green only", Rule::Gamma, R"({"green":{"type":"value","value":2.4}})",
             {{"MCSetTargetGamma", {2, 0, 2.4, 256}}}},
        Case{"gamma per channel in red, green, blue order", Rule::Gamma,
             R"({"blue":{"type":"PQAuto"},"red":{"type":"lstar"}})",
             {{"MCSetTargetGamma", {1, 2, 2.2, 256}}, {"MCSetTargetGamma", {3, 3, 2.2, 256}}}},
        Case{"gamma table with a text element", Rule::Gamma, R"({"type":"lut","value":[0,0.5,"x",1]})",
             {{"MCSetTargetGamma", {0, 1, 2.2, 4, 0, 0.5, 0, 1}}}},
        Case{"gamma value without a number", Rule::Gamma, R"({"type":"value","value":"2.2"})", {}},
        Case{"policy", Rule::Policy, R"({"policy":"GrayBalance"})", {{"MCSetTargetPolicy", {2}}}},
        Case{"policy unknown", Rule::Policy, R"({"policy":"other"})", {}},
        Case{"policy not a text", Rule::Policy, R"({"policy":1})", {}},
        Case{"HLG gamma and clipping", Rule::HLG, R"({"value":12,"clipping":true})",
             {{"MCSetTargetHLGSystemGamma", {12}}, {"MCSetTargetHLGSystemGammaClipping", {1}}}},
        Case{"HLG clipping reads as a truth value", Rule::HLG, R"({"clipping":1})",
             {{"MCSetTargetHLGSystemGammaClipping", {1}}}},
        Case{"HLG clipping false as a text", Rule::HLG, R"({"clipping":"yes"})",
             {{"MCSetTargetHLGSystemGammaClipping", {0}}}},
        Case{"advanced settings in their fixed order", Rule::Advanced,
             R"({"lightness6Color":{"yellow":1},"hue6Color":{"red":3,"cyan":-2},"blackLevel":{"red":1,"green":2,"blue":3},"saturation":-4,"hue":5})",
             {{"MCSetAdvancedSettingsHue", {5}},
              {"MCSetAdvancedSettingsSaturation", {-4}},
              {"MCSetAdvancedSettingsBlackLevel", {1, 2, 3}},
              {"MCSetAdvancedSettings6ColorHue", {3, 0, 0, -2, 0, 0}},
              {"MCSetAdvancedSettings6ColorLightness", {0, 0, 0, 0, 0, 1}}}},
        Case{"grey tones at 8 bits", Rule::Tones8, R"([0.5,1.2])", {{"MCSetGrayBalanceTones", {2, 128, 306}}}},
        Case{"grey tones at 10 bits", Rule::Tones10, R"([0.5,1.2])", {{"MCSetGrayBalanceTones", {2, 512, 1228}}}},
        Case{"grey tones empty", Rule::Tones8, R"([])", {{"MCSetGrayBalanceTones", {0}}}},
        Case{"grey tones below zero keep their integer part", Rule::Tones8, R"([-1, 1e300])",
             {{"MCSetGrayBalanceTones", {2, double(uint32_t(-254)), double(uint32_t(INT32_MAX))}}}},
        Case{"gamut with a missing primary and clipping", Rule::Gamut,
             R"({"gamut":{"red":{"x":0.64,"y":0.33},"green":{"x":0.3,"y":0.6}},"clipping":true})",
             {{"MCSetTargetGamut", {0.64, 0.33, 0.3, 0.6, 0, 0, 1}}}},
        Case{"gamut clipping reads the text true as a truth value", Rule::Gamut,
             R"({"gamut":{},"clipping":"true"})", {{"MCSetTargetGamut", {0, 0, 0, 0, 0, 0, 1}}}},
        Case{"gamut clipping inside the gamut does not count", Rule::Gamut,
             R"({"gamut":{"clipping":true},"clipping":0})", {{"MCSetTargetGamut", {0, 0, 0, 0, 0, 0, 0}}}}),
    [](auto const& info) { return std::to_string(info.index); });

// The XYZ black target reaches libpanelcal2 as Yxy, the luminance unchanged.
TEST(ConversionBlackLevel, XYZTargetIsConvertedToChromaticity) {
  recording::reset();
  ApplyBlackLevel(recording::fakeHandle(), parse(R"({"type":"XYZ","value":{"X":0.19,"Y":0.2,"Z":0.22}})"));
  ASSERT_EQ(recording::calls().size(), 1u);
  std::vector<double> const& a = recording::calls()[0].args;
  EXPECT_EQ(a[0], 2);
  EXPECT_DOUBLE_EQ(a[1], 0.2);
  EXPECT_NEAR(a[2], 0.19 / 0.61, 1e-9);  // x
  EXPECT_NEAR(a[3], 0.2 / 0.61, 1e-9);   // y
}

// The page's colour objects: inks only when all four are numbers, else the
// named members (C then being the chroma); T as an unsigned 32-bit number.
TEST(ConversionColour, PageColourToRecord) {
  struct Row {
    char const* json;
    double cyan, magenta, yellow, black, chroma, Y;
    uint32_t T;
  } const rows[] = {
      {R"({"C":0.1,"M":0.2,"Y":0.3,"K":0.4,"x":0.5,"T":6500})", 0.1, 0.2, 0.3, 0.4, 0, 0, 0},
      {R"({"C":0.1,"M":0.2,"Y":0.3,"K":"0.4"})", 0, 0, 0, 0, 0.1, 0.3, 0},
      {R"({"T":4294967301})", 0, 0, 0, 0, 0, 0, 5},
      {R"({"T":-3})", 0, 0, 0, 0, 0, 0, 0},
      {R"({"T":6500.4})", 0, 0, 0, 0, 0, 0, 6500},
      {R"({"T":"6500"})", 0, 0, 0, 0, 0, 0, 0},
  };
  for (Row const& r : rows) {
    colour const c = brioche::bridge::ToColour(parse(r.json));
    EXPECT_EQ(c.cyan, r.cyan) << r.json;
    EXPECT_EQ(c.magenta, r.magenta) << r.json;
    EXPECT_EQ(c.yellow, r.yellow) << r.json;
    EXPECT_EQ(c.black, r.black) << r.json;
    EXPECT_EQ(c.C, r.chroma) << r.json;
    EXPECT_EQ(c.Y, r.Y) << r.json;
    EXPECT_EQ(c.x, 0) << r.json;
    EXPECT_EQ(c.T, r.T) << r.json;
  }
}

TEST(ConversionResults, LutAndMatrixToJson) {
  MCLUT empty;
  EXPECT_TRUE(brioche::bridge::ToJson(&empty).isNull());
  EXPECT_TRUE(brioche::bridge::ToJson(static_cast<MCLUT*>(nullptr)).isNull());
  MCLUT lut{{0.0, 0.25, 1.0}};
  EXPECT_EQ(brioche::bridge::ToJson(&lut), parse("[0.0,0.25,1.0]"));
  double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  pocketjson::Value m = brioche::bridge::ToJson(identity);
  ASSERT_EQ(m.array().size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(m[i].isDouble());
    EXPECT_EQ(m[i].toDouble(), identity[i]);
  }
}

TEST(ConversionResults, CandelaMapRatiosInOrder) {
  recording::reset();
  brioche::bridge::ApplyCandelaMap(recording::fakeHandle(), parse(R"([1, 0.5, "x"])"));
  EXPECT_EQ(recording::calls(),
            (std::vector<Call>{{"MCSetCandelaMapTargetForStandardModeCalibration", {3, 1, 0.5, 0}}}));
}

}  // namespace
