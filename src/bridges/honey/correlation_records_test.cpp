// The tolerant comparisons and the record converters, without a sensor.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "correlation_records.h"

namespace brioche {
namespace {

pocketjson::Value json(std::string const& text) {
  pocketjson::Value v;
  EXPECT_TRUE(pocketjson::parse(v, text, pocketjson::ParseOption())) << text;
  return v;
}

TEST(CorrelationComparison, SignificantFigures) {
  double const inf = std::numeric_limits<double>::infinity();
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double first, second;
    bool equal;
  } const cases[] = {
      {1.234567, 1.234568, true},       {123.456, 123.4564, true},      {123.456, 123.4566, false},
      {1234567, 1234568, true},         {1234567, 1234580, false},      {0.0001234, 0.000123404, true},
      {0.0001234, 0.000123406, false},  {0.2, 0.2000004, true},         {0.1, 0.1000004, false},
      {2.46, 2.4599956, true},          {-2.46, -2.4599956, false},     {0, 5, true},
      {5, 0, false},                    {1, 1000000, false},            {1e300, 1e300, true},
      {1e-300, 1e-300, true},           {5, nan, false},                {5, inf, false},
      // No decimal exponent: must end, and match only itself.
      {inf, inf, true},                 {inf, -inf, false},             {nan, nan, false},
      {-inf, 1, false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(SignificantFigureEquals(pocketjson::Value(c.first), pocketjson::Value(c.second), 6), c.equal)
        << c.first << " against " << c.second;
  // Not numbers: a first value that reads as 0 matches anything; texts are read.
  EXPECT_TRUE(SignificantFigureEquals(pocketjson::Value(), pocketjson::Value(7.0), 6));
  EXPECT_TRUE(SignificantFigureEquals(json(R"("1.5")"), pocketjson::Value(1.5), 6));
}

TEST(CorrelationComparison, NearlyAndArrays) {
  EXPECT_TRUE(DoubleNearlyEquals(pocketjson::Value(1.0), pocketjson::Value(1.05), 0.1));
  EXPECT_FALSE(DoubleNearlyEquals(pocketjson::Value(1.0), pocketjson::Value(1.2), 0.1));
  EXPECT_TRUE(DoubleNearlyEquals(json(R"("1.0")"), pocketjson::Value(int64_t{1}), 0.1));
  struct Case {
    char const* a;
    char const* b;
    bool equal;
  } const cases[] = {
      {"[1,2]", "[1.00005,2]", true}, {"[1,2]", "[1.0002,2]", false}, {"[1,2]", "[1,2,3]", false},
      {"[]", "[]", true},             {"1", "[1]", false},            {"[[1,2],[3]]", "[[1,2],[3]]", true},
  };
  for (Case const& c : cases) EXPECT_EQ(DoubleArrayEquals(json(c.a), json(c.b)), c.equal) << c.a << " " << c.b;
}

TEST(CorrelationRecords, FromJsonReadsWhatItCanAndRoundTrips) {
  R2XC_RefParam const zero = R2XC_RefParamFromJson(json("[1]"));
  EXPECT_EQ(zero.dimmerOut, 0);
  EXPECT_EQ(zero.toneBlue, 0);
  EXPECT_EQ(ToJson(zero).serialize(pocketjson::SerializeOption()),
            R"({"ambientTemperature":0.0,"dimmerOut":0,"setTemperature":0.0,"tone":{"blue":0.0,"green":0.0,"red":0.0}})");
  EXPECT_EQ(R2XC_RefParamFromJson(json(R"({"dimmerOut":"0x10"})")).dimmerOut, 16);
  EXPECT_EQ(R2XC_RefParamFromJson(json(R"({"dimmerOut":2.5})")).dimmerOut, 3);
  EXPECT_EQ(R2XC_RefParamFromJson(json(R"({"dimmerOut":3000000000})")).dimmerOut, 0);

  // Black lies before white in the record.
  auto const measured = KMCORR_MEASDATA_USERPROOFFromJson(json(R"({"reference":{"white":{"X":1}}})"));
  EXPECT_EQ(measured.referenceWhite.X, 1);
  EXPECT_EQ(measured.referenceBlack.X, 0);
  EXPECT_EQ(ToJson(measured)["reference"]["white"]["X"].toDouble(), 1);

  struct Coefficient {
    char const* text;
    uint32_t value;
  } const coefficients[] = {{"4294967297", 1}, {"-1", 4294967295u}, {"2.5", 3}};
  for (auto const& c : coefficients) {
    auto const r = GDSwingProbeCalibrationDataFromJson(json(std::string(R"({"coefficientType":)") + c.text + "}"));
    EXPECT_EQ(r.coefficientType, c.value) << c.text;
  }
  EXPECT_EQ(ToJson(GDSwingProbeCalibrationDataFromJson(json(R"({"coefficientType":-1})")))["coefficientType"].toInt64(),
            4294967295LL);

  // A filled record survives the trip through JSON.
  GDSwingProbeCorrelationDataEx full;
  auto* d = reinterpret_cast<double*>(&full);
  for (size_t i = 0; i < sizeof full / sizeof(double); ++i) d[i] = 0.5 + i;
  full.calibrationData.coefficientType = 7;
  full.luminanceLevelCorrection.dimmerOut = 300;
  std::memset(reinterpret_cast<char*>(&full.calibrationData) + 20, 0, 4);
  std::memset(reinterpret_cast<char*>(&full.luminanceLevelCorrection) + 10, 0, 6);
  pocketjson::Value const rendered = ToJson(full);
  GDSwingProbeCorrelationDataEx const back = GDSwingProbeCorrelationDataExFromJson(rendered);
  EXPECT_EQ(std::memcmp(&back, &full, sizeof full), 0);
  EXPECT_TRUE(GDSwingProbeCorrelationDataExEquals(rendered, ToJson(back)));
  pocketjson::Value changed = rendered;
  changed["correctionData"]["step"][4] = 99.0;
  EXPECT_FALSE(GDSwingProbeCorrelationDataExEquals(rendered, changed));
  // Both without the luminance-level part: decided by the others.
  pocketjson::Value a = rendered, b = rendered;
  a.erase("luminanceLevelCorrection");
  b.erase("luminanceLevelCorrection");
  EXPECT_TRUE(GDSwingProbeCorrelationDataExEquals(a, b));

  GDIFSv3CorrelationData ifs;
  auto* f = reinterpret_cast<double*>(&ifs);
  for (size_t i = 0; i < sizeof ifs / sizeof(double); ++i) f[i] = 0.25 * i;
  ifs.reference.dimmerOut = 12;
  std::memset(reinterpret_cast<char*>(&ifs.reference) + 20, 0, 4);
  GDIFSv3CorrelationData const ifsBack = GDIFSv3CorrelationDataFromJson(ToJson(ifs));
  EXPECT_EQ(std::memcmp(&ifsBack, &ifs, sizeof ifs), 0);
  pocketjson::Value longer = ToJson(ifs);
  longer["toneCorrection"][7] = 1.0;
  EXPECT_TRUE(GDIFSv3CorrelationDataEquals(ToJson(ifs), longer)) << "lengths are not compared";
}

}  // namespace
}  // namespace brioche
