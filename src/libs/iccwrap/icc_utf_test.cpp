/*
 * Checks both conversions and the prefix cut on well-formed text, on stray, truncated and overlong
 * bytes and on lone surrogates, with the expected replacements written out.
 */
#include "icc_utf.h"

#include <gtest/gtest.h>

namespace iccwrap {
namespace {

TEST(Utf, RoundTripsAndReplacesMalformedInput) {
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xA8 \xE6\x97\xA5")),
            "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xA8 \xE6\x97\xA5");
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x8E\xA8").size(), 2u);
  // The literal is split because the hex escape would otherwise take in the b as a third digit.
  EXPECT_EQ(utf8ToUtf16("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  EXPECT_EQ(utf8ToUtf16("\xC3"), std::u16string(1, char16_t(0xFFFD)));
  EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));  // overlong
  EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}, U'?'), "?");
}

TEST(Utf, PrefixEndsOnCharacterBoundary) {
  const std::string s = "a\xC3\xBC" "b";  // a, u-umlaut (2 bytes), b
  EXPECT_EQ(utf8PrefixLength(s, 10), 4u);
  // Byte 2 is the second half of the umlaut, so the cut falls back to 1.
  EXPECT_EQ(utf8PrefixLength(s, 2), 1u);
  EXPECT_EQ(utf8PrefixLength(s, 3), 3u);
  EXPECT_EQ(utf8PrefixLength(s, 0), 0u);
}

}  // namespace
}  // namespace iccwrap
