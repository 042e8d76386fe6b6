/*
 * Checks the text exports through their C interface, looking at result codes and out values as
 * well as at the texts. Two tests serialise the profile and open the bytes under a second handle,
 * so their reads go through parsed tags instead of the objects just set. The others stay on one
 * handle and cover the switch between version 2 and version 4 forms, the buffer-size protocol and
 * the removal of records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Text = test::IccTest;
// Kept as 32-bit values because the setters, deleters and readers by language take the codes in
// that width; "en" is 0x656E.
const uint32_t en = IccProfStrToUINT16("en"), US = IccProfStrToUINT16("US"), ja = IccProfStrToUINT16("ja"),
               JP = IccProfStrToUINT16("JP"), GB = IccProfStrToUINT16("GB");

// Reads one 'desc' record with the two-call protocol: ask for the size, then fill a buffer of
// exactly that size. It uses EXPECT because the ASSERT macros need a function that returns void.
std::string utf8At(int32_t h, int32_t i) {
  uint32_t size = 0;
  EXPECT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, i, nullptr, nullptr, nullptr, &size), IccProfSuccess);
  std::string s(size, '\x7F');
  EXPECT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, i, nullptr, nullptr, s.data(), &size), IccProfSuccess);
  // The copy leaves size as it was, still counting the NUL. "Hi " and a four-byte character give
  // size 8 and a text of 7 bytes.
  s.resize(size - 1);
  return s;
}

TEST_F(Text, V2TextsRoundTripThroughAFile) {
  int32_t h = create();
  ASSERT_EQ(IccProfV2SetDESCtag(h, "Monitor 100%"), IccProfSuccess);
  // The percent sequences must come back unchanged, which would fail if a text were ever used as a
  // format string.
  ASSERT_EQ(IccProfV2SetCPRTtag(h, "50% %s %d"), IccProfSuccess);
  ASSERT_EQ(IccProfV2SetCPRTtag(h, "100% %s %n"), IccProfSuccess);  // replaced in place
  const auto bytes = bytesOf(h);
  int32_t r = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  char text[64];
  ASSERT_EQ(IccProfV2GetDESCtag(r, text), IccProfSuccess);
  EXPECT_STREQ(text, "Monitor 100%");
  ASSERT_EQ(IccProfV2GetCPRTtag(r, text), IccProfSuccess);
  EXPECT_STREQ(text, "100% %s %n");
  uint32_t n = 0;
  IccProfGetNumTag(r, &n);
  EXPECT_EQ(n, 2u);
}

TEST_F(Text, V2ErrorsAndTypeReplacement) {
  int32_t h = create();
  char text[64];
  EXPECT_EQ(IccProfV2GetDESCtag(h, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfV2GetDESCtag(99, text), IccProfErrBadHandle);
  EXPECT_EQ(IccProfV2GetDESCtag(h, text), IccProfErrNotFound);
  EXPECT_EQ(IccProfV2SetDESCtag(h, nullptr), IccProfErrFailed);
  ASSERT_EQ(IccProfV4SetDESCtag(h, en, US, "v4"), IccProfSuccess);
  // The version 2 reader finds the tag but not its class, so it gives 4 and not 3.
  EXPECT_EQ(IccProfV2GetDESCtag(h, text), IccProfErrWrongType);
  uint32_t count = 0;
  EXPECT_EQ(IccProfV4GetNumDESCtag(h, &count), IccProfSuccess);
  ASSERT_EQ(IccProfV2SetDESCtag(h, "v2"), IccProfSuccess);
  // In the other direction the answer is 3, because the multi-language lookup does not tell a
  // wrong type from a missing tag.
  EXPECT_EQ(IccProfV4GetNumDESCtag(h, &count), IccProfErrNotFound);
  ASSERT_EQ(IccProfV2GetDESCtag(h, text), IccProfSuccess);
  EXPECT_STREQ(text, "v2");
  ASSERT_EQ(IccProfV4SetDESCtag(h, en, US, "back to v4"), IccProfSuccess);
  ASSERT_EQ(IccProfV4GetNumDESCtag(h, &count), IccProfSuccess);
  EXPECT_EQ(count, 1u);
}

TEST_F(Text, MultiLanguageRecordsKeepOrderAndReplaceInPlace) {
  int32_t h = create();
  ASSERT_EQ(IccProfV4SetDESCtagUTF8(h, en, US, "Hello"), IccProfSuccess);
  ASSERT_EQ(IccProfV4SetDESCtagUTF8(h, ja, JP, "\xE6\x97\xA5\xE6\x9C\xAC"), IccProfSuccess);
  // Matches record 0, so the text changes there and the Japanese record stays at index 1. The new
  // character lies outside the 16-bit range, so it also tests surrogate pairs.
  ASSERT_EQ(IccProfV4SetDESCtagUTF8(h, en, US, "Hi \xF0\x9F\x8E\xA8"), IccProfSuccess);
  const auto bytes = bytesOf(h);
  int32_t r = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  uint32_t count = 0;
  ASSERT_EQ(IccProfV4GetNumDESCtag(r, &count), IccProfSuccess);
  EXPECT_EQ(count, 2u);
  uint16_t lang = 0, ctry = 0;
  char text[64];
  ASSERT_EQ(IccProfV4GetDESCtagByIndex(r, 1, &lang, &ctry, text), IccProfSuccess);
  EXPECT_EQ(lang, ja);
  EXPECT_EQ(ctry, JP);
  EXPECT_STREQ(text, "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(utf8At(r, 0), "Hi \xF0\x9F\x8E\xA8");
  ASSERT_EQ(IccProfV4GetDESCtagByLang(r, ja, JP, text), IccProfSuccess);
  EXPECT_STREQ(text, "\xE6\x97\xA5\xE6\x9C\xAC");
  // Both codes must match: en-GB does not fall back to the en-US record.
  EXPECT_EQ(IccProfV4GetDESCtagByLang(r, en, GB, text), IccProfErrNotFound);
}

TEST_F(Text, SizeProtocolOfUtf8Readers) {
  int32_t h = create();
  IccProfV4SetDESCtagUTF8(h, en, US, "caf\xC3\xA9s");  // 6 bytes + NUL
  uint32_t size = 0;
  uint16_t lang = 0, ctry = 0;
  ASSERT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, 0, nullptr, nullptr, nullptr, &size), IccProfSuccess);
  EXPECT_EQ(size, 7u);
  ASSERT_EQ(IccProfV4GetDESCtagByLangUTF8(h, en, US, nullptr, &size), IccProfSuccess);
  EXPECT_EQ(size, 7u);

  struct Case {
    uint32_t size;
    // Size 5 has room for four bytes and the NUL, but the fourth byte is only half of a character,
    // so the result equals that of size 4. For size 0 the expected text is the untouched fill.
    const char* text;
  } cases[] = {{0, "\x7F\x7F\x7F"}, {1, ""}, {4, "caf"}, {5, "caf"}, {6, "caf\xC3\xA9"}, {7, "caf\xC3\xA9s"}};
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 0x7F, sizeof buf);
    // Ends the buffer for strlen in the size 0 case, where the reader writes no terminator.
    buf[15] = 0;
    uint32_t s = c.size;
    ASSERT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, 0, nullptr, nullptr, buf, &s), IccProfSuccess);
    EXPECT_EQ(s, c.size);
    EXPECT_EQ(std::string(buf, std::strlen(c.text)), c.text) << c.size;
    EXPECT_TRUE(c.size == 0 || std::strlen(buf) < c.size) << "stays inside " << c.size;
    // Bytes from the given size onwards must still hold the fill, which shows that nothing was
    // written past the limit.
    for (size_t i = c.size; i < 15; ++i) EXPECT_EQ(buf[i], '\x7F') << "byte " << i << " of " << c.size;
  }

  // The error comes after the codes are stored, so lang and ctry are valid in spite of it.
  EXPECT_EQ(IccProfV4GetDESCtagByIndex(h, 0, &lang, &ctry, nullptr), IccProfErrBufferSize);
  EXPECT_EQ(lang, en);
  EXPECT_EQ(ctry, US);
  EXPECT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, 1, nullptr, nullptr, nullptr, &size), IccProfErrNotFound);
  EXPECT_EQ(IccProfV4GetDESCtagByIndexUTF8(h, -1, nullptr, nullptr, nullptr, &size), IccProfErrNotFound);
  // The missing buffer is reported before handle 99 is looked up; with a size, as in the next
  // call, the bad handle shows.
  EXPECT_EQ(IccProfV4GetDESCtagByLang(99, en, US, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfV4GetDESCtagByLangUTF8(99, en, US, nullptr, &size), IccProfErrBadHandle);
}

TEST_F(Text, DeleteRecordsAndOtherSignatures) {
  int32_t h = create();
  IccProfV4SetDESCtag(h, en, US, "a");
  IccProfV4SetDESCtag(h, ja, JP, "b");
  // No record has en-GB, yet the call succeeds and both records stay.
  EXPECT_EQ(IccProfV4DeleteDESCtag(h, en, GB), IccProfSuccess);
  EXPECT_EQ(IccProfV4DeleteDESCtag(h, en, US), IccProfSuccess);
  EXPECT_EQ(IccProfV4DeleteDESCtag(h, ja, JP), IccProfSuccess);
  // Starts at 9 so that the 0 below must come from the call.
  uint32_t count = 9;
  ASSERT_EQ(IccProfV4GetNumDESCtag(h, &count), IccProfSuccess);
  EXPECT_EQ(count, 0u);  // the tag stays
  EXPECT_EQ(IccProfV4DeleteCPRTtag(h, en, US), IccProfErrNotFound);

  // The three signatures now hold separate tags, and each reader must return the text of its own.
  ASSERT_EQ(IccProfSetDSCMtagUTF8(h, en, US, "dscm"), IccProfSuccess);
  ASSERT_EQ(IccProfV4SetCPRTtag(h, en, US, "cprt"), IccProfSuccess);
  char text[32];
  ASSERT_EQ(IccProfGetDSCMtagByIndex(h, 0, nullptr, nullptr, text), IccProfSuccess);
  EXPECT_STREQ(text, "dscm");
  ASSERT_EQ(IccProfV4GetCPRTtagByLang(h, en, US, text), IccProfSuccess);
  EXPECT_STREQ(text, "cprt");
  ASSERT_EQ(IccProfV4GetCPRTtagByIndex(h, 0, nullptr, nullptr, text), IccProfSuccess);
  EXPECT_STREQ(text, "cprt");
  ASSERT_EQ(IccProfGetNumDSCMtag(h, &count), IccProfSuccess);
  EXPECT_EQ(count, 1u);
  uint32_t size = 0;
  ASSERT_EQ(IccProfGetDSCMtagByIndexUTF8(h, 0, nullptr, nullptr, nullptr, &size), IccProfSuccess);
  // Four letters and the NUL.
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(IccProfV4SetCPRTtag(h, en, US, nullptr), IccProfErrFailed);
}

}  // namespace
}  // namespace iccwrap
