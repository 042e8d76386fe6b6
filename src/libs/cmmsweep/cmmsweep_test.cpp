/*
 * Drives the Cmsw* exports with profiles that Little CMS writes into temporary folders, and
 * compares the converted colours with Little CMS called directly. The fixture sets the environment
 * first, because the exports find the colour folders through it; its helpers then save profiles
 * there, and a test lists them or builds a transform from their paths. Two references serve the
 * comparisons: reference works in doubles and gives the exact maths, while reference16 works on
 * 16-bit values and can be matched exactly. Other tests cover refused arguments, handles that are
 * not live, threads sharing a transform, and the calibration state that Linux lacks.
 */
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "cmmsweep/cmmsweep.h"
#include "platform_cmm.h"
#include "twtest/twtest.h"

namespace {

namespace stdfs = std::filesystem;

// One step of a 16-bit channel, about 0.0000153. Results pass through 16 bits, so a tolerance of
// kStep allows a rounding difference of one code.
constexpr double kStep = 1.0 / 65535.0;

// An all-users data folder of its own for every test: the machine's colour
// folder is never looked at.
class CmmSweep : public ::testing::Test {
protected:
    // HOME is redirected too, since the user's ICC folder falls back to .local/share/icc under it
    // when XDG_DATA_HOME holds no absolute path. Only the home folder is created: the common
    // profile folder stays absent until save makes it, which the first count of the listing test
    // relies on.
    void SetUp() override {
        env_.set("HOME", tmp_ / "home");
        env_.set("TINTWISE_COMMON_APPDATA_DIR", tmp_ / "common");
        stdfs::create_directories(tmp_ / "home");
    }

    std::string folder() const { return tmp_ / "common/Mirelo/profiles"; }

    // Writes a profile made by Little CMS and returns its path.
    static std::string save(cmsHPROFILE profile, std::string const& path) {
        // Creates the colour folder on first use. The helper also takes over the profile handle
        // and closes it, so a caller must not use the handle afterwards.
        stdfs::create_directories(stdfs::path(path).parent_path());
        EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str())) << path;
        cmsCloseProfile(profile);
        return path;
    }
    std::string installSRGB(std::string const& name) { return save(cmsCreate_sRGBProfile(), folder() + "/" + name); }
    std::string installLab(std::string const& name) { return save(cmsCreateLab4Profile(nullptr), folder() + "/" + name); }
    // Adobe RGB (1998) primaries, D65 white, gamma 563/256.
    std::string installWideRGB(std::string const& name) {
        cmsCIExyY const white = {0.3127, 0.3290, 1.0};
        cmsCIExyYTRIPLE const primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        // 563/256 is 2.19921875. One curve serves all three channels, and it can be freed once the
        // profile exists because Little CMS stores its own copy in the profile.
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(gamma);
        return save(profile, folder() + "/" + name);
    }

    // Returns what a list export wrote, as strings. The buffer starts full of 'x', so a path is
    // read correctly only if the export ended it with a NUL. The result is sorted because the
    // exports give the order in which the folder lists its files, which a test cannot predict.
    static std::vector<std::string> list(bool utf8, uint32_t slots_count) {
        std::vector<char> slots(std::size_t(slots_count) * CMSW_PATH_SLOT_SIZE, 'x');
        uint32_t const n = utf8 ? CmswGetProfilePathsUTF8(slots.data(), slots_count)
                                : CmswGetProfilePaths(slots.data(), slots_count);
        std::vector<std::string> out;
        // Reads from the start of slot i up to its NUL; the widening to size_t keeps the offset
        // out of 32-bit arithmetic.
        for (uint32_t i = 0; i < n; ++i) out.emplace_back(slots.data() + std::size_t(i) * CMSW_PATH_SLOT_SIZE);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Members are destroyed in reverse order, so env_ goes before the folder that its values name.
    twtest::TempDir tmp_;
    twtest::ScopedEnv env_;
};

CmswColour rgb(double r, double g, double b) {
    // The braces zero the whole record, so the fields that the transforms do not use have a known
    // value.
    CmswColour c{};
    c.R = r;
    c.G = g;
    c.B = b;
    return c;
}

// What Little CMS itself gives for the same chain, in doubles and unoptimised.
std::vector<double> reference(std::vector<std::string> const& paths, std::vector<cmsUInt32Number> intents,
                              cmsUInt32Number output_format, std::vector<double> const& input) {
    std::vector<cmsHPROFILE> profiles;
    for (auto const& p : paths) profiles.push_back(cmsOpenProfileFromFile(p.c_str(), "r"));
    // One entry per profile: no black point compensation, and full adaptation to the white point,
    // which matters only for absolute colorimetric links such as intent 3 in the proofing case.
    std::vector<cmsBool> bpc(paths.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(paths.size(), 1.0);
    cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, cmsUInt32Number(profiles.size()), profiles.data(),
                                                 bpc.data(), intents.data(), adaptation.data(), nullptr, 0,
                                                 TYPE_RGB_DBL, output_format, cmsFLAGS_NOOPTIMIZE);
    // Input and output both have three channels, so the sizes agree, for Lab as well as RGB. This
    // would not hold for an output format with another channel count.
    std::vector<double> out(input.size());
    if (!t) {
        ADD_FAILURE() << "Little CMS made no reference transform";
        return out;
    }
    // Little CMS counts pixels, not numbers: seven colours are 21 doubles and give a count of 7.
    cmsDoTransform(t, input.data(), out.data(), cmsUInt32Number(input.size() / 3));
    cmsDeleteTransform(t);
    for (auto p : profiles) cmsCloseProfile(p);
    return out;
}

// What Little CMS gives on the 16-bit values the export hands it, with the
// same flags: the export adds nothing but the conversions.
std::vector<cmsUInt16Number> reference16(std::vector<std::string> const& paths, std::vector<cmsUInt32Number> intents,
                                         std::vector<double> const& input) {
    std::vector<cmsHPROFILE> profiles;
    for (auto const& p : paths) profiles.push_back(cmsOpenProfileFromFile(p.c_str(), "r"));
    std::vector<cmsBool> bpc(paths.size(), FALSE);
    std::vector<cmsFloat64Number> adaptation(paths.size(), 1.0);
    cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, cmsUInt32Number(profiles.size()), profiles.data(),
                                                 bpc.data(), intents.data(), adaptation.data(), nullptr, 0,
                                                 TYPE_RGB_16, TYPE_RGB_16, cmsFLAGS_HIGHRESPRECALC);
    std::vector<cmsUInt16Number> in, out(input.size());
    // The same rounding as the export: 0.5 becomes 32767.5 + 0.5 = 32768. There is no clamping
    // here, so inputs must lie between 0 and 1; a larger value would not fit the 16-bit type.
    for (double v : input) in.push_back(cmsUInt16Number(v * 65535.0 + 0.5));
    if (t) cmsDoTransform(t, in.data(), out.data(), cmsUInt32Number(input.size() / 3));
    else ADD_FAILURE() << "Little CMS made no reference transform";
    if (t) cmsDeleteTransform(t);
    for (auto p : profiles) cmsCloseProfile(p);
    return out;
}

TEST_F(CmmSweep, VersionIsOnePointOne) { EXPECT_EQ(CmswGetVersion(), 0x01010000u); }

TEST_F(CmmSweep, ListsInstalledProfilesAndForgetsUninstalledOnes) {
    EXPECT_EQ(CmswGetProfileCount(), 0u) << "no colour folder yet";
    std::string const a = installSRGB("a.ICC");
    std::string const b = installLab("b.icm");
    std::string const u = installWideRGB("Profil \xC3\xBC.icc");  // UTF-8 name
    // The decoys test the name rule: the first has .icc in the middle but ends in .bak, the second
    // has no ending, and the third is the ending without its dot. None may add to the count of
    // three.
    twtest::write_file(folder() + "/c.icc.bak", "not listed");
    twtest::write_file(folder() + "/d", "not listed");
    twtest::write_file(folder() + "/icc", "no dot, not listed");

    EXPECT_EQ(CmswGetProfileCount(), 3u);
    std::vector<std::string> const expected = {u, a, b};  // sorted: "P" < "a" < "b"
    std::vector<std::string> sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(list(false, 8), sorted_expected);
    EXPECT_EQ(list(true, 8), sorted_expected);

    // Removing the file is all that uninstalling takes, so the next count and list must already
    // reflect it; a list kept from the earlier calls would fail here.
    stdfs::remove(a);
    EXPECT_EQ(CmswGetProfileCount(), 2u);
    EXPECT_EQ(list(false, 8), (std::vector<std::string>{u, b}));
}

TEST_F(CmmSweep, ListExportsFillNoMoreThanAsked) {
    installSRGB("one.icc");
    installSRGB("two.icc");
    // Three slots for two profiles. Asking for one must leave the second slot alone, and asking
    // for three must leave the third alone, so both the caller's count and the number found limit
    // the writing.
    std::vector<char> slots(3 * CMSW_PATH_SLOT_SIZE, 'x');
    EXPECT_EQ(CmswGetProfilePaths(slots.data(), 1), 1u);
    EXPECT_EQ(slots[CMSW_PATH_SLOT_SIZE], 'x') << "the second slot is not the caller's";
    EXPECT_EQ(CmswGetProfilePaths(slots.data(), 3), 2u);
    EXPECT_EQ(slots[2 * CMSW_PATH_SLOT_SIZE], 'x');
    EXPECT_EQ(CmswGetProfilePaths(nullptr, 3), 0u);
    EXPECT_EQ(CmswGetProfilePaths(slots.data(), 0), 0u);
    EXPECT_EQ(CmswGetProfilePathsUTF8(nullptr, 3), 0u);
    EXPECT_EQ(CmswGetProfilePathsUTF8(slots.data(), 0), 0u);
}

TEST_F(CmmSweep, LongPathIsCutTo1023Bytes) {
    // Long names are built from parts of 200 characters because Linux limits one file name to 255
    // bytes, while a whole path may reach about 4096. The result exceeds a 1024-byte slot and can
    // still be created.
    std::string deep = tmp_ / "common";
    while (deep.size() < 1100) deep += "/" + std::string(200, 'd');
    env_.set("TINTWISE_COMMON_APPDATA_DIR", deep);
    std::string const path = save(cmsCreate_sRGBProfile(), deep + "/Mirelo/profiles/p.icc");
    ASSERT_GT(path.size(), 1100u);
    std::vector<char> slot(CMSW_PATH_SLOT_SIZE, 'x');
    ASSERT_EQ(CmswGetProfilePaths(slot.data(), 1), 1u);
    // The last byte of the slot is kept for the NUL, so exactly 1023 bytes of the path remain. The
    // buffer held 'x' there before the call.
    EXPECT_EQ(slot[1023], '\0');
    EXPECT_EQ(std::string(slot.data()), path.substr(0, 1023));
    ASSERT_EQ(CmswGetProfilePathsUTF8(slot.data(), 1), 1u);
    EXPECT_EQ(std::string(slot.data()), path.substr(0, 1023));
}

TEST_F(CmmSweep, ColourFoldersAreTheCommonAndTheUsersOnce) {
    // The user's ICC folder is where monitor profiles are installed.
    env_.set("XDG_DATA_HOME", tmp_ / "data");
    std::string const user = save(cmsCreate_sRGBProfile(), tmp_ / "data/icc/user.icc");
    std::string const common = installSRGB("common.icc");
    // The expected order is the sorted one: both paths share the temporary folder, and "common"
    // sorts before "data".
    EXPECT_EQ(list(false, 4), (std::vector<std::string>{common, user}));
    EXPECT_EQ(common, tmp_ / "common/Mirelo/profiles/common.icc");
    // A bare name is found in either folder.
    char const* paths[] = {"user.icc", "common.icc"};
    int32_t const intents[] = {0, 0};
    CmswTransform* t = CmswCreateTransform(0, paths, intents, 2);
    EXPECT_NE(t, nullptr);
    if (t) CmswReleaseTransform(t);

    // The same folder under both names lists each file once.
    stdfs::remove_all(tmp_ / "data/icc");
    // The link needs its name to be free, hence the removal just before. Now the user's folder and
    // the common folder are one directory reached by two paths, so comparing the path texts would
    // not reveal the duplicate.
    stdfs::create_directory_symlink(folder(), tmp_ / "data/icc");
    EXPECT_EQ(list(false, 4), (std::vector<std::string>{common}));
    EXPECT_EQ(CmswGetProfileCount(), 1u);
}

TEST_F(CmmSweep, TheOneCMMIsLittleCMS) {
    EXPECT_EQ(CmswGetCMMCount(), 1u);
    CmswCMMEntry entries[2];
    // A non-zero fill shows which bytes the export writes: the unused tail of the first name must
    // turn to zero, while the second entry must still read 0x7f7f7f7f.
    std::memset(entries, 0x7f, sizeof entries);
    ASSERT_EQ(CmswGetCMMs(entries, 2), 1u);
    EXPECT_EQ(entries[0].signature, 0x6C636D73u);
    EXPECT_STREQ(entries[0].name, "Little CMS CMM");
    for (std::size_t i = std::strlen(entries[0].name); i < CMSW_CMM_NAME_SIZE; ++i)
        EXPECT_EQ(entries[0].name[i], '\0') << i;
    EXPECT_EQ(entries[1].signature, 0x7f7f7f7fu) << "beyond what was found stays untouched";
    EXPECT_EQ(CmswGetCMMs(nullptr, 2), 0u);
    EXPECT_EQ(CmswGetCMMs(entries, 0), 0u);
}

// Signatures found in the table give a full name, and others are spelled from their own four
// bytes, highest first. The spelling stops at the first zero byte: 0x41420000 gives "AB", and
// 0x41004344 gives "A" although 'C' and 'D' follow.
TEST(CmmNames, TableAndOwnCharacters) {
    struct Case {
        uint32_t signature;
        char const* name;
    };
    Case const cases[] = {
        {CMM::cmmSignature("Win "), "Microsoft ICM"}, {0x57696E20u, "Microsoft ICM"},
        {CMM::cmmSignature("lcms"), "Little CMS CMM"}, {CMM::cmmSignature("FF  "), "Fuji Film CMM"},
        {CMM::cmmSignature("32BT"), "the imaging factory CMM"}, {CMM::cmmSignature("zc00"), "Zoran CMM"},
        {CMM::cmmSignature("ABCD"), "ABCD"}, {0x41420000u, "AB"}, {0x41004344u, "A"}, {0u, ""},
    };
    for (auto const& c : cases) EXPECT_EQ(CMM::cmmName(c.signature), c.name) << std::hex << c.signature;
}

TEST_F(CmmSweep, SRGBToLabMatchesLittleCMS) {
    std::string const srgb = installSRGB("sRGB.icc");
    std::string const lab = installLab("Lab.icc");
    char const* paths[] = {srgb.c_str(), lab.c_str()};
    int32_t const intents[] = {INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC};
    CmswTransform* t = CmswCreateTransform(0x6C636D73u, paths, intents, 2);
    ASSERT_NE(t, nullptr);

    std::vector<CmswColour> in = {rgb(1, 1, 1), rgb(0, 0, 0), rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1),
                                  rgb(0.5, 0.5, 0.5), rgb(0.2, 0.4, 0.8)};
    std::vector<CmswColour> out(in.size());
    // The value -7 is a marker that no conversion here would produce, checked again after the
    // transform for each record.
    for (auto& o : out) o.X = -7;  // fields other than R, G, B stay as they were
    ASSERT_EQ(CmswTransformColors(t, in.data(), out.data(), int32_t(in.size())), 1);

    // White is L* 100, a* = b* = 0 in the 16-bit Lab encoding (0x8080 is 0).
    EXPECT_NEAR(out[0].R, 1.0, kStep);
    // The 16-bit encoding stores a* as (a* + 128) * 257, so zero is 128 * 257 = 32896 = 0x8080.
    // The export then divides by 65535 as for any channel.
    EXPECT_NEAR(out[0].G, 0x8080 * kStep, kStep);
    EXPECT_NEAR(out[0].B, 0x8080 * kStep, kStep);
    // sRGB red, D50 Lab: L* 54.29, a* 80.80, b* 69.89.
    EXPECT_NEAR(out[2].R * 100.0, 54.29, 0.05);
    // Undoes that encoding. For a* 80.80 the stored number is about 208.80 * 257 = 53662, a
    // channel value near 0.8188; multiplying by 65535, dividing by 257 and subtracting 128 leads
    // back to 80.80.
    EXPECT_NEAR(out[2].G * 65535.0 / 257.0 - 128.0, 80.80, 0.1);
    EXPECT_NEAR(out[2].B * 65535.0 / 257.0 - 128.0, 69.89, 0.1);

    std::vector<double> flat;
    for (auto const& c : in) flat.insert(flat.end(), {c.R, c.G, c.B});
    // TYPE_Lab_DBL yields L*, a* and b* in their real units, not the 0 to 1 range of the export,
    // which is why the loop below decodes the output before comparing.
    std::vector<double> const ref = reference({srgb, lab}, {1, 1}, TYPE_Lab_DBL, flat);
    for (std::size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        // One 16-bit step is about 0.0015 in L* and 0.0039 in a* or b*, so the tolerances leave
        // room for several steps of difference between the 16-bit chain and the doubles.
        EXPECT_NEAR(out[i].R * 100.0, ref[i * 3], 0.02);
        EXPECT_NEAR(out[i].G * 65535.0 / 257.0 - 128.0, ref[i * 3 + 1], 0.03);
        EXPECT_NEAR(out[i].B * 65535.0 / 257.0 - 128.0, ref[i * 3 + 2], 0.03);
        EXPECT_EQ(out[i].X, -7);
    }
    CmswReleaseTransform(t);
}

TEST_F(CmmSweep, SRGBToWideRGBAndProofingMatchLittleCMS) {
    std::string const srgb = installSRGB("sRGB.icc");
    std::string const wide = installWideRGB("wide.icc");
    std::vector<CmswColour> in = {rgb(1, 1, 1), rgb(0, 0, 0), rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1),
                                  rgb(0.5, 0.5, 0.5), rgb(0.2, 0.4, 0.8), rgb(0.9, 0.1, 0.3)};
    std::vector<double> flat;
    for (auto const& c : in) flat.insert(flat.end(), {c.R, c.G, c.B});

    struct Case {
        char const* what;
        CmswTransform* transform;
        std::vector<std::string> chain;
        std::vector<cmsUInt32Number> intents;
    };
    char const* paths[] = {srgb.c_str(), wide.c_str()};
    int32_t const intents[] = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL};
    // The transforms are created while this table is filled, and the loop releases each after its
    // checks. The chain beside a transform lists the profiles in the order Little CMS receives
    // them, with one intent per profile.
    Case const cases[] = {
        {"sRGB to wide", CmswCreateTransform(0, paths, intents, 2), {srgb, wide}, {0, 0}},
        // Proofing: first, then the third, then back to the second; the
        // middle profile is used both ways, so Little CMS gets it twice.
        {"proof", CmswCreateProofingTransform(0, srgb.c_str(), srgb.c_str(), wide.c_str(), 1, 3),
         {srgb, wide, wide, srgb}, {1, 3, 3, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.transform, nullptr);
        std::vector<CmswColour> out = in;  // in place
        // Input and output are the same array here, so a record must be read before it is
        // overwritten. The references work from flat, which was copied earlier and keeps the
        // original colours.
        ASSERT_EQ(CmswTransformColors(c.transform, out.data(), out.data(), int32_t(out.size())), 1);
        std::vector<cmsUInt16Number> const direct = reference16(c.chain, c.intents, flat);
        std::vector<double> ref = reference(c.chain, c.intents, TYPE_RGB_DBL, flat);
        // The double chain may leave the range: a colour of the wide gamut can need a negative
        // sRGB channel, which the 16-bit result can only show as 0.
        for (double& v : ref) v = std::clamp(v, 0.0, 1.0);  // 16 bits end at 0 and 1
        for (std::size_t i = 0; i < in.size(); ++i) {
            SCOPED_TRACE(i);
            // Exact equality is intended: both sides divide the same 16-bit integer by 65535, so
            // any difference means the export used other flags, intents or rounding.
            EXPECT_EQ(out[i].R, direct[i * 3] / 65535.0);
            EXPECT_EQ(out[i].G, direct[i * 3 + 1] / 65535.0);
            EXPECT_EQ(out[i].B, direct[i * 3 + 2] / 65535.0);
            // Little CMS's optimised 16-bit chain stays within a few steps of its exact maths.
            EXPECT_NEAR(out[i].R, ref[i * 3], 8 * kStep);
            EXPECT_NEAR(out[i].G, ref[i * 3 + 1], 8 * kStep);
            EXPECT_NEAR(out[i].B, ref[i * 3 + 2], 8 * kStep);
        }
        CmswReleaseTransform(c.transform);
    }
    // Through a wider gamut and back, relative colorimetric, is no change.
    CmswTransform* round_trip = CmswCreateProofingTransform(0, srgb.c_str(), srgb.c_str(), wide.c_str(), 1, 1);
    ASSERT_NE(round_trip, nullptr);
    std::vector<CmswColour> out = in;
    ASSERT_EQ(CmswTransformColors(round_trip, in.data(), out.data(), int32_t(in.size())), 1);
    for (std::size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        // A tolerance of 0.002 is about 131 steps of 16 bits, as four links add more error than
        // the single conversions above.
        EXPECT_NEAR(out[i].R, in[i].R, 0.002);
        EXPECT_NEAR(out[i].G, in[i].G, 0.002);
        EXPECT_NEAR(out[i].B, in[i].B, 0.002);
    }
    CmswReleaseTransform(round_trip);
    // sRGB red lies inside the wide gamut, off its red primary.
    std::vector<double> const red = reference({srgb, wide}, {0, 0}, TYPE_RGB_DBL, {1, 0, 0});
    // These numbers check the reference itself: pure sRGB red needs only about 0.859 of the wider
    // red primary, with next to nothing from green and blue.
    EXPECT_NEAR(red[0], 0.8590, 0.002);
    EXPECT_NEAR(red[1], 0.0, 0.01);
    EXPECT_NEAR(red[2], 0.0, 0.01);
}

TEST_F(CmmSweep, ChannelsGoThroughSixteenBitsAndAreClamped) {
    std::string const srgb = installSRGB("sRGB.icc");
    // The same profile at both ends makes the chain close to an identity, so an output differs
    // from its input only by the 16-bit conversion and the clamping.
    char const* paths[] = {srgb.c_str(), srgb.c_str()};
    int32_t const intents[] = {1, 1};
    CmswTransform* t = CmswCreateTransform(0, paths, intents, 2);
    ASSERT_NE(t, nullptr);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Values such as 1e300 have to be clamped while still doubles, because converting a double
    // that does not fit into an integer type is undefined in C++. NaN compares false with
    // everything, so it needs a defined result as well: 0.
    std::vector<CmswColour> in = {rgb(0.0, 0.5, 1.0), rgb(1.5, -0.2, nan), rgb(1e300, -1e300, 2.0)};
    std::vector<CmswColour> out(in.size());
    ASSERT_EQ(CmswTransformColors(t, in.data(), out.data(), 3), 1);
    EXPECT_NEAR(out[0].R, 0.0, kStep);
    EXPECT_NEAR(out[0].G, 32768 * kStep, kStep);
    EXPECT_NEAR(out[0].B, 1.0, kStep);
    // Out of range means the nearest end, never a wrapped-around value.
    EXPECT_NEAR(out[1].R, 1.0, kStep);
    EXPECT_NEAR(out[1].G, 0.0, kStep);
    EXPECT_NEAR(out[1].B, 0.0, kStep);
    EXPECT_NEAR(out[2].R, 1.0, kStep);
    EXPECT_NEAR(out[2].G, 0.0, kStep);
    EXPECT_NEAR(out[2].B, 1.0, kStep);
    CmswReleaseTransform(t);
}

TEST_F(CmmSweep, RefusedTransforms) {
    std::string const srgb = installSRGB("sRGB.icc");
    installWideRGB("wide.icc");
    std::string const outside = save(cmsCreate_sRGBProfile(), tmp_ / "data/outside.icc");
    // This profile exists and is valid, so the refusal of "sub/inner.icc" below can come only from
    // the rule against relative names that contain a folder.
    save(cmsCreate_sRGBProfile(), folder() + "/sub/inner.icc");
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    std::string const gray = save(cmsCreateGrayProfile(cmsD50_xyY(), gamma), folder() + "/gray.icc");
    cmsFreeToneCurve(gamma);
    twtest::write_file(folder() + "/text.icc", "this is no profile");
    // A directory whose name has a profile's ending: the name alone must not be enough for it to
    // be opened.
    stdfs::create_directories(folder() + "/dir.icc");
    std::string const fifo = folder() + "/fifo.icc";
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here. An export that opened it without checking would hang the test rather than fail
    // it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        char const* what;
        std::vector<char const*> paths;
        std::vector<int32_t> intents;
        // Whether a handle is expected. Most rows pair one bad element with a good profile, so a
        // null result points to that element.
        bool made;
    };
    std::string const missing = folder() + "/missing.icc";
    Case const cases[] = {
        {"full paths", {srgb.c_str(), srgb.c_str()}, {0, 0}, true},
        {"bare names of the colour folder", {"sRGB.icc", "wide.icc"}, {0, 0}, true},
        {"one profile", {srgb.c_str()}, {0}, false},
        {"missing file", {srgb.c_str(), missing.c_str()}, {0, 0}, false},
        {"bare name not installed", {"sRGB.icc", "nothere.icc"}, {0, 0}, false},
        {"parent folder", {"sRGB.icc", "../outside.icc"}, {0, 0}, false},
        {"relative with a folder", {"sRGB.icc", "sub/inner.icc"}, {0, 0}, false},
        {"dot", {"sRGB.icc", "."}, {0, 0}, false},
        {"dot dot", {"..", "sRGB.icc"}, {0, 0}, false},
        {"empty name", {"", "sRGB.icc"}, {0, 0}, false},
        {"null name", {"sRGB.icc", nullptr}, {0, 0}, false},
        {"not a profile", {"sRGB.icc", "text.icc"}, {0, 0}, false},
        {"a folder", {"sRGB.icc", "dir.icc"}, {0, 0}, false},
        {"a fifo", {"sRGB.icc", "fifo.icc"}, {0, 0}, false},
        {"one-channel end", {srgb.c_str(), gray.c_str()}, {0, 0}, false},
        {"one-channel start", {gray.c_str(), srgb.c_str()}, {0, 0}, false},
        {"unknown intent", {srgb.c_str(), srgb.c_str()}, {99, 99}, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        CmswTransform* t = CmswCreateTransform(0, c.paths.data(), c.intents.data(), uint32_t(c.paths.size()));
        EXPECT_EQ(t != nullptr, c.made);
        // Runs for refused cases too, where t is null, so it relies on the release export ignoring
        // null.
        CmswReleaseTransform(t);
    }
    // The absolute path outside the folder is the caller's own choice.
    char const* direct[] = {outside.c_str(), srgb.c_str()};
    int32_t const intents[] = {0, 0};
    CmswTransform* t = CmswCreateTransform(0, direct, intents, 2);
    EXPECT_NE(t, nullptr);
    CmswReleaseTransform(t);

    EXPECT_EQ(CmswCreateTransform(0, nullptr, intents, 2), nullptr);
    EXPECT_EQ(CmswCreateTransform(0, direct, nullptr, 2), nullptr);
    EXPECT_EQ(CmswCreateTransform(0, direct, intents, 0), nullptr);
    // Little CMS links at most 255 profiles in one transform, so 300 good ones must give null and
    // must not overrun anything sized for that limit.
    std::vector<char const*> many(300, srgb.c_str());
    std::vector<int32_t> many_intents(300, 0);
    EXPECT_EQ(CmswCreateTransform(0, many.data(), many_intents.data(), 300), nullptr);
    // Each of the three paths is null once while the others are good, so every check is exercised
    // separately. The last call passes them all and fails only when the profile cannot be found.
    EXPECT_EQ(CmswCreateProofingTransform(0, nullptr, srgb.c_str(), srgb.c_str(), 0, 0), nullptr);
    EXPECT_EQ(CmswCreateProofingTransform(0, srgb.c_str(), nullptr, srgb.c_str(), 0, 0), nullptr);
    EXPECT_EQ(CmswCreateProofingTransform(0, srgb.c_str(), srgb.c_str(), nullptr, 0, 0), nullptr);
    EXPECT_EQ(CmswCreateProofingTransform(0, srgb.c_str(), srgb.c_str(), "missing.icc", 0, 0), nullptr);
}

TEST_F(CmmSweep, BadHandlesAndRecordsAreRefused) {
    std::string const srgb = installSRGB("sRGB.icc");
    char const* paths[] = {srgb.c_str(), srgb.c_str()};
    int32_t const intents[] = {0, 0};
    // This transform stays valid through the table below, so the rows that use it can fail only
    // through their pointers or count.
    CmswTransform* live = CmswCreateTransform(0, paths, intents, 2);
    ASSERT_NE(live, nullptr);
    CmswTransform* released = CmswCreateTransform(0, paths, intents, 2);
    ASSERT_NE(released, nullptr);
    CmswReleaseTransform(released);
    CmswReleaseTransform(released);  // twice: ignored
    double stranger = 0;
    // The address of a double posing as a handle. The release must recognise that it never gave
    // this handle out, without treating the memory as a transform.
    auto* forged = reinterpret_cast<CmswTransform*>(&stranger);
    CmswReleaseTransform(forged);  // not ours: ignored
    EXPECT_EQ(stranger, 0);

    CmswColour in[1] = {rgb(0.25, 0.5, 0.75)};
    CmswColour out[1];
    struct Case {
        char const* what;
        CmswTransform* transform;
        CmswColour const* input;
        CmswColour* output;
        int32_t count;
    };
    Case const cases[] = {
        {"null transform", nullptr, in, out, 1}, {"released transform", released, in, out, 1},
        {"forged transform", forged, in, out, 1}, {"null input", live, nullptr, out, 1},
        {"null output", live, in, nullptr, 1},    {"no colours", live, in, out, 0},
        {"negative count", live, in, out, -1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each row so that a write by one refused call cannot hide in the next; -1 is a
        // value no conversion yields.
        out[0] = rgb(-1, -1, -1);
        EXPECT_EQ(CmswTransformColors(c.transform, c.input, c.output, c.count), 0);
        EXPECT_EQ(out[0].R, -1) << "output untouched";
    }
    EXPECT_EQ(CmswTransformColors(live, in, out, 1), 1);
    CmswReleaseTransform(live);
    // The handle that worked two lines earlier must stop working once released.
    EXPECT_EQ(CmswTransformColors(live, in, out, 1), 0);
    CmswReleaseTransform(nullptr);
}

TEST_F(CmmSweep, TransformsFromManyThreads) {
    std::string const srgb = installSRGB("sRGB.icc");
    std::string const wide = installWideRGB("wide.icc");
    char const* paths[] = {srgb.c_str(), wide.c_str()};
    int32_t const intents[] = {0, 0};
    CmswTransform* shared = CmswCreateTransform(0, paths, intents, 2);
    ASSERT_NE(shared, nullptr);
    // Converted in place before any thread starts, this becomes the answer for the threads.
    // Equality with it is exact, since the same input through the same chain must give the same
    // 16-bit values.
    CmswColour expected = rgb(0.3, 0.6, 0.9);
    ASSERT_EQ(CmswTransformColors(shared, &expected, &expected, 1), 1);
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes only its own element, so no lock is needed.
    std::vector<int> wrong(4, 0);
    for (int k = 0; k < 4; ++k) {
        // k is captured by value because the loop changes it while threads run. The rest is
        // captured by reference and stays alive, since the threads are joined before the test
        // ends.
        threads.emplace_back([&, k] {
            for (int i = 0; i < 40; ++i) {
                // Creating and releasing in every round changes the set of live transforms while
                // other threads convert with the shared one, so both uses overlap.
                CmswTransform* own = CmswCreateTransform(0, paths, intents, 2);
                CmswColour c = rgb(0.3, 0.6, 0.9), d = c;
                if (CmswTransformColors(own, &c, &c, 1) != 1 || c.R != expected.R || c.B != expected.B) ++wrong[k];
                if (CmswTransformColors(shared, &d, &d, 1) != 1 || d.G != expected.G) ++wrong[k];
                CmswReleaseTransform(own);
            }
        });
    }
    // Must come before the counters are read and before shared is released, as the threads use
    // both until they finish.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    CmswReleaseTransform(shared);
}

TEST_F(CmmSweep, CalibrationManagementStateIsUnsupported) {
    EXPECT_EQ(CmswSupportsDCCState(), 0);
    // Neither 0 nor 1, so any boolean written by the export would be noticed.
    int32_t state = 5;
    EXPECT_EQ(CmswGetDCCState(&state), 0);
    EXPECT_EQ(state, 5) << "nothing is written to the caller's value";
    EXPECT_EQ(CmswGetDCCState(nullptr), 0);
    EXPECT_EQ(CmswSetDCCState(1), 0);
    EXPECT_EQ(CmswSetDCCState(0), 0);
}

}  // namespace
