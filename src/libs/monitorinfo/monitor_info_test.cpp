/*
 * Tests the complete monitor document, in which the classes for configuration, results, assets,
 * correlation and candela map work together. A fixture covers a full document, and inline
 * documents cover absent, empty, reordered and misnamed members. The present flags tell what was
 * read, while the text shows what is written; five nested members are written in either case.
 * Further tests check that a refused document changes nothing and that the flag for the HLG system
 * gamma travels down from the root.
 */
#include "monitorinfo/monitor_info.h"

#include "test_support.h"

namespace {

TEST(MonitorInfo, WholeDocumentRoundTrips) {
    std::string const text = mitest::fixture("monitor_info.xml");
    mitest::expectRoundTrip<tw::MonitorInfo>(text);

    tw::MonitorInfo info;
    ASSERT_TRUE(info.fromXMLString(text));
    // All six nested members must be in the fixture; otherwise the round trip above would not
    // cover each of them.
    EXPECT_TRUE(info.monitorConfiguration.present && info.calibrationModeResult.present &&
                info.standardModeResult.present && info.assetInfo.present && info.correlationInfo.present &&
                info.candelaMap.present);
    auto const& entry = info.calibrationModeResult.value.entries.at(0);
    EXPECT_EQ(entry.basicData.value.executorType.value, "Agent");
    EXPECT_EQ(entry.measurementData.value.entries.size(), 2u);
    // The last matrix entry is negative, which shows that the list is read as signed values.
    EXPECT_EQ(entry.monitorParameter.value.emulationMatrix.value.back(), -1);
    // Escaped characters in the file have to arrive as plain text in memory.
    EXPECT_EQ(info.assetInfo.value.assets[7].value, "<spare> & co");

    // With the declaration the same document follows the standard first line.
    std::string const declared = info.toXMLString(true);
    // The fixture itself has no declaration, so adding the first line must be the sole difference
    // between the two texts.
    EXPECT_EQ(declared, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + text);
    tw::MonitorInfo again;
    ASSERT_TRUE(again.fromXMLString(declared));
    // The declaration belongs to the call and not to the object: after reading it, a write without
    // it gives the bare text again.
    EXPECT_EQ(again.toXMLString(false), text);
}

// Nothing has been read or set, so the output consists of default versions and the members that do
// not depend on present. UUID and CandelaMap are missing because they do.
TEST(MonitorInfo, FreshDocumentWritesTheAlwaysWrittenParts) {
    tw::MonitorInfo info;
    EXPECT_EQ(mitest::written(info),
              "<MonitorInfo Version=\"2\" MinorVersion=\"2\">\n"
              "    <MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
              "        <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
              "        <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n"
              "    </MonitorConfiguration>\n"
              "    <CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
              "    <StandardModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
              "    <AssetInfo Version=\"1\" MinorVersion=\"0\"/>\n"
              "    <CorrelationInfo Version=\"1\" MinorVersion=\"0\"/>\n"
              "</MonitorInfo>\n");
}

TEST(MonitorInfo, OnlyUuid) {
    tw::MonitorInfo info;
    // Both flags are set beforehand to prove that a read clears them when the document has no such
    // element.
    info.candelaMap.present = true;
    info.assetInfo.present = true;
    ASSERT_TRUE(info.fromXMLString("<MonitorInfo><UUID></UUID></MonitorInfo>"));
    // UUID is a text member, so an empty element still makes it present, and it is written back.
    EXPECT_TRUE(info.uuid.present);
    EXPECT_FALSE(info.monitorConfiguration.present || info.calibrationModeResult.present ||
                 info.standardModeResult.present || info.assetInfo.present || info.correlationInfo.present ||
                 info.candelaMap.present);
    std::string const text = mitest::written(info);
    EXPECT_NE(text.find("<UUID></UUID>"), std::string::npos);
    // Only CandelaMap is searched for: AssetInfo is written even though its flag was cleared.
    EXPECT_EQ(text.find("CandelaMap"), std::string::npos);
}

TEST(MonitorInfo, RootNameIsCaseSensitive) {
    tw::MonitorInfo info;
    info.uuid.set("keep");
    // Three ways to fail: a root name with a lower-case i, an empty text and a document whose UUID
    // element is not closed. Each must return false.
    EXPECT_FALSE(info.fromXMLString("<Monitorinfo Version=\"5\"><UUID>other</UUID></Monitorinfo>"));
    EXPECT_FALSE(info.fromXMLString(""));
    EXPECT_FALSE(info.fromXMLString("<MonitorInfo><UUID>broken</MonitorInfo>"));
    // The old UUID survives, and the 5 from the refused root has not reached version, so a failed
    // read leaves the earlier content in place.
    EXPECT_EQ(info.uuid.value, "keep");
    EXPECT_FALSE(info.version.present);
}

TEST(MonitorInfo, HlgSystemGammaFlagReachesEverySetting) {
    tw::MonitorInfo info;
    ASSERT_TRUE(info.fromXMLString(mitest::fixture("monitor_info.xml")));
    // The copying happens during the write, so the value set here is lost and the flag reads false
    // afterwards.
    info.monitorConfiguration.value.writeHlgSystemGamma = true;  // overwritten by the document's flag
    EXPECT_EQ(twtest::count(mitest::written(info), "HLGSystemGamma>0<"), 0u);
    EXPECT_FALSE(info.monitorConfiguration.value.writeHlgSystemGamma);

    info.writeHlgSystemGamma = true;
    std::string const text = mitest::written(info);
    // The standard mode's parameter setting; the monitor parameter's own
    // element is data, written either way.
    EXPECT_EQ(twtest::count(text, "<HLGSystemGamma>0</HLGSystemGamma>"), 1u);
    // This value belongs to the monitor parameter, which writes it whenever it is present; the
    // flag has no influence on it.
    EXPECT_EQ(twtest::count(text, "<HLGSystemGamma>1200000</HLGSystemGamma>"), 1u);
}

}  // namespace

namespace {

// These three constants are pieces of the expected output and have to be joined in this order. A
// UUID, when there is one, goes in front of them.
std::string const kAlwaysWritten =
    "    <MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
    "        <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
    "        <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n"
    "    </MonitorConfiguration>\n";
std::string const kResults =
    "    <CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
    "    <StandardModeResult Version=\"3\" MinorVersion=\"1\"/>\n";
std::string const kAssetAndCorrelation =
    "    <AssetInfo Version=\"1\" MinorVersion=\"0\"/>\n"
    "    <CorrelationInfo Version=\"1\" MinorVersion=\"0\"/>\n";

// Runs short documents through reading and writing, comparing the present flags as well as the
// exact output.
TEST(MonitorInfo, ReadAndWriteTable) {
    using I = tw::MonitorInfo;
    std::vector<mitest::Case<I>> const cases = {
        {"nothing: the five always-written members", "",
         [](I const& i) {
             // After an empty document no member is present, although five of them appear in the
             // expected text.
             EXPECT_FALSE(i.uuid.present || i.monitorConfiguration.present || i.calibrationModeResult.present ||
                          i.standardModeResult.present || i.assetInfo.present || i.correlationInfo.present ||
                          i.candelaMap.present);
         },
         kAlwaysWritten + kResults + kAssetAndCorrelation},
        {"members in writing order whatever the input order",
         "<CandelaMap/><CorrelationInfo Version=\"2\"/><AssetInfo><Asset1>a</Asset1></AssetInfo>"
         "<StandardModeResult><MaxWhite>1</MaxWhite></StandardModeResult><CalibrationModeResult/>"
         "<MonitorConfiguration><Serial>s</Serial></MonitorConfiguration><UUID>u</UUID>",
         [](I const& i) {
             // The input lists the members in reverse. All are found, since reading goes by name,
             // and the output has UUID first and CandelaMap last.
             EXPECT_TRUE(i.uuid.present && i.monitorConfiguration.present && i.calibrationModeResult.present &&
                         i.standardModeResult.present && i.assetInfo.present && i.correlationInfo.present &&
                         i.candelaMap.present);
         },
         "    <UUID>u</UUID>\n    <MonitorConfiguration Version=\"2\" MinorVersion=\"0\">\n"
         "        <Serial>s</Serial>\n        <ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>\n"
         "        <SelfCalibrationSchedule Version=\"1\" MinorVersion=\"0\"/>\n    </MonitorConfiguration>\n"
         "    <CalibrationModeResult Version=\"3\" MinorVersion=\"1\"/>\n"
         "    <StandardModeResult Version=\"3\" MinorVersion=\"1\">\n        <MaxWhite>1</MaxWhite>\n"
         "    </StandardModeResult>\n    <AssetInfo Version=\"1\" MinorVersion=\"0\">\n        <Asset1>a</Asset1>\n"
         "    </AssetInfo>\n    <CorrelationInfo Version=\"2\" MinorVersion=\"0\"/>\n"
         "    <CandelaMap Version=\"1\" MinorVersion=\"0\">\n        <Uniformity/>\n        <Brightness/>\n"
         "    </CandelaMap>\n"},
        {"an empty UUID is present", "<UUID/>", [](I const& i) { EXPECT_TRUE(i.uuid.present); },
         "    <UUID></UUID>\n" + kAlwaysWritten + kResults + kAssetAndCorrelation},
        {"members under other names are not read",
         "<Uuid>u</Uuid><candelaMap/><MonitorConfig/><Configuration><MonitorConfiguration/></Configuration>",
         [](I const& i) { EXPECT_FALSE(i.uuid.present || i.candelaMap.present || i.monitorConfiguration.present); },
         kAlwaysWritten + kResults + kAssetAndCorrelation},
    };
    // The runner gets a function that builds the starting object, so that cases can begin with
    // stale flags instead of a fresh object.
    mitest::runCases<I>("MonitorInfo", "MonitorInfo Version=\"2\" MinorVersion=\"2\"", cases, [] {
        tw::MonitorInfo info;
        info.candelaMap.present = true;  // cleared by a document without it
        info.assetInfo.present = true;
        return info;
    });
}

}  // namespace
