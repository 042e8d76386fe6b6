/*
 * Checks how calibration results survive reading and writing, mostly by comparing the full text
 * written with a literal. The first tests build or read single objects and look at presence flags,
 * defaults and stale entries; the table at the end runs small XML bodies through both directions.
 * The expected profile data block is shared, because it appears in the output of every entry whose
 * input had none.
 */
#include "monitorinfo/calibration_mode_result.h"

#include "test_support.h"

namespace {

// What an entry without profile data writes for it.
std::string const kProfileData = mitest::indent(mitest::kFreshProfileData, 2);

TEST(CalibrationModeResult, EmptyListIsLoaded) {
    tw::CalibrationModeResult result;
    // One stale entry is put in first, so the empty list checked below shows that reading clears
    // old entries even when the XML has no ColorMode.
    result.entries.resize(1);
    ASSERT_TRUE(result.fromXMLString("<CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>"));
    EXPECT_TRUE(result.loaded);
    EXPECT_TRUE(result.entries.empty());
    // The version numbers and the self-closing root are what an empty list writes.
    EXPECT_EQ(mitest::written(result), "<CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n");
}

TEST(CalibrationModeResult, EntryDefaultsAndEmulationLut) {
    tw::CalibrationModeResult result;
    // The children arrive out of writing order, and TargetSetting is not a member of this type: it
    // is skipped without failing the read and does not come back in the output.
    ASSERT_TRUE(result.fromXMLString(
        "<CalibrationModeResult><ColorMode Type=\"Calibration\"><EmulationLUT><Name>Film</Name></EmulationLUT>"
        "<HasValidMeasuredBlackValue>True</HasValidMeasuredBlackValue><TargetSetting/></ColorMode>"
        "<ColorMode><EmulationLUT><Availability>1</Availability><Name></Name></EmulationLUT></ColorMode>"
        "</CalibrationModeResult>"));
    ASSERT_EQ(result.entries.size(), 2u);
    auto const& first = result.entries[0];
    EXPECT_TRUE(first.hasValidMeasuredBlackValue.present);
    // The text was "True", which sets present but does not read as true; the table below shows
    // "TRUE" doing so. The value is therefore written back as "false", not as the original text.
    EXPECT_FALSE(first.hasValidMeasuredBlackValue.value);
    EXPECT_FALSE(first.profileData.present);
    EXPECT_TRUE(first.emulationLUT.present);
    // The first LUT has only a Name, so its availability keeps the default 0, and that 0 is
    // written out explicitly.
    EXPECT_EQ(first.emulationLUT.availability, 0u);
    EXPECT_FALSE(result.entries[1].type.present);

    // Both entries gain the default profile data although neither had any. The second, read
    // without a type, gets Type="", and its empty LUT name is dropped while the first keeps
    // "Film".
    EXPECT_EQ(mitest::written(result),
              "<CalibrationModeResult Version=\"3\" MinorVersion=\"1\">\n"
              "    <ColorMode Type=\"Calibration\">\n"
              "        <HasValidMeasuredBlackValue>false</HasValidMeasuredBlackValue>\n" +
                  kProfileData +
                  "        <EmulationLUT>\n"
                  "            <Availability>0</Availability>\n"
                  "            <Index>0</Index>\n"
                  "            <Name>Film</Name>\n"
                  "        </EmulationLUT>\n"
                  "    </ColorMode>\n"
                  "    <ColorMode Type=\"\">\n" +
                  kProfileData +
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
    // Present with nothing filled in: the opposite of the line above, so the two together show
    // that the flag decides and not the content.
    entry.monitorParameter.present = true;
    tw::CalibrationModeResult result;
    result.entries = {entry};
    std::string const text = mitest::written(result);
    EXPECT_EQ(text.find("BasicData"), std::string::npos);
    // A present but empty object is written as a bare element carrying only its version
    // attributes.
    EXPECT_NE(text.find("<MonitorParameter Version=\"4\" MinorVersion=\"1\"/>"), std::string::npos);
    EXPECT_EQ(text.find("EmulationLUT"), std::string::npos);
}

}  // namespace

namespace {

TEST(CalibrationModeResult, ReadAndWriteTable) {
    using R = tw::CalibrationModeResult;
    // Each case holds a name, the XML inside the root, a check on the object read and the text
    // expected inside the root on writing. The second case lists its children in reverse to show
    // that the output order is fixed, and its empty CalibratedTime stays as an empty element
    // because empty text still counts as present. In the LUT case, "&amp;" is decoded on reading
    // and escaped again on writing.
    std::vector<mitest::Case<R>> const cases = {
        {"no entries", "<Entry/>", [](R const& r) { EXPECT_TRUE(r.loaded && r.entries.empty()); }, ""},
        {"members in writing order, the profile data always",
         "<ColorMode Type=\"Calibration\"><MonitorParameter><Brightness>1</Brightness></MonitorParameter>"
         "<HasValidMeasuredBlackValue>TRUE</HasValidMeasuredBlackValue><MeasurementDataCMF/><MeasurementData/>"
         "<BasicData/><CalibratedTime></CalibratedTime><Name>CAL1</Name><Index>5</Index></ColorMode>",
         [](R const& r) {
             // Using at() makes a missing entry throw instead of reading past the end of the list.
             auto const& e = r.entries.at(0);
             EXPECT_TRUE(e.hasValidMeasuredBlackValue.value);
             EXPECT_TRUE(e.basicData.present && e.measurementData.present && e.measurementDataCMF.present &&
                         e.monitorParameter.present);
             // Absent on reading, yet the expected text below still contains the profile data,
             // since writing does not ask for its flag.
             EXPECT_FALSE(e.profileData.present || e.emulationLUT.present);
         },
         "    <ColorMode Type=\"Calibration\">\n        <Index>5</Index>\n        <Name>CAL1</Name>\n"
         "        <CalibratedTime></CalibratedTime>\n        <BasicData Version=\"3\" MinorVersion=\"1\"/>\n"
         "        <MeasurementData Version=\"3\" MinorVersion=\"0\"/>\n"
         "        <MeasurementDataCMF Version=\"3\" MinorVersion=\"0\"/>\n"
         "        <HasValidMeasuredBlackValue>true</HasValidMeasuredBlackValue>\n"
         "        <MonitorParameter Version=\"4\" MinorVersion=\"1\">\n            <Brightness>1</Brightness>\n"
         "        </MonitorParameter>\n" +
             kProfileData + "    </ColorMode>\n"},
        {"nested objects need their exact element names",
         "<ColorMode Type=\"Calibration\"><basicData/><MeasurementDataSecondary/><Profiledata/>"
         "<HasValidMeasuredBlackValue></HasValidMeasuredBlackValue><EmulationLut/></ColorMode>",
         [](R const& r) {
             // Names match exactly: "basicData", "Profiledata" and "EmulationLut" differ only in
             // case, and "MeasurementDataSecondary" merely starts like a known name. An empty
             // HasValidMeasuredBlackValue counts as absent, unlike an empty text member.
             auto const& e = r.entries.at(0);
             EXPECT_FALSE(e.basicData.present || e.measurementData.present || e.profileData.present ||
                          e.hasValidMeasuredBlackValue.present || e.emulationLUT.present);
         },
         "    <ColorMode Type=\"Calibration\">\n" + kProfileData + "    </ColorMode>\n"},
        {"an emulation LUT with all members",
         "<ColorMode Type=\"Calibration\"><EmulationLUT><Name>Film &amp; TV</Name><Index>3</Index>"
         "<Availability>1</Availability></EmulationLUT></ColorMode>",
         [](R const& r) { EXPECT_EQ(r.entries.at(0).emulationLUT.index, 3u); },
         "    <ColorMode Type=\"Calibration\">\n" + kProfileData +
             "        <EmulationLUT>\n            <Availability>1</Availability>\n            <Index>3</Index>\n"
             "            <Name>Film &amp; TV</Name>\n        </EmulationLUT>\n    </ColorMode>\n"},
        {"entries never share values",
         "<ColorMode Type=\"A\"><Index>1</Index><EmulationLUT><Index>4</Index></EmulationLUT></ColorMode>"
         "<ColorMode Type=\"B\"/>",
         [](R const& r) {
             // ASSERT_EQ leaves this lambda on a mismatch, so the indexing below stays in range.
             ASSERT_EQ(r.entries.size(), 2u);
             EXPECT_FALSE(r.entries[1].index.present);
             EXPECT_FALSE(r.entries[1].emulationLUT.present);
             // The first entry's LUT index is 4; a 0 here shows that the second entry starts from
             // defaults and not from a copy of the first.
             EXPECT_EQ(r.entries[1].emulationLUT.index, 0u);
         },
         "    <ColorMode Type=\"A\">\n        <Index>1</Index>\n" + kProfileData +
             "        <EmulationLUT>\n            <Availability>0</Availability>\n            <Index>4</Index>\n"
             "        </EmulationLUT>\n    </ColorMode>\n    <ColorMode Type=\"B\">\n" + kProfileData +
             "    </ColorMode>\n"},
    };
    // The last argument builds the object that a case reads into. It starts with two entries, so a
    // case expecting none or one fails if old ones survive.
    mitest::runCases<R>("CalibrationModeResult", "CalibrationModeResult Version=\"3\" MinorVersion=\"1\"", cases, [] {
        tw::CalibrationModeResult r;
        r.entries.resize(2);  // replaced by every read
        return r;
    });
}

}  // namespace
