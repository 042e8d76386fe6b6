// Model curves by EVN priority, interpolation and the brightness percentage.
#include "netagent/device/model_curves.h"

#include <stdexcept>

#include "netagent/mm_error.h"
#include "test_world.h"
#include "twsim/twsim_correlation.h"

namespace tw::netagent::device {
namespace {

using namespace testing;

class Curves : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(R"({"product": "TW24CV1", "serial": "C0000001",
      "settings": {"systemChromaticity": [0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329]}})",
                              error, sizeof error),
              0)
        << error;
    tws_set_evn_priority("C0000001", "TW24CV1", 1, 1);
  }
};

TEST_F(Curves, InterpolationEdges) {
  std::vector<double> const y = {10, 20, 40}, a = {1, 2, 4};
  struct Row {
    double v, expected;
  };
  for (Row const& r : std::vector<Row>{{0, 10}, {1, 10}, {1.5, 15}, {2, 20}, {3, 30}, {4, 40}, {9, 40}})
    EXPECT_DOUBLE_EQ(InterpolateCurve(y, a, r.v), r.expected) << r.v;
  EXPECT_DOUBLE_EQ(InterpolateCurve({}, {}, 3), 0.0);
  EXPECT_DOUBLE_EQ(InterpolateCurve({7}, {2}, 5), 7.0);
}

TEST_F(Curves, TableRowsAndTheSampleLookups) {
  EXPECT_TRUE(HasModelCurveTable("TW24CV1"));
  EXPECT_FALSE(HasModelCurveTable("TW2450G"));
  try {
    GetModelCurveTable("TW2450G");
    FAIL();
  } catch (std::out_of_range const& e) {
    EXPECT_STREQ(e.what(), "invalid map<K, T> key");
  }
  for (char const* model : {"TW24CV1", "TW27CV1", "TW32CV1"}) {
    CurvePair const row = GetModelCurveTable(model);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_LT(row.first[i].second, row.second[i].second) << model;
      if (i) EXPECT_LT(row.first[i - 1].second, row.first[i].second) << model;
    }
  }
  Curve const p1 = GetModelCurveTable("TW24CV1").first;
  EXPECT_NEAR(InterpolateCurve(CurveXValues(p1), CurveYValues(p1), 326.2), 1.0, 1e-12);
  EXPECT_NEAR(InterpolateCurve(CurveXValues(p1), CurveYValues(p1), 57.255), 0.1, 1e-12);
}

TEST_F(Curves, ChosenByPriority) {
  Curve const p1 = GetModelCurveTable("TW24CV1").first, p2 = GetModelCurveTable("TW24CV1").second;
  EXPECT_EQ(GetModelCurve("C0000001", "TW24CV1", {}), p1);
  tws_set_evn_priority("C0000001", "TW24CV1", 1, 2);
  EXPECT_EQ(GetModelCurve("C0000001", "TW24CV1", {}), p2);
  Curve const supplied = {{1.0, 300}, {0.0, 30}, {0.5, 150}};
  EXPECT_EQ(GetModelCurve("C0000001", "TW24CV1", {{}, supplied}), (Curve{{0.0, 30}, {0.5, 150}, {1.0, 300}}));
  tws_set_evn_priority("C0000001", "TW24CV1", 1, 3);
  EXPECT_TRUE(GetModelCurve("C0000001", "TW24CV1", {}).empty());
  tws_set_evn_priority("C0000001", "TW24CV1", 1, 2);
  tws_inject("MmCtrlGetEVNPriority", kMmFailed, 1);
  EXPECT_EQ(GetModelCurve("C0000001", "TW24CV1", {}), p1);
  // No row: the caller's curve still serves, else the table's exception.
  EXPECT_EQ(GetModelCurve(kG5.serial, kG5.product, {supplied, {}}).size(), 3u);
  EXPECT_THROW(GetModelCurve(kG5.serial, kG5.product, {}), std::out_of_range);
}

TEST_F(Curves, BrightnessPercentage) {
  double percent = -1;
  double const factor = WhiteLuminanceFactor("C0000001", "TW24CV1");
  EXPECT_NEAR(factor, 1.0, 1e-9);  // identity ASIC: the white's luminance
  EXPECT_EQ(ComputeCurvePercent("C0000001", "TW24CV1", 57.255, {}, percent), 0);
  EXPECT_NEAR(percent, 10.0, 1e-9);
  percent = -1;
  tws_inject("MmCtrlGetAsicMatrix32", int32_t(0x80000007u), 1);
  EXPECT_EQ(ComputeCurvePercent("C0000001", "TW24CV1", 57.255, {}, percent), kMmUnsupported);
  EXPECT_EQ(percent, -1);
  EXPECT_EQ(ComputeCurvePercent(kG5.serial, kG5.product, 100, {}, percent), kMmFailed);
  EXPECT_EQ(MakeCurvePoints(1, 2, 3, 4, 5, 6)[4], (CurvePoint{0.8, 5}));
}

}  // namespace
}  // namespace tw::netagent::device
