// The power share of the libmmc stand-in, on the default world.
#include "libmmc_power.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "twsim/twsim.h"

namespace {

constexpr char S[] = "71203001";
constexpr char P[] = "TW2740X";
constexpr int32_t kFailed = int32_t(0x80000000u);
constexpr int32_t kNullBuffer = int32_t(0x80000002u);
constexpr int32_t kUnsupported = int32_t(0x80000007u);

class PowerStandIn : public testing::Test {
 protected:
  // The tests below empty settings, so the default world is loaded again before each one.
  void SetUp() override {
    tws_load_default();
    tws_clear_faults();
  }
  // Leaves the setting without a value, as a monitor without the function.
  static void remove(char const* key) {
    // The count of 0 is what empties the setting; the variable just gives the call a valid
    // pointer. A failed ASSERT here leaves this helper, not the calling test.
    double const none = 0;
    ASSERT_EQ(tws_set_setting(S, P, key, TWS_MODE_MONITOR, &none, 0), 0) << key;
  }
};

// The curve keeps the monitor's margin and adjustable flag whatever a set
// carries in them.
TEST_F(PowerStandIn, CurveSetKeepsTheReadOnlyFields) {
  MmCtrlAutoVerduraSettings curve{};
  ASSERT_EQ(MmCtrlGetAutoVerduraSettings(S, P, &curve), 0);
  // Taken before the set, since these are the values that must still be there afterwards.
  uint16_t const margin = curve.adjustMarginBrightness;
  int32_t const adjustable = curve.isAdjustableBrightness;
  MmCtrlAutoVerduraSettings sent{};
  sent.maxBrightness = 70;
  // The largest 32-bit value, to show that the full range survives storage as a double. 65535
  // below does the same for the 16-bit member.
  sent.maxAmbientLightLevel = 4294967295u;
  sent.minBrightness = 5;
  sent.minAmbientLightLevel = 1;
  sent.inflectionBrightness = 40;
  sent.inflectionAmbientLight = 65535;
  // Both read-only members are sent with values that differ from the stored ones; sending equal
  // ones would let a setter that overwrites them pass.
  sent.adjustMarginBrightness = uint16_t(margin + 7);
  sent.isAdjustableBrightness = !adjustable;
  ASSERT_EQ(MmCtrlSetAutoVerduraSettings(S, P, sent), 0);
  MmCtrlAutoVerduraSettings back{};
  ASSERT_EQ(MmCtrlGetAutoVerduraSettings(S, P, &back), 0);
  EXPECT_EQ(back.maxBrightness, 70);
  EXPECT_EQ(back.maxAmbientLightLevel, 4294967295u);
  EXPECT_EQ(back.minBrightness, 5);
  EXPECT_EQ(back.minAmbientLightLevel, 1u);
  EXPECT_EQ(back.inflectionBrightness, 40);
  EXPECT_EQ(back.inflectionAmbientLight, 65535);
  EXPECT_EQ(back.adjustMarginBrightness, margin);
  EXPECT_EQ(back.isAdjustableBrightness, adjustable);
  // The OR is 0 just when all three reserved members are 0.
  EXPECT_EQ(back.reserved0 | back.reserved1 | back.reserved2, 0);
}

// Runs four getters through the same ladder of answers: success, null buffer, unknown monitor,
// missing setting.
TEST_F(PowerStandIn, ReadsRefuseMissingSettingsNullBuffersAndUnknownMonitors) {
  uint32_t u = 0;
  int32_t i = 0;
  MmCtrlAutoVerduraSettings curve{};
  // Pairs a setting with its getter. The lambdas hide the differing buffer types behind one
  // signature, and their captures by reference are fine because the table does not outlive the
  // variables.
  struct Case {
    char const* key;
    std::function<MmError(char const*, bool)> call;  // (serial, with a buffer)
  } const cases[] = {
      {"verduraOptimizerStatus",
       [&](char const* s, bool b) { return MmCtrlGetVerduraOptimizerStatus(s, P, b ? &i : nullptr); }},
      {"usbPowerDelivery", [&](char const* s, bool b) { return MmCtrlGetUSBPowerDelivery(s, P, b ? &u : nullptr); }},
      {"verduraSensePowerState",
       [&](char const* s, bool b) { return MmCtrlGetVerduraSensePowerState(s, P, b ? &u : nullptr); }},
      {"autoVerduraSettings",
       [&](char const* s, bool b) { return MmCtrlGetAutoVerduraSettings(s, P, b ? &curve : nullptr); }},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.call(S, true), 0);
    EXPECT_EQ(c.call(S, false), kNullBuffer);
    EXPECT_EQ(c.call("00000000", true), kFailed);
    // Comes last in the loop, because the checks above need the setting to be present.
    remove(c.key);
    EXPECT_EQ(c.call(S, true), kUnsupported);
  }
  // The loop has removed the curve by now, so the setter must refuse as well.
  EXPECT_EQ(MmCtrlSetAutoVerduraSettings(S, P, curve), kUnsupported);
  // Kept out of the table because this getter takes two pointers and accepts null for either.
  remove("autoVerduraAmbientLightRange");
  EXPECT_EQ(MmCtrlGetAutoVerduraAmbientLightRange(S, P, &u, &u), kUnsupported);
}

}  // namespace
