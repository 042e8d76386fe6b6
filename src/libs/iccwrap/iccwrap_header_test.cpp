/*
 * Checks the header fields and the tag directory through the exported calls, both on a profile in
 * memory and after a trip through its serialized bytes or a saved file. The tests write with the
 * setters, look at single bytes where the file layout matters, and reopen the result under a
 * second handle. Reopening matters because it exercises the writer and the reader together, and
 * because some header bits can only be set by editing bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Header = test::IccTest;

TEST_F(Header, NewProfileDefaults) {
  int32_t h = create();
  double version = 0, x = 0, y = 0, z = 0;
  // The class starts at 1 because its expected default is 0, which an untouched variable would
  // otherwise match.
  uint32_t magic = 0, pcs = 0, cmm = 0, creator = 0, cls = 1;
  ASSERT_EQ(IccProfGetVersion(h, &version), IccProfSuccess);
  EXPECT_EQ(version, 4.0);
  IccProfGetMagic(h, &magic), IccProfGetPCS(h, &pcs), IccProfGetCMMType(h, &cmm);
  IccProfGetCreator(h, &creator), IccProfGetProfClass(h, &cls);
  // The four characters 'acsp', the file signature that ICC profiles carry.
  EXPECT_EQ(magic, 0x61637370u);
  EXPECT_EQ(pcs, IccProfStrToSig("Lab "));
  EXPECT_EQ(cmm, IccProfStrToSig("SICC"));
  EXPECT_EQ(creator, IccProfStrToSig("SICC"));
  EXPECT_EQ(cls, 0u);
  ASSERT_EQ(IccProfGetIlluminantXYZ(h, &x, &y, &z), IccProfSuccess);
  // D50 in s15Fixed16 steps: 63190 / 65536 for X and 54061 / 65536 for Z, both exact in a double,
  // so equality is fine.
  EXPECT_EQ(x, 0.964202880859375);
  EXPECT_EQ(y, 1.0);
  EXPECT_EQ(z, 0.8249053955078125);
  EXPECT_EQ(IccProfGetIlluminantXYZ(h, nullptr, nullptr, nullptr), IccProfSuccess);
  IccProfDateTime dt{};
  ASSERT_EQ(IccProfGetDateTime(h, &dt), IccProfSuccess);
  EXPECT_GE(dt.year, 2024);
}

TEST_F(Header, FieldsRoundTripThroughAFile) {
  int32_t h = create();
  const IccProfDateTime dt{2011, 2, 30, 25, 61, 99};  // stored unchecked
  IccProfSetCMMType(h, 0x4D534654);
  IccProfSetVersion(h, 2.1);
  IccProfSetProfClass(h, IccProfStrToSig("mntr"));
  IccProfSetColorSpace(h, IccProfStrToSig("RGB "));
  IccProfSetPCS(h, IccProfStrToSig("XYZ "));
  IccProfSetDateTime(h, &dt);
  IccProfSetPlatform(h, IccProfStrToSig("APPL"));
  IccProfSetFlags(h, 5, 0);
  IccProfSetManufacturer(h, 0x12345678);
  IccProfSetModel(h, 0x9ABCDEF0);
  IccProfSetAttributes(h, 1, 0, 1, 1);
  IccProfSetRenderingIntent(h, 3);
  IccProfSetCreator(h, IccProfStrToSig("Mrlo"));
  const auto bytes = bytesOf(h);
  // The major version fills byte 8 and the minor digit the high half of byte 9, so 2.1 is 02 10.
  EXPECT_EQ(bytes[8], 0x02);
  EXPECT_EQ(bytes[9], 0x10);
  // The flags word is big-endian in bytes 44 to 47. The 5 passed in counts as plain true; stored
  // raw, it would show as 5 here.
  EXPECT_EQ(bytes[47], 1);   // flags: only bit 0
  EXPECT_EQ(bytes[63], 13);  // attributes: bits 0, 2, 3 in the last byte

  int32_t r = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  uint32_t v = 0;
  IccProfGetCMMType(r, &v);
  EXPECT_EQ(v, 0x4D534654u);
  IccProfGetProfClass(r, &v);
  EXPECT_EQ(v, IccProfStrToSig("mntr"));
  IccProfGetColorSpace(r, &v);
  EXPECT_EQ(v, IccProfStrToSig("RGB "));
  IccProfGetPCS(r, &v);
  EXPECT_EQ(v, IccProfStrToSig("XYZ "));
  IccProfGetPlatform(r, &v);
  EXPECT_EQ(v, IccProfStrToSig("APPL"));
  IccProfGetManufacturer(r, &v);
  EXPECT_EQ(v, 0x12345678u);
  IccProfGetModel(r, &v);
  EXPECT_EQ(v, 0x9ABCDEF0u);
  IccProfGetRenderingIntent(r, &v);
  EXPECT_EQ(v, 3u);
  IccProfGetCreator(r, &v);
  EXPECT_EQ(v, IccProfStrToSig("Mrlo"));
  IccProfDateTime back{};
  IccProfGetDateTime(r, &back);
  EXPECT_EQ(std::memcmp(&back, &dt, sizeof dt), 0);
  // Starting at 9 proves that every output is written, including those expected to be 0.
  int32_t e = 9, n = 9, t = 9, m = 9, neg = 9, bw = 9;
  IccProfGetFlags(r, &e, &n);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(n, 0);
  IccProfGetAttributes(r, &t, &m, &neg, &bw);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(neg, 1);
  EXPECT_EQ(bw, 1);
  EXPECT_EQ(IccProfGetFlags(r, nullptr, nullptr), IccProfSuccess);
}

// The getter returns the float nearest to 2.2, about 2.20000005, while the setter takes only the
// double 2.2. A version that was read can therefore be refused when set again, and a refusal keeps
// the old one.
TEST_F(Header, VersionAcceptsOnlyExactValues) {
  int32_t h = create();
  double v = 0;
  ASSERT_EQ(IccProfSetVersion(h, 2.2), IccProfSuccess);
  ASSERT_EQ(IccProfGetVersion(h, &v), IccProfSuccess);
  EXPECT_EQ(v, double(2.2f));
  EXPECT_NE(v, 2.2);
  EXPECT_EQ(IccProfSetVersion(h, v), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetVersion(h, 4.1), IccProfErrBadValue);
  EXPECT_EQ(IccProfSetVersion(99, 4.1), IccProfErrBadHandle);  // handle before value
  IccProfGetVersion(h, &v);
  EXPECT_EQ(v, double(2.2f));
}

// No setter reaches the upper half of the attributes, so the test edits the serialized bytes and
// reopens them. The low byte 0F must give way to 2, matte alone, while DE AD 00 01 stays.
TEST_F(Header, AttributesKeepTheVendorHalfFromAFile) {
  int32_t h = create();
  auto bytes = bytesOf(h);
  bytes[56] = 0xDE, bytes[57] = 0xAD, bytes[59] = 0x01, bytes[63] = 0x0F;
  int32_t r = 0;
  ASSERT_EQ(IccProfCreateWithBytes(bytes.data(), uint32_t(bytes.size()), &r), IccProfSuccess);
  ASSERT_EQ(IccProfSetAttributes(r, 0, 1, 0, 0), IccProfSuccess);
  const auto out = bytesOf(r);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 56, out.begin() + 64),
            (std::vector<uint8_t>{0xDE, 0xAD, 0, 0x01, 0, 0, 0, 2}));
}

TEST_F(Header, ErrorsOfHeaderExports) {
  int32_t h = create();
  uint32_t v;
  // With both arguments wrong, the result shows which check runs first: the pointer in this
  // getter, the handle in IccProfSetDateTime below.
  EXPECT_EQ(IccProfGetCMMType(99, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfGetCMMType(99, &v), IccProfErrBadHandle);
  EXPECT_EQ(IccProfSetCreator(99, 1), IccProfErrBadHandle);
  EXPECT_EQ(IccProfSetDateTime(99, nullptr), IccProfErrBadHandle);
  EXPECT_EQ(IccProfSetDateTime(h, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfGetProfileID(h, nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfGetFlags(99, nullptr, nullptr), IccProfErrBadHandle);
  // The first byte starts at 1, so reading 0 shows that the buffer was overwritten.
  uint8_t id[16] = {1};
  EXPECT_EQ(IccProfGetProfileID(h, id), IccProfSuccess);
  EXPECT_EQ(id[0], 0);
}

// Tags are listed in the order they were set, here 'rXYZ', 'desc', 'rTRC', so the last valid index
// is 2.
TEST_F(Header, TagDirectoryIndexesTypesAndOrder) {
  int32_t h = create();
  IccProfSetRedXYZtag(h, 0.4, 0.2, 0.01);
  IccProfV2SetDESCtag(h, "d");
  IccProfSetRedTRCtagGamma(h, 2.2);
  uint32_t n = 0, s = 0, type = 0, offset = 9, size = 9;
  ASSERT_EQ(IccProfGetNumTag(h, &n), IccProfSuccess);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(IccProfGetTagInfo(h, 3, &s, &type, &offset, &size), IccProfErrNotFound);
  EXPECT_EQ(IccProfGetTagInfo(h, -1, &s, &type, &offset, &size), IccProfErrNotFound);
  ASSERT_EQ(IccProfGetTagInfo(h, 2, &s, &type, &offset, &size), IccProfSuccess);
  EXPECT_EQ(s, IccProfStrToSig("rTRC"));
  EXPECT_EQ(type, IccProfStrToSig("curv"));
  EXPECT_EQ(offset, 0u);  // not written yet
  EXPECT_EQ(IccProfGetTagTypeByTagIndex(h, 1, nullptr), IccProfSuccess);
  EXPECT_EQ(IccProfGetTagTypeByTagIndex(h, 1, &type), IccProfSuccess);
  EXPECT_EQ(type, IccProfStrToSig("desc"));
  EXPECT_EQ(IccProfGetTagTypeByTagSig(h, IccProfStrToSig("rXYZ"), nullptr), IccProfErrFailed);
  EXPECT_EQ(IccProfGetTagTypeByTagSig(h, IccProfStrToSig("gXYZ"), &type), IccProfErrNotFound);

  // Saved and reopened: 'rXYZ' first; setting it again moves it to the end.
  ASSERT_EQ(IccProfSave(h, path("p.icc").c_str()), IccProfSuccess);
  // Asked of h, not of a reopened handle: saving also fills in the offsets and sizes of the
  // profile that was saved.
  ASSERT_EQ(IccProfGetTagInfo(h, 0, &s, &type, &offset, &size), IccProfSuccess);
  // A 128-byte header, a 4-byte tag count and three directory entries of 12 bytes put the first
  // tag at 168.
  EXPECT_EQ(offset, 132u + 36);
  // An 8-byte type header and three 4-byte numbers.
  EXPECT_EQ(size, 20u);
  int32_t r = 0;
  ASSERT_EQ(IccProfOpen(path("p.icc").c_str(), &r), IccProfSuccess);
  ASSERT_EQ(IccProfSetRedXYZtag(r, 0.5, 0.25, 0.02), IccProfSuccess);
  IccProfGetTagInfo(r, 2, &s, nullptr, &offset, nullptr);
  EXPECT_EQ(s, IccProfStrToSig("rXYZ"));
  EXPECT_EQ(offset, 0u);

  EXPECT_EQ(IccProfDeleteTag(r, IccProfStrToSig("desc")), IccProfSuccess);
  // The second deletion finds nothing and still succeeds; the count below shows that only one tag
  // went.
  EXPECT_EQ(IccProfDeleteTag(r, IccProfStrToSig("desc")), IccProfSuccess);
  IccProfGetNumTag(r, &n);
  EXPECT_EQ(n, 2u);
}

}  // namespace
}  // namespace iccwrap
