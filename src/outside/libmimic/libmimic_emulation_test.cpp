/*
 * Drives the exported emulation calls against a simulated monitor and checks status codes,
 * computed records and what ends up in the monitor's slots. The fixture reloads the default world
 * and writes two RGB profiles to a temporary folder, one with a wide gamut as the monitor's and
 * one with sRGB primaries as the emulated. Record supplies the caller-owned buffer that the calls
 * fill, and its point method reads the results back by grid position. Expected colours come from a
 * separate Little CMS transform or from LUT files whose result can be worked out by hand. Settings
 * and injected results are changed through the simulator's own tws_ functions.
 */
#include "libmimic_emulation.h"

#include <gtest/gtest.h>

#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "twsim/twsim.h"
#include "twtest/fifo.h"
#include "twtest/twtest.h"

namespace {

// Has to be a monitor of the default world that SetUp loads; the tests use "00000000" for one that
// is not there.
char const* const kSerial = "71203001";
char const* const kProduct = "TW2740X";

// An RGB profile of the given primaries and gamma, saved as a file.
std::string saveRgbProfile(std::string const& path, cmsCIExyYTRIPLE primaries, double gamma) {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    // The three channels share one curve, so it is freed once, after the profile has been saved
    // and closed.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    EXPECT_TRUE(cmsSaveProfileToFile(p, path.c_str()));
    cmsCloseProfile(p);
    cmsFreeToneCurve(curve);
    return path;
}

// Uses lstat, so a link to a FIFO does not count. The tests call it last, to see that the FIFO was
// neither removed nor replaced.
bool isFifo(std::string const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

cmsCIExyYTRIPLE const kSrgbPrimaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
// Red and green lie further out than in sRGB, and blue is the same. The tests rely on this: full
// sRGB red needs less than full red drive on this panel, plus some green.
cmsCIExyYTRIPLE const kWidePrimaries{{0.68, 0.32, 1}, {0.265, 0.69, 1}, {0.15, 0.06, 1}};

// data.points refers to the buffer of this object's own vector, so a copy's data would still point
// at the original's buffer.
struct Record {
    EmulationData data{};
    std::vector<uint16_t> points;
    // The filler makes grid points that a call failed to write stand out from real results.
    explicit Record(int32_t n) : points(size_t(n) * n * n * 3, 0xdead) {
        data.gridCount = uint16_t(n);
        data.points = points.data();
    }
    std::vector<uint16_t> point(int32_t r, int32_t g, int32_t b) const {
        // Red is slowest, as in the code under test. With n = 5, point (4, 1, 0) is number 105 and
        // starts at word 315.
        size_t const n = data.gridCount, i = ((r * n + g) * n + b) * 3;
        return {points[i], points[i + 1], points[i + 2]};
    }
};

class MimicEmulation : public ::testing::Test {
protected:
    // A fresh world and no pending injections for each test, since some of them change the
    // monitor's settings.
    void SetUp() override {
        tws_load_default();
        tws_clear_faults();
        wide = saveRgbProfile(dir / "wide.icc", kWidePrimaries, 2.2);
        srgb = saveRgbProfile(dir / "srgb.icc", kSrgbPrimaries, 2.2);
    }
    void TearDown() override { tws_clear_faults(); }
    twtest::TempDir dir;
    std::string wide, srgb;
};

TEST_F(MimicEmulation, OneCmmOfItsOwn) {
    ASSERT_EQ(LIBMIMIC_CMMGetCMMCount(), 1);
    // One entry more than there are CMMs: the second must keep its 0.
    LIBMIMIC_CMMHandle handles[2] = {0, 0};
    ASSERT_EQ(LIBMIMIC_CMMGetCMMInfos(handles, 2), LIBMIMIC_OK);
    EXPECT_NE(handles[0], 0u);
    EXPECT_EQ(handles[1], 0u);
    EXPECT_STREQ(LIBMIMIC_CMMGetCMMStringID(handles[0]), "lcms2");
    EXPECT_STREQ(LIBMIMIC_CMMGetCMMName(handles[0]), "Little CMS 2");
    EXPECT_EQ(LIBMIMIC_CMMGetCMMIDForMIMIC(handles[0]), LIBMIMIC_CMM_NUMBER);
    // One past the real handle serves as an unknown one, which gives an empty string and the
    // number 0 rather than an error.
    EXPECT_STREQ(LIBMIMIC_CMMGetCMMStringID(handles[0] + 1), "");
    EXPECT_EQ(LIBMIMIC_CMMGetCMMIDForMIMIC(handles[0] + 1), 0);
    EXPECT_EQ(LIBMIMIC_CMMGetCMMInfos(nullptr, 1), LIBMIMIC_E_INVALIDARG);

    // The injected result replaces the real count of 1. The call total is 2 because the injected
    // call is booked as well as the first.
    tws_inject("LIBMIMIC_CMMGetCMMCount", 0, 1);
    EXPECT_EQ(LIBMIMIC_CMMGetCMMCount(), 0);
    EXPECT_EQ(tws_call_count("LIBMIMIC_CMMGetCMMCount"), 2u);
}

TEST_F(MimicEmulation, GridPerMonitor) {
    EXPECT_EQ(LIBMIMIC_GetNum3DLUTPoints(kSerial, kProduct), LIBMIMIC_DEFAULT_GRID);
    double const nine = 9;
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "emulationGridCount", TWS_MODE_MONITOR, &nine, 1), 0);
    EXPECT_EQ(LIBMIMIC_GetNum3DLUTPoints(kSerial, kProduct), 9);
    // Above the largest grid allowed, so the answer is 0 and not the default or a clamped size.
    double const huge = 200;
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "emulationGridCount", TWS_MODE_MONITOR, &huge, 1), 0);
    EXPECT_EQ(LIBMIMIC_GetNum3DLUTPoints(kSerial, kProduct), 0);
    EXPECT_EQ(LIBMIMIC_GetNum3DLUTPoints("00000000", kProduct), 0);
    EXPECT_EQ(LIBMIMIC_GetNum3DLUTPoints(nullptr, nullptr), 0);
}

// The 3D LUT is the emulated colour in the monitor's RGB, as Little CMS 2
// converts it at the intent.
TEST_F(MimicEmulation, ProfileEmulationIsTheTransform) {
    for (int32_t intent : {0, 1, 3}) {
        // Five points per axis put the grid at quarters, so index 1 is 0.25.
        Record rec(5);
        ASSERT_EQ(LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(kSerial, kProduct, wide.c_str(), srgb.c_str(), intent,
                                                                LIBMIMIC_CMM_NUMBER, 0, &rec.data),
                  LIBMIMIC_OK);
        // The reference is built directly with Little CMS in the same direction, emulated profile
        // in and monitor profile out.
        cmsHPROFILE in = cmsOpenProfileFromFile(srgb.c_str(), "r");
        cmsHPROFILE out = cmsOpenProfileFromFile(wide.c_str(), "r");
        cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_16, out, TYPE_RGB_16, intent, cmsFLAGS_NOCACHE);
        // 0.25 * 65535 is 16383.75, which rounds to 16384, the same word that the library feeds in
        // for index 1.
        uint16_t const src[3] = {65535, 16384, 0};  // grid point (4, 1, 0)
        uint16_t want[3] = {};
        cmsDoTransform(t, src, want, 1);
        cmsDeleteTransform(t);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
        auto const got = rec.point(4, 1, 0);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1) << intent;
        // sRGB red inside the wide gamut: less red drive than full.
        EXPECT_LT(got[0], 65535 - 1000);
        // This form puts the conversion in the grid, so the matrix and curves must be left at
        // identity.
        EXPECT_EQ(rec.data.matrix[0], 1.0);
        EXPECT_EQ(rec.data.matrix[1], 0.0);
        EXPECT_DOUBLE_EQ(rec.data.green[128], 128 / 255.0);
        // Both profiles have the same white point, so full white must stay close to full drive;
        // the 40 steps allow for rounding in the conversion.
        auto const white = rec.point(4, 4, 4);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(white[c], 65535, 40);
    }
}

TEST_F(MimicEmulation, RgbPreservingKeepsChannelsApart) {
    Record rec(3);
    // Passes 0 as the cmm, which is accepted as well as LIBMIMIC_CMM_NUMBER.
    ASSERT_EQ(LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT(kSerial, kProduct, wide.c_str(), srgb.c_str(), 1, 0, 0,
                                                           &rec.data),
              LIBMIMIC_OK);
    // On a grid of 3, indices 1, 2 and 0 are 0.5, 1 and 0, so the words are 32768, 65535 and 0
    // with no colour conversion in them.
    EXPECT_EQ(rec.point(1, 2, 0), (std::vector<uint16_t>{32768, 65535, 0}));  // the identity grid
    EXPECT_NEAR(rec.data.red[255], 1.0, 1e-3);
    EXPECT_NEAR(rec.data.red[0], 0.0, 1e-3);
    EXPECT_LT(rec.data.matrix[0], 0.95);  // sRGB red is less than the wide panel's
    EXPECT_GT(rec.data.matrix[3], 0.0);   // and needs some green
    // Each matrix row is divided by its own sum when it is computed, so the rows add up to about
    // 1.
    for (int row = 0; row < 3; ++row) {
        double sum = 0;
        for (int column = 0; column < 3; ++column) sum += rec.data.matrix[3 * row + column];
        EXPECT_NEAR(sum, 1.0, 0.02) << row;  // white stays white
    }
}

TEST_F(MimicEmulation, ProfileEmulationRefusals) {
    std::string const text = dir / "notes.icc";
    // A regular, readable file that Little CMS cannot open as a profile. It must give the
    // invalid-argument code, unlike a file that cannot be read.
    twtest::write_file(text, "not a profile");
    std::string const missing = dir / "missing.icc";
    // Nobody writes to it: a computation that opened it would wait forever.
    std::string const fifo = dir / "fifo.icc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string const link = dir / "link.icc";
    // The link leads to a regular file, so it has to be accepted.
    ASSERT_EQ(::symlink(wide.c_str(), link.c_str()), 0);
    // Each refused row spoils one thing in an otherwise valid call, so the code it gets can be
    // traced to that one check. The link row is the only one that must succeed.
    struct Case {
        char const* name;
        char const* serial;
        std::string monitorProfile, emulatedProfile;
        int32_t intent, cmm, flags, grid;
        int32_t want;
    } const cases[] = {
        {"unknown monitor", "00000000", wide, srgb, 1, 1, 0, 3, LIBMIMIC_E_INVALIDARG},
        {"intent", kSerial, wide, srgb, 4, 1, 0, 3, LIBMIMIC_E_INVALIDARG},
        {"cmm", kSerial, wide, srgb, 1, 2, 0, 3, LIBMIMIC_E_INVALIDARG},
        {"flags", kSerial, wide, srgb, 1, 1, 1, 3, LIBMIMIC_E_INVALIDARG},
        {"grid", kSerial, wide, srgb, 1, 1, 0, 1, LIBMIMIC_E_INVALIDARG},
        {"not a profile", kSerial, text, srgb, 1, 1, 0, 3, LIBMIMIC_E_INVALIDARG},
        {"missing file", kSerial, missing, srgb, 1, 1, 0, 3, LIBMIMIC_E_FAIL},
        {"FIFO as monitor profile", kSerial, fifo, srgb, 1, 1, 0, 3, LIBMIMIC_E_FAIL},
        {"FIFO as emulated profile", kSerial, wide, fifo, 1, 1, 0, 3, LIBMIMIC_E_FAIL},
        {"folder as monitor profile", kSerial, dir.path(), srgb, 1, 1, 0, 3, LIBMIMIC_E_FAIL},
        {"link to a profile", kSerial, link, srgb, 1, 1, 0, 3, LIBMIMIC_OK},
    };
    for (Case const& c : cases) {
        // A new record for each case, so no result can carry over from the one before. The grid
        // case asks for 1 point per axis, below the minimum of 2.
        Record rec(c.grid);
        int32_t got = 0;
        EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] {
            got = LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(c.serial, kProduct, c.monitorProfile.c_str(),
                                                                c.emulatedProfile.c_str(), c.intent, c.cmm, c.flags,
                                                                &rec.data);
        })) << c.name;
        EXPECT_EQ(got, c.want) << c.name;
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_EQ(LIBMIMIC_DevEmu_CreateEmulationDataForEmuLUT(kSerial, kProduct, wide.c_str(), srgb.c_str(), 1, 1, 0,
                                                           nullptr),
              LIBMIMIC_E_INVALIDARG);
    // The grid size is valid here, so the null points pointer alone must cause the refusal.
    Record rec(3);
    rec.data.points = nullptr;
    EXPECT_EQ(LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(kSerial, kProduct, wide.c_str(), srgb.c_str(), 1, 1, 0,
                                                            &rec.data),
              LIBMIMIC_E_INVALIDARG);
}

// A film LUT that inverts the picture, in both file kinds, resampled to the
// monitor's grid.
TEST_F(MimicEmulation, FilmLutFilesResampled) {
    // Red is the innermost loop, as .cube files run. The title and comment lines must be skipped,
    // and whole numbers are mixed with decimals to cover both spellings.
    std::string cube = "TITLE \"invert\"\n# two points per axis, red fastest\nLUT_3D_SIZE 2\n";
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                cube += std::to_string(1 - r) + " " + std::to_string(1 - g) + ".0 " + std::to_string(1 - b) + "\n";
    // Blue is innermost here. The two words of the first row set a grid of 2, while the scale
    // comes from the largest table value, 4095, and not from the 1023 in this row.
    std::string threeDl = "0 1023\n";
    for (int r = 0; r < 2; ++r)
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 2; ++b)
                threeDl += std::to_string(4095 * (1 - r)) + " " + std::to_string(4095 * (1 - g)) + " " +
                           std::to_string(4095 * (1 - b)) + "\n";
    // The capital letters check that the extension is compared without regard to case.
    twtest::write_file(dir / "invert.CUBE", cube);
    twtest::write_file(dir / "invert.3dl", threeDl);
    for (std::string const name : {"invert.CUBE", "invert.3dl"}) {
        Record rec(5);
        ASSERT_EQ(LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(kSerial, kProduct, (dir / name).c_str(),
                                                                             0, &rec.data),
                  LIBMIMIC_OK)
            << name;
        // The inputs 1, 0.25 and 0 invert to 0, 0.75 and 1. Since 0.75 * 65535 is 49151.25, the
        // middle word is 49151. Neither 0.25 nor 0.75 is in the two-point LUT, so this also checks
        // the interpolation.
        EXPECT_EQ(rec.point(4, 1, 0), (std::vector<uint16_t>{0, 49151, 65535})) << name;
        EXPECT_EQ(rec.point(2, 2, 2), (std::vector<uint16_t>{32768, 32768, 32768})) << name;
        EXPECT_EQ(rec.data.matrix[4], 1.0);
    }

    // The first two .cube files fail on a missing row count and an unknown keyword, the third on a
    // single long word that is neither keyword nor numbers. lut.txt holds the valid cube text, so
    // only its extension can be the cause.
    struct Case {
        char const* name;
        std::string text;
        int32_t want;
    } const bad[] = {
        {"short.cube", "LUT_3D_SIZE 2\n0 0 0\n", LIBMIMIC_E_INVALIDARG},
        {"oned.cube", "LUT_1D_SIZE 2\n0 0 0\n1 1 1\n", LIBMIMIC_E_INVALIDARG},
        {"words.cube", "LUT_3D_SIZE 2\n" + std::string(8 * 6, 'x') + "\n", LIBMIMIC_E_INVALIDARG},
        {"short.3dl", "0 1023\n0 0 0\n", LIBMIMIC_E_INVALIDARG},
        {"lut.txt", cube, LIBMIMIC_E_INVALIDARG},
    };
    for (Case const& c : bad) {
        twtest::write_file(dir / c.name, c.text);
        Record rec(3);
        EXPECT_EQ(LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(kSerial, kProduct, (dir / c.name).c_str(),
                                                                             0, &rec.data),
                  c.want)
            << c.name;
    }
    // What cannot be read as a file fails alike, a FIFO at once.
    std::string const fifo = dir / "fifo.cube";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.cube").c_str(), 0700), 0);
    // All three names end in .cube, so they pass the extension check and fail where the file
    // itself is examined.
    for (std::string const name : {"gone.cube", "fifo.cube", "folder.cube"}) {
        Record rec(3);
        int32_t got = 0;
        EXPECT_TRUE(twtest::ends_without_fifo_partner(fifo, [&] {
            got = LIBMIMIC_FilmEmu_CreateEmulationDataForEmuLUTFrom3DLUTFile(kSerial, kProduct, (dir / name).c_str(), 0,
                                                                             &rec.data);
        })) << name;
        EXPECT_EQ(got, LIBMIMIC_E_FAIL) << name;
    }
    EXPECT_TRUE(isFifo(fifo));
}

TEST_F(MimicEmulation, AppliedDataKeptInTheSlot) {
    // A grid of 2 has 8 points of 6 bytes, the 48 bytes compared below.
    Record rec(2);
    ASSERT_EQ(LIBMIMIC_ProfEmu_CreateEmulationDataForEmuLUT(kSerial, kProduct, wide.c_str(), srgb.c_str(), 1, 1, 0,
                                                            &rec.data),
              LIBMIMIC_OK);
    // An off-diagonal value that the computed identity matrix does not have, so finding it in the
    // slot shows that the caller's edited data was stored.
    rec.data.matrix[1] = 0.25;
    ASSERT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, 3, &rec.data), LIBMIMIC_OK);
    std::vector<uint8_t> stored(8000);
    uint32_t size = 0;
    ASSERT_EQ(tws_get_record(kSerial, kProduct, "emulationData.3", stored.data(), uint32_t(stored.size()), &size), 0);
    ASSERT_EQ(size, LIBMIMIC_EMULATION_HEAD_SIZE + 8 * 6);
    EmulationData head{};
    std::memcpy(&head, stored.data(), LIBMIMIC_EMULATION_HEAD_SIZE);
    EXPECT_EQ(head.matrix[1], 0.25);
    EXPECT_EQ(head.gridCount, 2);
    // The caller's address must not reach the stored record; its bytes are left at zero.
    EXPECT_EQ(head.points, nullptr);
    EXPECT_EQ(std::memcmp(stored.data() + LIBMIMIC_EMULATION_HEAD_SIZE, rec.points.data(), 48), 0);

    // Slots count from 0, so an index equal to the slot count is the first one out of range.
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, LIBMIMIC_DEFAULT_SLOTS, &rec.data),
              LIBMIMIC_E_OUTOFRANGE);
    // With two slots left, index 2 is out of range while 0 and 1 still work. Index 3, accepted
    // earlier in this test, would now be refused too.
    double const two = 2;
    ASSERT_EQ(tws_set_setting(kSerial, kProduct, "mediaEmuCount", TWS_MODE_MONITOR, &two, 1), 0);
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, 2, &rec.data), LIBMIMIC_E_OUTOFRANGE);
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, -1, &rec.data), LIBMIMIC_E_OUTOFRANGE);
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT("00000000", kProduct, 0, &rec.data), LIBMIMIC_E_INVALIDARG);
    // The grid is still 2, so points are required. Once gridCount is 0 the same null pointer is
    // accepted, and the stored record is the head alone.
    rec.data.points = nullptr;
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, 1, &rec.data), LIBMIMIC_E_INVALIDARG);
    rec.data.gridCount = 0;
    ASSERT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, 1, &rec.data), LIBMIMIC_OK);
    ASSERT_EQ(tws_get_record(kSerial, kProduct, "emulationData.1", stored.data(), uint32_t(stored.size()), &size), 0);
    EXPECT_EQ(size, LIBMIMIC_EMULATION_HEAD_SIZE);

    // The data and index are valid, so the error can come only from the injection. Slot 0 has not
    // been written in this test, and the failed read shows that the injected call returned before
    // storing anything.
    tws_inject("LIBMIMIC_ApplyEmulationDataToEmuLUT", int32_t(0x80000006), 1);
    EXPECT_EQ(LIBMIMIC_ApplyEmulationDataToEmuLUT(kSerial, kProduct, 0, &rec.data), int32_t(0x80000006));
    EXPECT_NE(tws_get_record(kSerial, kProduct, "emulationData.0", stored.data(), uint32_t(stored.size()), &size), 0);
}

}  // namespace
