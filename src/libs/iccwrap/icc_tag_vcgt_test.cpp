/*
 * Tests the vcgt tag in two ways: through the profile functions, by saving a linear table and
 * reopening the file, and directly on CIccTagVcgt, by encoding copies, formulas and unsupported
 * settings.
 */
#include "icc_tag_vcgt.h"

#include <gtest/gtest.h>

#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Vcgt = test::IccTest;

std::vector<uint8_t> encoded(const CIccTag& t) {
  IccWriter w;
  EXPECT_TRUE(t.write(w));
  return w.data();
}

TEST_F(Vcgt, LinearTableBytes) {
  int32_t h = create();
  IccProfV2SetDESCtag(h, "v");
  ASSERT_EQ(IccProfSetVCGTTagLiner(h), IccProfSuccess);
  // Setting it twice must replace the tag, so the count below stays at 2 with the description.
  ASSERT_EQ(IccProfSetVCGTTagLiner(h), IccProfSuccess);
  ASSERT_EQ(IccProfSave(h, path("v.icc").c_str()), IccProfSuccess);
  uint32_t n = 0, s = 0, offset = 0, size = 0, type = 0;
  IccProfGetNumTag(h, &n);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(IccProfGetTagInfo(h, 1, &s, &type, &offset, &size), IccProfSuccess);
  EXPECT_EQ(s, IccProfStrToSig("vcgt"));
  // 12 bytes of header and gamma type, 6 of table description and 3 * 256 * 2 = 1536 of entries.
  EXPECT_EQ(size, 1554u);

  const auto file = readAll(path("v.icc"));
  std::vector<uint8_t> expected = {'v', 'c', 'g', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 2};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) expected.push_back(uint8_t(i)), expected.push_back(uint8_t(i));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + size), expected);
  // 1554 is not a multiple of 4, so padding is needed that the tag size doesn't count.
  EXPECT_EQ(file.size() % 4, 0u);

  int32_t r = 0;
  ASSERT_EQ(IccProfOpen(path("v.icc").c_str(), &r), IccProfSuccess);
  ASSERT_EQ(IccProfGetTagTypeByTagSig(r, IccProfStrToSig("vcgt"), &type), IccProfSuccess);
  EXPECT_EQ(type, IccProfStrToSig("vcgt"));
  EXPECT_EQ(bytesOf(r), file);  // kept as an unknown tag, bytes unchanged
  EXPECT_EQ(IccProfSetVCGTTagLiner(99), IccProfErrBadHandle);
}

TEST_F(Vcgt, CopiesAreIndependentAndFormulaAndBadFormsEncode) {
  auto original = std::make_unique<CIccTagVcgt>(CIccTagVcgt::linear());
  std::unique_ptr<CIccTag> copy = original->clone();
  const auto bytes = encoded(*original);
  // The copy must still encode after the original and its table are gone.
  original.reset();
  EXPECT_EQ(encoded(*copy), bytes);
  EXPECT_STREQ(copy->className(), "CIccTagVcgt");

  CIccTagVcgt formula;
  formula.gammaType = CIccTagVcgt::kFormula;
  formula.formula = {2.2f, 0, 1, 1.8f, 0.5f, 1, 1, 0, 1};
  const auto f = encoded(formula);
  ASSERT_EQ(f.size(), 48u);
  EXPECT_EQ(loadBE32(f.data() + 8), 1u);
  EXPECT_EQ(int32_t(loadBE32(f.data() + 12)), toS15Fixed16(2.2f));
  // Byte 28 is 12 + 4 * 4, the fifth number: green's minimum 0.5, or 0x8000 in s15Fixed16.
  EXPECT_EQ(loadBE32(f.data() + 28), 0x8000u);

  CIccTagVcgt wide = CIccTagVcgt::linear();
  wide.entrySize = 4;
  // The same 768 entries, now four bytes each.
  EXPECT_EQ(encoded(wide).size(), 18u + 3 * 256 * 4);
  IccWriter w;
  wide.entrySize = 3;
  EXPECT_FALSE(wide.write(w));
  wide.entrySize = 2, wide.gammaType = 7;
  EXPECT_FALSE(wide.write(w));
  EXPECT_FALSE(wide.read(std::vector<uint8_t>(f)));  // never read into this class
}

}  // namespace
}  // namespace iccwrap
