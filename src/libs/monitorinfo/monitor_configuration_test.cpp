/*
 * Tests reading and writing of the monitor configuration, from a fixture file and from short
 * inline documents. Two nested members are written whether or not they were read, while the sync
 * signal and the plain members appear only when present, so the expected texts often hold more
 * than the input. One test follows the flag for the HLG system gamma from the configuration down
 * to its colour mode settings.
 */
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
    // This is the largest 32-bit unsigned value, which a signed 32-bit field could not hold.
    EXPECT_EQ(config.offModeTimer.value, 4294967295u);
}

TEST(MonitorConfiguration, MissingMembersStillWriteTheAlwaysWrittenOnes) {
    tw::MonitorConfiguration config;
    config.syncSignal.present = true;  // cleared by a document without it
    ASSERT_TRUE(config.fromXMLString("<MonitorConfiguration><KeyLock></KeyLock></MonitorConfiguration>"));
    EXPECT_FALSE(config.colorModeSettings.present);
    EXPECT_FALSE(config.selfCalibrationSchedule.present);
    EXPECT_FALSE(config.syncSignal.present);
    // An element without text gives no number, so KeyLock counts as absent and is missing from the
    // output below.
    EXPECT_FALSE(config.keyLock.present);
    EXPECT_EQ(mitest::written(config),
              "<MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
              "    <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
              "    <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n"
              "</MonitorConfiguration>\n");
    // A lower-case c in the root name is enough to refuse the document.
    EXPECT_FALSE(config.fromXMLString("<Monitorconfiguration/>"));
}

TEST(MonitorConfiguration, HlgSystemGammaFlagGoesDown) {
    tw::MonitorConfiguration config;
    ASSERT_TRUE(config.fromXMLString(mitest::fixture("monitor_configuration.xml")));
    config.writeHlgSystemGamma = true;
    std::string const text = mitest::written(config);
    EXPECT_EQ(twtest::count(text, "<HLGSystemGamma>"), 0u);  // this target has no gamma group
    // With a gamma group marked present by hand, entry 0 writes its system gamma, which is still
    // 0; hence exactly one element in the output.
    config.colorModeSettings.value.entries[0].targetSetting.value.gamma.present = true;
    EXPECT_EQ(twtest::count(mitest::written(config), "<HLGSystemGamma>0</HLGSystemGamma>"), 1u);
    config.writeHlgSystemGamma = false;  // the child's flag follows the parent's at each write
    EXPECT_EQ(twtest::count(mitest::written(config), "<HLGSystemGamma>"), 0u);
}

}  // namespace

namespace {

TEST(MonitorConfiguration, ReadAndWriteTable) {
    using C = tw::MonitorConfiguration;
    // In the output these lines stand between Serial and KeyLock, so a case with members on both
    // sides has to splice them into the middle.
    std::string const always =
        "    <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
        "    <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n";
    std::vector<mitest::Case<C>> const cases = {
        {"nothing: the two always-written members", "",
         [](C const& c) {
             EXPECT_FALSE(c.name.present || c.colorModeSettings.present || c.selfCalibrationSchedule.present ||
                          c.syncSignal.present);
         },
         always},
        {"texts and numbers in writing order",
         "<OffModeTimer>30</OffModeTimer><KeyLock>1</KeyLock><StandardModeCalibration></StandardModeCalibration>"
         "<Serial>S</Serial><Model></Model><Name>N &amp; M</Name>",
         [](C const& c) {
             // An empty text member is present and is written back as an empty element, whereas an
             // empty number is absent and is dropped.
             EXPECT_TRUE(c.model.present);
             EXPECT_FALSE(c.standardModeCalibration.present);
         },
         "    <Name>N &amp; M</Name>\n    <Model></Model>\n    <Serial>S</Serial>\n" + always +
             "    <KeyLock>1</KeyLock>\n    <OffModeTimer>30</OffModeTimer>\n"},
        {"nested objects read from their elements",
         "<SyncSignalV2><Enable>0</Enable></SyncSignalV2><SelfCalibrationSchedule Version=\"4\"/>"
         "<ColorModeSettings><ColorMode Type=\"x\"/></ColorModeSettings>",
         [](C const& c) {
             // Writing adds what the input lacked: default versions, a ProfilePolicy in the colour
             // mode and an empty ColorModeMapping in the sync signal. The version 4 that was read
             // is kept, with a MinorVersion of 0 filled in.
             EXPECT_TRUE(c.colorModeSettings.present && c.selfCalibrationSchedule.present && c.syncSignal.present);
         },
         "    <ColorModeSettings Version=\"2\" MinorVersion=\"0\">\n        <ColorMode Type=\"x\">\n"
         "            <ProfilePolicy Version=\"2\" MinorVersion=\"0\"/>\n        </ColorMode>\n"
         "    </ColorModeSettings>\n    <SelfCalibrationSchedule Version=\"4\" MinorVersion=\"0\"/>\n"
         "    <SyncSignalV2 Version=\"1\" MinorVersion=\"0\">\n        <Enable>0</Enable>\n"
         "        <ColorModeMapping/>\n    </SyncSignalV2>\n"},
        {"wrongly cased members are other elements", "<syncSignalV2/><Colormodesettings/><name>x</name>",
         [](C const& c) { EXPECT_FALSE(c.syncSignal.present || c.colorModeSettings.present || c.name.present); },
         always},
    };
    // The second argument is the start tag expected on writing; the cases hold only the lines
    // below it.
    mitest::runCases<C>("MonitorConfiguration", "MonitorConfiguration Version=\"2\" MinorVersion=\"0\"", cases);
}

}  // namespace
