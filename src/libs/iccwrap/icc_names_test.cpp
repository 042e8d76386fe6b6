/*
 * Checks the text conversions and name lookups through the public IccProf functions, with exact
 * expected strings and integers. Cases pair ordinary values with zeros, unprintable bytes, short
 * text and null arguments.
 */
#include "icc_names.h"

#include <gtest/gtest.h>

#include <string>

#include "iccwrap/IccWrap.h"

namespace iccwrap {
namespace {

TEST(SignatureText, PrintsSignaturesAndHexForOthers) {
  struct Case {
    uint32_t sig;
    const char* text;
  } cases[] = {
      {0x52474220, "RGB "}, {0x6D6E7472, "mntr"}, {0x41420000, "AB"},   {0x52004700, "5200"},
      {0x52474201, "5247"}, {0x00000001, "0000"}, {0x0A0B0C0D, "0A0B"}, {0, ""},
  };
  for (const auto& c : cases) {
    // The filler makes a missing terminator or an unwritten character show up in the comparison.
    char out[5] = "xxxx";
    EXPECT_STREQ(IccProfSigToStr(c.sig, out), c.text) << std::hex << c.sig;
  }
  EXPECT_EQ(IccProfSigToStr(1, nullptr), nullptr);
}

TEST(SignatureText, ParsesUpToFourCharactersSpaceFilled) {
  EXPECT_EQ(IccProfStrToSig("A"), 0x41202020u);
  EXPECT_EQ(IccProfStrToSig("ABCDE"), 0x41424344u);
  EXPECT_EQ(IccProfStrToSig("XYZ"), 0x58595A20u);
  EXPECT_EQ(IccProfStrToSig(""), 0x3F3F3F3Fu);
  EXPECT_EQ(IccProfStrToSig(nullptr), 0x3F3F3F3Fu);
  EXPECT_EQ(IccProfStrToSig("\xE9"), 0xE9202020u);
}

TEST(CodeText, TwoLetterCodes) {
  char out[3];
  EXPECT_STREQ(IccProfUINT16ToStr(0x656E, out), "en");
  // A zero byte before the letter makes no valid code, so the fallback text comes back rather than
  // an empty string.
  EXPECT_STREQ(IccProfUINT16ToStr(0x0065, out), "00");
  EXPECT_STREQ(IccProfUINT16ToStr(0, out), "");
  EXPECT_EQ(IccProfUINT16ToStr(0x656E, nullptr), nullptr);
  EXPECT_EQ(IccProfStrToUINT16("US"), 0x5553);
  EXPECT_EQ(IccProfStrToUINT16("USA"), 0x5553);
  EXPECT_EQ(IccProfStrToUINT16("U"), 0);
  EXPECT_EQ(IccProfStrToUINT16(nullptr), 0);
}

TEST(TagNames, NamesKnownTypesAndSignaturesElseSignatureText) {
  // Room for the longest name tested, the 33 characters of the 'rig0' name, and its NUL.
  char out[34];
  EXPECT_STREQ(IccProfGetTagTypeStr(IccProfStrToSig("curv"), out), "curveType");
  EXPECT_STREQ(IccProfGetTagTypeStr(IccProfStrToSig("XYZ "), out), "XYZ Type");
  EXPECT_STREQ(IccProfGetTagTypeStr(IccProfStrToSig("sf32"), out), "s15Fixed16 ArrayType");
  // 'vcgt' has no entry in the type table, so the signature's own text is returned instead of
  // null.
  EXPECT_STREQ(IccProfGetTagTypeStr(IccProfStrToSig("vcgt"), out), "vcgt");
  EXPECT_STREQ(IccProfGetTagSigStr(IccProfStrToSig("chad"), out), "chromaticAdaptationTag");
  EXPECT_STREQ(IccProfGetTagSigStr(IccProfStrToSig("desc"), out), "profileDescriptionTag");
  EXPECT_STREQ(IccProfGetTagSigStr(IccProfStrToSig("dscm"), out), "dscm");
  EXPECT_STREQ(IccProfGetTagSigStr(IccProfStrToSig("rig0"), out), "perceptualRenderingIntentGamutTag");
  EXPECT_EQ(IccProfGetTagSigStr(1, nullptr), nullptr);
}

TEST(TagNames, CopyrightNoticeIsOneLineOf80) {
  // Holds the 80 characters of the notice and the terminator.
  char out[81];
  ASSERT_EQ(IccProfGetIccCopyright(out), out);
  EXPECT_EQ(std::string(out).size(), 80u);
  EXPECT_NE(std::string(out).find("International Color Consortium"), std::string::npos);
}

}  // namespace
}  // namespace iccwrap
