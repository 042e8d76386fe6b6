#include "libprobe.h"

#include <gtest/gtest.h>

#include "twsim/twsim.h"
#include "twsim/world.hpp"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
    hid = tws_hid_handle(S, P);
    ASSERT_NE(hid, nullptr);
  }
  void* hid = nullptr;
};

TEST_F(ProbeTest, CountsFollowTheDisplayModel) {
  ASSERT_EQ(tws_show_patch(S, P, 1, 1, 1), 0);
  double xyz[3];
  ASSERT_EQ(tws_model_xyz(S, P, 1, 1, 1, xyz), 0);

  double x = 0, y = 0, z = 0;
  ASSERT_EQ(SwingProbeH_MeasureNotCorrelatedXYZCount(hid, &x, &y, &z), 0);
  EXPECT_NEAR(x, 104 * xyz[0], 1e-6);
  EXPECT_NEAR(y, 100 * xyz[1], 1e-6);
  EXPECT_NEAR(z, 93 * xyz[2], 1e-6);

  double r = 0, g = 0, b = 0;
  ASSERT_EQ(SwingProbeH_MeasureRGB(hid, &r, &g, &b), 0);
  EXPECT_NEAR(g, 100 * (-0.12 * xyz[0] + 0.98 * xyz[1] + 0.05 * xyz[2]), 1e-6);

  double ir = 0, temperature = 0;
  ASSERT_EQ(SwingProbeH_GetIRValue(hid, &ir, &temperature), 0);
  EXPECT_NEAR(ir, 3 + 1.5 * xyz[1], 1e-9);
  EXPECT_GT(temperature, 0);
}

TEST_F(ProbeTest, Failures) {
  double a = 0, b = 0, c = 0;
  EXPECT_EQ(SwingProbeH_MeasureRGB(nullptr, &a, &b, &c), TWS_E_INVALID_ARGUMENT);
  EXPECT_EQ(SwingProbeH_MeasureRGB(hid, &a, nullptr, &c), TWS_E_INVALID_BUFFER);

  // Too dark: the status says so and the values are filled all the same.
  std::string world = tws::World::defaultWorldText();
  std::string const sensor = R"("serial": "F1203001")";
  world.replace(world.find(sensor), sensor.size(), sensor + R"(, "darkFloor": 1.0)");
  ASSERT_EQ(tws_load_text(world.c_str(), nullptr, 0), 0);
  hid = tws_hid_handle(S, P);
  ASSERT_EQ(tws_show_patch(S, P, 0, 0, 0), 0);
  EXPECT_EQ(SwingProbeH_MeasureNotCorrelatedXYZCount(hid, &a, &b, &c), TWS_E_LOW_LUMINANCE);
  EXPECT_GT(b, 0);

  tws_reenumerate();
  EXPECT_EQ(SwingProbeH_GetIRValue(hid, &a, &b), TWS_E_FAILED);

  tws_inject("SwingProbeH_MeasureRGB", 0x80000006, 1);
  a = -1;
  EXPECT_EQ(SwingProbeH_MeasureRGB(tws_hid_handle(S, P), &a, &b, &c), TWS_E_UNKNOWN);
  EXPECT_EQ(a, -1) << "an injected answer writes nothing";
}

}  // namespace
