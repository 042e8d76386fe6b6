#include "monitorinfo/monitor_configuration.h"

#include "test_support.h"

namespace {

TEST(MonitorConfiguration, FixtureRoundTrips) {
    std::string const text = mitest::fixture("monitor_configuration.xml");
    mitest::expectRoundTrip<tw::MonitorConfiguration>(text);
    tw::MonitorConfiguration config;
    ASSERT_TRUE(config.fromXMLString(text));
    EXPECT_TRUE(config.colorModeSettings.present);
    EXPECT_TRUE(config.selfCalibrationSchedule.present);
    EXPECT_TRUE(config.syncSignal.present);
    EXPECT_EQ(config.syncSignal.value.hlgOther.value, 7u);
    EXPECT_EQ(config.offModeTimer.value, 4294967295u);
}

TEST(MonitorConfiguration, MissingMembersStillWriteTheAlwaysWrittenOnes) {
    tw::MonitorConfiguration config;
    config.syncSignal.present = true;  // cleared by a document without it
    ASSERT_TRUE(config.fromXMLString("<MonitorConfiguration><KeyLock></KeyLock></MonitorConfiguration>"));
    EXPECT_FALSE(config.colorModeSettings.present);
    EXPECT_FALSE(config.selfCalibrationSchedule.present);
    EXPECT_FALSE(config.syncSignal.present);
    EXPECT_FALSE(config.keyLock.present);
    EXPECT_EQ(mitest::written(config),
              "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
              "    <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
              "    <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n"
              "</MonitorConfiguration>\n");
    EXPECT_FALSE(config.fromXMLString("<Monitorconfiguration/>"));
}

TEST(MonitorConfiguration, HlgSystemGammaFlagGoesDown) {
    tw::MonitorConfiguration config;
    ASSERT_TRUE(config.fromXMLString(mitest::fixture("monitor_configuration.xml")));
    config.writeHlgSystemGamma = true;
    std::string const text = mitest::written(config);
    EXPECT_EQ(twtest::count(text, "<HLGSystemGamma>"), 0u);  // this target has no gamma group
    config.colorModeSettings.value.entries[0].targetSetting.value.gamma.present = true;
    EXPECT_EQ(twtest::count(mitest::written(config), "<HLGSystemGamma>0</HLGSystemGamma>"), 1u);
    config.writeHlgSystemGamma = false;  // the child's flag follows the parent's at each write
    EXPECT_EQ(twtest::count(mitest::written(config), "<HLGSystemGamma>"), 0u);
}

}  // namespace
