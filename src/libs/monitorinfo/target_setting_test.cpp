#include "monitorinfo/target_setting.h"

#include "test_support.h"

namespace {

std::string wrap(std::string const& children) {
    return "<TargetSetting Version=\"3\" MinorVersion=\"4\">\n" + children + "</TargetSetting>\n";
}

TEST(TargetSetting, WrongNameChangesNothing) {
    tw::TargetSetting target;
    target.claritone.set("On");
    EXPECT_FALSE(target.fromXMLString("<Targetsetting Version=\"9\"><Claritone>Off</Claritone></Targetsetting>"));
    EXPECT_FALSE(target.fromXML(tw::XMLElement()));
    EXPECT_EQ(target.claritone.value, "On");
    EXPECT_FALSE(target.version.present);
    EXPECT_EQ(target.version.value, 3u);
}

TEST(TargetSetting, GroupsWithoutTypeAreReadButNotWritten) {
    tw::TargetSetting target;
    ASSERT_TRUE(target.fromXMLString(
        "<TargetSetting><Brightness><Value>80</Value></Brightness><WhitePoint><x>5</x></WhitePoint>"
        "<GrayBalance><Type></Type></GrayBalance></TargetSetting>"));
    EXPECT_EQ(target.brightness.value, 80u);
    EXPECT_FALSE(target.brightness.present);
    EXPECT_EQ(target.whitePoint.x, 5u);
    EXPECT_FALSE(target.whitePoint.present);
    EXPECT_FALSE(target.grayBalanceType.present);
    EXPECT_EQ(mitest::written(target), "<TargetSetting Version=\"3\" MinorVersion=\"4\"/>\n");
}

TEST(TargetSetting, TypeTextsDecideChildren) {
    struct Case {
        char const* name;
        char const* input;
        char const* output;
    } const cases[] = {
        {"xyz black level skips empty pieces",
         "<BlackLevel Type=\"XYZ\"><Value>1|2||3</Value></BlackLevel>",
         "    <BlackLevel Type=\"XYZ\">\n        <Value>1|2|3</Value>\n    </BlackLevel>\n"},
        {"unknown black level type writes the attribute alone",
         "<BlackLevel Type=\"Native\"><Value>7</Value></BlackLevel>", "    <BlackLevel Type=\"Native\"/>\n"},
        {"brightness value only for type Value", "<Brightness Type=\"Max\"><Value>7</Value></Brightness>",
         "    <Brightness Type=\"Max\"/>\n"},
        {"temperature white point",
         "<WhitePoint Type=\"Temperature\"><Temperature>6500</Temperature><x>1</x></WhitePoint>",
         "    <WhitePoint Type=\"Temperature\">\n        <Temperature>6500</Temperature>\n    </WhitePoint>\n"},
        {"standard text written even when empty", "<WhitePointV7 Type=\"Standard\"/>",
         "    <WhitePointV7 Type=\"Standard\">\n        <Standard></Standard>\n    </WhitePointV7>\n"},
        {"gamut with a zero coordinate writes no primaries",
         "<Gamut><Red><x>1</x><y>2</y></Red><Green><x>3</x><y>0</y></Green><Blue><x>5</x><y>6</y></Blue>"
         "<ProfileName>p.icc</ProfileName></Gamut>",
         "    <Gamut>\n        <ProfileName>p.icc</ProfileName>\n        <GamutClipping>\n"
         "            <Value>0</Value>\n        </GamutClipping>\n    </Gamut>\n"},
        {"red HLG writes the clipping even when empty", "<Gamma><Red Type=\"HLG\"/></Gamma>",
         "    <Gamma>\n        <Red Type=\"HLG\"/>\n        <Green Type=\"\"/>\n        <Blue Type=\"\"/>\n"
         "        <PQHLGClipping></PQHLGClipping>\n    </Gamma>\n"},
        {"green PQ does not decide the clipping",
         "<Gamma><Red Type=\"Formula\"><Formula>2400000</Formula></Red><Green Type=\"PQ\"/>"
         "<PQHLGClipping>On</PQHLGClipping><HLGSystemGamma>12</HLGSystemGamma></Gamma>",
         "    <Gamma>\n        <Red Type=\"Formula\">\n            <Formula>2400000</Formula>\n        </Red>\n"
         "        <Green Type=\"PQ\"/>\n        <Blue Type=\"\"/>\n    </Gamma>\n"},
        {"a Lut24 channel writes only its own list",
         "<Gamma><Blue Type=\"Lut24\"><Lut>1</Lut><Lut24>2|3</Lut24><Lut32>4</Lut32></Blue>"
         "<ImportedLutFile><FileName>f.csv</FileName></ImportedLutFile></Gamma>",
         "    <Gamma>\n        <Red Type=\"\"/>\n        <Green Type=\"\"/>\n        <Blue Type=\"Lut24\">\n"
         "            <Lut24>2|3</Lut24>\n        </Blue>\n    </Gamma>\n"},
    };
    for (auto const& c : cases) {
        tw::TargetSetting target;
        ASSERT_TRUE(target.fromXMLString(std::string("<TargetSetting Version=\"3\" MinorVersion=\"4\">") + c.input +
                                         "</TargetSetting>"))
            << c.name;
        EXPECT_EQ(mitest::written(target), wrap(c.output)) << c.name;
    }
}

TEST(TargetSetting, HlgSystemGammaOnlyWithTheFlag) {
    tw::TargetSetting target;
    ASSERT_TRUE(target.fromXMLString(
        "<TargetSetting><Gamma><Red Type=\"Formula\"><Formula>2200000</Formula></Red>"
        "<HLGSystemGamma>1200000</HLGSystemGamma></Gamma></TargetSetting>"));
    EXPECT_EQ(target.gamma.hlgSystemGamma, 1200000u);
    EXPECT_EQ(twtest::count(mitest::written(target), "HLGSystemGamma"), 0u);
    target.writeHlgSystemGamma = true;
    EXPECT_EQ(twtest::count(mitest::written(target), "<HLGSystemGamma>1200000</HLGSystemGamma>"), 1u);
}

TEST(TargetSetting, CopiesAreDeep) {
    tw::TargetSetting a;
    a.gamma.red.lut = {1, 2};
    a.advancedSettings.hue.set(3);
    a.writeHlgSystemGamma = true;
    tw::TargetSetting b = a;
    b.gamma.red.lut.push_back(3);
    EXPECT_EQ(a.gamma.red.lut.size(), 2u);
    EXPECT_TRUE(b.writeHlgSystemGamma);
    EXPECT_EQ(b.advancedSettings.hue.value, 3);
}

}  // namespace
