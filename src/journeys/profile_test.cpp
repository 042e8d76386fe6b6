// After a calibration, the display profile made from the measured patches:
// written, applied to the monitor's screen and read back with Little CMS.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "journey.h"
#include "twsim/twsim_devices.h"

namespace {

using journey::Answer;

constexpr char kTarget[] = R"({"brightness":{"type":"value","value":120},
    "whitePoint":{"x":0.3127,"y":0.3290},"gamma":{"type":"value","value":2.2}})";

TEST(Journey, DisplayProfileMadeAppliedAndReadBack) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  Answer const run = journey::calibrate(p, sensor, kTarget);
  ASSERT_EQ(run.status, 200) << run.text;

  std::vector<journey::Reading> patches;
  std::string const path = journey::makeDisplayProfile(p, sensor, &patches);
  ASSERT_EQ(patches.size(), 5u);
  journey::Xyz const white = patches.back().xyz;
  journey::Xyz const grey = journey::measurePatch(p, sensor, 0.5, 0.5, 0.5);
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;

  // Applied: the monitor's screen carries the new profile.
  char applied[1024] = {};
  ASSERT_EQ(tws_screen_profile(journey::kSerial, journey::kProduct, 0, applied, sizeof applied), 0);
  EXPECT_EQ(std::string(applied), path);

  cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
  ASSERT_TRUE(profile) << path;
  EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
  EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
  // The luminance is the measured white's.
  auto const* lumi = static_cast<cmsCIEXYZ const*>(cmsReadTag(profile, cmsSigLuminanceTag));
  ASSERT_TRUE(lumi);
  EXPECT_NEAR(lumi->Y, white.Y, white.Y * 0.02);
  // The white it describes is the calibrated D65.
  EXPECT_NEAR(white.x(), 0.3127, 0.005);
  EXPECT_NEAR(white.y(), 0.3290, 0.005);
  // Each tone curve gives the grey that was measured.
  double const expected = (grey.Y - patches[3].xyz.Y) / (white.Y - patches[3].xyz.Y);
  for (auto sig : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
    auto const* curve = static_cast<cmsToneCurve const*>(cmsReadTag(profile, sig));
    ASSERT_TRUE(curve);
    EXPECT_NEAR(cmsEvalToneCurveFloat(curve, 0.5f), expected, 0.02);
  }
  // The profile maps the device white to the D50 white of the connection
  // space and mid grey to the measured grey's lightness.
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_TRUE(toLab);
  double const rgbWhite[3] = {1, 1, 1}, rgbGrey[3] = {0.5, 0.5, 0.5};
  cmsCIELab labWhite{}, labGrey{};
  cmsDoTransform(toLab, rgbWhite, &labWhite, 1);
  cmsDoTransform(toLab, rgbGrey, &labGrey, 1);
  EXPECT_NEAR(labWhite.L, 100, 0.5);
  EXPECT_NEAR(labWhite.a, 0, 0.5);
  EXPECT_NEAR(labWhite.b, 0, 0.5);
  cmsCIEXYZ greyXyz{0, grey.Y / white.Y, 0};
  cmsCIELab greyLab{};
  greyXyz.X = greyXyz.Y * cmsD50_XYZ()->X;
  greyXyz.Z = greyXyz.Y * cmsD50_XYZ()->Z;
  cmsXYZ2Lab(cmsD50_XYZ(), &greyLab, &greyXyz);
  EXPECT_NEAR(labGrey.L, greyLab.L, 1.0);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(profile);
}

}  // namespace
