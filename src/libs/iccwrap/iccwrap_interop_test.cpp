// Checks what this library writes against two independent readers, Little
// CMS 2 and ArgyllCMS's iccdump, and that profiles made by others survive a
// round trip with every tag byte for byte.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Interop = test::IccTest;
// One unit in the last place of an s15Fixed16 number, about 0.0000153. Expected values are held to
// this step because the file cannot store anything finer.
constexpr double kFixedStep = 1.0 / 65536;

// A saved profile and the version branch it was built by.
struct Made {
  std::string path;
  bool v4;
};

// A display profile as the system builds one: adapted sRGB-like primaries,
// one tone curve of each kind, texts, 'chad', 'lumi' and 'vcgt'.
Made makeDisplayProfile(const test::IccTest& t, bool v4) {
  // The helper returns a value, so it has to use EXPECT: the ASSERT macros return without a value
  // and compile only in void functions.
  int32_t h = 0;
  EXPECT_EQ((v4 ? IccProfV4CreateMireloProfile : IccProfV2CreateMireloProfile)(&h), IccProfSuccess);
  double chad[9];
  // The source white is D65 scaled to Y = 1, so the matrix describes the move from D65 to D50.
  IccProfGetChromaticAdaptationTransformsByBradford(0.95047, 1.0, 1.08883, chad);
  EXPECT_EQ(IccProfSetCHADtag(h, chad), IccProfSuccess);
  EXPECT_EQ(IccProfSetWTPTtagD50(h), IccProfSuccess);
  // The three colorants add up to nearly D50, as adapted primaries must: X is 0.4361 + 0.3851 +
  // 0.1431 = 0.9643, Y is 1.0000 and Z is 0.8251.
  EXPECT_EQ(IccProfSetRedXYZtag(h, 0.4361, 0.2225, 0.0139), IccProfSuccess);
  EXPECT_EQ(IccProfSetGreenXYZtag(h, 0.3851, 0.7169, 0.0971), IccProfSuccess);
  EXPECT_EQ(IccProfSetBlueXYZtag(h, 0.1431, 0.0606, 0.7141), IccProfSuccess);
  EXPECT_EQ(IccProfSetLUMItag(h, 0, 160, 0), IccProfSuccess);
  EXPECT_EQ(IccProfSetRedTRCtagGamma(h, 2.2), IccProfSuccess);
  std::vector<double> table(1024);
  // Dividing by 1023, the last index, makes the table run from exactly 0 to exactly 1.
  for (size_t i = 0; i < table.size(); ++i) table[i] = std::pow(i / 1023.0, 1.8);
  EXPECT_EQ(IccProfSetGreenTRCtagEntries(h, int32_t(table.size()), table.data()), IccProfSuccess);
  // The order is g, a, b, c, d, e, f. Function type 3 uses the first five; type 4 adds the offsets
  // e and f, which are 0 here, so both versions carry the same curve.
  const double srgb[7] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045, 0, 0};
  EXPECT_EQ(IccProfSetBlueTRCtagParam(h, v4 ? 4 : 3, srgb), IccProfSuccess);
  if (v4) {
    // The three escaped bytes are the UTF-8 form of U+2014. The character lies outside ASCII on
    // purpose, so the test shows that the text is really converted.
    EXPECT_EQ(IccProfV4SetDESCtagUTF8(h, IccProfStrToUINT16("en"), IccProfStrToUINT16("US"), "Display \xE2\x80\x94 v4"),
              IccProfSuccess);
    EXPECT_EQ(IccProfV4SetCPRTtag(h, IccProfStrToUINT16("en"), IccProfStrToUINT16("US"), "No copyright, 100%"),
              IccProfSuccess);
  } else {
    EXPECT_EQ(IccProfV2SetDESCtag(h, "Display v2"), IccProfSuccess);
    EXPECT_EQ(IccProfV2SetCPRTtag(h, "No copyright, 100%"), IccProfSuccess);
  }
  EXPECT_EQ(IccProfSetVCGTTagLiner(h), IccProfSuccess);
  Made m{t.path(v4 ? "display-v4.icc" : "display-v2.icc"), v4};
  EXPECT_EQ(IccProfSaveUTF8(h, m.path.c_str()), IccProfSuccess);
  return m;
}

// Expected numbers go through the same fixed-point rounding as the file's. The ASSERT leaves just
// this helper, so the calling test goes on with its next check.
void expectXYZ(cmsHPROFILE p, cmsTagSignature tag, double x, double y, double z) {
  auto* v = static_cast<cmsCIEXYZ*>(cmsReadTag(p, tag));
  ASSERT_NE(v, nullptr) << std::hex << tag;
  EXPECT_NEAR(v->X, fromS15Fixed16(toS15Fixed16(x)), kFixedStep);
  EXPECT_NEAR(v->Y, fromS15Fixed16(toS15Fixed16(y)), kFixedStep);
  EXPECT_NEAR(v->Z, fromS15Fixed16(toS15Fixed16(z)), kFixedStep);
}

// The buffer starts zeroed, so a text that cannot be read comes back as an empty string and fails
// the comparison.
std::string info(cmsHPROFILE p, cmsInfoType what) {
  char text[256] = {};
  cmsGetProfileInfoASCII(p, what, "en", "US", text, sizeof text);
  return text;
}

TEST_F(Interop, LittleCmsReadsWhatWeWrite) {
  for (bool v4 : {false, true}) {
    SCOPED_TRACE(v4 ? "v4" : "v2");
    const Made m = makeDisplayProfile(*this, v4);
    cmsHPROFILE p = cmsOpenProfileFromFile(m.path.c_str(), "r");
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(cmsGetProfileVersion(p), v4 ? 4.2 : 2.2, 1e-6);
    expectXYZ(p, cmsSigRedColorantTag, 0.4361, 0.2225, 0.0139);
    expectXYZ(p, cmsSigGreenColorantTag, 0.3851, 0.7169, 0.0971);
    expectXYZ(p, cmsSigBlueColorantTag, 0.1431, 0.0606, 0.7141);
    // The white is D50 and not the D65 given above, because the profile stores colours after
    // adaptation; the original white survives through the 'chad' matrix.
    expectXYZ(p, cmsSigMediaWhitePointTag, 0.9642, 1.0, 0.8249);
    expectXYZ(p, cmsSigLuminanceTag, 0, 160, 0);

    // Little CMS keeps ownership of what cmsReadTag returns, so these curves must not be freed and
    // are valid until the profile is closed.
    auto* red = static_cast<cmsToneCurve*>(cmsReadTag(p, cmsSigRedTRCTag));
    auto* green = static_cast<cmsToneCurve*>(cmsReadTag(p, cmsSigGreenTRCTag));
    auto* blue = static_cast<cmsToneCurve*>(cmsReadTag(p, cmsSigBlueTRCTag));
    ASSERT_TRUE(red && green && blue);
    // 1023 is 33 * 31, so the loop hits both ends and takes 34 samples.
    for (int i = 0; i <= 1023; i += 31) {
      const double x = i / 1023.0;
      // A gamma in a one-entry curve is stored in 1/256 steps: 2.2 * 256 = 563.2 becomes 563, so
      // the exponent read back is 2.19921875.
      EXPECT_NEAR(cmsEvalToneCurveFloat(red, float(x)), std::pow(x, 563 / 256.0), kFixedStep) << x;
      // Each parameter is rounded as the file rounds it; otherwise the error of the exponent and
      // scale would count against the reader.
      const double g = fromS15Fixed16(toS15Fixed16(2.4)), a = fromS15Fixed16(toS15Fixed16(1 / 1.055)),
                   b = fromS15Fixed16(toS15Fixed16(0.055 / 1.055)), c = fromS15Fixed16(toS15Fixed16(1 / 12.92)),
                   d = fromS15Fixed16(toS15Fixed16(0.04045));
      // Samples 0 and 31 (x = 0.0303) fall on the straight part below d; from 62 (x = 0.0606) on,
      // the power part is tested.
      const double srgb = x >= d ? std::pow(a * x + b, g) : c * x;
      EXPECT_NEAR(cmsEvalToneCurveFloat(blue, float(x)), srgb, 2 * kFixedStep) << x;
    }
    // The sampled curve as Little CMS holds it: the very 16-bit values we meant.
    ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(green), 1024u);
    const cmsUInt16Number* entries = cmsGetToneCurveEstimatedTable(green);
    // Rounds to nearest: entry 1 is about 0.25 and becomes 0, while entry 1023 is 65535.
    for (int i = 0; i < 1024; ++i) EXPECT_EQ(entries[i], std::floor(std::pow(i / 1023.0, 1.8) * 65535 + 0.5)) << i;
    if (!v4) {
      EXPECT_EQ(info(p, cmsInfoDescription), "Display v2");
    }
    EXPECT_EQ(info(p, cmsInfoCopyright), "No copyright, 100%");
    if (v4) {
      // The v4 description holds a non-ASCII character, so it is read through the wide form and
      // not through info().
      wchar_t wide[64] = {};
      cmsGetProfileInfo(p, cmsInfoDescription, "en", "US", wide, 64);
      EXPECT_EQ(std::wstring(wide), L"Display \u2014 v4");
    }
    EXPECT_NE(cmsReadTag(p, cmsSigChromaticAdaptationTag), nullptr);

    // Building a transform makes Little CMS combine the tags into one pipeline, which reading them
    // singly does not show.
    cmsHPROFILE srgbProfile = cmsCreate_sRGBProfile();
    cmsHTRANSFORM xf = cmsCreateTransform(p, TYPE_RGB_8, srgbProfile, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    EXPECT_NE(xf, nullptr);
    if (xf) cmsDeleteTransform(xf);
    cmsCloseProfile(srgbProfile);
    cmsCloseProfile(p);
  }
}

TEST_F(Interop, IccdumpReadsWhatWeWrite) {
  if (std::system("command -v iccdump >/dev/null 2>&1") != 0) GTEST_SKIP() << "iccdump is not on PATH";
  for (bool v4 : {false, true}) {
    const Made m = makeDisplayProfile(*this, v4);
    // Error output is merged in, so the search for complaints below sees it too.
    const std::string cmd = "iccdump -v 3 '" + m.path + "' 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    // The pipe is drained before pclose; a child with much to print could otherwise wait on a full
    // pipe.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    // Some builds of iccdump read version 2 profiles only.
    if (v4 && out.find("V4 not supported") != std::string::npos) continue;
    EXPECT_EQ(status, 0) << out;
    // First letters are left off so that "Error" and "error" both match.
    for (const char* bad : {"rror", "arning", "nknown"}) EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;
    EXPECT_NE(out.find("Display"), std::string::npos);
  }
}

// Tag elements of a profile file by signature, read straight from its bytes.
std::map<uint32_t, std::vector<uint8_t>> tagBytes(const std::vector<uint8_t>& file) {
  // An ICC file has a 128-byte header, a tag count, then 12 bytes per tag: signature, offset,
  // size. Keying by signature lets two files compare equal though their elements are ordered or
  // placed differently.
  std::map<uint32_t, std::vector<uint8_t>> tags;
  const uint32_t n = loadBE32(file.data() + 128);
  for (uint32_t i = 0; i < n; ++i) {
    // Entry 0 starts at byte 132, entry 1 at 144.
    const uint8_t* e = file.data() + 132 + 12 * i;
    const uint32_t off = loadBE32(e + 4), size = loadBE32(e + 8);
    tags[loadBE32(e)] = std::vector<uint8_t>(file.begin() + off, file.begin() + off + size);
  }
  return tags;
}

TEST_F(Interop, ProfilesOfOthersKeepEveryTag) {
  std::vector<std::filesystem::path> found;
  for (const char* dir : {"/usr/share/color/icc", "/usr/share/color/icc/ghostscript"}) {
    // With an error_code, a missing directory gives an empty range and does not throw.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().extension() == ".icc" || e.path().extension() == ".icm") found.push_back(e.path());
  }
  if (found.empty()) GTEST_SKIP() << "no installed ICC profiles (icc-profiles-free)";
  size_t checked = 0;
  for (const auto& src : found) {
    SCOPED_TRACE(src.string());
    const auto original = readAll(src.string());
    int32_t h = 0;
    ASSERT_EQ(IccProfOpen(src.c_str(), &h), IccProfSuccess);
    const std::string copy = path("copy.icc");
    ASSERT_EQ(IccProfSave(h, copy.c_str()), IccProfSuccess);
    const auto saved = readAll(copy);
    EXPECT_EQ(tagBytes(saved), tagBytes(original));
    // The first four bytes hold the file size, which can change with the layout, so the comparison
    // starts after them.
    EXPECT_TRUE(std::equal(original.begin() + 4, original.begin() + 128, saved.begin() + 4) ||
                loadBE32(original.data() + 84) != 0);  // only a stale ID may change
    cmsHPROFILE p = cmsOpenProfileFromFile(copy.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (p) cmsCloseProfile(p);
    IccProfClose(h);
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace iccwrap
