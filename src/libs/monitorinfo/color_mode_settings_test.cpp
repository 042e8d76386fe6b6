/*
 * Checks reading and writing of color mode settings in both output forms, the default one and the
 * one that leaves out absent settings. The tests cover which setting a mode's type lets through,
 * which members appear in only one form, and how the flags on the outer object reach the nested
 * ones. Many compare the whole text written, so a change in order, indentation or defaults shows
 * up as a failure. The table at the end runs short XML bodies through both directions.
 */
#include "monitorinfo/color_mode_settings.h"

#include "test_support.h"

namespace {

// What a profile policy that was never filled writes in the default form, indented to sit inside a
// ColorMode.
std::string const kPolicy = "        <ProfilePolicy Version=\"2\" MinorVersion=\"0\"/>\n";
// What a parameter setting that was never filled writes: the four parts appear with empty types,
// and Clipping shows its default 0.
std::string const kDefaultParameters =
    "        <ParameterSetting Version=\"2\" MinorVersion=\"0\">\n"
    "            <Brightness Type=\"\"/>\n"
    "            <WhitePoint Type=\"\"/>\n"
    "            <Gamma Type=\"\"/>\n"
    "            <Gamut Type=\"\">\n"
    "                <Clipping>0</Clipping>\n"
    "            </Gamut>\n"
    "        </ParameterSetting>\n";

TEST(ColorModeSettings, FixtureRoundTrips) {
    std::string const text = mitest::fixture("color_mode_settings.xml");
    // Reading the fixture and writing it again must give the same text, so the fixture has to be
    // in the exact form that toXML produces.
    mitest::expectRoundTrip<tw::ColorModeSettings>(text);

    tw::ColorModeSettings settings;
    ASSERT_TRUE(settings.fromXMLString(text));
    ASSERT_EQ(settings.entries.size(), 4u);
    // The second mode holds a target and no parameter setting, and the checks below reach deep
    // into that target to show that nested lists and negative numbers are read correctly.
    auto const& calibration = settings.entries[1];
    EXPECT_TRUE(calibration.targetSetting.present);
    EXPECT_FALSE(calibration.parameterSetting.present);
    EXPECT_EQ(calibration.targetSetting.value.gamma.red.lut, (std::vector<uint32_t>{0, 512, 1023}));
    EXPECT_EQ(calibration.targetSetting.value.advancedSettings.sixColorLightness.cyan, -4);
    // The policy's minor version comes from the XML; a fresh policy would write 0.
    EXPECT_EQ(settings.entries[3].profilePolicy.value.minorVersion.value, 5u);
}

TEST(ColorModeSettings, TypeDecidesWhatIsWritten) {
    tw::ColorModeSettings settings;
    tw::ColorModeSettingsObject calibration;
    calibration.type.set("Calibration");
    // Filled on purpose although the type is Calibration: writing must ignore it, because that
    // type writes a target instead.
    calibration.parameterSetting.present = true;
    calibration.parameterSetting.value.brightness.type = "Candela";
    tw::ColorModeSettingsObject standard;  // parameter setting never filled
    standard.type.set("Standard");
    tw::ColorModeSettingsObject untyped;
    settings.entries = {calibration, standard, untyped};

    std::string const text = mitest::written(settings);
    // Three modes, three outcomes. Calibration drops its filled parameter setting and writes a
    // default target, Standard writes default parameters, and the mode without a type gets only
    // the policy that all of them receive in this form.
    EXPECT_EQ(text,
              "<ColorModeSettings Version=\"2\" MinorVersion=\"0\">\n"
              "    <ColorMode Type=\"Calibration\">\n"
              "        <Target Type=\"Tintwise\">\n"
              "            <TargetSetting Version=\"3\" MinorVersion=\"4\"/>\n"
              "        </Target>\n"
              "        <ProfilePolicy Version=\"2\" MinorVersion=\"0\"/>\n"
              "    </ColorMode>\n"
              "    <ColorMode Type=\"Standard\">\n" +
                  kDefaultParameters + kPolicy +
                  "    </ColorMode>\n"
              "    <ColorMode Type=\"\">\n"
              "        <ProfilePolicy Version=\"2\" MinorVersion=\"0\"/>\n"
              "    </ColorMode>\n"
              "</ColorModeSettings>\n");

    tw::ColorModeSettings back;
    ASSERT_TRUE(back.fromXMLString(text));
    ASSERT_EQ(back.entries.size(), 3u);
    // Reading the text back does not restore the original flags: the dropped parameter setting is
    // gone, and the default target that was written now counts as present.
    EXPECT_FALSE(back.entries[0].parameterSetting.present);
    EXPECT_TRUE(back.entries[0].targetSetting.present);
    // The mode had no type, but it was written as Type="", and an attribute that exists counts as
    // present even when empty.
    EXPECT_TRUE(back.entries[2].type.present);
    EXPECT_EQ(back.entries[2].type.value, "");
}

// Leaving out what is absent: each mode keeps only the settings it has, and
// reads back the same.
TEST(ColorModeSettings, LeavingOutAbsentSettings) {
    tw::ColorModeSettings settings;
    // With this set, toXML checks the present flag of each setting instead of falling back to
    // defaults.
    settings.leaveOutAbsent = true;
    tw::ColorModeSettingsObject calibration;  // no target, no policy
    calibration.type.set("Calibration");
    tw::ColorModeSettingsObject standard;  // no parameters, a policy
    standard.type.set("Standard");
    // Calling set() marks the policy as present, which is what gets it written in this form;
    // filling the value alone would not.
    standard.profilePolicy.set(tw::ProfilePolicy());
    standard.profilePolicy.value.toneCurve.set("LUT");
    tw::ColorModeSettingsObject kept;  // parameters, no policy
    kept.type.set("SyncSignal");
    kept.parameterSetting.set(tw::ParameterSetting());
    // Only the brightness type is filled. Once the setting counts as present it is written whole,
    // so the other parts still appear with empty types.
    kept.parameterSetting.value.brightness.type = "SyncSignal";
    settings.entries = {calibration, standard, kept};

    // The Calibration mode has neither a target nor a policy, so it shrinks to a bare element with
    // its type.
    std::string const text = mitest::written(settings);
    EXPECT_EQ(text,
              "<ColorModeSettings Version=\"2\" MinorVersion=\"0\">\n"
              "    <ColorMode Type=\"Calibration\"/>\n"
              "    <ColorMode Type=\"Standard\">\n"
              "        <ProfilePolicy Version=\"2\" MinorVersion=\"0\">\n"
              "            <ToneCurve>LUT</ToneCurve>\n"
              "        </ProfilePolicy>\n"
              "    </ColorMode>\n"
              "    <ColorMode Type=\"SyncSignal\">\n"
              "        <ParameterSetting Version=\"2\" MinorVersion=\"0\">\n"
              "            <Brightness Type=\"SyncSignal\"/>\n"
              "            <WhitePoint Type=\"\"/>\n"
              "            <Gamma Type=\"\"/>\n"
              "            <Gamut Type=\"\">\n"
              "                <Clipping>0</Clipping>\n"
              "            </Gamut>\n"
              "        </ParameterSetting>\n"
              "    </ColorMode>\n"
              "</ColorModeSettings>\n");

    tw::ColorModeSettings back;
    ASSERT_TRUE(back.fromXMLString(text));
    ASSERT_EQ(back.entries.size(), 3u);
    // Since no defaults were written, all three flags come back as they were for each mode, which
    // the default form cannot promise.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.entries[i].targetSetting.present, settings.entries[i].targetSetting.present);
        EXPECT_EQ(back.entries[i].parameterSetting.present, settings.entries[i].parameterSetting.present);
        EXPECT_EQ(back.entries[i].profilePolicy.present, settings.entries[i].profilePolicy.present);
    }
    // The flag is not part of the XML, so a newly read object has to be given it again before its
    // output can match.
    back.leaveOutAbsent = true;
    EXPECT_EQ(mitest::written(back), text);
}

// The page's own members of a mode are read always and written back, as
// they were, only in the stored form; a report leaves them out.
TEST(ColorModeSettings, PageMembersOnlyInTheStoredForm) {
    // The root and the policy carry version 3, unlike the defaults, so the stored text below also
    // shows that versions are kept as read.
    std::string const page =
        "<ColorModeSettings Version=\"3\" MinorVersion=\"0\"><ColorMode Type=\"Calibration\"><Index>3</Index>"
        "<Name>CAL1</Name><ModeNameSpecified>true</ModeNameSpecified><Availability>1</Availability>"
        "<ProfilePolicy Version=\"3\" MinorVersion=\"0\"><UpdateRule Type=\"Everytime\"/>"
        "<UseTargetNameAsProfileName>TRUE</UseTargetNameAsProfileName></ProfilePolicy>"
        "<Protected>true</Protected><TargetName>Proof &amp; print</TargetName></ColorMode>"
        "<ColorMode Type=\"Standard\"><Index>0</Index><TargetName></TargetName></ColorMode></ColorModeSettings>";
    tw::ColorModeSettings settings;
    ASSERT_TRUE(settings.fromXMLString(page));
    ASSERT_EQ(settings.entries.size(), 2u);
    tw::ColorModeSettingsObject const& calibration = settings.entries[0];
    // These members are kept as text, not turned into booleans, so a spelling such as "TRUE" comes
    // back unchanged.
    EXPECT_EQ(calibration.modeNameSpecified.value, "true");
    EXPECT_EQ(calibration.protectedTarget.value, "true");
    EXPECT_EQ(calibration.targetName.value, "Proof & print");
    EXPECT_EQ(calibration.profilePolicy.value.useTargetNameAsProfileName.value, "TRUE");
    // An empty TargetName is present and will be written as an empty element, while the missing
    // Protected stays absent.
    EXPECT_TRUE(settings.entries[1].targetName.present);
    EXPECT_FALSE(settings.entries[1].protectedTarget.present);

    // leaveOutAbsent is still at its default here, so this is the form without the page's members.
    std::string const report = mitest::written(settings);
    // The whole report is searched, so the policy's UseTargetNameAsProfileName is covered as well
    // as the members of the mode itself.
    for (char const* name : {"ModeNameSpecified", "Protected", "TargetName", "UseTargetNameAsProfileName"})
        EXPECT_EQ(report.find(name), std::string::npos) << name << "\n" << report;

    settings.leaveOutAbsent = true;
    std::string const stored = mitest::written(settings);
    // The Standard mode had no parameter setting or policy and gets neither; only its Index and
    // its empty TargetName remain.
    EXPECT_EQ(stored,
              "<ColorModeSettings Version=\"3\" MinorVersion=\"0\">\n"
              "    <ColorMode Type=\"Calibration\">\n"
              "        <Index>3</Index>\n"
              "        <Name>CAL1</Name>\n"
              "        <ModeNameSpecified>true</ModeNameSpecified>\n"
              "        <Availability>1</Availability>\n"
              "        <ProfilePolicy Version=\"3\" MinorVersion=\"0\">\n"
              "            <UpdateRule Type=\"Everytime\"/>\n"
              "            <UseTargetNameAsProfileName>TRUE</UseTargetNameAsProfileName>\n"
              "        </ProfilePolicy>\n"
              "        <Protected>true</Protected>\n"
              "        <TargetName>Proof &amp; print</TargetName>\n"
              "    </ColorMode>\n"
              "    <ColorMode Type=\"Standard\">\n"
              "        <Index>0</Index>\n"
              "        <TargetName></TargetName>\n"
              "    </ColorMode>\n"
              "</ColorModeSettings>\n");
    tw::ColorModeSettings back;
    ASSERT_TRUE(back.fromXMLString(stored));
    back.leaveOutAbsent = true;
    // Writing what was just read gives the same text, so saving repeatedly in this form does not
    // alter the data.
    EXPECT_EQ(mitest::written(back), stored);
    // A report after a stored write still leaves them out.
    settings.leaveOutAbsent = false;
    // This holds because toXML passes leaveOutAbsent down to the policy on each write, replacing
    // the value that the stored write left there.
    EXPECT_EQ(mitest::written(settings), report);
}

TEST(ColorModeSettings, TargetSettingOutsideTargetIsNotRead) {
    tw::ColorModeSettings settings;
    ASSERT_TRUE(settings.fromXMLString(
        "<ColorModeSettings><ColorMode Type=\"Calibration\"><TargetSetting/></ColorMode>"
        "<ColorMode><Target Type=\"Other\"><TargetSetting/></Target></ColorMode><Other/></ColorModeSettings>"));
    ASSERT_EQ(settings.entries.size(), 2u);
    // The TargetSetting is a direct child of ColorMode, and reading looks for it only under
    // Target.
    EXPECT_FALSE(settings.entries[0].targetSetting.present);
    EXPECT_TRUE(settings.entries[1].targetSetting.present);  // the Target's own type is not checked
    EXPECT_FALSE(settings.entries[1].type.present);
    EXPECT_TRUE(settings.loaded);
    // The root has no Version attribute; the read still succeeds and the version is simply marked
    // absent.
    EXPECT_FALSE(settings.version.present);
}

TEST(ColorModeSettings, ReadingReplacesEntries) {
    tw::ColorModeSettings settings;
    // Three stale entries, so the empty list below can only come from the read.
    settings.entries.resize(3);
    ASSERT_TRUE(settings.fromXMLString("<ColorModeSettings Version=\"2\" MinorVersion=\"0\"/>"));
    EXPECT_TRUE(settings.entries.empty());
    EXPECT_TRUE(settings.loaded);

    // Entries are fresh: the second mode inherits nothing from the first.
    ASSERT_TRUE(settings.fromXMLString(
        "<ColorModeSettings><ColorMode><Index>4</Index></ColorMode><ColorMode/></ColorModeSettings>"));
    ASSERT_EQ(settings.entries.size(), 2u);
    EXPECT_FALSE(settings.entries[1].index.present);
    EXPECT_EQ(settings.entries[1].index.value, 0u);

    // The root name differs in the case of one letter. The read fails before the entries are
    // touched, so the two from the previous read are still there afterwards.
    EXPECT_FALSE(settings.fromXMLString("<ColorModesettings><ColorMode/></ColorModesettings>"));
    EXPECT_EQ(settings.entries.size(), 2u);
}

TEST(ColorModeSettings, HlgSystemGammaFlagReachesEveryWrittenSetting) {
    tw::ColorModeSettings settings;
    ASSERT_TRUE(settings.fromXMLString(mitest::fixture("color_mode_settings.xml")));
    std::string text = mitest::written(settings);
    // The flag is off by default, so no setting writes the element.
    EXPECT_EQ(twtest::count(text, "HLGSystemGamma"), 0u);

    // Set once on the outer object; toXML hands it to each setting it writes, so nothing has to be
    // set per mode.
    settings.writeHlgSystemGamma = true;
    text = mitest::written(settings);
    // One in the calibration mode's target, one in each of the two parameter
    // settings (standard and sync signal); the emulation mode writes neither.
    EXPECT_EQ(twtest::count(text, "<HLGSystemGamma>0</HLGSystemGamma>"), 3u);
    // The value stays on the nested setting after writing, even though toXML is const.
    EXPECT_TRUE(settings.entries[1].targetSetting.value.writeHlgSystemGamma);
}

}  // namespace

namespace {

TEST(ColorModeSettings, ReadAndWriteTable) {
    using S = tw::ColorModeSettings;
    // Each case gives a name, the XML inside the root, a check on the object read and the text
    // expected inside the root on writing. The sync signal case sets only Version="5", so its
    // missing minor version is written as 0. The exact comparison case uses "calibration" in lower
    // case: its target is read but not written, just as "Emulation" gets only a policy.
    std::vector<mitest::Case<S>> const cases = {
        {"no modes", "<Other/>",
         [](S const& s) {
             EXPECT_TRUE(s.loaded);
             EXPECT_TRUE(s.entries.empty());
         },
         ""},
        {"members of a mode; empty numbers absent",
         "<ColorMode Type=\"Standard\"><Availability></Availability><Name></Name><Index>3</Index></ColorMode>",
         [](S const& s) {
             // A mismatch ends the lambda here, before an entry that may not exist is accessed.
             ASSERT_EQ(s.entries.size(), 1u);
             EXPECT_TRUE(s.entries[0].index.present && s.entries[0].name.present);
             // An empty Availability is absent because it holds no number, while the empty Name
             // above is valid text and is written back as an empty element.
             EXPECT_FALSE(s.entries[0].availability.present);
             EXPECT_FALSE(s.entries[0].parameterSetting.present);
             EXPECT_FALSE(s.entries[0].profilePolicy.present);
         },
         "    <ColorMode Type=\"Standard\">\n        <Index>3</Index>\n        <Name></Name>\n" + kDefaultParameters +
             kPolicy + "    </ColorMode>\n"},
        {"sync signal writes its parameter setting",
         "<ColorMode Type=\"SyncSignal\"><ParameterSetting Version=\"5\"><Brightness Type=\"SyncSignal\"/>"
         "</ParameterSetting><Target><TargetSetting/></Target></ColorMode>",
         [](S const& s) {
             // Both settings are read, but the type SyncSignal lets only the parameter setting
             // through to the output.
             EXPECT_TRUE(s.entries.at(0).parameterSetting.present);
             EXPECT_TRUE(s.entries.at(0).targetSetting.present);  // read whatever the type
         },
         "    <ColorMode Type=\"SyncSignal\">\n        <ParameterSetting Version=\"5\" MinorVersion=\"0\">\n"
         "            <Brightness Type=\"SyncSignal\"/>\n            <WhitePoint Type=\"\"/>\n"
         "            <Gamma Type=\"\"/>\n            <Gamut Type=\"\">\n                <Clipping>0</Clipping>\n"
         "            </Gamut>\n        </ParameterSetting>\n" +
             kPolicy + "    </ColorMode>\n"},
        {"calibration writes its target under Target, its parameter setting not",
         "<ColorMode Type=\"Calibration\"><ParameterSetting/><Target Type=\"Other\"><TargetSetting>"
         "<Claritone>On</Claritone></TargetSetting></Target><ProfilePolicy><ToneCurve>g</ToneCurve></ProfilePolicy>"
         "</ColorMode>",
         [](S const& s) {
             // Read and marked present, yet missing from the expected text, because a Calibration
             // mode writes only its target and the policy.
             EXPECT_TRUE(s.entries.at(0).parameterSetting.present);
             EXPECT_TRUE(s.entries.at(0).profilePolicy.present);
         },
         "    <ColorMode Type=\"Calibration\">\n        <Target Type=\"Tintwise\">\n"
         "            <TargetSetting Version=\"3\" MinorVersion=\"4\">\n                <Claritone>On</Claritone>\n"
         "            </TargetSetting>\n        </Target>\n        <ProfilePolicy Version=\"2\" MinorVersion=\"0\">\n"
         "            <ToneCurve>g</ToneCurve>\n        </ProfilePolicy>\n    </ColorMode>\n"},
        {"type texts are compared exactly",
         "<ColorMode Type=\"calibration\"><Target><TargetSetting/></Target></ColorMode><ColorMode Type=\"Emulation\"/>",
         [](S const& s) { EXPECT_EQ(s.entries.size(), 2u); },
         "    <ColorMode Type=\"calibration\">\n" + kPolicy + "    </ColorMode>\n    <ColorMode Type=\"Emulation\">\n" +
             kPolicy + "    </ColorMode>\n"},
        {"a mode without a type writes an empty one",
         "<ColorMode><Index>1</Index></ColorMode>",
         [](S const& s) { EXPECT_FALSE(s.entries.at(0).type.present); },
         "    <ColorMode Type=\"\">\n        <Index>1</Index>\n" + kPolicy + "    </ColorMode>\n"},
        {"other children and wrongly cased modes are ignored", "<Colormode Type=\"Standard\"/><Mode/>",
         [](S const& s) { EXPECT_TRUE(s.entries.empty()); }, ""},
    };
    // The factory supplies the object to read into. Its two entries must be gone afterwards, which
    // the cases with no modes or a single one depend on.
    mitest::runCases<S>("ColorModeSettings", "ColorModeSettings Version=\"2\" MinorVersion=\"0\"", cases, [] {
        tw::ColorModeSettings s;
        s.entries.resize(2);  // replaced by every read
        return s;
    });
}

}  // namespace
