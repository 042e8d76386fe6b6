#include "bridge/colour_json.h"

#include <gtest/gtest.h>

namespace {

colour sample() {
  colour c{};
  c.cyan = 0.1; c.magenta = 0.2; c.yellow = 0.3; c.black = 0.4;
  c.R = 1; c.G = 2; c.B = 3;
  c.X = 95.047; c.Y = 100; c.Z = 108.883;
  c.x = 0.3127; c.y = 0.329;
  c.T = 6504;
  c.L = 50; c.a = -12.5; c.b = 7.25;
  c.C = 14.45; c.h = 149.9;
  return c;
}

TEST(ColourJson, ModelLettersChooseTheMembers) {
  struct Case {
    std::string model;
    std::vector<std::pair<std::string, double>> members;
  } const cases[] = {
      {"CMYK", {{"C", 0.1}, {"M", 0.2}, {"Y", 0.3}, {"K", 0.4}}},
      {"Lab", {{"L", 50}, {"a", -12.5}, {"b", 7.25}}},
      {"XYZ", {{"X", 95.047}, {"Y", 100}, {"Z", 108.883}}},
      {"Yxy", {{"Y", 100}, {"x", 0.3127}, {"y", 0.329}}},
      {"LCh", {{"L", 50}, {"C", 14.45}, {"h", 149.9}}},
      {"RGBT", {{"R", 1}, {"G", 2}, {"B", 3}, {"T", 6504}}},
      {"cmyk", {{"y", 0.329}}},  // lower case is not the ink form
      {"xx", {{"x", 0.3127}}},
  };
  colour const c = sample();
  for (auto const& tc : cases) {
    SCOPED_TRACE(tc.model);
    pocketjson::Value const v = brioche::ToJson(c, tc.model);
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v.size(), tc.members.size());
    for (auto const& [key, expected] : tc.members) {
      ASSERT_TRUE(v.hasKey(key)) << key;
      EXPECT_TRUE(v[key].isDouble()) << key;
      EXPECT_DOUBLE_EQ(v[key].toDouble(), expected) << key;
    }
  }
}

TEST(ColourJson, ModelWithoutKnownLettersIsNull) {
  EXPECT_TRUE(brioche::ToJson(sample(), "").isNull());
  EXPECT_TRUE(brioche::ToJson(sample(), "QW!").isNull());
}

}  // namespace
