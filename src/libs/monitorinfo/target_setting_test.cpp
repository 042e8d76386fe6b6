/*
 * Checks how a target's type texts and presence flags decide what is written after reading. Most
 * tests read a short XML text into an object, look at selected members, then compare the complete
 * output, so an unexpected extra child fails too. Two tables cover the groups one by one; separate
 * tests cover rejected input, the flag for the system gamma, copying, and reading twice into one
 * object.
 */
#include "monitorinfo/target_setting.h"

#include "test_support.h"

namespace {

// Puts the root element around the expected children. They have to bring their own four-space
// indentation and line ends, because the comparison is on the exact text.
std::string wrap(std::string const& children) {
    return "<TargetSetting Version=\"3\" MinorVersion=\"4\">\n" + children + "</TargetSetting>\n";
}

// Claritone is set first so that a read which fails late, after changing members, would be
// noticed.
TEST(TargetSetting, WrongNameChangesNothing) {
    tw::TargetSetting target;
    target.claritone.set("On");
    // The root differs from the right name only by a lower-case s, which is enough to reject it.
    EXPECT_FALSE(target.fromXMLString("<Targetsetting Version=\"9\"><Claritone>Off</Claritone></Targetsetting>"));
    // An element wrapper that refers to nothing is rejected in the same way.
    EXPECT_FALSE(target.fromXML(tw::XMLElement()));
    EXPECT_EQ(target.claritone.value, "On");
    // The rejected text had Version 9; neither the flag nor the default of 3 may have changed.
    EXPECT_FALSE(target.version.present);
    EXPECT_EQ(target.version.value, 3u);
}

// Values and flags are separate: a group without its Type attribute stores its children but stays
// absent, so writing leaves it out.
TEST(TargetSetting, GroupsWithoutTypeAreReadButNotWritten) {
    tw::TargetSetting target;
    ASSERT_TRUE(target.fromXMLString(
        "<TargetSetting><Brightness><Value>80</Value></Brightness><WhitePoint><x>5</x></WhitePoint>"
        "<GrayBalance><Type></Type></GrayBalance></TargetSetting>"));
    EXPECT_EQ(target.brightness.value, 80u);
    EXPECT_FALSE(target.brightness.present);
    EXPECT_EQ(target.whitePoint.x, 5u);
    EXPECT_FALSE(target.whitePoint.present);
    // The Type child exists but has no number in it, hence no type.
    EXPECT_FALSE(target.grayBalanceType.present);
    // The grey balance element stays, without the type it did not have.
    EXPECT_EQ(mitest::written(target), wrap("    <GrayBalance/>\n"));
}

// Each row reads one group and gives the complete children expected in return. Input that is
// missing from the output was still read, but the type did not ask for it. Several rows show what
// an empty or zero value does: empty list pieces vanish, so "1|2||3" becomes "1|2|3", while one
// zero coordinate removes all the primaries.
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
    // A new object for each row, since values of missing elements outlive a second read and would
    // leak from one row into the next.
    for (auto const& c : cases) {
        tw::TargetSetting target;
        // The version is given here so that it matches the root text in wrap.
        ASSERT_TRUE(target.fromXMLString(std::string("<TargetSetting Version=\"3\" MinorVersion=\"4\">") + c.input +
                                         "</TargetSetting>"))
            << c.name;
        EXPECT_EQ(mitest::written(target), wrap(c.output)) << c.name;
    }
}

// The gamma group is present and holds the value, so the flag alone accounts for the difference
// between the two outputs.
TEST(TargetSetting, HlgSystemGammaOnlyWithTheFlag) {
    tw::TargetSetting target;
    ASSERT_TRUE(target.fromXMLString(
        "<TargetSetting><Gamma><Red Type=\"Formula\"><Formula>2200000</Formula></Red>"
        "<HLGSystemGamma>1200000</HLGSystemGamma></Gamma></TargetSetting>"));
    EXPECT_EQ(target.gamma.hlgSystemGamma, 1200000u);
    // Counts the bare name, which would also catch an empty or differently filled element.
    EXPECT_EQ(twtest::count(mitest::written(target), "HLGSystemGamma"), 0u);
    // The object is not read again; changing the flag is enough to make the stored value appear
    // once.
    target.writeHlgSystemGamma = true;
    EXPECT_EQ(twtest::count(mitest::written(target), "<HLGSystemGamma>1200000</HLGSystemGamma>"), 1u);
}

// A target is copied by value, so a change to the copy's list must not reach the source.
TEST(TargetSetting, CopiesAreDeep) {
    tw::TargetSetting a;
    a.gamma.red.lut = {1, 2};
    a.advancedSettings.hue.set(3);
    a.writeHlgSystemGamma = true;
    tw::TargetSetting b = a;
    // The copy now has three entries and the original has to stay at two.
    b.gamma.red.lut.push_back(3);
    EXPECT_EQ(a.gamma.red.lut.size(), 2u);
    // The flag does not come from XML, so copying has to carry it along.
    EXPECT_TRUE(b.writeHlgSystemGamma);
    EXPECT_EQ(b.advancedSettings.hue.value, 3);
}

}  // namespace

namespace {

// Runs through the groups in rows of label, input children, optional check and expected children.
// A null check means that the output alone is compared. Rows with an empty expected text show
// input that is read or ignored without leaving a trace in the output.
TEST(TargetSetting, ReadAndWriteTable) {
    using T = tw::TargetSetting;
    std::vector<mitest::Case<T>> const cases = {
        {"texts present also when empty", "<TintwiseVersion></TintwiseVersion><Claritone>On</Claritone>"
                                          "<CreationType/><OptimizeForLimited109>false</OptimizeForLimited109>",
         [](T const& t) {
             // An empty text element counts as present, which is why the self-closed CreationType
             // comes back as an opening and closing pair.
             EXPECT_TRUE(t.tintwiseVersion.present && t.claritone.present && t.creationType.present &&
                         t.optimizeForLimited109.present);
         },
         "    <TintwiseVersion></TintwiseVersion>\n    <Claritone>On</Claritone>\n"
         "    <CreationType></CreationType>\n    <OptimizeForLimited109>false</OptimizeForLimited109>\n"},
        {"brightness of type Value", "<Brightness Type=\"Value\"><Value>120</Value></Brightness>",
         [](T const& t) { EXPECT_TRUE(t.brightness.present); },
         "    <Brightness Type=\"Value\">\n        <Value>120</Value>\n    </Brightness>\n"},
        {"black level value unless XYZ", "<BlackLevel Type=\"Value\"><Value>300</Value></BlackLevel>",
         [](T const& t) {
             // The type picks the destination of Value: here the number is filled and the XYZ list
             // stays empty.
             EXPECT_EQ(t.blackLevel.value, 300u);
             EXPECT_TRUE(t.blackLevel.xyz.empty());
         },
         "    <BlackLevel Type=\"Value\">\n        <Value>300</Value>\n    </BlackLevel>\n"},
        {"black level without type is absent", "<BlackLevel><Value>300</Value></BlackLevel>",
         [](T const& t) {
             // The missing Type keeps the group absent, although 300 was stored through the
             // non-XYZ branch.
             EXPECT_FALSE(t.blackLevel.present);
             EXPECT_EQ(t.blackLevel.value, 300u);
         },
         ""},
        {"coordinate white point; every child read whatever the type",
         "<WhitePoint Type=\"Coordinate\"><Temperature>6500</Temperature><x>313</x><y>329</y></WhitePoint>",
         [](T const& t) { EXPECT_EQ(t.whitePoint.temperature, 6500u); },
         "    <WhitePoint Type=\"Coordinate\">\n        <x>313</x>\n        <y>329</y>\n    </WhitePoint>\n"},
        {"V7 groups need their type; Standard only for type Standard",
         "<WhitePointV7><Standard>D65</Standard></WhitePointV7><GammaV7 Type=\"Standard\"><Standard>BT.1886</Standard>"
         "</GammaV7><GamutV7 Type=\"Native\"><Standard>sRGB</Standard></GamutV7>",
         [](T const& t) {
             // D65 is kept in an absent group. In contrast, GamutV7 has a type and is written, but
             // "Native" leaves its sRGB text out.
             EXPECT_FALSE(t.whitePointV7.present);
             EXPECT_EQ(t.whitePointV7.standard, "D65");
             EXPECT_TRUE(t.gamutV7.present);
         },
         "    <GammaV7 Type=\"Standard\">\n        <Standard>BT.1886</Standard>\n    </GammaV7>\n"
         "    <GamutV7 Type=\"Native\"/>\n"},
        {"gamma present from one channel",
         "<Gamma><Blue Type=\"Standard\"><Standard>sRGB</Standard><Formula>9</Formula></Blue></Gamma>",
         [](T const& t) {
             // One channel is enough to make gamma present, and the two missing ones are then
             // written with an empty Type. Formula 9 is read although the type is Standard, and is
             // not written.
             EXPECT_TRUE(t.gamma.present);
             EXPECT_EQ(t.gamma.blue.formula, 9u);
         },
         "    <Gamma>\n        <Red Type=\"\"/>\n        <Green Type=\"\"/>\n        <Blue Type=\"Standard\">\n"
         "            <Standard>sRGB</Standard>\n        </Blue>\n    </Gamma>\n"},
        {"gamma without channels is absent",
         "<Gamma><PQHLGClipping>On</PQHLGClipping><HLGSystemGamma>5</HLGSystemGamma></Gamma>",
         [](T const& t) {
             // Curve-wide children do not make gamma present, yet the 5 is stored.
             EXPECT_FALSE(t.gamma.present);
             EXPECT_EQ(t.gamma.hlgSystemGamma, 5u);
         },
         ""},
        {"red LUT writes the imported file, red PQ the clipping",
         "<Gamma><Red Type=\"Lut\"><Lut>0||1023</Lut></Red><Green Type=\"PQ\"/><Blue Type=\"Lut32\"><Lut32></Lut32>"
         "</Blue><PQHLGClipping>On</PQHLGClipping><ImportedLutFile><FileName>a.csv</FileName></ImportedLutFile></Gamma>",
         [](T const& t) {
             // The empty piece between the separators is skipped, not read as 0, so "0||1023"
             // gives two entries. The green PQ channel does not bring the clipping into the
             // output, since red decides that.
             EXPECT_EQ(t.gamma.red.lut, (std::vector<uint32_t>{0, 1023}));
             EXPECT_EQ(t.gamma.importedLutFileName, "a.csv");
         },
         "    <Gamma>\n        <Red Type=\"Lut\">\n            <Lut>0|1023</Lut>\n        </Red>\n"
         "        <Green Type=\"PQ\"/>\n        <Blue Type=\"Lut32\">\n            <Lut32></Lut32>\n        </Blue>\n"
         "        <ImportedLutFile>\n            <FileName>a.csv</FileName>\n        </ImportedLutFile>\n    </Gamma>\n"},
        {"an imported file without a LUT red channel is not written",
         "<Gamma><Red Type=\"PQ\"/><ImportedLutFile><FileName>a.csv</FileName></ImportedLutFile></Gamma>", nullptr,
         "    <Gamma>\n        <Red Type=\"PQ\"/>\n        <Green Type=\"\"/>\n        <Blue Type=\"\"/>\n"
         "        <PQHLGClipping></PQHLGClipping>\n    </Gamma>\n"},
        {"an empty gamut element is present",
         "<Gamut/>", [](T const& t) { EXPECT_TRUE(t.gamut.present); },
         "    <Gamut>\n        <GamutClipping>\n            <Value>0</Value>\n        </GamutClipping>\n    </Gamut>\n"},
        {"gamut with all six coordinates",
         "<Gamut><Blue><y>6</y><x>5</x></Blue><Green><x>3</x><y>4</y></Green><Red><x>1</x><y>2</y></Red>"
         "<GamutClipping><Value>1</Value></GamutClipping></Gamut>",
         nullptr,
         "    <Gamut>\n        <Red Type=\"Coordinate\">\n            <x>1</x>\n            <y>2</y>\n        </Red>\n"
         "        <Green Type=\"Coordinate\">\n            <x>3</x>\n            <y>4</y>\n        </Green>\n"
         "        <Blue Type=\"Coordinate\">\n            <x>5</x>\n            <y>6</y>\n        </Blue>\n"
         "        <GamutClipping>\n            <Value>1</Value>\n        </GamutClipping>\n    </Gamut>\n"},
        {"grey balance type is a child element, not an attribute",
         "<GrayBalance Type=\"3\"><Type>2</Type></GrayBalance>",
         [](T const& t) { EXPECT_EQ(t.grayBalanceType.value, 2u); },
         "    <GrayBalance>\n        <Type>2</Type>\n    </GrayBalance>\n"},
        {"the page's target without a black level or a policy keeps both empty elements",
         "<Brightness Type=\"Min\"/><BlackLevel Type=\"\"/><GrayBalance/>",
         [](T const& t) {
             // An empty Type attribute is still a type text, so the black level is present.
             // GrayBalance has no type and is kept because its element existed.
             EXPECT_TRUE(t.blackLevel.present);
             EXPECT_FALSE(t.grayBalanceType.present);
         },
         "    <Brightness Type=\"Min\"/>\n    <BlackLevel Type=\"\"/>\n    <GrayBalance/>\n"},
        {"advanced settings present when the element exists", "<AdvancedSettings/>",
         [](T const& t) { EXPECT_TRUE(t.advancedSettings.present); }, "    <AdvancedSettings/>\n"},
        {"names are case-sensitive", "<brightness Type=\"Value\"/><GAMMA><Red Type=\"HLG\"/></GAMMA><claritone/>",
         [](T const& t) {
             // Each child differs from a known name only in case and has to be ignored. The root's
             // name is right, so the read as a whole succeeds.
             EXPECT_FALSE(t.brightness.present || t.gamma.present || t.claritone.present);
         },
         ""},
    };
    // The version in the root text matches the numbers that a new target writes by default.
    mitest::runCases<T>("TargetSetting", "TargetSetting Version=\"3\" MinorVersion=\"4\"", cases);
}

// Missing elements keep their values while every flag is recomputed.
TEST(TargetSetting, ReadingAgainKeepsValuesOfMissingElements) {
    tw::TargetSetting target;
    ASSERT_TRUE(target.fromXMLString(
        "<TargetSetting><WhitePoint Type=\"Temperature\"><Temperature>5000</Temperature></WhitePoint>"
        "<GrayBalance><Type>1</Type></GrayBalance></TargetSetting>"));
    // The second text has no children, so whatever values remain afterwards come from the first
    // read.
    ASSERT_TRUE(target.fromXMLString("<TargetSetting Version=\"7\"/>"));
    EXPECT_FALSE(target.whitePoint.present);
    // This flag has to be cleared along with the one for the element itself, or the GrayBalance
    // element would show up in the final text.
    EXPECT_FALSE(target.grayBalanceType.present);
    // Value and type text both survive, which is why a caller has to look at the flag before using
    // them.
    EXPECT_EQ(target.whitePoint.temperature, 5000u);
    EXPECT_EQ(target.whitePoint.type, "Temperature");
    // Version 7 was taken from the second text and the minor version keeps its default of 4. The
    // stored white point is not written because its flag is clear.
    EXPECT_EQ(mitest::written(target), "<TargetSetting Version=\"7\" MinorVersion=\"4\"/>\n");
}

}  // namespace
