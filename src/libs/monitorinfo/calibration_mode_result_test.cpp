#include "monitorinfo/calibration_mode_result.h"

#include "test_support.h"

namespace {

TEST(CalibrationModeResult, EmptyListIsLoaded) {
    tw::CalibrationModeResult result;
    result.entries.resize(1);
    ASSERT_TRUE(result.fromXMLString("<CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>"));
    EXPECT_TRUE(result.loaded);
    EXPECT_TRUE(result.entries.empty());
    EXPECT_EQ(mitest::written(result), "<CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n");
}

TEST(CalibrationModeResult, EntryDefaultsAndEmulationLut) {
    tw::CalibrationModeResult result;
    ASSERT_TRUE(result.fromXMLString(
        "<CalibrationModeResult><ColorMode Type=\"Calibration\"><EmulationLUT><Name>Film</Name></EmulationLUT>"
        "<HasValidMeasuredBlackValue>True</HasValidMeasuredBlackValue><TargetSetting/></ColorMode>"
        "<ColorMode><EmulationLUT><Availability>1</Availability><Name></Name></EmulationLUT></ColorMode>"
        "</CalibrationModeResult>"));
    ASSERT_EQ(result.entries.size(), 2u);
    auto const& first = result.entries[0];
    EXPECT_TRUE(first.hasValidMeasuredBlackValue.present);
    EXPECT_FALSE(first.hasValidMeasuredBlackValue.value);
    EXPECT_FALSE(first.profileData.present);
    EXPECT_TRUE(first.emulationLUT.present);
    EXPECT_EQ(first.emulationLUT.availability, 0u);
    EXPECT_FALSE(result.entries[1].type.present);

    std::string const profileData =
        "        <ProfileData Version=\"2\" MinorVersion=\"0\">\n"
        "            <MeasuredXYZ Color=\"Red\"/>\n"
        "            <MeasuredXYZ Color=\"Green\"/>\n"
        "            <MeasuredXYZ Color=\"Blue\"/>\n"
        "            <MeasuredXYZ Color=\"White\"/>\n"
        "            <MeasuredXYZ Color=\"Black\"/>\n"
        "            <RedTargetCurve/>\n"
        "            <GreenTargetCurve/>\n"
        "            <BlueTargetCurve/>\n"
        "        </ProfileData>\n";
    EXPECT_EQ(mitest::written(result),
              "<CalibrationModeResult Version=\"3\" MinorVersion=\"1\">\n"
              "    <ColorMode Type=\"Calibration\">\n"
              "        <HasValidMeasuredBlackValue>false</HasValidMeasuredBlackValue>\n" +
                  profileData +
                  "        <EmulationLUT>\n"
                  "            <Availability>0</Availability>\n"
                  "            <Index>0</Index>\n"
                  "            <Name>Film</Name>\n"
                  "        </EmulationLUT>\n"
                  "    </ColorMode>\n"
                  "    <ColorMode Type=\"\">\n" +
                  profileData +
                  "        <EmulationLUT>\n"
                  "            <Availability>1</Availability>\n"
                  "            <Index>0</Index>\n"
                  "        </EmulationLUT>\n"
                  "    </ColorMode>\n"
                  "</CalibrationModeResult>\n");
}

TEST(CalibrationModeResult, NestedObjectsOnlyWhenPresent) {
    tw::CalibrationModeResultObject entry;
    entry.basicData.value.software.set("x");  // filled but not present
    entry.monitorParameter.present = true;
    tw::CalibrationModeResult result;
    result.entries = {entry};
    std::string const text = mitest::written(result);
    EXPECT_EQ(text.find("BasicData"), std::string::npos);
    EXPECT_NE(text.find("<MonitorParameter Version=\"4\" MinorVersion=\"1\"/>"), std::string::npos);
    EXPECT_EQ(text.find("EmulationLUT"), std::string::npos);
}

}  // namespace
