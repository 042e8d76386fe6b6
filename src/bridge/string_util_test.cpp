/*
 * Pins the edge cases of the text helpers, mostly as tables of input and expected output. Inputs
 * with a NUL inside are built with an explicit length, because a std::string made from a bare
 * literal would stop there and the cut would go untested.
 */
#include "bridge/string_util.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceAll, ScansLeftToRightWithoutLooping) {
  struct Case {
    std::string text, from, to, expected;
  } const cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aXa", "a", "aa", "aaXaa"},  // a replacement holding the searched text
      {"same", "same", "same", "same"},
      {"abc", "", "x", "abc"},  // nothing to find: unchanged, and it ends
      {"", "a", "b", ""},
      {":t/:t", ":t", "/tmp", "/tmp//tmp"},
      {"aaa", "aa", "b", "ba"},
  };
  for (auto const& c : cases) {
    std::string text = c.text;
    // The function changes its argument and returns it, so the result and the variable are both
    // compared.
    EXPECT_EQ(string::replace_all(text, c.from, c.to), c.expected) << c.text << " " << c.from;
    EXPECT_EQ(text, c.expected);
  }
  std::string path = "a/b/c";
  EXPECT_EQ(string::replace_all(path, '/', '\\'), "a\\b\\c");
}

TEST(Split, LeavesOutEmptyPieces) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> expected;
  } const cases[] = {
      {"a\nb\n\nc\n", "\n", {"a", "b", "c"}},
      {"no separator", ",", {"no separator"}},
      {"", ",", {}},
      {"a::b", "::", {"a", "b"}},
      {"abc", "", {"abc"}},
  };
  for (auto const& c : cases) {
    // An entry already present must survive, since split appends to the list.
    std::vector<std::string> out{"before"};
    string::split(out, c.text, c.separator);
    std::vector<std::string> expected{"before"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(FromBytes, StopsAtZeroAndDropsTheByteOrderMark) {
  EXPECT_EQ(string::from_bytes(std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF, 'a', 'b'}), "ab");
  EXPECT_EQ(string::from_bytes(std::vector<std::uint8_t>{'a', 0, 'b'}), "a");
  // Two of the three mark bytes are ordinary content and stay.
  EXPECT_EQ(string::from_bytes(std::vector<std::uint8_t>{0xEF, 0xBB}), "\xEF\xBB");
  EXPECT_EQ(string::from_bytes(std::vector<std::uint8_t>{}), "");
}

TEST(Utf16, RoundTripsEveryPlaneAndRefusesBrokenText) {
  // One character each of one, two, three and four UTF-8 bytes; the last becomes a surrogate pair.
  std::string const text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
  std::u16string const wide = string::to_wstring(text);
  EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(string::to_utf8(wide), text);

  // In order: a cut-off sequence, an overlong "/", an encoded surrogate, a value just past
  // U+10FFFF, and a stray continuation byte, which also costs the valid "a" before it.
  std::string const broken[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"};
  for (auto const& b : broken) EXPECT_EQ(string::to_wstring(b), u"") << b.size();
  EXPECT_EQ(string::to_utf8(std::u16string{u'a', 0xD800}), "");
  EXPECT_EQ(string::to_utf8(std::u16string{0xDC00, u'a'}), "");

  EXPECT_EQ(string::to_wstring(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(string::to_utf8(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(Ansi, IsUtf8HereAndEndsAtNul) {
  // Ten bytes: five for the word, whose last letter takes two, then the NUL and "tail".
  std::string text("caf\xC3\xA9\0tail", 10);
  EXPECT_EQ(string::ansi_to_utf8(text), "caf\xC3\xA9");
  std::string other("x\0y", 3);
  EXPECT_EQ(string::utf8_to_ansi(other), "x");
}

}  // namespace
