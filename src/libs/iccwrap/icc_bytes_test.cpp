/*
 * Pins the number conversions at their edges: rounding, clamping, NaN, single-precision results
 * and the exact set of writable versions.
 */
#include "icc_bytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace iccwrap {
namespace {

// 0.25/65536 scales to 0.25, and adding the half gives 0.75, which truncates to 0; 40000 clamps to
// 32767 before scaling, so it stops short of INT32_MAX.
TEST(S15Fixed16, RoundsInSinglePrecisionClampsAndRoundsHalvesAway) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.9642, 63190},        {1.0, 65536},         {0.8249, 54061},     {-0.5 / 65536, -1},
      {0.5 / 65536, 1},       {40000, 32767 * 65536}, {-40000, INT32_MIN}, {-32768, INT32_MIN},
      {0.25 / 65536, 0},      {NAN, 0},             {-1.0, -65536},
  };
  for (const auto& c : cases) EXPECT_EQ(toS15Fixed16(c.in), c.out) << c.in;
}

TEST(S15Fixed16, ReadsBackInSinglePrecision) {
  // Exact equality holds because 63190 fits a float's 24 bits and the division is by a power of
  // two.
  EXPECT_EQ(fromS15Fixed16(63190), 0.964202880859375);
  EXPECT_EQ(fromS15Fixed16(54061), 0.8249053955078125);
  EXPECT_EQ(fromS15Fixed16(-65536), -1.0);
}

TEST(Version, DecodesNibblesAndAcceptsOnlyWrittenVersions) {
  EXPECT_EQ(versionToDouble(0x02100000), double(2.1f));
  EXPECT_EQ(versionToDouble(0x04200000), double(4.2f));
  EXPECT_EQ(versionToDouble(0x04300000), double(4.3f));
  EXPECT_EQ(versionToDouble(0x02140000), double(2.14f));
  // 7 is no table entry's field, so it shows that a refused version leaves the output untouched.
  uint32_t field = 7;
  for (double bad : {4.1, 4.3, 4.4, double(2.2f), 3.0}) {
    EXPECT_FALSE(versionFromDouble(bad, field)) << bad;
    EXPECT_EQ(field, 7u);
  }
  struct Case {
    double version;
    uint32_t field;
  } ok[] = {{2.0, 0x02000000}, {2.1, 0x02100000}, {2.2, 0x02200000}, {4.0, 0x04000000}, {4.2, 0x04200000}};
  for (const auto& c : ok) {
    ASSERT_TRUE(versionFromDouble(c.version, field));
    EXPECT_EQ(field, c.field);
  }
}

}  // namespace
}  // namespace iccwrap
