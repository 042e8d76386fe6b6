// The display-profile builder: profile layout, its texts and failures, and
// what independent readers make of the result (Little CMS 2, ArgyllCMS's
// iccdump and, side by side with ArgyllCMS's own profiler, profcheck).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>

#include "iccwrap_internal.h"
#include "iccwrap_test_util.h"
#include "pigment/colour.hpp"

namespace iccwrap {
namespace {

using Builder = test::IccTest;
constexpr int32_t kV2 = ICCPROF_EXT_VERSION2, kV4 = ICCPROF_EXT_VERSION4;

colour xyz(double X, double Y, double Z) {
  colour c{};
  c.X = X, c.Y = Y, c.Z = Z;
  return c;
}

// A simulated display that follows the matrix-shaper model: a neutral black
// k * W, and XYZ = k W + sum over channels of Q_c f_c(signal), sum Q_c = (1 - k) W.
// Its primaries stay non-negative when adapted to D50, as the builder writes
// them (a wider red, such as 0.68, 0.32, has a negative Z there).
struct Display {
  double luminance = 160, k = 0.001;
  double gamma[3] = {2.2, 2.3, 2.1};
  pigment::Matrix3 Q{};  // columns in cd/m2
  pigment::XYZ W;

  Display() {
    const auto m = *pigment::rgbToXyzMatrix({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.329});
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Q[size_t(r)][size_t(c)] = m[size_t(r)][size_t(c)] * luminance * (1 - k);
    const auto w = measure(1, 1, 1);
    W = {w.X, w.Y, w.Z};
  }
  static double curve(double g, double x) { return std::pow(x, g); }
  colour measure(double r, double g, double b) const {
    const double f[3] = {curve(gamma[0], r), curve(gamma[1], g), curve(gamma[2], b)};
    double v[3];
    const double white[3] = {0.3127 / 0.329 * luminance, luminance, (1 - 0.3127 - 0.329) / 0.329 * luminance};
    for (int i = 0; i < 3; ++i) {
      v[i] = k * white[i];
      for (int c = 0; c < 3; ++c) v[i] += Q[size_t(i)][size_t(c)] * f[c];
    }
    return xyz(v[0], v[1], v[2]);
  }
};

// The display record as a caller makes it: the patch measurements of white,
// black and the primaries, and tone curves of 256 entries from each channel's
// ramp, black removed and normalised.
IccProfExtDisplayData recordOf(const Display& d) {
  IccProfExtDisplayData data{};
  data.luminance = d.luminance;
  data.white = d.measure(1, 1, 1), data.black = d.measure(0, 0, 0);
  data.red = d.measure(1, 0, 0), data.green = d.measure(0, 1, 0), data.blue = d.measure(0, 0, 1);
  IccProfExtTRC* curves[3] = {&data.redCurve, &data.greenCurve, &data.blueCurve};
  for (int c = 0; c < 3; ++c) {
    curves[c]->kind = IccProfExtTRCTable;
    auto rampY = [&](double x) {
      double rgb[3] = {0, 0, 0};
      rgb[c] = x;
      return d.measure(rgb[0], rgb[1], rgb[2]).Y;
    };
    const double y0 = rampY(0), y1 = rampY(1);
    for (int i = 0; i < 256; ++i) curves[c]->body.table[i] = (rampY(i / 255.0) - y0) / (y1 - y0);
  }
  return data;
}

std::string run(const std::string& cmd, int* status = nullptr) {
  FILE* pipe = popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int st = pipe ? pclose(pipe) : -1;
  if (status) *status = st;
  return out;
}

bool onPath(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint32_t> tagOrder(int32_t h) {
  uint32_t n = 0;
  IccProfGetNumTag(h, &n);
  std::vector<uint32_t> sigs(n);
  for (uint32_t i = 0; i < n; ++i) IccProfGetTagInfo(h, int32_t(i), &sigs[i], nullptr, nullptr, nullptr);
  return sigs;
}

TEST_F(Builder, BuildsTheDisplayProfileLayout) {
  const Display d;
  struct Case {
    int32_t version;
    double headerVersion;
    uint32_t descType, cprtType;
  } cases[] = {{kV2, 2.2, sig("desc"), sig("text")}, {kV4, 4.2, sig("mluc"), sig("mluc")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const int32_t h = IccProfExtCreateDisplayProfileUTF8(c.version, "Mon \xE6\x97\xA5", "(c) us", recordOf(d), 1, 1);
    ASSERT_GT(h, 0);
    const std::vector<uint32_t> order = {sig("desc"), sig("cprt"), sig("chad"), sig("wtpt"), sig("lumi"),
                                         sig("rXYZ"), sig("gXYZ"), sig("bXYZ"), sig("rTRC"), sig("gTRC"),
                                         sig("bTRC"), sig("vcgt")};
    EXPECT_EQ(tagOrder(h), order);
    uint32_t type = 0;
    IccProfGetTagTypeByTagSig(h, sig("desc"), &type);
    EXPECT_EQ(type, c.descType);
    IccProfGetTagTypeByTagSig(h, sig("cprt"), &type);
    EXPECT_EQ(type, c.cprtType);
    double version = 0;
    IccProfGetVersion(h, &version);
    EXPECT_EQ(version, float(c.headerVersion));
    const auto bytes = bytesOf(h);
    struct Field {
      size_t at;
      const char* value;
    } fields[] = {{4, "MSFT"}, {12, "mntr"}, {16, "RGB "}, {20, "XYZ "}, {40, "MSFT"}, {48, "Mrlo"}, {80, "Mrlo"}};
    for (const auto& f : fields) EXPECT_EQ(std::string(bytes.begin() + long(f.at), bytes.begin() + long(f.at) + 4), f.value);
    for (size_t at : {44, 52, 60, 64}) EXPECT_EQ(loadBE32(&bytes[at]), 0u) << at;
  }
  // Version 4: the description twice, en-US then ja-JP; the copyright once.
  const int32_t h = IccProfExtCreateDisplayProfileUTF8(kV4, "Mon \xE6\x97\xA5", "(c) us", recordOf(d), 1, 1);
  uint32_t n = 0;
  IccProfV4GetNumDESCtag(h, &n);
  ASSERT_EQ(n, 2u);
  const char* codes[2][2] = {{"en", "US"}, {"ja", "JP"}};
  for (int i = 0; i < 2; ++i) {
    uint16_t lang = 0, country = 0;
    char text[64];
    uint32_t size = sizeof text;
    ASSERT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, i, &lang, &country, text, &size), IccProfSuccess);
    EXPECT_EQ(lang, IccProfStrToUINT16(codes[i][0]));
    EXPECT_EQ(country, IccProfStrToUINT16(codes[i][1]));
    EXPECT_STREQ(text, "Mon \xE6\x97\xA5");
  }
  IccProfV4GetNumCPRTtag(h, &n);
  EXPECT_EQ(n, 1u);
}

TEST_F(Builder, RefusalsCloseTheProfile) {
  const Display d;
  IccProfExtDisplayData badCurve = recordOf(d);
  badCurve.redCurve.kind = 4;
  IccProfExtDisplayData noWhite = recordOf(d);
  noWhite.white = xyz(0, 0, 0);
  struct Case {
    const char* name;
    int32_t version;
    const char* description;
    IccProfExtDisplayData data;
  } cases[] = {{"header encoding of 4.2", 0x4200000, "x", recordOf(d)},
               {"null description", kV2, nullptr, recordOf(d)},
               {"curve kind 4", kV4, "x", badCurve},
               {"white without light", kV4, "x", noWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IccProfExtCreateDisplayProfile(c.version, c.description, nullptr, c.data, 1, 1), 0);
    const int32_t next = create();
    EXPECT_EQ(IccProfClose(next - 1), IccProfErrBadHandle);  // the failed one is gone
  }
  const int32_t h = create();
  EXPECT_EQ(IccProfExtSetDesc(h, 0x4200000, "x", nullptr), IccProfErrBadValue);
  EXPECT_EQ(tagOrder(h).size(), 0u);
  EXPECT_EQ(IccProfExtSetDesc(h, kV4, nullptr, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfExtSetDesc(h + 1, kV2, "x", nullptr), IccProfErrBadHandle);
  EXPECT_EQ(IccProfExtSetHeader(h + 1), IccProfErrBadHandle);
}

TEST_F(Builder, DefaultCopyrightCarriesThisYearAndNoLumiWithoutLuminance) {
  const Display d;
  IccProfExtDisplayData data = recordOf(d);
  data.luminance = 0;
  const int32_t h = IccProfExtCreateDisplayProfile(kV2, "x", nullptr, data, 0, 0);
  ASSERT_GT(h, 0);
  char text[128];
  ASSERT_EQ(IccProfV2GetCPRTtag(h, text), IccProfSuccess);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  EXPECT_EQ(std::string(text), "Copyright (c) " + std::to_string(tm.tm_year + 1900) + " Mirelo Inc. All rights reserved.");
  EXPECT_EQ(IccProfGetLUMItag(h, nullptr, nullptr, nullptr), IccProfErrNotFound);
}

TEST_F(Builder, SetHeaderKeepsVersionTagsAndVendorAttributes) {
  int32_t h = create();
  IccProfSetVersion(h, 2.1);
  IccProfV2SetDESCtag(h, "kept");
  IccProfSetRenderingIntent(h, 3);
  auto bytes = bytesOf(h);
  bytes[56] = 0xAB, bytes[59] = 0xCD, bytes[63] = 0x0F;  // vendor bits and ICC bits
  int32_t opened = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &opened), IccProfSuccess);
  ASSERT_EQ(IccProfExtSetHeader(opened), IccProfSuccess);
  const auto after = bytesOf(opened);
  EXPECT_EQ(loadBE32(&after[8]), 0x02100000u);
  EXPECT_EQ(loadBE32(&after[56]), 0xAB0000CDu);
  EXPECT_EQ(loadBE32(&after[60]), 0u);
  EXPECT_EQ(loadBE32(&after[64]), 0u);
  EXPECT_EQ(tagOrder(opened), std::vector<uint32_t>{sig("desc")});
}

// What Little CMS makes of a built profile: the primaries and the white,
// through the profile, give back what the display showed, adapted to D50 the
// way the builder adapts (relative to the white, Bradford).
TEST_F(Builder, LittleCmsGivesBackPrimariesAndWhite) {
  const Display d;
  const IccProfExtDisplayData data = recordOf(d);
  for (int32_t version : {kV2, kV4}) {
    for (int reflect : {0, 1}) {
      SCOPED_TRACE(std::to_string(version) + (reflect ? " black reflected" : " black not reflected"));
      const int32_t h = IccProfExtCreateDisplayProfile(version, "sim", nullptr, data, reflect, reflect);
      ASSERT_GT(h, 0);
      const std::string file = path("built.icc");
      ASSERT_EQ(IccProfSave(h, file.c_str()), IccProfSuccess);
      cmsHPROFILE p = cmsOpenProfileFromFile(file.c_str(), "r");
      ASSERT_NE(p, nullptr);
      cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
      cmsHTRANSFORM xf = cmsCreateTransform(p, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE);
      ASSERT_NE(xf, nullptr);
      struct Patch {
        double rgb[3];
        colour shown;
      } patches[] = {{{1, 0, 0}, data.red}, {{0, 1, 0}, data.green}, {{0, 0, 1}, data.blue}, {{1, 1, 1}, data.white}};
      for (const auto& patch : patches) {
        // Without reflection the profile's primaries add up to the white and
        // hold no black; with it they are the primaries as shown.
        colour expected = patch.shown;
        if (!reflect && patch.rgb[0] + patch.rgb[1] + patch.rgb[2] == 1) {
          const double k = data.black.Y / data.white.Y;
          for (double* v : {&expected.X, &expected.Y, &expected.Z}) *v /= 1 + 2 * k;
        }
        double want[3];
        IccProfMeasuredXYZToAdaptedXYZByBradford(expected.X, expected.Y, expected.Z, 0, 0, 0, data.white.X,
                                                 data.white.Y, data.white.Z, &want[0], &want[1], &want[2]);
        double got[3];
        cmsDoTransform(xf, patch.rgb, got, 1);
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(got[i], want[i], 1.0 / 65536) << patch.rgb[0] << patch.rgb[1] << patch.rgb[2] << " " << i;
      }
      cmsDeleteTransform(xf);
      cmsCloseProfile(xyzProfile);
      cmsCloseProfile(p);
      IccProfClose(h);
    }
  }
}

TEST_F(Builder, IccdumpReadsBuiltProfiles) {
  if (!onPath("iccdump")) GTEST_SKIP() << "iccdump is not on PATH";
  const Display d;
  for (int32_t version : {kV2, kV4}) {
    const int32_t h = IccProfExtCreateDisplayProfile(version, "sim display", nullptr, recordOf(d), 1, 1);
    const std::string file = path("dump.icc");
    ASSERT_EQ(IccProfSave(h, file.c_str()), IccProfSuccess);
    int status = 0;
    const std::string out = run("iccdump -v 3 '" + file + "'", &status);
    // Some builds of iccdump read version 2 profiles only.
    if (version == kV4 && out.find("V4 not supported") != std::string::npos) continue;
    EXPECT_EQ(status, 0) << out;
    for (const char* bad : {"rror", "arning"}) EXPECT_EQ(out.find(bad), std::string::npos) << out;
    EXPECT_NE(out.find("sim display"), std::string::npos) << out;
  }
}

// Side by side with ArgyllCMS: the same patch measurements of the simulated
// display go to this builder (as a display record) and to colprof (as a .ti3
// file); profcheck then checks both profiles against all the patches.
struct Check {
  double avg = -1, max = -1;
};

Check profcheck(const std::string& ti3, const std::string& icc, const char* intent) {
  // -k: CIEDE2000; the closing line gives "max. = ..., avg. = ...".
  const std::string out = run(std::string("profcheck -k -I ") + intent + " '" + ti3 + "' '" + icc + "'");
  Check c;
  const size_t at = out.find("max. =");
  if (at == std::string::npos || std::sscanf(out.c_str() + at, "max. = %lf, avg. = %lf", &c.max, &c.avg) != 2)
    ADD_FAILURE() << out;
  return c;
}

TEST_F(Builder, AtLeastAsAccurateAsArgyllForAMatrixShaperDisplay) {
  if (!onPath("colprof") || !onPath("profcheck")) GTEST_SKIP() << "ArgyllCMS is not on PATH";
  const Display d;
  // Patches: a 6x6x6 cube, a grey ramp and a ramp per channel.
  std::vector<std::array<double, 3>> rgb;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) rgb.push_back({r / 5.0, g / 5.0, b / 5.0});
  for (int i = 1; i < 32; ++i) {
    const double v = i / 32.0;
    rgb.push_back({v, v, v}), rgb.push_back({v, 0, 0}), rgb.push_back({0, v, 0}), rgb.push_back({0, 0, v});
  }
  const std::string base = path("sim");
  {
    std::ofstream ti3(base + ".ti3");
    char line[256];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f", d.W.X, d.W.Y, d.W.Z);
    ti3 << "CTI3\n\nDESCRIPTOR \"Argyll Calibration Target chart information 3\"\nORIGINATOR \"test\"\n"
        << "DEVICE_CLASS \"DISPLAY\"\nCOLOR_REP \"RGB_XYZ\"\nLUMINANCE_XYZ_CDM2 \"" << line << "\"\n\n"
        << "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n\n"
        << "NUMBER_OF_SETS " << rgb.size() << "\nBEGIN_DATA\n";
    for (size_t i = 0; i < rgb.size(); ++i) {
      const colour m = d.measure(rgb[i][0], rgb[i][1], rgb[i][2]);
      const double s = 100 / d.W.Y;
      std::snprintf(line, sizeof line, "%zu %.4f %.4f %.4f %.6f %.6f %.6f\n", i + 1, rgb[i][0] * 100, rgb[i][1] * 100,
                    rgb[i][2] * 100, m.X * s, m.Y * s, m.Z * s);
      ti3 << line;
    }
    ti3 << "END_DATA\n";
  }
  const int32_t h = IccProfExtCreateDisplayProfile(kV2, "sim", nullptr, recordOf(d), 1, 1);
  ASSERT_GT(h, 0);
  const std::string ours = path("ours.icc");
  ASSERT_EQ(IccProfSave(h, ours.c_str()), IccProfSuccess);

  // Absolute intent: the measurements are absolute, and both profiles carry
  // their adaptation to D50 ('chad', or Argyll's own).
  const Check mine = profcheck(base + ".ti3", ours, "a");
  for (const char* algorithm : {"s", "G"}) {
    int status = 0;
    const std::string out =
        run(std::string("cd '") + dir_.string() + "' && colprof -q m -a " + algorithm + " -D argyll -O argyll.icc sim",
            &status);
    ASSERT_EQ(status, 0) << out;
    const Check theirs = profcheck(base + ".ti3", path("argyll.icc"), "a");
    std::printf("IccWrap builder: avg %.4f max %.4f | colprof -a %s: avg %.4f max %.4f (CIEDE2000, %zu patches)\n",
                mine.avg, mine.max, algorithm, theirs.avg, theirs.max, rgb.size());
    EXPECT_LE(mine.avg, theirs.avg) << algorithm;
    EXPECT_LE(mine.max, theirs.max) << algorithm;
  }
}

}  // namespace
}  // namespace iccwrap
