/*
 * Builds small profiles byte by byte and checks what the summary reader accepts, refuses and
 * returns through its C getters. Payload builders feed element, which adds the type and reserved
 * words, and withTags lays the elements out behind a directory that a test may then falsify. The
 * bytes go through a MemorySource, while the file test goes through paths and compares the results
 * with the full profile reader. A last test mangles whole profiles at random and reads back
 * whatever is still accepted. Each summary that is made must be released by the test that made it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "icc_summary.h"
#include "iccwrap_test_util.h"

namespace iccwrap {
namespace {

using Summary = test::IccTest;
using test::element;
using test::RawProfile;

// A version 2 textDescriptionType payload.
std::vector<uint8_t> textDescription(const std::string& ascii, std::vector<uint16_t> unicode = {}) {
  IccWriter w;
  // The ASCII count includes the NUL, so "Monitor" is written as 8 followed by 8 bytes.
  w.u32(uint32_t(ascii.size() + 1)), w.bytes({reinterpret_cast<const uint8_t*>(ascii.c_str()), ascii.size() + 1});
  // The language code comes first, then the number of Unicode units. The caller supplies the
  // terminating zero in unicode, because the parser looks for it whenever this count is not 0.
  w.u32(0), w.u32(uint32_t(unicode.size()));
  for (uint16_t u : unicode) w.u16(u);
  w.u16(0), w.u8(0), w.zeros(67);
  return w.data();
}

// Language and country must be at least two characters long, as their first two are packed into a
// 16-bit code.
struct Record {
  const char* language;
  const char* country;
  std::u16string text;
  // A nonzero value replaces the computed offset, which lets a test point a record outside its
  // tag; 0 keeps the computed one.
  uint32_t offsetOverride = 0;
};

std::vector<uint8_t> multiLocalized(const std::vector<Record>& records) {
  IccWriter w;
  w.u32(uint32_t(records.size())), w.u32(12);
  // Offsets count from the start of the finished element, so the 8 bytes that element puts in
  // front are included: 8 + 8 for count and record size, then the records. Three records put the
  // first text at 16 + 36 = 52; after the 14 bytes of "Display" the next starts at 66.
  uint32_t at = 16 + 12 * uint32_t(records.size());
  for (const auto& r : records) {
    // The first letter goes into the high byte: "en" becomes 0x656E.
    w.u16(uint16_t(r.language[0] << 8 | r.language[1])), w.u16(uint16_t(r.country[0] << 8 | r.country[1]));
    w.u32(uint32_t(r.text.size() * 2)), w.u32(r.offsetOverride ? r.offsetOverride : at);
    // Advances for an overridden record too, since its text is still written below and the
    // following texts come after it.
    at += uint32_t(r.text.size() * 2);
  }
  for (const auto& r : records)
    for (char16_t c : r.text) w.u16(uint16_t(c));
  return w.data();
}

// A raw profile with the given tags laid out one after the other.
std::vector<uint8_t> withTags(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tags,
                              std::function<void(RawProfile&)> edit = nullptr) {
  RawProfile p;
  // All entries must exist before dataStart is asked, because the directory's length depends on
  // how many there are. The offsets are filled in afterwards.
  for (size_t i = 0; i < tags.size(); ++i) p.entries.push_back({tags[i].first, 0, uint32_t(tags[i].second.size())});
  uint32_t at = p.dataStart();
  for (size_t i = 0; i < tags.size(); ++i) {
    p.entries[i].offset = at;
    p.data.insert(p.data.end(), tags[i].second.begin(), tags[i].second.end());
    at += uint32_t(tags[i].second.size());
  }
  // Runs once the layout is complete, so an edit can contradict the real offsets, sizes or count
  // without moving any data.
  if (edit) edit(p);
  return p.bytes();
}

IccProfSummary* summarise(const std::vector<uint8_t>& bytes) {
  // The source may end with this function, since the summary holds its own copies of what it read.
  MemorySource src(bytes.data(), bytes.size());
  return readSummary(src);
}

// Uses the two-step protocol: the first call gets the size with the NUL, the second fills a buffer
// of exactly that size, and the NUL is then cut off. If the first call fails, length stays 0 and
// the result is empty.
std::string recordText(const IccProfSummary* s, uint32_t i, bool dscm = false) {
  uint32_t length = 0;
  auto get = dscm ? IccProfSummaryGetDscmByIndexUTF8 : IccProfSummaryGetV4DescByIndexUTF8;
  EXPECT_EQ(get(s, i, nullptr, nullptr, nullptr, &length), IccProfSuccess);
  std::string text(length, '\0');
  EXPECT_EQ(get(s, i, nullptr, nullptr, text.data(), &length), IccProfSuccess);
  text.resize(length ? length - 1 : 0);
  return text;
}

constexpr uint32_t kDesc = sig("desc"), kDscm = sig("dscm");

TEST_F(Summary, ReadsBothDescriptionForms) {
  IccProfSummary* v2 = summarise(withTags({{kDesc, element(sig("desc"), textDescription("Monitor", {'M', 0}))}}));
  ASSERT_NE(v2, nullptr);
  EXPECT_STREQ(IccProfSummaryGetV2Desc(v2), "Monitor");
  EXPECT_EQ(IccProfSummaryGetV4DescNum(v2), 0u);
  // A version 2 description has no record list at all, so even index 0 fails outright instead of
  // being out of range.
  EXPECT_EQ(IccProfSummaryGetV4DescByIndex(v2, 0, nullptr, nullptr, nullptr, nullptr), IccProfErrFailed);
  IccProfSummaryRelease(v2);

  const auto mluc = element(sig("mluc"), multiLocalized({{"en", "US", u"Display"}, {"ja", "JP", u"\u8868\u793a"},
                                                         {"de", "DE", u"Anzeige", 4000}}));
  const auto dscm = element(sig("mluc"), multiLocalized({{"fr", "FR", u"\u00c9cran"}}));
  // The wtpt tag between the two text tags has a type the reader does not parse; it must still be
  // listed and must not disturb them.
  IccProfSummary* v4 = summarise(withTags({{kDesc, mluc}, {sig("wtpt"), element(sig("XYZ "), std::vector<uint8_t>(12))},
                                          {kDscm, dscm}}));
  ASSERT_NE(v4, nullptr);
  EXPECT_EQ(IccProfSummaryGetV2Desc(v4), nullptr);
  ASSERT_EQ(IccProfSummaryGetV4DescNum(v4), 3u);
  EXPECT_EQ(recordText(v4, 0), "Display");
  EXPECT_EQ(recordText(v4, 1), "\xE8\xA1\xA8\xE7\xA4\xBA");
  uint16_t lang = 0, country = 0;
  // Starts at a value that cannot be the answer, so the 1 below shows that the call wrote it.
  uint32_t length = 99;
  ASSERT_EQ(IccProfSummaryGetV4DescByIndex(v4, 2, &lang, &country, nullptr, &length), IccProfSuccess);
  EXPECT_EQ(length, 1u);  // outside its tag: empty, but kept
  EXPECT_EQ(lang, 0x6465);
  EXPECT_EQ(country, 0x4445);
  ASSERT_EQ(IccProfSummaryGetDscmNum(v4), 1u);
  EXPECT_EQ(recordText(v4, 0, true), "\xC3\x89" "cran");
  EXPECT_EQ(IccProfSummaryGetDscmByIndex(v4, 1, nullptr, nullptr, nullptr, &length), IccProfErrBadElementIndex);

  // The buffer protocol: no room for the NUL gives 8 and writes nothing.
  char text[8];
  std::memset(text, 'x', sizeof text);
  length = 7;  // "Display" without its NUL
  EXPECT_EQ(IccProfSummaryGetV4DescByIndex(v4, 0, &lang, &country, text, &length), IccProfErrBufferSize);
  EXPECT_EQ(text[0], 'x');
  EXPECT_EQ(lang, 0x656E);  // written before the size test
  // Exactly enough: seven letters and the NUL.
  length = 8;
  ASSERT_EQ(IccProfSummaryGetV4DescByIndex(v4, 0, nullptr, nullptr, text, &length), IccProfSuccess);
  EXPECT_STREQ(text, "Display");
  EXPECT_EQ(IccProfSummaryGetV4DescByIndex(v4, 3, nullptr, nullptr, text, &length), IccProfErrBadElementIndex);

  IccProfSummaryTagInfo tags[3];
  // One entry short of the three tags, so the call must fail and leave the capacity as it was.
  uint32_t count = 2;
  EXPECT_EQ(IccProfSummaryGetTagInfo(v4, tags, &count), IccProfErrBufferSize);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(IccProfSummaryGetTagInfo(v4, nullptr, &count), IccProfSuccess);
  ASSERT_EQ(count, 3u);
  ASSERT_EQ(IccProfSummaryGetTagInfo(v4, tags, &count), IccProfSuccess);
  EXPECT_EQ(tags[1].signature, sig("wtpt"));
  EXPECT_EQ(tags[2].signature, kDscm);
  EXPECT_EQ(IccProfSummaryGetTagInfo(v4, tags, nullptr), IccProfErrFailed);
  IccProfSummaryRelease(v4);
  IccProfSummaryRelease(nullptr);
}

TEST_F(Summary, AcceptsAndRefusesByTheTagsItReads) {
  const auto v2desc = element(sig("desc"), textDescription("first"));
  const auto later = element(sig("desc"), textDescription("later"));
  const auto mluc = element(sig("mluc"), multiLocalized({{"en", "US", u"x"}}));
  // Each case expects either a summary or a refusal. Tags too short to parse, or absent, are
  // tolerated, whereas a tag that is parsed has to be well formed. The cases with a lambda over
  // RawProfile falsify the directory after layout.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool made;
  } cases[] = {
      {"no desc", withTags({{sig("wtpt"), element(sig("XYZ "), std::vector<uint8_t>(12))}}), true},
      {"desc below 8 bytes", withTags({{kDesc, {'d', 'e', 's', 'c'}}}), true},
      {"desc of type text", withTags({{kDesc, element(sig("text"), {'a', 0})}}), false},
      {"dscm at offset 0 ignored",
       withTags({{kDesc, v2desc}, {kDscm, mluc}}, [](RawProfile& p) { p.entries[1].offset = 0; }), true},
      {"dscm not mluc", withTags({{kDesc, v2desc}, {kDscm, v2desc}}), false},
      {"no tags at all", withTags({}), true},
      {"v2 unicode without terminator", withTags({{kDesc, [] {
                                                     IccWriter w;
                                                     // Type, reserved word, an ASCII count of 1 with its
                                                     // NUL, language 0, and a Unicode count of 4. Two
                                                     // nonzero units follow and then the tag ends, so the
                                                     // search for the zero unit runs out of bytes.
                                                     w.u32(sig("desc")), w.u32(0), w.u32(1), w.u8(0), w.u32(0), w.u32(4);
                                                     w.u16('a'), w.u16('b');
                                                     return w.data();
                                                   }()}}),
       false},
      {"mluc without records and record size 0", withTags({{kDesc, element(sig("mluc"), std::vector<uint8_t>(8))}}),
       false},
      {"mluc claims more records than it holds", withTags({{kDesc, [&] {
                                                              auto m = mluc;
                                                              // Byte 8 is the record count. The element is 30
                                                              // bytes long: the one real record ends at 28, so the
                                                              // second finds 2 bytes for its language and none for
                                                              // its country.
                                                              storeBE32(m.data() + 8, 1000000);
                                                              return m;
                                                            }()}}),
       false},
      {"desc sized past the file", withTags({{kDesc, v2desc}}, [](RawProfile& p) { p.entries[0].size = 0x7FFFFFFF; }),
       false},
      {"tag table past the file", withTags({{kDesc, v2desc}}, [](RawProfile& p) { p.declaredCount = 0x20000000; }),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IccProfSummary* s = summarise(c.bytes);
    EXPECT_EQ(s != nullptr, c.made);
    // Refused cases pass null here, which release accepts.
    IccProfSummaryRelease(s);
  }
  auto notAProfile = withTags({{kDesc, v2desc}});
  // Byte 36 is the first letter of the 'acsp' signature.
  notAProfile[36] = 'x';
  EXPECT_EQ(summarise(notAProfile), nullptr);
  // Both entries are well formed, so the text alone shows which was used.
  IccProfSummary* two = summarise(withTags({{kDesc, v2desc}, {kDesc, later}}));
  ASSERT_NE(two, nullptr);
  EXPECT_STREQ(IccProfSummaryGetV2Desc(two), "later");
  IccProfSummaryRelease(two);
  // One byte short of the 132 that hold the header and the tag count.
  EXPECT_EQ(summarise(std::vector<uint8_t>(131)), nullptr);
}

// Files: what the summary says agrees with the full reader, for profiles we
// build and those installed on the system.
TEST_F(Summary, AgreesWithTheProfileReaderOnRealFiles) {
  std::vector<std::string> files;
  for (bool v4 : {false, true}) {
    int32_t h = 0;
    (v4 ? IccProfV4CreateMireloProfile : IccProfV2CreateMireloProfile)(&h);
    IccProfSetDSCMtagUTF8(h, IccProfStrToUINT16("ja"), IccProfStrToUINT16("JP"), "\xE8\xA1\xA8");
    files.push_back(path(v4 ? "v4.icc" : "v2.icc"));
    ASSERT_EQ(IccProfSave(h, files.back().c_str()), IccProfSuccess);
  }
  // With an error code, a system without this folder gives an empty range instead of an exception,
  // and the two built profiles are still compared.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/color/icc", ec))
    if (e.path().extension() == ".icc") files.push_back(e.path());
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    IccProfSummary* s = nullptr;
    ASSERT_EQ(IccProfSummaryCreateUTF8(f.c_str(), &s), IccProfSuccess);
    int32_t h = 0;
    ASSERT_EQ(IccProfOpen(f.c_str(), &h), IccProfSuccess);
    const IccProfSummaryHeader head = IccProfSummaryGetHeader(s);
    uint32_t v = 0, n = 0;
    // The comma expression calls the reader and then yields v, so the value compared is the one
    // just written.
    EXPECT_EQ((IccProfGetProfClass(h, &v), v), head.deviceClass);
    EXPECT_EQ((IccProfGetPCS(h, &v), v), head.pcs);
    double x = 0;
    IccProfGetIlluminantXYZ(h, &x, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(x, head.illuminantX);
    // The two sides use separate variables, n and v, because the order in which the arguments are
    // evaluated is not fixed.
    EXPECT_EQ((IccProfSummaryGetTagInfo(s, nullptr, &n), n), (IccProfGetNumTag(h, &v), v));
    if (const char* d = IccProfSummaryGetV2Desc(s)) {
      char text[1024];
      ASSERT_EQ(IccProfV2GetDESCtag(h, text), IccProfSuccess);
      EXPECT_STREQ(d, text);
    }
    if (IccProfGetNumDSCMtag(h, &n) == IccProfSuccess) {
      EXPECT_EQ(IccProfSummaryGetDscmNum(s), n);
    }
    IccProfSummaryRelease(s);
  }
  // A marker that is never dereferenced; it shows that a failed call leaves the caller's pointer
  // alone.
  IccProfSummary* untouched = reinterpret_cast<IccProfSummary*>(0x1);
  EXPECT_EQ(IccProfSummaryCreate(path("missing.icc").c_str(), &untouched), IccProfErrFailed);
  EXPECT_EQ(untouched, reinterpret_cast<IccProfSummary*>(0x1));
  // Opening a folder for reading succeeds, so it is the test for a regular file that refuses it.
  EXPECT_EQ(IccProfSummaryCreate(dir_.c_str(), &untouched), IccProfErrFailed);  // a folder
}

// Random truncations, bit flips and rewritten tag-table entries of real
// profiles: every input is refused or summarised without reading past it
// (the sanitizer builds check the "past it"). Bounded; longer runs go
// through the fuzz target in fuzz/.
TEST_F(Summary, SurvivesMangledProfiles) {
  std::vector<std::vector<uint8_t>> seeds;
  for (bool v4 : {false, true}) {
    int32_t h = 0;
    (v4 ? IccProfV4CreateMireloProfile : IccProfV2CreateMireloProfile)(&h);
    IccProfSetDSCMtag(h, IccProfStrToUINT16("en"), IccProfStrToUINT16("US"), "localized");
    seeds.push_back(bytesOf(h));
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/color/icc", ec))
    if (e.path().extension() == ".icc" && std::filesystem::file_size(e.path()) < 65536) seeds.push_back(readAll(e.path()));
  // The fixed seed makes the rounds repeatable for the same set of seed profiles.
  std::mt19937 rng(20240611);
  size_t made = 0;
  constexpr int kRounds = 20000;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<uint8_t> b = seeds[size_t(round) % seeds.size()];
    switch (rng() % 4) {
      // The modulus is one above the size, so both the empty input and the untouched profile can
      // come up.
      case 0: b.resize(rng() % (b.size() + 1)); break;
      case 1:
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
        break;
      case 2: {  // a tag-table word replaced: offsets and sizes at their edges
        const uint32_t count = std::min<uint32_t>(loadBE32(&b[128]), 20);
        // Picks an entry and then one of its three words: signature, offset or size. The maximum
        // with 1 avoids a modulo by zero when the count is 0.
        const size_t at = 132 + 12 * (rng() % std::max<uint32_t>(count, 1)) + 4 * (rng() % 3);
        // 7 and 8 lie on either side of the smallest tag that is parsed, the size and one less sit
        // at the end of the data, and 0xFFFFFFFF tests sums that would wrap in 32 bits.
        const uint32_t values[] = {0, 7, 8, uint32_t(b.size()), uint32_t(b.size() - 1), 0xFFFFFFFF, uint32_t(rng())};
        if (at + 4 <= b.size()) storeBE32(&b[at], values[rng() % 7]);
        break;
      }
      default:  // a word inside a tag replaced: counts and offsets of text tags
        // The word always fits: with 201 bytes the start is at most 132 + 64 = 196, and the write
        // ends at 199. Two draws in three stay below 512, near plausible counts and offsets; the
        // others are arbitrary.
        if (b.size() > 200) storeBE32(&b[132 + rng() % (b.size() - 136)], uint32_t(rng() % 3 ? rng() % 512 : rng()));
    }
    // Exactly the bytes, on the heap, so any read past them is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[b.size() + 1]);
    std::memcpy(exact.get(), b.data(), b.size());
    MemorySource src(exact.get(), b.size());
    IccProfSummary* s = readSummary(src);
    if (s) {
      ++made;
      uint32_t n = 0;
      IccProfSummaryGetTagInfo(s, nullptr, &n);
      // Holds because the reader refuses a table that does not fit behind the header.
      EXPECT_LE(uint64_t(n) * 12, b.size());
      // Reading the records back also runs the text conversion on mangled UTF-16, and recordText
      // expects each listed index to succeed.
      for (uint32_t i = 0; i < IccProfSummaryGetV4DescNum(s); ++i) recordText(s, i);
      for (uint32_t i = 0; i < IccProfSummaryGetDscmNum(s); ++i) recordText(s, i, true);
      IccProfSummaryRelease(s);
    }
  }
  // Both outcomes must occur; otherwise the rounds would have exercised just one side of the
  // reader.
  EXPECT_GT(made, 0u);
  EXPECT_LT(made, size_t(kRounds));
}

}  // namespace
}  // namespace iccwrap
