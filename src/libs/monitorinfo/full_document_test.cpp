// A full monitor information document built member by member: ten colour
// modes of the three kinds with their targets, parameter and advanced
// settings; calibration results with measurements, 256- and 1024-entry LUTs
// and limited-range profile data; schedule, sync signal, candela map, assets
// and correlation. Its written form is testdata/full_monitor_info.xml, which
// the benchmark reads too.
#include <pigment/pigment.h>
#include <tinyxml2.h>

#include "monitorinfo/monitorinfo.h"
#include "test_support.h"

namespace {

// Spreads n values evenly from 0 to exactly full, rounding down: ramp(17, 1023) starts 0, 63, 127
// and ends at 1023. It needs n of at least 2, as it divides by n - 1. The 64-bit product matters
// for 1000000000 times 1023, which does not fit 32 bits.
std::vector<uint32_t> ramp(std::size_t n, uint32_t full) {
    std::vector<uint32_t> values;
    for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<uint32_t>(uint64_t{full} * i / (n - 1)));
    return values;
}

// The seed makes the blocks of different modes differ: parameter settings pass the mode index,
// target settings pass 10 more. Mode 8 thus gets seed 18, with hue 18 and saturation -18. Seed 0
// still yields a present block, because the flags are set apart from the values.
tw::AdvancedSettings advanced(int32_t seed) {
    tw::AdvancedSettings block;
    block.present = true;
    block.hue.set(seed);
    block.saturation.set(-seed);
    block.blackLevel = {seed, -1, 2, true};
    block.sixColorHue = {1, -2, 3, -4, 5, -6, true};
    block.sixColorSaturation = {seed, 0, 0, 0, 0, -seed, true};
    block.sixColorLightness = {0, 0, 7, 0, 0, 0, true};
    return block;
}

// Odd and even modes alternate between Auto with profile version 4 and Manual with version 2,
// while the 3D LUT flag is set for indexes 0, 3, 6 and 9. The description holds an ampersand,
// which has to be escaped in the written text.
tw::ProfilePolicy policy(int i) {
    tw::ProfilePolicy p;
    p.updateRule.present = true;
    p.updateRule.type = i % 2 ? "Auto" : "Manual";
    p.updateRule.profileDescription.set("Mode " + std::to_string(i) + " & desk");
    p.updateRule.profileName.set("mode" + std::to_string(i) + ".icc");
    // Set to an empty text, so the member is present and differs from one left unset.
    p.updateRule.content.set("");
    p.profileVersion.set(i % 2 ? "4" : "2");
    p.toneCurve.set("Gamma");
    p.reflectBlackLevels.set(i % 2 == 0);
    p.create3DLut.set(i % 3 == 0);
    p.createLuminanceTag.set(true);
    return p;
}

// Called with mode indexes 0 to 6, where sync is true from 4 on. Sync replaces the brightness
// type, gamma and gamut, while the white point and the remaining members still follow the index
// alone. The braced lists fill fields by position, so they must keep to the field order of the
// structs.
tw::ParameterSetting parameterSetting(int i, bool sync) {
    tw::ParameterSetting s;
    s.brightness = {sync ? "SyncSignal" : (i % 2 ? "Candela" : "Percent"), static_cast<uint32_t>(80 + i), true};
    if (i % 2) {
        s.whitePoint = {"Temperature", 6500, "", 0, 0, 0, true};
    } else {
        s.whitePoint = {"Fixed", 0, "User", 1000000, 980000, 1020000, true};
    }
    // Without sync, index 1 gives HLG, index 3 gives PQ, and 0 and 2 give a plain value of
    // 2200000.
    if (sync)
        s.gamma = {"SyncSignal", 0, "", "", 0, true};
    else if (i % 2)
        s.gamma = {"Fixed", 0, i % 4 == 1 ? "HLG" : "PQ", "Soft", 1200000, true};
    else
        s.gamma = {"Value", 2200000, "", "", 1000000, true};
    s.gamut = {sync ? "SyncSignal" : "Fixed", sync ? "" : "DCI-P3", static_cast<uint32_t>(i % 2), true};
    s.customContrastRatio.set("1000:1");
    s.advancedSettings = advanced(i);
    s.limited109Setting.set(static_cast<uint32_t>(i % 2));
    return s;
}

// Only modes 7, 8 and 9 come here, so the variants are spread over three calls: black level and
// white point take one form for 7 and 9 and the other for 8.
tw::TargetSetting targetSetting(int i) {
    tw::TargetSetting t;
    t.tintwiseVersion.set("7.0." + std::to_string(i));
    t.claritone.set("Off");
    t.brightness = {"Value", static_cast<uint32_t>(100 + i), true};
    if (i % 2)
        t.blackLevel = {"XYZ", 0, {190000, 200000, 218000}, true};
    else
        t.blackLevel = {"Value", 300000, {}, true};
    if (i % 2)
        t.whitePoint = {"Coordinate", 0, 313000, 329000, true};
    else
        t.whitePoint = {"Temperature", 5000, 0, 0, true};
    t.whitePointV7 = {"Standard", "D65", true};
    t.gamma.present = true;
    // The remainder by 3 picks HLG for 7, Formula for 8 and Lut for 9. The 17-value ramp is filled
    // in for all three, whatever the type.
    t.gamma.red = {i % 3 == 0 ? "Lut" : (i % 3 == 1 ? "HLG" : "Formula"), 2400000, "", ramp(17, 1023), {}, {}};
    t.gamma.green = {"Standard", 0, "sRGB", {}, {}, {}};
    t.gamma.blue = {"Lut24", 0, "", {}, ramp(9, 16777215), {}};
    t.gamma.pqHlgClipping = "Hard";
    t.gamma.hlgSystemGamma = 1200000;
    t.gamma.importedLutFileName = "curve" + std::to_string(i) + ".csv";
    t.gammaV7 = {"Standard", "BT.1886", true};
    t.gamut = {640000, 330000, 300000, 600000, 150000, 60000, "sRGB.icc", 1, true};
    t.gamutV7 = {"Native", "", true};
    t.grayBalanceType.set(2);
    t.creationType.set("Manual");
    t.advancedSettings = advanced(10 + i);
    t.optimizeForLimited109.set("true");
    return t;
}

// The seed moves only the usage hours, the third value of the calibrated white and the backlight
// time, which keeps the blocks of different results apart. Both whites hold exactly three values,
// the count the writer asks for; with another count they would vanish from the text.
tw::BasicData basicData(uint32_t seed) {
    tw::BasicData b;
    b.usageHours.set(1500 + seed);
    b.usageMinutes.set(42);
    b.colorSensorID.set(3);
    b.colorSensorName.set("Built-in");
    b.colorSensorSerial.set("");
    b.colorSensorCorrection.set(0);
    b.colorMatchingFunction.set("CIE1931");
    b.referenceColorSensorID.set(12);
    b.referenceColorSensorName.set("colorimeter");
    b.referenceColorSensorSerial.set("C-1001");
    b.colorSensorCorrelationID.set(1);
    b.colorSensorCorrelationDate.set("2026-11-02 10:00:00");
    b.colorSensorCorrelationMatrixID.set(4);
    b.useColorSensorCorrelationMatrix.set("true");
    b.correlationTargetWhite.set({95047000, 100000000, 108883000});
    b.justCalibratedWhite.set({95000000, 100000000, 108000000 + seed});
    b.exCorrectionID.set(2);
    b.exCorrectionName.set("OLED");
    b.backLightLightingTime.set(9000 + seed);
    b.software.set("Tintwise 7.0");
    b.executedDate.set("2026-12-20 08:15:00");
    b.evnPriority.set(1);
    b.executorType.set("Agent");
    return b;
}

// Works for a list type whose entries vector takes MeasurementDataObject. The level runs from 0 to
// 255 over the patches, so at least 2 are needed: 4 patches give 0, 85, 170 and 255. The third rgb
// value runs the other way, and the seed shifts only the first XYZ value.
template <class M>
M measurements(int patches, int seed) {
    M m;
    for (int p = 0; p < patches; ++p) {
        tw::MeasurementDataObject patch;
        uint32_t const level = static_cast<uint32_t>(p * 255 / (patches - 1));
        patch.rgb = {level, level, static_cast<uint32_t>(255 - level)};
        // Only odd patches carry cmyk and only every third carries pqr, so the entries mix filled
        // and empty lists.
        if (p % 2) patch.cmyk = {0, 0, 0, level};
        patch.xyz = {p * 1000 + seed, p * 1100, -p};
        patch.cielab = {p * 10, -p, p};
        if (p % 3 == 0) patch.pqr = {1, 2, 3};
        m.entries.push_back(patch);
    }
    return m;
}

colour xyz(double x, double y, double z) {
    colour c{};
    c.X = x;
    c.Y = y;
    c.Z = z;
    return c;
}

// The LUT length has to be 256 or 1024, the counts for which the list-length test below expects a
// LUT to be flagged and written. Green and blue end 1000 and 2000 below red, so a swapped channel
// would change the text.
tw::MonitorParameter monitorParameter(std::size_t lutLength, uint32_t hdr) {
    tw::MonitorParameter p;
    p.brightness.set(120);
    p.contrast.set(50);
    p.isHDRLUT.set(hdr);
    uint32_t const full = hdr ? 1000000000u : 1000000u;
    p.redLUT.set(ramp(lutLength, full));
    p.greenLUT.set(ramp(lutLength, full - 1000));
    p.blueLUT.set(ramp(lutLength, full - 2000));
    p.hlgSystemGamma.set(1200000);
    p.hlgClipping.set(1);
    p.pqClippingLuminance.set(1000);
    p.hue = {1, 2, 3, 4, 5, 6, true};
    p.saturation = {-1, -2, -3, -4, -5, -6, true};
    p.lightness = {0, 0, 0, 0, 0, 9, true};
    p.redGain.set(1000000);
    p.greenGain.set(990000);
    p.blueGain.set(1010000);
    p.setEmulationMatrix({1, 0, 0, 0, 1, 0, 0, 0, 0.9999994});
    p.limited109Setting.set(0);
    return p;
}

// Index 1 leaves out the limited-range colours, so the document has results both with and without
// them. The numbers in the descriptions start at 0, while those in the result names start at 1.
tw::ProfileData profileData(int i) {
    tw::ProfileData d;
    d.description.set("CAL" + std::to_string(i));
    // The colours go in as doubles and are kept as integers in millionths: the white X of 95.047
    // is expected back as 95047000.
    d.setMeasuredXYZ(xyz(41.24, 21.26, 1.93), xyz(35.76, 71.52, 11.92), xyz(18.05, 7.22, 95.05),
                     xyz(95.047, 100.0, 108.883), xyz(0.19, 0.2, 0.218));
    if (i != 1) d.setLimited109XYZ(xyz(44.9, 23.1, 2.1), xyz(39.0, 77.9, 13.0), xyz(19.7, 7.9, 103.6), xyz(103.6, 109.0, 118.7));
    d.redTargetCurve = {"Formula", 2200000, {}, true};
    d.greenTargetCurve = {"Lut", 0, ramp(33, 1000000), true};
    d.blueTargetCurve = {"LStar", 0, {}, true};
    return d;
}

// Parts filled through a reference to their value need the present flag set by hand, as filling
// the value does not touch it; set does both at once. A part left unflagged would not appear in
// the written text.
tw::MonitorInfo fullDocument() {
    tw::MonitorInfo info;
    info.uuid.set("6f1c2a44-1b2d-4c3e-9f00-0a1b2c3d4e5f");

    tw::MonitorConfiguration& config = info.monitorConfiguration.value;
    info.monitorConfiguration.present = true;
    config.name.set("Desk left");
    config.model.set("TW2740X");
    config.serial.set("71203001");
    // The position is the mode index: 0 to 3 Standard, 4 to 6 SyncSignal, 7 to 9 Calibration. The
    // variants chosen in the builders and the entries picked in the tests rely on these places.
    char const* const kinds[] = {"Standard", "Standard", "Standard",    "Standard",    "SyncSignal",
                                 "SyncSignal", "SyncSignal", "Calibration", "Calibration", "Calibration"};
    for (int i = 0; i < 10; ++i) {
        tw::ColorModeSettingsObject mode;
        mode.type.set(kinds[i]);
        mode.index.set(static_cast<uint32_t>(i));
        mode.name.set(std::string(kinds[i]) + " " + std::to_string(i));
        mode.availability.set(i == 3 ? 0u : 1u);
        // Each mode carries exactly one of the two settings, which the round-trip test checks
        // after reading.
        if (mode.type.value == "Calibration")
            mode.targetSetting.set(targetSetting(i));
        else
            mode.parameterSetting.set(parameterSetting(i, mode.type.value == "SyncSignal"));
        mode.profilePolicy.set(policy(i));
        config.colorModeSettings.value.entries.push_back(mode);
    }
    config.colorModeSettings.present = true;

    tw::SelfCalibrationSchedule& schedule = config.selfCalibrationSchedule.value;
    config.selfCalibrationSchedule.present = true;
    schedule.type.set(51);
    schedule.monthOfQuarter.set(2);
    schedule.thWeek.set(1);
    schedule.weekday.set(3);
    schedule.hour.set(4);
    schedule.minute.set(30);
    schedule.timing.set("PowerSave");
    config.standardModeCalibration.set(1);
    config.keyLock.set(0);
    config.offModeTimer.set(30);
    tw::SyncSignalV2& sync = config.syncSignal.value;
    config.syncSignal.present = true;
    sync.enable.set(1);
    sync.sdrBt709.set(0);
    sync.sdrOther.set(1);
    sync.pqBt2020.set(4);
    sync.pqOther.set(5);
    sync.hlgBt2020.set(6);
    sync.hlgOther.set(6);
    sync.otherOther.set(0);

    info.calibrationModeResult.present = true;
    for (int i = 0; i < 3; ++i) {
        tw::CalibrationModeResultObject result;
        result.type.set("Calibration");
        // Results take indexes 7 to 9, the same as the Calibration modes above.
        result.index.set(static_cast<uint32_t>(7 + i));
        result.name.set("CAL" + std::to_string(i + 1));
        result.calibratedTime.set("2026-12-2" + std::to_string(i) + " 08:15:00");
        result.basicData.set(basicData(static_cast<uint32_t>(i)));
        result.measurementData.set(measurements<tw::MeasurementData>(9, i));
        result.measurementDataCMF.set(measurements<tw::MeasurementDataCMF>(4, 100 + i));
        result.hasValidMeasuredBlackValue.set(i != 2);
        // Only the middle result gets the long LUTs with the higher end value; the tests reach it
        // as entry 1.
        result.monitorParameter.set(i == 1 ? monitorParameter(1024, 1) : monitorParameter(256, 0));
        result.profileData.set(profileData(i));
        result.emulationLUT = {1, static_cast<uint32_t>(i), i == 2 ? "" : "Emulation " + std::to_string(i), true};
        info.calibrationModeResult.value.entries.push_back(result);
    }

    tw::StandardModeResult& standard = info.standardModeResult.value;
    info.standardModeResult.present = true;
    standard.measurementData.set(measurements<tw::MeasurementData>(5, 7));
    standard.measurementDataSecondary.set(measurements<tw::MeasurementDataSecondary>(3, 8));
    standard.maxWhite.set(350);
    standard.basicData.set(basicData(9));

    info.assetInfo.present = true;
    // Angle brackets, ampersand and quotes put escaping on writing and unescaping on reading to
    // the test.
    for (std::size_t i = 0; i < 8; ++i) info.assetInfo.value.assets[i].set("Asset <" + std::to_string(i + 1) + "> & \"co\"");
    info.correlationInfo.present = true;
    info.correlationInfo.value.referenceSensorID.set("12");
    info.correlationInfo.value.referenceSensorSerial.set("C-1001");
    info.correlationInfo.value.correlationDate.set("2026-11-02 10:00:00");
    info.candelaMap.present = true;
    info.candelaMap.value.uniformity = {ramp(25, 400), "2026-12-01 09:00:00", true};
    info.candelaMap.value.brightness = {ramp(16, 600), "", true};
    return info;
}

// Ties the builders, the stored text and the reader together. Changing a value or an order in the
// builders means that the fixture has to change with it.
TEST(FullDocument, BuiltDocumentIsTheFixtureAndRoundTrips) {
    std::string const text = mitest::fixture("full_monitor_info.xml");
    EXPECT_EQ(mitest::written(fullDocument()), text);
    mitest::expectRoundTrip<tw::MonitorInfo>(text);

    tw::MonitorInfo info;
    // A declaration in front must not keep the root from being found.
    ASSERT_TRUE(info.fromXMLString("<?xml version=\"1.0\"?>\n" + text));
    EXPECT_TRUE(info.uuid.present && info.monitorConfiguration.present && info.calibrationModeResult.present &&
                info.standardModeResult.present && info.assetInfo.present && info.correlationInfo.present &&
                info.candelaMap.present);
    auto const& modes = info.monitorConfiguration.value.colorModeSettings.value.entries;
    ASSERT_EQ(modes.size(), 10u);
    for (auto const& mode : modes) {
        bool const calibration = mode.type.value == "Calibration";
        EXPECT_EQ(mode.targetSetting.present, calibration) << mode.name.value;
        EXPECT_EQ(mode.parameterSetting.present, !calibration) << mode.name.value;
        EXPECT_TRUE(mode.profilePolicy.present);
        EXPECT_TRUE(calibration ? mode.targetSetting.value.advancedSettings.present
                                : mode.parameterSetting.value.advancedSettings.present);
    }
    auto const& results = info.calibrationModeResult.value.entries;
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].monitorParameter.value.redLUT.value.size(), 256u);
    EXPECT_EQ(results[1].monitorParameter.value.blueLUT.value.size(), 1024u);
    EXPECT_TRUE(results[1].monitorParameter.value.blueLUT.present);
    // A ramp ends exactly at its full value, so the last red entry is the 1000000000 chosen for
    // hdr 1.
    EXPECT_EQ(results[1].monitorParameter.value.redLUT.value.back(), 1000000000u);
    EXPECT_TRUE(results[0].profileData.value.limited109.present);
    EXPECT_FALSE(results[1].profileData.value.limited109.present);
    EXPECT_EQ(results[0].profileData.value.measured.white, (std::vector<uint32_t>{95047000, 100000000, 108883000}));
    EXPECT_EQ(results[2].measurementData.value.entries.size(), 9u);
    EXPECT_EQ(info.assetInfo.value.assets[7].value, "Asset <8> & \"co\"");
    // With the declaration the text is the same after its first line.
    EXPECT_EQ(info.toXMLString(true), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n" + text);
}

// One copy is made by construction and one by assignment, as these are separate operations. After
// edits at many depths the original must still write its first text. The HLG flag and the
// version's presence are checked on their own, because the text does not show them directly.
TEST(FullDocument, CopiesAreDeep) {
    tw::MonitorInfo const original = fullDocument();
    std::string const text = original.toXMLString(false);

    tw::MonitorInfo copy = original;
    tw::MonitorInfo assigned;
    assigned = original;
    EXPECT_EQ(copy.toXMLString(false), text);
    EXPECT_EQ(assigned.toXMLString(false), text);

    auto& modes = copy.monitorConfiguration.value.colorModeSettings.value.entries;
    modes[8].targetSetting.value.gamma.red.lut[0] = 77;
    modes[0].parameterSetting.value.advancedSettings.sixColorHue.red = 99;
    // Removing the last mode comes after the edits to modes 0 and 8 and must shorten the copy's
    // own list only.
    modes.pop_back();
    auto& result = copy.calibrationModeResult.value.entries[1];
    // Index 1023 exists because entry 1 is the result with 1024-value LUTs.
    result.monitorParameter.value.greenLUT.value[1023] = 5;
    result.profileData.value.measured.black[2] = 1;
    result.measurementData.value.entries[0].xyz[0] = -9;
    result.basicData.value.executorType.value = "Server";
    copy.standardModeResult.value.basicData.value.software.value = "other";
    copy.candelaMap.value.uniformity.values[0] = 1;
    copy.assetInfo.value.assets[0].value = "changed";
    copy.monitorConfiguration.value.selfCalibrationSchedule.value.hour.value = 23;
    copy.version.set(9);
    copy.writeHlgSystemGamma = true;
    assigned.calibrationModeResult.value.entries.clear();

    EXPECT_EQ(original.toXMLString(false), text);
    EXPECT_NE(copy.toXMLString(false), text);
    EXPECT_FALSE(original.writeHlgSystemGamma);
    EXPECT_FALSE(original.version.present);

    // The copy carries the base members as they were.
    tw::MonitorInfo flagged = original;
    flagged.writeHlgSystemGamma = true;
    flagged.minorVersion.set(5);
    tw::MonitorInfo const again = flagged;
    EXPECT_TRUE(again.writeHlgSystemGamma);
    EXPECT_TRUE(again.minorVersion.present);
    EXPECT_EQ(again.minorVersion.value, 5u);
}

// Every target and parameter setting under the colour-mode settings of the
// written text, and whether each has its "HLGSystemGamma" in "Gamma".
std::vector<std::pair<std::string, bool>> hlgPerSetting(std::string const& text) {
    // Parsing with tinyxml2 directly keeps this check independent of the library's own reader.
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    std::vector<std::pair<std::string, bool>> settings;
    // The text must hold these three nested elements, as one written from fullDocument does.
    auto* modes = doc.FirstChildElement("MonitorInfo")
                      ->FirstChildElement("MonitorConfiguration")
                      ->FirstChildElement("ColorModeSettings");
    for (auto* mode = modes->FirstChildElement("ColorMode"); mode; mode = mode->NextSiblingElement("ColorMode")) {
        auto* target = mode->FirstChildElement("Target");
        // A calibration mode keeps its setting one level deeper, inside Target, while the other
        // modes have ParameterSetting directly below them.
        auto* setting = target ? target->FirstChildElement("TargetSetting") : mode->FirstChildElement("ParameterSetting");
        // A mode with neither setting adds no entry, so callers compare the size with the 10 modes
        // to notice a lost one.
        if (!setting) continue;
        auto* gamma = setting->FirstChildElement("Gamma");
        settings.emplace_back(setting->Name(), gamma && gamma->FirstChildElement("HLGSystemGamma"));
    }
    return settings;
}

TEST(FullDocument, HlgSystemGammaFlagReachesEveryWrittenSetting) {
    tw::MonitorInfo info = fullDocument();
    // The configuration's own flag is overwritten by the document's.
    info.monitorConfiguration.value.writeHlgSystemGamma = true;
    // The document's flag is still off here, so no setting may show the element although the inner
    // flag is on.
    auto settings = hlgPerSetting(mitest::written(info));
    ASSERT_EQ(settings.size(), 10u);
    for (auto const& [name, hlg] : settings) EXPECT_FALSE(hlg) << name;

    info.writeHlgSystemGamma = true;
    std::string const text = mitest::written(info);
    settings = hlgPerSetting(text);
    ASSERT_EQ(settings.size(), 10u);
    std::size_t targets = 0;
    for (auto const& [name, hlg] : settings) {
        EXPECT_TRUE(hlg) << name;
        // The comparison adds 1 when true, which counts the three Calibration modes.
        targets += name == "TargetSetting";
    }
    EXPECT_EQ(targets, 3u);
    EXPECT_NE(text.find("<HLGSystemGamma>1200000</HLGSystemGamma>"), std::string::npos);

    // Read back, the values come in; written without the flag they go again.
    tw::MonitorInfo back;
    ASSERT_TRUE(back.fromXMLString(text));
    EXPECT_EQ(back.monitorConfiguration.value.colorModeSettings.value.entries[7].targetSetting.value.gamma.hlgSystemGamma,
              1200000u);
    // Reading the elements does not turn the flag on, so this object writes without them and
    // matches the fixture again.
    EXPECT_EQ(back.toXMLString(false), mitest::fixture("full_monitor_info.xml"));
}

}  // namespace

namespace {

// Lists arrive from outside with any number of values: every reader takes
// them as they come and every writer checks the count it needs, so no list
// is indexed past its end (the suite runs under AddressSanitizer).
TEST(FullDocument, ListsOfAnyLengthAreSafe) {
    // The lengths sit around the counts that matter: 3 for whites and measured colours, 9 for the
    // matrix and 256 for LUTs. None of them equals 256 or 1024, so the LUT flag is expected off in
    // each round.
    for (std::size_t n : {0, 1, 2, 3, 4, 8, 9, 10, 257}) {
        SCOPED_TRACE(n);
        std::string values;
        // For n of 3 this gives 1|2|3, and for 0 the text is empty.
        for (std::size_t i = 0; i < n; ++i) values += (i ? "|" : "") + std::to_string(i + 1);
        std::string doc = mitest::fixture("full_monitor_info.xml");
        // Every element whose text is a list gets the n values.
        for (std::size_t at = 0; (at = doc.find('|', at)) != std::string::npos;) {
            // The list lies between the end of its start tag and the next opening bracket. It is
            // replaced as a whole, so all bars of the old list go at once.
            std::size_t const begin = doc.rfind('>', at) + 1;
            std::size_t const end = doc.find('<', at);
            doc.replace(begin, end - begin, values);
            // The search resumes behind the inserted text; starting at its beginning would find
            // the new bars again and never end for n of 2 or more.
            at = begin + values.size() + 1;
        }
        tw::MonitorInfo info;
        ASSERT_TRUE(info.fromXMLString(doc));
        auto const& result = info.calibrationModeResult.value.entries.at(1);
        // The values are kept at whatever count came in, while the flag is set only for an
        // accepted count. Code that needs a full LUT therefore has to look at the flag or the
        // size.
        EXPECT_EQ(result.monitorParameter.value.redLUT.value.size(), n);
        EXPECT_EQ(result.monitorParameter.value.redLUT.present, n == 256 || n == 1024);
        EXPECT_EQ(result.monitorParameter.value.emulationMatrix.present, n == 9);
        EXPECT_EQ(result.profileData.value.measured.present, n == 3);
        // For this list the reader keeps what came, and the count of three decides only whether it
        // is written, as the check on the text below shows.
        EXPECT_EQ(result.basicData.value.justCalibratedWhite.value.size(), n);
        std::string const text = info.toXMLString(false);
        EXPECT_EQ(text.find("<RedLUT>") != std::string::npos, n == 256 || n == 1024);
        EXPECT_EQ(text.find("<JustCalibratedWhite>") != std::string::npos, n == 3);
        tw::MonitorInfo again;
        EXPECT_TRUE(again.fromXMLString(text));
        // Lists dropped by the first writing are already gone from the text, so a second reading
        // and writing must reproduce it exactly.
        EXPECT_EQ(again.toXMLString(false), text);
    }
}

}  // namespace
