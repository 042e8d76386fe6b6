/*
 * Checks how ParameterSetting reads and writes XML, mostly by parsing a short text, looking at the
 * fields and comparing the written result. The focus is on the type text of each group, since it
 * decides which children count in either direction. The first tests build their objects by hand,
 * and the table test then runs many small inputs through shared support code, with groups()
 * supplying the parts of the expected output that a case does not change. The last test covers the
 * one gamma child that follows a flag and not the type.
 */
#include "monitorinfo/parameter_setting.h"

#include "test_support.h"

namespace {

// An object that was never filled still writes all four groups with an empty type. Gamut alone has
// a child, because its clipping is written without a condition; the contrast ratio, advanced
// settings and limited setting leave no trace.
TEST(ParameterSetting, DefaultWritesTheFourGroups) {
    tw::ParameterSetting setting;
    EXPECT_EQ(mitest::written(setting),
              "<ParameterSetting Version=\"2\" MinorVersion=\"0\">\n"
              "    <Brightness Type=\"\"/>\n"
              "    <WhitePoint Type=\"\"/>\n"
              "    <Gamma Type=\"\"/>\n"
              "    <Gamut Type=\"\">\n"
              "        <Clipping>0</Clipping>\n"
              "    </Gamut>\n"
              "</ParameterSetting>\n");
}

// Feeds the same Value of 50 under four brightness types. Reading skips it for "SyncSignal" alone,
// while writing keeps it for "Candela" and "Percent", so "Max" is the case where the two
// directions differ: the field holds 50 but the output has no Value.
TEST(ParameterSetting, TypesDecideWhatIsReadAndWritten) {
    struct Case {
        char const* name;
        char const* input;
        bool valueRead;
        char const* brightnessOut;
    } const cases[] = {
        {"sync signal", "<Brightness Type=\"SyncSignal\"><Value>50</Value></Brightness>", false,
         "<Brightness Type=\"SyncSignal\"/>"},
        {"candela", "<Brightness Type=\"Candela\"><Value>50</Value></Brightness>", true,
         "<Brightness Type=\"Candela\">\n        <Value>50</Value>\n    </Brightness>"},
        {"percent", "<Brightness Type=\"Percent\"><Value>50</Value></Brightness>", true,
         "<Brightness Type=\"Percent\">\n        <Value>50</Value>\n    </Brightness>"},
        {"other", "<Brightness Type=\"Max\"><Value>50</Value></Brightness>", true, "<Brightness Type=\"Max\"/>"},
    };
    for (auto const& c : cases) {
        tw::ParameterSetting setting;
        // The root here has no Version attributes, and the read still succeeds.
        ASSERT_TRUE(setting.fromXMLString(std::string("<ParameterSetting>") + c.input + "</ParameterSetting>"));
        EXPECT_EQ(setting.brightness.value, c.valueRead ? 50u : 0u) << c.name;
        EXPECT_TRUE(setting.brightness.present) << c.name;
        // For "SyncSignal" and "Max" the text searched for is a self-closed element, so finding it
        // also proves that no Value was written.
        EXPECT_NE(mitest::written(setting).find(c.brightnessOut), std::string::npos) << c.name;
    }
}

// Follows children that their group's type or fixed text shuts out, first with a white point fixed
// to "D65", a gamma of type "Value" and a synced gamut, then with a second read into the same
// object.
TEST(ParameterSetting, UserGainsAndClipping) {
    tw::ParameterSetting setting;
    ASSERT_TRUE(setting.fromXMLString(
        "<ParameterSetting><WhitePoint Type=\"Fixed\"><Fixed>D65</Fixed><RGain>5</RGain></WhitePoint>"
        "<Gamma Type=\"Value\"><Value>2200000</Value><Fixed>PQ</Fixed></Gamma>"
        "<Gamut Type=\"SyncSignal\"><Fixed>sRGB</Fixed><Clipping>1</Clipping></Gamut></ParameterSetting>"));
    EXPECT_EQ(setting.whitePoint.rGain, 0u);  // gains only for the fixed text "User"
    // "sRGB" was in the input, but a "SyncSignal" gamut skips its Fixed child while still taking
    // Clipping, hence the 1 below.
    EXPECT_EQ(setting.gamut.fixed, "");
    EXPECT_EQ(setting.gamut.clipping, 1u);
    std::string const text = mitest::written(setting);
    EXPECT_EQ(twtest::count(text, "RGain"), 0u);
    EXPECT_EQ(twtest::count(text, "<Fixed>PQ</Fixed>"), 0u);  // type Value writes no Fixed
    EXPECT_NE(text.find("<Value>2200000</Value>"), std::string::npos);

    // This time gamma is of type "Fixed" with the text "HLG", which opens the branch that writes
    // clipping.
    ASSERT_TRUE(setting.fromXMLString("<ParameterSetting><Gamma Type=\"Fixed\"><Fixed>HLG</Fixed></Gamma>"
                                      "<Limited109Setting></Limited109Setting></ParameterSetting>"));
    // The element exists but is empty, and that does not count as a present setting.
    EXPECT_FALSE(setting.limited109Setting.present);
    // No clipping text was given in either read, so the element comes out with empty content; it
    // is not dropped.
    EXPECT_NE(mitest::written(setting).find("<PQHLGClipping></PQHLGClipping>"), std::string::npos);
}

// The type is set by hand before the read and the Gamut element has no Type attribute, so the old
// text must remain. The present flag follows the element and not the attribute, which is why gamut
// is present while brightness, with no element at all, is not.
TEST(ParameterSetting, MissingAttributeKeepsTheType) {
    tw::ParameterSetting setting;
    setting.gamut.type = "Fixed";
    ASSERT_TRUE(setting.fromXMLString("<ParameterSetting><Gamut><Fixed>P3</Fixed></Gamut></ParameterSetting>"));
    EXPECT_EQ(setting.gamut.type, "Fixed");
    EXPECT_EQ(setting.gamut.fixed, "P3");
    EXPECT_TRUE(setting.gamut.present);
    EXPECT_FALSE(setting.brightness.present);
}

}  // namespace

namespace {

// The four groups that every written parameter setting carries, each
// replaceable by a case's own text.
std::string groups(std::string brightness = "    <Brightness Type=\"\"/>\n",
                   std::string white = "    <WhitePoint Type=\"\"/>\n", std::string gamma = "    <Gamma Type=\"\"/>\n",
                   std::string gamut = "    <Gamut Type=\"\">\n        <Clipping>0</Clipping>\n    </Gamut>\n") {
    // Same order as toXML writes the groups. Default arguments fill in from the right, so a case
    // that changes gamma must also spell out brightness and white point.
    return brightness + white + gamma + gamut;
}

// Reads each input into a setting and compares the whole output, so a child that slips through a
// type condition shows up as extra text.
TEST(ParameterSetting, ReadAndWriteTable) {
    using P = tw::ParameterSetting;
    // A row holds a title, the children to read, a check on the object or nullptr when the output
    // says enough, and the children expected back.
    std::vector<mitest::Case<P>> const cases = {
        {"groups present when their element exists, without a type", "<Brightness/><Gamut/>",
         [](P const& p) {
             // Bare elements without a Type are enough for the flag; the two groups not named in
             // the input stay absent, yet all four appear in the output.
             EXPECT_TRUE(p.brightness.present && p.gamut.present);
             EXPECT_FALSE(p.whitePoint.present || p.gamma.present);
         },
         groups()},
        {"sync-signal brightness value not read",
         "<Brightness Type=\"SyncSignal\"><Value>50</Value></Brightness>",
         [](P const& p) { EXPECT_EQ(p.brightness.value, 0u); }, groups("    <Brightness Type=\"SyncSignal\"/>\n")},
        {"temperature white point reads no fixed text",
         "<WhitePoint Type=\"Temperature\"><Temperature>5000</Temperature><Fixed>User</Fixed><RGain>1</RGain>"
         "</WhitePoint>",
         [](P const& p) {
             // The input does hold Fixed "User" and an RGain of 1. Type "Temperature" takes the
             // other branch, so neither is looked at, and the gain stays 0.
             EXPECT_EQ(p.whitePoint.fixed, "");
             EXPECT_EQ(p.whitePoint.rGain, 0u);
         },
         groups("    <Brightness Type=\"\"/>\n",
                "    <WhitePoint Type=\"Temperature\">\n        <Temperature>5000</Temperature>\n    </WhitePoint>\n")},
        {"user gains round-trip",
         "<WhitePoint Type=\"Fixed\"><Fixed>User</Fixed><BGain>3</BGain><RGain>1</RGain><GGain>2</GGain></WhitePoint>",
         nullptr,
         groups("    <Brightness Type=\"\"/>\n",
                "    <WhitePoint Type=\"Fixed\">\n        <Fixed>User</Fixed>\n        <RGain>1</RGain>\n"
                "        <GGain>2</GGain>\n        <BGain>3</BGain>\n    </WhitePoint>\n")},
        {"gamma fixed HLG writes its clipping",
         "<Gamma Type=\"Fixed\"><Fixed>HLG</Fixed><PQHLGClipping>Soft</PQHLGClipping><Value>7</Value></Gamma>",
         [](P const& p) { EXPECT_EQ(p.gamma.value, 7u); },
         groups("    <Brightness Type=\"\"/>\n", "    <WhitePoint Type=\"\"/>\n",
                "    <Gamma Type=\"Fixed\">\n        <Fixed>HLG</Fixed>\n        <PQHLGClipping>Soft</PQHLGClipping>\n"
                "    </Gamma>\n")},
        {"gamma fixed to another curve writes no clipping",
         "<Gamma Type=\"Fixed\"><Fixed>2.2</Fixed><PQHLGClipping>Soft</PQHLGClipping></Gamma>", nullptr,
         groups("    <Brightness Type=\"\"/>\n", "    <WhitePoint Type=\"\"/>\n",
                "    <Gamma Type=\"Fixed\">\n        <Fixed>2.2</Fixed>\n    </Gamma>\n")},
        {"sync-signal gamma reads none of its children",
         "<Gamma Type=\"SyncSignal\"><Value>7</Value><Fixed>PQ</Fixed><HLGSystemGamma>9</HLGSystemGamma></Gamma>",
         [](P const& p) {
             // All of these children are in the input with values other than the defaults, so the
             // defaults found here show that they were skipped.
             EXPECT_EQ(p.gamma.value, 0u);
             EXPECT_EQ(p.gamma.fixed, "");
             EXPECT_EQ(p.gamma.hlgSystemGamma, 0u);
         },
         groups("    <Brightness Type=\"\"/>\n", "    <WhitePoint Type=\"\"/>\n", "    <Gamma Type=\"SyncSignal\"/>\n")},
        {"fixed gamut", "<Gamut Type=\"Fixed\"><Fixed>DCI-P3</Fixed><Clipping>1</Clipping></Gamut>", nullptr,
         groups("    <Brightness Type=\"\"/>\n", "    <WhitePoint Type=\"\"/>\n", "    <Gamma Type=\"\"/>\n",
                "    <Gamut Type=\"Fixed\">\n        <Fixed>DCI-P3</Fixed>\n        <Clipping>1</Clipping>\n"
                "    </Gamut>\n")},
        {"contrast ratio, advanced settings and limited range after the groups",
         "<Limited109Setting>1</Limited109Setting><AdvancedSettings><hue>2</hue></AdvancedSettings>"
         "<CustomContrastRatio></CustomContrastRatio>",
         [](P const& p) {
             // The empty CustomContrastRatio counts as present, unlike an empty Limited109Setting,
             // which is why the latter carries a 1 here. The input order also differs from the
             // expected output order.
             EXPECT_TRUE(p.customContrastRatio.present && p.limited109Setting.present && p.advancedSettings.present);
         },
         groups() + "    <CustomContrastRatio></CustomContrastRatio>\n    <AdvancedSettings>\n        <hue>2</hue>\n"
                    "    </AdvancedSettings>\n    <Limited109Setting>1</Limited109Setting>\n"},
    };
    // The version attributes belong to the opening tag that is written, as the default test shows
    // in full.
    mitest::runCases<P>("ParameterSetting", "ParameterSetting Version=\"2\" MinorVersion=\"0\"", cases);
}

// Runs through the three gamma types that the code names plus an empty one, since the flag must
// work the same in each.
TEST(ParameterSetting, HlgSystemGammaWithTheFlagWhateverTheType) {
    for (char const* type : {"Value", "Fixed", "SyncSignal", ""}) {
        SCOPED_TRACE(type);
        tw::ParameterSetting setting;
        setting.gamma.type = type;
        setting.gamma.hlgSystemGamma = 1100000;
        // The value 1100000 is set, but the flag is still off, so it must not show.
        EXPECT_EQ(twtest::count(mitest::written(setting), "HLGSystemGamma"), 0u);
        setting.writeHlgSystemGamma = true;
        // The closing Gamma tag is part of the text searched for, which pins the element as the
        // last child of its group.
        EXPECT_EQ(twtest::count(mitest::written(setting), "<HLGSystemGamma>1100000</HLGSystemGamma>\n    </Gamma>"), 1u);
    }
}

}  // namespace
