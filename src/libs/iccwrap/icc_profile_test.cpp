/*
 * Feeds hand-built profiles to CIccProfile and checks the exact error, the sharing of tag objects
 * and the bytes written back. A small valid two-tag layout is the base: the layout cases spoil one
 * property of it at a time, and the round-trip test extends it. The remaining write tests start
 * from a new profile instead.
 */
#include "icc_profile.h"

#include <gtest/gtest.h>

#include "icc_tag_text.h"
#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using test::element;
using test::RawProfile;

// Two tags: an unknown type and an XYZ, laid out as a careful writer would.
RawProfile twoTags() {
  RawProfile p;
  auto unknown = element(sig("zzzz"), {1, 2, 3, 4, 5});  // 13 bytes, odd on purpose
  // The numbers are 63190, 65536 and 54061 in s15Fixed16, the same illuminant that initDefaults
  // sets.
  auto xyz = element(sig("XYZ "), {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D});
  p.entries = {{sig("zzzz"), 0, uint32_t(unknown.size())}, {sig("wtpt"), 0, uint32_t(xyz.size())}};
  p.entries[0].offset = p.dataStart();
  // 13 bytes rounded up to a multiple of four is 16, and the resize below supplies the three zero
  // bytes between.
  p.entries[1].offset = p.dataStart() + 16;
  p.data = unknown;
  p.data.resize(16);
  p.data.insert(p.data.end(), xyz.begin(), xyz.end());
  return p;
}

TEST(ProfileRead, RefusesLayoutsThatReachOutsideTheBytes) {
  // Each change starts from a valid layout, so the error comes from that change alone. The count
  // and the size of 0xFFFFFFF0 are caught because read() does its sums in 64 bits. The overlap
  // case puts the second tag 8 bytes into a first one of 13.
  struct Case {
    const char* name;
    std::function<void(RawProfile&)> change;
    IccReadError error;
  } cases[] = {
      {"size field beyond the bytes", [](RawProfile& p) { p.declaredSize = 100000; }, IccReadError::Truncated},
      {"size field below a header", [](RawProfile& p) { p.declaredSize = 100; }, IccReadError::TooShort},
      {"tag count in the millions", [](RawProfile& p) { p.declaredCount = 5000000; }, IccReadError::TooManyTags},
      {"tag count near 2^32", [](RawProfile& p) { p.declaredCount = 0xFFFFFFF0; }, IccReadError::TooManyTags},
      {"offset past the end", [](RawProfile& p) { p.entries[1].offset = 1u << 20; }, IccReadError::TagOutside},
      {"offset + size wraps", [](RawProfile& p) { p.entries[1].size = 0xFFFFFFF0; }, IccReadError::TagOutside},
      {"tag inside the directory", [](RawProfile& p) { p.entries[0].offset = 128; }, IccReadError::TagOutside},
      {"overlapping tags", [](RawProfile& p) { p.entries[1].offset = p.entries[0].offset + 8; },
       IccReadError::TagOverlap},
      {"same offset, other size", [](RawProfile& p) { p.entries[1].offset = p.entries[0].offset; },
       IccReadError::TagOverlap},
      {"tag too small for its type", [](RawProfile& p) { p.entries[0].size = 4; }, IccReadError::BadTag},
  };
  for (const auto& c : cases) {
    RawProfile p = twoTags();
    c.change(p);
    CIccProfile profile;
    EXPECT_EQ(profile.read(p.bytes()), c.error) << c.name;
    // A refused profile must be left cleared, not half filled.
    EXPECT_TRUE(profile.tags.empty()) << c.name;
  }
}

TEST(ProfileRead, RefusesShortAndForeignBytes) {
  CIccProfile profile;
  std::vector<uint8_t> bytes = twoTags().bytes();
  // 131 bytes is one less than the header and tag count need; dropping only the last byte instead
  // makes the size field exceed the data.
  EXPECT_EQ(profile.read(std::span(bytes).first(131)), IccReadError::TooShort);
  EXPECT_EQ(profile.read(std::span(bytes).first(bytes.size() - 1)), IccReadError::Truncated);
  // Byte 36 is the first of the magic: six 32-bit fields and twelve date bytes come before it.
  bytes[36] = 'X';
  EXPECT_EQ(profile.read(bytes), IccReadError::NotAProfile);
}

TEST(ProfileRead, RefusesMalformedModelledTags) {
  RawProfile p;
  auto curve = element(sig("curv"), {0, 0, 1, 0, 0, 1});  // claims 256 entries, holds 1
  p.entries = {{sig("rTRC"), 0, uint32_t(curve.size())}};
  p.entries[0].offset = p.dataStart();
  p.data = curve;
  CIccProfile profile;
  EXPECT_EQ(profile.read(p.bytes()), IccReadError::BadTag);

  // One 12-byte record whose two-byte text starts at offset 0xFF00, far outside this 28-byte
  // element.
  auto mluc = element(sig("mluc"), {0, 0, 0, 1, 0, 0, 0, 12, 'e', 'n', 'U', 'S', 0, 0, 0, 2, 0, 0, 0xFF, 0});
  p.entries[0] = {sig("desc"), p.dataStart(), uint32_t(mluc.size())};
  p.data = mluc;
  EXPECT_EQ(profile.read(p.bytes()), IccReadError::BadTag);
}

TEST(ProfileWrite, KeepsTagsByteForByteAndSharesElements) {
  RawProfile p = twoTags();
  p.entries.push_back({sig("bkpt"), p.entries[1].offset, p.entries[1].size});  // shares 'wtpt'
  // A third directory entry takes 12 more bytes, which moves all tag data by as much.
  p.entries[0].offset += 12, p.entries[1].offset += 12, p.entries[2].offset += 12;
  const std::vector<uint8_t> in = p.bytes();
  CIccProfile profile;
  ASSERT_EQ(profile.read(in), IccReadError::None);
  ASSERT_EQ(profile.tags.size(), 3u);
  // Compares pointers, not contents: both entries must hold one object.
  EXPECT_EQ(profile.tags[1].tag, profile.tags[2].tag);
  EXPECT_EQ(profile.tags[0].tag->type(), sig("zzzz"));

  std::vector<uint8_t> out;
  ASSERT_TRUE(profile.write(out));
  EXPECT_EQ(out, in);  // same layout in, same bytes out
  EXPECT_EQ(profile.header.size, out.size());
}

TEST(ProfileWrite, PadsTagsAndRecordsOffsets) {
  CIccProfile profile;
  profile.initDefaults();
  auto text = std::make_shared<CIccTagText>();
  text->setText("abc");  // 12-byte element
  profile.attachTag(sig("cprt"), text);
  auto text2 = std::make_shared<CIccTagText>();
  text2->setText("a");  // 10-byte element, padded to 12
  profile.attachTag(sig("targ"), text2);
  profile.attachTag(sig("cpr2"), text2);
  std::vector<uint8_t> out;
  ASSERT_TRUE(profile.write(out));
  // 132 bytes of header and count, 3 * 12 of directory, then two stored elements of 12 bytes; the
  // third entry adds no data as it shares text2.
  EXPECT_EQ(out.size(), 132u + 36 + 12 + 12);
  EXPECT_EQ(profile.tags[0].offset, 168u);
  EXPECT_EQ(profile.tags[1].offset, 180u);
  EXPECT_EQ(profile.tags[1].size, 10u);
  EXPECT_EQ(profile.tags[2].offset, 180u);
  // The second element ends at 180 + 10 = 190, so these two bytes are its padding.
  EXPECT_EQ(out[190], 0);
  EXPECT_EQ(out[191], 0);
}

TEST(ProfileWrite, RefreshesAProfileIDThatWasSet) {
  CIccProfile profile;
  profile.initDefaults();
  std::vector<uint8_t> out;
  ASSERT_TRUE(profile.write(out));
  // A new profile has no ID, and writing does not give it one.
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 84, out.begin() + 100), std::vector<uint8_t>(16, 0));

  profile.header.profileID[0] = 1;  // stale ID, as after an edit
  ASSERT_TRUE(profile.write(out));
  CIccProfile again;
  ASSERT_EQ(again.read(out), IccReadError::None);
  std::vector<uint8_t> rewritten;
  ASSERT_TRUE(again.write(rewritten));
  EXPECT_EQ(rewritten, out);  // stable: the ID is a function of the rest
  EXPECT_NE(std::vector<uint8_t>(out.begin() + 84, out.begin() + 100), std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace iccwrap
