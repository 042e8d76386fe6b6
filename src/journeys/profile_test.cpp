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

struct Patch {
  double r, g, b;
  journey::Xyz xyz;
};

std::string measurementData(std::vector<Patch> const& patches) {
  std::string out = R"({"measurementData":[)";
  for (size_t i = 0; i < patches.size(); ++i) {
    Patch const& p = patches[i];
    char entry[256];
    std::snprintf(entry, sizeof entry, R"(%s{"RGB":{"R":%g,"G":%g,"B":%g},"XYZ":{"X":%.6f,"Y":%.6f,"Z":%.6f}})",
                  i ? "," : "", p.r, p.g, p.b, p.xyz.X, p.xyz.Y, p.xyz.Z);
    out += entry;
  }
  return out + "]}";
}

TEST(Journey, DisplayProfileMadeAppliedAndReadBack) {
  journey::Program& p = journey::program();
  ASSERT_EQ(p.startError(), "");
  std::string const sensor = journey::openColorimeter(p);
  ASSERT_FALSE(sensor.empty());
  Answer const run = p.monitor("libleaven_x64.so", "Calibration", "PUT",
                               R"({"sensor":")" + sensor + R"(","target":)" + kTarget + "}");
  ASSERT_EQ(run.status, 200) << run.text;

  std::vector<Patch> patches;
  for (auto const& [r, g, b] : std::vector<std::array<double, 3>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}})
    patches.push_back({r, g, b, journey::measurePatch(p, sensor, r, g, b)});
  journey::Xyz const white = patches.back().xyz;
  journey::Xyz const grey = journey::measurePatch(p, sensor, 0.5, 0.5, 0.5);

  std::string const request = std::string(R"({"product":")") + journey::kProduct + R"(","serial":")" +
                              journey::kSerial + R"(","target":{"name":"Office","modeName":"User",
      "profileUpdateRule":"Everytime","protection":false,"useTargetNameAsProfileName":true,"applyingEmulation":null,
      "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":true},
      "targetSetting":{"modeType":"Standard","brightness":{"type":"Candela","value":120},
        "whitePoint":{"type":"Standard","value":"D65"},"gamma":{"type":"Gamma","value":2.2},
        "gamut":{"type":"Native","clipping":false},"optimizeForLimited109":false,"profileName":"Office"}},
      "profilePolicy":{"profileVersion":"4.2","toneCurve":"LUT","reflectBlackLevels":true,
        "manualAdjustmentProfilePolicy":"CalibrationResult","profileDestination":{"type":"LinTW"}},
      "result":)" + measurementData(patches) + "}";
  Answer const made = p.call("libtw7Core_x64.so", "ICCProfile", "PUT", "{}", "{}", request);
  ASSERT_EQ(made.status, 200) << made.text;
  std::string const path = made.value()["path"].toString();
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << made.text;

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
