/*
 * Checks the profile data computed for factory colour modes against a simulated monitor whose
 * native primaries, white and failing calls are set by the tests. A Mode becomes settings text in
 * settingsXml, standard() takes that text through the size-then-fill export and parses the answer,
 * and xyOfList reduces the stored lists to chromaticities. The simulator is addressed by serial
 * and product and keeps its state between calls, so the tests that reach it load the default
 * monitors and clear injected faults first. The later tests cover the buffer protocol, the
 * description-only sync signal mode, and the choice between chromaticity records by luminance.
 */
#include "profile_data_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <pigment/pigment.h>

#include "geometry.h"
#include "monitorinfo/profile_data.h"
#include "productcommon/twcommon.h"
#include "twsim/twsim.h"
#include "twsim/twsim_correlation.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

// The defaults describe an sRGB mode at 120 candela with gamma 2.2, so a test names only the
// fields it changes. Designated initialisers must follow the declaration order here, so reordering
// fields breaks the case tables.
struct Mode {
    char const* brightnessType = "Candela";
    uint32_t brightness = 120;
    char const* whiteType = "Fixed";
    char const* white = "D65";
    uint32_t temperature = 0;
    char const* gammaType = "Value";
    uint32_t gammaValue = 220;
    char const* gamma = "";
    char const* gamut = "sRGB";
    uint32_t clipping = 1;
};

// Writes a settings list with a single entry. The index given here must equal the one later passed
// to the export, because the entry is looked up by its index and not by its position; both helpers
// therefore default to 3.
std::string settingsXml(Mode const& m, uint32_t index = 3) {
    tw::ColorModeSettings settings;
    tw::ColorModeSettingsObject entry;
    entry.type.set("Standard");
    entry.index.set(index);
    entry.name.set("sRGB");
    tw::ParameterSetting ps;
    ps.brightness = {m.brightnessType, m.brightness, true};
    ps.whitePoint.type = m.whiteType;
    ps.whitePoint.fixed = m.white;
    ps.whitePoint.temperature = m.temperature;
    ps.whitePoint.present = true;
    ps.gamma.type = m.gammaType;
    ps.gamma.value = m.gammaValue;
    ps.gamma.fixed = m.gamma;
    ps.gamma.present = true;
    // The clipping value goes into the gamut setting: 0 asks for clamping into the native triangle
    // and 1 leaves the standard primaries as they are, as the wide gamut test shows.
    ps.gamut = {"Fixed", m.gamut, m.clipping, true};
    entry.parameterSetting.set(ps);
    settings.entries.push_back(entry);
    return settings.toXMLString(true);
}

// The data is parsed only when the code is 0; after a failure it stays default-constructed, so
// callers check the code before they read it.
struct Result {
    int32_t code;
    tw::ProfileData data;
};

// Runs the export twice, first with a null buffer to learn the size and then to fill a buffer of
// exactly that size. The whole computation happens in both calls, so a fault injected for one call
// reaches only the sizing pass, which is enough to make this return early with the failure.
Result standard(std::string const& xml, uint32_t index = 3) {
    uint32_t size = 0;
    Result r{tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), index, nullptr, &size), {}};
    if (r.code != 0) return r;
    std::vector<char> buffer(size, 0);
    r.code = tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), index, buffer.data(), &size);
    EXPECT_TRUE(r.data.fromXMLString(buffer.data()));
    return r;
}

// The lists hold X, Y, Z in that order as integers in millionths. Chromaticities are ratios, so
// the scale cancels and no division is needed here. A list with fewer than three values makes at()
// throw, which fails the test instead of reading past the end.
colour xyOfList(std::vector<uint32_t> const& list) {
    colour c{};
    c.X = list.at(0);
    c.Y = list.at(1);
    c.Z = list.at(2);
    Colour_XYZ2Yxy_UsingOneStruct(&c);
    return c;
}

class StandardModeData : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(tws_load_default(), 0);
        tws_clear_faults();
        // Marks the monitor as having standard modes; with 0 the same export takes the fine
        // contrast path instead.
        tws_set_supported(kSerial, kProduct, "Mode", 1);
        // Red, green, blue and white as x, y pairs. The white of 0.30, 0.31 lies well away from
        // D65 and red differs from the 0.64, 0.33 of sRGB, so a result tells whether it came from
        // the monitor or from a standard.
        double const system[8] = {0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.30, 0.31};
        tws_set_setting(kSerial, kProduct, "systemChromaticity", -1, system, 8);
    }
};

TEST_F(StandardModeData, ColoursFromTheParameterSetting) {
    // The expected whites come from the colour-science library itself, as a standard white by code
    // and as the chromaticity of 5000 K, so the test holds no rounded copies of them.
    colour d65{}, k5000{}, in{};
    Colour_getStandardWhitePointValue(&d65, 9);
    in.T = 5000;
    Colour_tmp2xy(&k5000, &in);
    struct Case {
        char const* name;
        Mode mode;
        double whiteY, whiteX, whiteYxy;  // luminance, chromaticity
        double redX, redY;
    } const cases[] = {
        {"D65 sRGB", {}, 120, d65.x, d65.y, 0.64, 0.33},
        {"not candela", {.brightnessType = "Percent"}, 100, d65.x, d65.y, 0.64, 0.33},
        {"native white", {.white = "Native"}, 120, 0.30, 0.31, 0.64, 0.33},
        {"temperature", {.whiteType = "Temperature", .temperature = 5000}, 120, k5000.x, k5000.y, 0.64, 0.33},
        {"native gamut", {.gamut = "Native"}, 120, d65.x, d65.y, 0.68, 0.32},
        {"white-only name as gamut", {.gamut = "D65"}, 120, d65.x, d65.y, 0.68, 0.32},
    };
    // Two rows show fallbacks. A brightness that is not in candela yields a white of 100 although
    // the setting still says 120, and a name that stands only for a white, used as a gamut, yields
    // the native primaries and not an error.
    for (Case const& c : cases) {
        Result const r = standard(settingsXml(c.mode));
        ASSERT_EQ(r.code, 0) << c.name;
        EXPECT_EQ(r.data.description.value, "TW2740X(71203001)_TW_sRGB") << c.name;
        ASSERT_TRUE(r.data.measured.present) << c.name;
        colour const w = xyOfList(r.data.measured.white);
        // The stored Y is the luminance in millionths, so 120 candela is kept as 120000000.
        EXPECT_NEAR(r.data.measured.white[1] / 1e6, c.whiteY, 1e-6) << c.name;
        EXPECT_NEAR(w.x, c.whiteX, 1e-6) << c.name;
        EXPECT_NEAR(w.y, c.whiteYxy, 1e-6) << c.name;
        colour const red = xyOfList(r.data.measured.red);
        EXPECT_NEAR(red.x, c.redX, 1e-5) << c.name;
        EXPECT_NEAR(red.y, c.redY, 1e-5) << c.name;
        // Colorants add up to the white; black is zero.
        for (int k = 0; k < 3; ++k) {
            // Converting the first term to double makes the whole sum floating point. The sum and
            // the white come from integers rounded separately, so they may differ by a few units;
            // 3 in 120000000 is the slack allowed.
            double const sum = double(r.data.measured.red[k]) + r.data.measured.green[k] + r.data.measured.blue[k];
            EXPECT_NEAR(sum, r.data.measured.white[k], 3) << c.name;
        }
        EXPECT_EQ(r.data.measured.black, (std::vector<uint32_t>{0, 0, 0})) << c.name;
        EXPECT_EQ(r.data.redTargetCurve.type, "Formula");
        // The setting gives gamma in hundredths and the curve holds it in millionths: 220 is 2.2,
        // which is stored as 2200000.
        EXPECT_EQ(r.data.redTargetCurve.formula, 2200000u);
        EXPECT_EQ(r.data.blueTargetCurve.formula, 2200000u);
    }
}

TEST_F(StandardModeData, CrtWhiteComesFromTheMonitor) {
    // X, Y, Z followed by x, y. The two halves deliberately disagree: 100 / (95 + 100 + 108) is
    // 0.3300, not 0.3237, so the checks below pass only if the chromaticity is taken from the last
    // two values.
    double const crt[5] = {95.0, 100.0, 108.0, 0.3135, 0.3237};
    tws_set_setting(kSerial, kProduct, "d65CrtColor", -1, crt, 5);
    Mode mode;
    mode.white = "D65_CRT";
    Result r = standard(settingsXml(mode));
    ASSERT_EQ(r.code, 0);
    EXPECT_NEAR(xyOfList(r.data.measured.white).x, 0.3135, 1e-6);
    EXPECT_NEAR(xyOfList(r.data.measured.white).y, 0.3237, 1e-6);

    // One failing call is enough, since standard() stops after the sizing pass. The monitor's own
    // error code is not handed on; the caller sees 1, and no other white is put in its place.
    tws_inject("MmCtrlGetD65CRTColor", static_cast<int32_t>(0x80000001u), 1);
    EXPECT_EQ(standard(settingsXml(mode)).code, 1);
}

TEST_F(StandardModeData, WideGamutIsClampedIntoTheNativeTriangle) {
    Mode mode;
    mode.gamut = "REC2020";
    mode.clipping = 0;
    Result const r = standard(settingsXml(mode));
    ASSERT_EQ(r.code, 0);
    colour rr{}, gg{}, bb{};
    Colour_getStandardRGBWgamutValue(&rr, &gg, &bb, nullptr, 5);
    // Must repeat the primaries that SetUp gives to the monitor, because the expected points are
    // clamped into this triangle.
    tw::Point const native[3] = {{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}};
    std::vector<uint32_t> const* lists[3] = {&r.data.measured.red, &r.data.measured.green, &r.data.measured.blue};
    colour const standardColours[3] = {rr, gg, bb};
    for (int i = 0; i < 3; ++i) {
        // The expectation uses the shared geometry helper, so this proves that each primary is
        // clamped into the right triangle, not that the clamping geometry itself is correct.
        tw::Point const expected =
            tw::ClampToTriangle({standardColours[i].x, standardColours[i].y}, native[0], native[1], native[2]);
        colour const got = xyOfList(*lists[i]);
        EXPECT_NEAR(got.x, expected.x, 1e-5) << i;
        EXPECT_NEAR(got.y, expected.y, 1e-5) << i;
    }
    mode.clipping = 1;
    Result const unclamped = standard(settingsXml(mode));
    // Green shows the difference best: the REC2020 green has y near 0.797, above the native 0.69,
    // so a clamp applied by mistake could not pass.
    EXPECT_NEAR(xyOfList(unclamped.data.measured.green).y, gg.y, 1e-5);
}

TEST_F(StandardModeData, FixedGammaTables) {
    struct Case {
        char const* name;
        char const* gamma;
        char const* fault;  // a monitor call made to fail
        int32_t code;
        size_t entries;
    } const cases[] = {
        {"standard at the native depth", "sRGB", nullptr, 0, 1024},
        {"no native depth", "sRGB", "MmCtrlGetNativeLUTBitDepth", 0, 256},
        {"paper", "Paper", nullptr, 0, 256},
        {"PQ", "PQ", nullptr, 0, 1024},
        {"HLG", "HLG", nullptr, 0, 1024},
        {"white-only name", "D65", nullptr, 1, 0},
        {"unknown name", "gamma", nullptr, 1, 0},
    };
    // The table length follows the monitor's native depth, here 10 bits for 1024 entries. A failed
    // depth query is not an error but falls back to 256, while Paper keeps its own 256 entries
    // whatever the depth. Names without a tone curve fail the call, unlike in a gamut, where D65
    // falls back to the native primaries.
    for (Case const& c : cases) {
        tws_clear_faults();
        // The count is far above one because standard() computes the data twice. If only the
        // sizing pass failed, it would size the text for 256 entries and the second pass would try
        // to write 1024.
        if (c.fault) tws_inject(c.fault, static_cast<int32_t>(0x80000001u), 100);
        Mode mode;
        mode.gammaType = "Fixed";
        mode.gamma = c.gamma;
        Result const r = standard(settingsXml(mode));
        ASSERT_EQ(r.code, c.code) << c.name;
        if (c.code != 0) continue;
        EXPECT_EQ(r.data.redTargetCurve.type, "Lut") << c.name;
        EXPECT_EQ(r.data.greenTargetCurve.lut.size(), c.entries) << c.name;
        EXPECT_EQ(r.data.redTargetCurve.lut.back(), 1000000u) << c.name;
        if (std::string(c.gamma) == "Paper") {
            // The paper curve does not start at zero: entry 0 is 10566 millionths, about 1 percent
            // of full, and the middle entry 128 is about 23 percent.
            EXPECT_EQ(r.data.redTargetCurve.lut[128], 227775u);
            EXPECT_EQ(r.data.redTargetCurve.lut[0], 10566u);
        }
    }
    // Any other gamma type: an empty curve, still marked present.
    tws_clear_faults();
    Mode off;
    off.gammaType = "Off";
    Result const none = standard(settingsXml(off));
    ASSERT_EQ(none.code, 0);
    EXPECT_TRUE(none.data.redTargetCurve.present);
    EXPECT_EQ(none.data.redTargetCurve.type, "");
    EXPECT_EQ(none.data.redTargetCurve.formula, 0u);
    EXPECT_TRUE(none.data.blueTargetCurve.lut.empty());
    auto const& paper = tw::profile::PaperToneTable();
    // A tone curve that falls anywhere could not be inverted uniquely, so equal neighbours are
    // accepted but no decrease.
    for (size_t i = 1; i < paper.size(); ++i) EXPECT_GE(paper[i], paper[i - 1]) << i;
    EXPECT_EQ(paper[192], 0.540550086766897);
    EXPECT_EQ(paper[255], 1.0);
}

TEST_F(StandardModeData, MonitorsWithoutStandardModesUseTheirFineContrastValues) {
    tws_set_supported(kSerial, kProduct, "Mode", 0);
    // Without standard modes the entry index selects from this list by position: index 0 gives 4,
    // which acts as sRGB, and index 1 gives 34, which acts as Paper.
    double const claritones[3] = {4, 34, 19};
    tws_set_setting(kSerial, kProduct, "claritones", -1, claritones, 3);
    Mode mode;
    mode.gammaType = "Fixed";
    // Neither word is a known name. The calls below succeed all the same, which shows that white
    // and gamut come from the fine contrast value and not from the setting.
    mode.white = "ignored";
    mode.gamut = "ignored";
    Result const srgb = standard(settingsXml(mode, 0), 0);
    ASSERT_EQ(srgb.code, 0);
    EXPECT_NEAR(xyOfList(srgb.data.measured.red).x, 0.64, 1e-5);
    EXPECT_EQ(srgb.data.redTargetCurve.lut.size(), 1024u);
    Result const paper = standard(settingsXml(mode, 1), 1);
    ASSERT_EQ(paper.code, 0);
    EXPECT_NEAR(xyOfList(paper.data.measured.white).x, 0.30, 1e-6);  // no white of its own
    EXPECT_NEAR(xyOfList(paper.data.measured.red).x, 0.68, 1e-5);
    EXPECT_EQ(paper.data.redTargetCurve.lut.size(), 256u);
    // The entry with index 7 exists in the text, so the lookup succeeds; the failure comes from
    // the monitor listing only three values.
    EXPECT_EQ(standard(settingsXml(mode, 7), 7).code, 1);  // beyond the values
}

TEST_F(StandardModeData, FailuresAndBufferProtocol) {
    std::string const xml = settingsXml({});
    // An arbitrary value that must survive: a failing call leaves the caller's size alone, as the
    // check after the first call shows.
    uint32_t size = 99;
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 4, nullptr, &size), 1);
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, "<broken", 3, nullptr, &size), 1);
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 3, nullptr, nullptr), 1);
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode(nullptr, kProduct, xml.c_str(), 3, nullptr, &size), 1);
    Mode crt;
    crt.white = "D65_CRT";  // this monitor keeps no CRT white
    EXPECT_EQ(standard(settingsXml(crt)).code, 1);
    // The fault is used up by the next call that asks for the chromaticity, so the two successful
    // calls after it show that a failure leaves nothing behind.
    tws_inject("MmCtrlGetSystemChromaticity", static_cast<int32_t>(0x80000001u), 1);
    EXPECT_EQ(standard(xml).code, 1);
    EXPECT_EQ(standard(settingsXml({}, 3), 3).code, 0);
    EXPECT_EQ(standard(xml).code, 0);
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode("1", kProduct, xml.c_str(), 3, nullptr, &size), 1);

    ASSERT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 3, nullptr, &size), 0);
    // Four spare bytes of filler beyond the reported size reveal a write past the size that was
    // passed in.
    std::vector<char> buffer(size + 4, 'x');
    uint32_t exact = size;
    ASSERT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 3, buffer.data(), &exact),
              0);
    EXPECT_EQ(exact, size);
    // The reported size includes the terminating null, so the text itself is one shorter.
    EXPECT_EQ(std::strlen(buffer.data()), size - 1);
    EXPECT_EQ(buffer[size], 'x');  // nothing past the size given
    std::fill(buffer.begin(), buffer.end(), 'x');
    // One byte too few must fail as a whole: no partial text is written, and the size is not
    // raised to the needed value, so a caller has to ask again with a null buffer.
    uint32_t shortSize = size - 1;
    EXPECT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 3, buffer.data(), &shortSize),
              1);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'x'), std::ptrdiff_t(buffer.size()));
    EXPECT_EQ(shortSize, size - 1);
    uint32_t bigger = size + 4;
    ASSERT_EQ(tw::profile::CreateProfileDataForStandardMode(kSerial, kProduct, xml.c_str(), 3, buffer.data(), &bigger),
              0);
    EXPECT_EQ(bigger, size + 4);  // left as given
    EXPECT_EQ(std::strlen(buffer.data()), size - 1);
    // With a larger size the bytes after the text are cleared up to the size given; the last of
    // them was filler before the call.
    EXPECT_EQ(buffer[size + 3], '\0');
}

TEST_F(StandardModeData, SyncSignalModeCarriesOnlyItsDescription) {
    std::string const xml = settingsXml({});
    uint32_t size = 0;
    EXPECT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 3, nullptr, nullptr), 1);
    EXPECT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, "<broken", 3, nullptr, &size), 1);
    EXPECT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 2, nullptr, &size), 1);
    ASSERT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 3, nullptr, &size), 0);
    std::vector<char> buffer(size);
    ASSERT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 3, buffer.data(), &size),
              0);
    std::vector<char> shorter(size - 1, '#');
    uint32_t shortSize = size - 1;
    EXPECT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 3, shorter.data(),
                                                              &shortSize),
              1);
    EXPECT_EQ(std::count(shorter.begin(), shorter.end(), '#'), std::ptrdiff_t(shorter.size()));
    tw::ProfileData expected;
    // The whole text is compared with one made from the description alone, so a colour or curve
    // added to this mode by accident would fail here.
    expected.description.set("TW2740X(71203001)_TW_sRGB");
    EXPECT_EQ(std::string(buffer.data()), expected.toXMLString(true));
    tw::ProfileData read;
    ASSERT_TRUE(read.fromXMLString(buffer.data()));
    EXPECT_FALSE(read.measured.present);
    EXPECT_TRUE(read.redTargetCurve.type.empty());
    // No "/" of a name reaches the description (it names the profile file).
    ASSERT_EQ(tw::profile::CreateProfileDataForSyncSignalMode("7/1", "TW/2740", xml.c_str(), 3, nullptr, &size), 0);
    // The names differ in length from the earlier ones, so the buffer is resized to the size just
    // reported.
    buffer.assign(size, 0);
    ASSERT_EQ(tw::profile::CreateProfileDataForSyncSignalMode("7/1", "TW/2740", xml.c_str(), 3, buffer.data(), &size),
              0);
    ASSERT_TRUE(read.fromXMLString(buffer.data()));
    EXPECT_EQ(read.description.value, "TW_2740(7_1)_TW_sRGB");
    // Nothing is asked of the monitor.
    tws_clear_faults();
    ASSERT_EQ(tw::profile::CreateProfileDataForSyncSignalMode(kSerial, kProduct, xml.c_str(), 3, nullptr, &size), 0);
    EXPECT_EQ(tws_call_count("MmCtrlGetSystemChromaticity"), 0u);
}

// Two monitor models keep one chromaticity record per luminance range: below
// the model's switch luminance a candela mode takes the second record.
TEST(ProfileDataRecords, ChromaticityRecordBySwitchLuminance) {
    ASSERT_EQ(tws_load_default(), 0);
    tws_clear_faults();
    char error[256] = {};
    ASSERT_EQ(tws_add_monitor(R"({"product":"TW3295H","serial":"95000001"})", error, sizeof error), 0) << error;
    ASSERT_EQ(tws_add_monitor(R"({"product":"TW3285H","serial":"85000001"})", error, sizeof error), 0) << error;
    // Records: red, green, blue, white (x, y each); only red differs between them.
    double const records[16] = {0.690, 0.300, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329,
                                0.660, 0.330, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329};
    // The red x differs in the three sources, 0.690 and 0.660 in the two records and 0.640 in the
    // single one, so that one number identifies which was read.
    double const single[8] = {0.640, 0.330, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329};
    for (char const* serial : {"95000001", "85000001", kSerial}) {
        char const* product = std::string(serial) == kSerial ? kProduct : serial[0] == '9' ? "TW3295H" : "TW3285H";
        tws_set_supported(serial, product, "Mode", 1);
        tws_set_setting(serial, product, "systemChromaticityAll", -1, records, 16);
        tws_set_setting(serial, product, "systemChromaticity", -1, single, 8);
    }
    struct Case {
        char const* name;
        char const* serial;
        char const* product;
        char const* brightnessType;
        uint32_t candela;
        int evn;  // EVN priority supported
        uint32_t recordCount;  // 0: leave both
        int32_t code;
        double redX;
        char const* fault = nullptr;  // a monitor call made to fail
    } const cases[] = {
        {"below 750", "95000001", "TW3295H", "Candela", 749, 0, 0, 0, 0.660},
        {"at 750", "95000001", "TW3295H", "Candela", 750, 0, 0, 0, 0.690},
        {"below 650", "85000001", "TW3285H", "Candela", 649, 0, 0, 0, 0.660},
        {"at 650", "85000001", "TW3285H", "Candela", 650, 0, 0, 0, 0.690},
        {"not candela: the single record", "95000001", "TW3295H", "Percent", 100, 0, 0, 0, 0.640},
        {"EVN priority: the single record", "95000001", "TW3295H", "Candela", 100, 1, 0, 0, 0.640},
        {"one record: the single record", "95000001", "TW3295H", "Candela", 100, 0, 1, 0, 0.640},
        {"another model has no switch", kSerial, kProduct, "Candela", 100, 0, 0, 1, 0},
        {"records unreadable", "95000001", "TW3295H", "Candela", 100, 0, 0, 1, 0, "MmCtrlGetSystemChromaticityAll"},
        {"single record unreadable", "95000001", "TW3295H", "Percent", 100, 0, 0, 1, 0, "MmCtrlGetSystemChromaticity"},
    };
    // The limit itself belongs to the upper range: 749 takes the second record of the 750 model
    // and 750 the first. The switch applies only to candela modes without EVN priority on a
    // monitor with two records; otherwise the single record is used. Failing to read the records
    // is an error and does not fall back to the single one.
    for (Case const& c : cases) {
        tws_clear_faults();
        if (c.fault) tws_inject(c.fault, static_cast<int32_t>(0x80000001u), 1);
        tws_set_evn_priority(c.serial, c.product, c.evn, 0);
        // Both this and the EVN flag are set again for each case, since the simulator would
        // otherwise keep the previous case's state. A count of 1 stores 8 values, one record, and
        // 0 stores all 16.
        tws_set_setting(c.serial, c.product, "systemChromaticityAll", -1, records, c.recordCount ? 8 * c.recordCount : 16);
        tw::ColorModeSettings settings;
        tw::ColorModeSettingsObject entry;
        entry.type.set("Standard");
        entry.index.set(0);
        entry.name.set("Native");
        tw::ParameterSetting ps;
        ps.brightness = {c.brightnessType, c.candela, true};
        ps.whitePoint.type = "Fixed";
        ps.whitePoint.fixed = "Native";
        ps.whitePoint.present = true;
        ps.gamma = {"Value", 220, "", "", 0, true};
        // Native white and gamut pass the record through unchanged, so the red that is read back
        // is the red of the chosen record.
        ps.gamut = {"Fixed", "Native", 1, true};
        entry.parameterSetting.set(ps);
        settings.entries.push_back(entry);
        std::string const xml = settings.toXMLString(true);
        uint32_t size = 0;
        int32_t const code =
            tw::profile::CreateProfileDataForStandardMode(c.serial, c.product, xml.c_str(), 0, nullptr, &size);
        ASSERT_EQ(code, c.code) << c.name;
        if (code != 0) continue;
        std::vector<char> buffer(size);
        ASSERT_EQ(tw::profile::CreateProfileDataForStandardMode(c.serial, c.product, xml.c_str(), 0, buffer.data(), &size),
                  0);
        tw::ProfileData data;
        ASSERT_TRUE(data.fromXMLString(buffer.data()));
        EXPECT_NEAR(xyOfList(data.measured.red).x, c.redX, 1e-5) << c.name;
        EXPECT_EQ(data.description.value, std::string(c.product) + "(" + c.serial + ")_TW_Native") << c.name;
    }
    tws_clear_faults();
}

TEST(ProfileDataModes, NamesAndCodes) {
    EXPECT_EQ(tw::profile::ChromaticitySwitchLuminance("TW3285H"), 650u);
    EXPECT_EQ(tw::profile::ChromaticitySwitchLuminance("TW3295H"), 750u);
    EXPECT_THROW(tw::profile::ChromaticitySwitchLuminance("TW2740X"), IccProfError);
    EXPECT_EQ(tw::profile::StandardCodeOfName("REC1886"), 4);
    // Names are matched with their case, and an unknown one gives an empty result, whereas an
    // unknown product above throws.
    EXPECT_EQ(tw::profile::StandardCodeOfName("srgb"), std::nullopt);
    EXPECT_EQ(tw::profile::StandardCodeOfClaritone(21), 7);
    EXPECT_EQ(tw::profile::StandardCodeOfClaritone(5), std::nullopt);
}

}  // namespace
