// From measurement to prediction: patches shown on the simulated monitor
// through the monitor library and read by the colorimeter on it give a
// profile data text; the profile built from it lets Little CMS predict what
// the colorimeter reads for further patches.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <iccwrap/IccWrap.h>
#include <libgaugedevice.h>
#include <libmmc.h>
#include <libmmc_calibration.h>
#include <twtest/twtest.h>

#include "monitorinfo/profile_data.h"
#include "monitorinfo/profile_policy.h"
#include "monitorinfo/target_setting.h"
#include "productcommon/twcommon.h"
#include "twsim/twsim.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        env_.set("HOME", dir_ / "home");
        ASSERT_EQ(tws_load_default(), 0);
        tws_clear_faults();
        // A realistic instrument: a little seeded noise on every reading.
        ASSERT_EQ(tws_set_sensor_error("colorimeter", 1, 48, 0.001, 0.002), 0);
        ASSERT_EQ(GDOpen(20, &sensor_), 0);
    }
    void TearDown() override { GDClose(&sensor_); }

    colour measure(double r, double g, double b) {
        MmCtrlColorPatchFixed const patch{r, g, b, 5, 0};
        EXPECT_EQ(MmCtrlShowColorPatchFixed(kSerial, kProduct, &patch), 0);
        colour c{};
        EXPECT_EQ(GDMeasureXYZ(sensor_, &c), 0) << r << "," << g << "," << b;
        return c;
    }

    twtest::TempDir dir_;
    twtest::ScopedEnv env_;
    GDHandle sensor_ = nullptr;
};

// Y of a channel's ramp over its black, relative to the full channel, in millionths.
std::vector<uint32_t> rampCurve(std::vector<double> const& y) {
    std::vector<uint32_t> lut;
    double const black = y.front(), full = y.back();
    double last = 0;
    for (double v : y) {
        double const n = std::clamp((v - black) / (full - black), last, 1.0);
        last = n;
        lut.push_back(static_cast<uint32_t>(n * 1e6 + 0.5));
    }
    lut.back() = 1000000;
    return lut;
}

TEST_F(EndToEnd, ProfileOfMeasuredDataPredictsTheSensor) {
    tw::ProfileData data;
    data.description.set("TW2740X(71203001)_TW_Measured");
    colour const red = measure(1, 0, 0), green = measure(0, 1, 0), blue = measure(0, 0, 1);
    colour const white = measure(1, 1, 1), black = measure(0, 0, 0);
    data.setMeasuredXYZ(red, green, blue, white, black);
    tw::ProfileData::TargetCurve* curves[3] = {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve};
    for (int c = 0; c < 3; ++c) {
        std::vector<double> ramp;
        for (int i = 0; i < 256; ++i) {
            double rgb[3] = {0, 0, 0};
            rgb[c] = i / 255.0;
            ramp.push_back(measure(rgb[0], rgb[1], rgb[2]).Y);
        }
        curves[c]->type = "Lut";
        curves[c]->lut = rampCurve(ramp);
        curves[c]->present = true;
    }
    // The agent passes the text of the profile data as the monitor stores it.
    std::string const dataXml = data.toXMLString(true);

    tw::ProfilePolicy policy;
    policy.profileVersion.set("4.2");
    policy.toneCurve.set("LUT");
    policy.reflectBlackLevels.set(true);
    std::string const path = dir_ / "measured.icc";
    ASSERT_EQ(tw::profile::CreateICCProfileForCAL(path.c_str(), dataXml.c_str(), policy.toXMLString(true).c_str(),
                                                  tw::TargetSetting().toXMLString(true).c_str(), 0),
              0);

    cmsHPROFILE const p = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(p, nullptr);
    cmsHPROFILE const xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM const xf = cmsCreateTransform(p, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(xf, nullptr);

    // Further patches: a seeded spread over the cube and a grey ramp.
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::array<double, 3>> patches;
    for (int i = 0; i < 200; ++i) patches.push_back({unit(random), unit(random), unit(random)});
    for (int i = 1; i < 16; ++i) patches.push_back({i / 16.0, i / 16.0, i / 16.0});
    double sum = 0, worst = 0;
    for (auto const& rgb : patches) {
        colour const m = measure(rgb[0], rgb[1], rgb[2]);
        cmsCIEXYZ seen{};
        // Relative to the measured white and adapted to D50, as the profile's colours are.
        ASSERT_EQ(IccProfMeasuredXYZToAdaptedXYZByBradford(m.X, m.Y, m.Z, 0, 0, 0, white.X, white.Y, white.Z, &seen.X,
                                                           &seen.Y, &seen.Z),
                  IccProfSuccess);
        cmsCIEXYZ predicted{};
        cmsDoTransform(xf, rgb.data(), &predicted, 1);
        cmsCIELab a{}, b{};
        cmsXYZ2Lab(cmsD50_XYZ(), &a, &seen);
        cmsXYZ2Lab(cmsD50_XYZ(), &b, &predicted);
        double const de = cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
        sum += de;
        worst = std::max(worst, de);
    }
    double const mean = sum / patches.size();
    std::printf("CIEDE2000 over %zu patches: mean %.3f, max %.3f\n", patches.size(), mean, worst);
    RecordProperty("mean_de2000", std::to_string(mean));
    RecordProperty("max_de2000", std::to_string(worst));
    // Well below what an eye tells apart side by side (about 1).
    EXPECT_LT(mean, 0.5);
    EXPECT_LT(worst, 2.0);
    cmsDeleteTransform(xf);
    cmsCloseProfile(xyz);
    cmsCloseProfile(p);
}

}  // namespace
