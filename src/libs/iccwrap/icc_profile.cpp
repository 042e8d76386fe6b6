/*
 * Parses a whole profile from bytes into a header and tag objects, and serialises it back. Reading
 * checks the sizes, the directory and the overlap of tag ranges before parsing a tag, and stores
 * its results only once every step has passed. Writing lays the tags out afresh, fills in the
 * header and directory afterwards, and updates the in-memory offsets only on success. Entries that
 * name the same element share one tag object, which is written once.
 */
#include "icc_profile.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>

namespace iccwrap {
namespace {

constexpr size_t kHeaderSize = 128;

// The read order is the file layout, so moving a field shifts those that follow: magic lies at 36,
// flags at 44, the profile ID at 84. Results go unchecked because read() has already made sure of
// at least 132 bytes at p.
void readHeader(const uint8_t* p, IccHeader& h) {
  IccReader in({p, kHeaderSize});
  in.u32(h.size), in.u32(h.cmmType), in.u32(h.version), in.u32(h.deviceClass), in.u32(h.colorSpace), in.u32(h.pcs);
  in.u16(h.date.year), in.u16(h.date.month), in.u16(h.date.day);
  in.u16(h.date.hours), in.u16(h.date.minutes), in.u16(h.date.seconds);
  in.u32(h.magic), in.u32(h.platform), in.u32(h.flags), in.u32(h.manufacturer), in.u32(h.model);
  uint32_t hi = 0, lo = 0;
  in.u32(hi), in.u32(lo);
  h.attributes = (uint64_t(hi) << 32) | lo;
  in.u32(h.renderingIntent);
  in.s32(h.illuminant[0]), in.s32(h.illuminant[1]), in.s32(h.illuminant[2]);
  in.u32(h.creator);
  in.bytes(h.profileID, 16);
  in.bytes(h.reserved, 28);
}

// Must mirror readHeader field by field and add up to 128 bytes, since write() appends the tag
// count right behind it.
void writeHeader(const IccHeader& h, IccWriter& out) {
  out.u32(h.size), out.u32(h.cmmType), out.u32(h.version), out.u32(h.deviceClass), out.u32(h.colorSpace);
  out.u32(h.pcs);
  out.u16(h.date.year), out.u16(h.date.month), out.u16(h.date.day);
  out.u16(h.date.hours), out.u16(h.date.minutes), out.u16(h.date.seconds);
  out.u32(h.magic), out.u32(h.platform), out.u32(h.flags), out.u32(h.manufacturer), out.u32(h.model);
  out.u64(h.attributes);
  out.u32(h.renderingIntent);
  out.s32(h.illuminant[0]), out.s32(h.illuminant[1]), out.s32(h.illuminant[2]);
  out.u32(h.creator);
  out.bytes(h.profileID);
  out.bytes(h.reserved);
}

// The ICC profile ID: MD5 of the profile with flags, rendering intent and the
// ID itself zeroed.
void computeProfileID(std::vector<uint8_t> bytes, uint8_t* id) {
  // The vector came in by value, so zeroing flags (44), rendering intent (64) and ID (84) leaves
  // the caller's bytes alone.
  std::memset(bytes.data() + 44, 0, 4);
  std::memset(bytes.data() + 64, 0, 4);
  std::memset(bytes.data() + 84, 0, 16);
  unsigned int len = 16;
  EVP_Digest(bytes.data(), bytes.size(), id, &len, EVP_md5(), nullptr);
}

}  // namespace

IccProfDateTime currentUtcDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return {uint16_t(tm.tm_year + 1900), uint16_t(tm.tm_mon + 1), uint16_t(tm.tm_mday),
          uint16_t(tm.tm_hour),        uint16_t(tm.tm_min),     uint16_t(tm.tm_sec)};
}

void CIccProfile::initDefaults() {
  clear();
  header.version = 0x04000000;
  header.magic = sig("acsp");
  header.cmmType = header.creator = sig("SICC");
  header.pcs = sig("Lab ");
  // s15Fixed16 values: 63190 / 65536 is 0.9642, 65536 is 1.0 and 54061 / 65536 is 0.8249.
  header.illuminant[0] = 63190, header.illuminant[1] = 65536, header.illuminant[2] = 54061;
  header.date = currentUtcDateTime();
}

void CIccProfile::clear() {
  header = IccHeader{};
  tags.clear();
}

IccReadError CIccProfile::read(std::span<const uint8_t> bytes) {
  clear();
  auto fail = [this](IccReadError e) {
    clear();
    return e;
  };
  if (bytes.size() < kHeaderSize + 4) return fail(IccReadError::TooShort);
  IccHeader h;
  readHeader(bytes.data(), h);
  if (h.magic != sig("acsp")) return fail(IccReadError::NotAProfile);
  if (h.size < kHeaderSize + 4) return fail(IccReadError::TooShort);
  if (h.size > bytes.size()) return fail(IccReadError::Truncated);
  bytes = bytes.first(h.size);  // bytes beyond the stated size are not the profile's

  const uint32_t count = loadBE32(bytes.data() + kHeaderSize);
  // Computed in 64 bits, as count * 12 can wrap in 32, and tested before the vector below is sized
  // from count. With two tags the directory ends at 132 + 24 = 156.
  const uint64_t dirEnd = kHeaderSize + 4 + uint64_t(count) * 12;
  if (dirEnd > bytes.size()) return fail(IccReadError::TooManyTags);

  std::vector<IccTagEntry> entries(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes.data() + kHeaderSize + 4 + size_t(i) * 12;
    entries[i].sig = loadBE32(e), entries[i].offset = loadBE32(e + 4), entries[i].size = loadBE32(e + 8);
    const uint64_t end = uint64_t(entries[i].offset) + entries[i].size;
    if (entries[i].offset < dirEnd || end > bytes.size()) return fail(IccReadError::TagOutside);
  }

  // Entries at the same place with the same size share one element; any
  // other intersection is a broken layout.
  std::vector<const IccTagEntry*> byOffset;
  for (const auto& e : entries) byOffset.push_back(&e);
  // Size breaks ties so that identical ranges become neighbours. Once sorted, comparing neighbours
  // is enough: an element of 13 bytes at 156 ends at 169, so the next may start at 172 but not at
  // 164.
  std::sort(byOffset.begin(), byOffset.end(), [](auto* a, auto* b) {
    return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
  });
  for (size_t i = 1; i < byOffset.size(); ++i) {
    const auto *a = byOffset[i - 1], *b = byOffset[i];
    if (a->offset == b->offset && a->size == b->size) continue;
    if (uint64_t(a->offset) + a->size > b->offset) return fail(IccReadError::TagOverlap);
  }

  std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<CIccTag>> elements;
  for (auto& e : entries) {
    // operator[] inserts a null pointer on first sight of a range, so each distinct element is
    // parsed once and later entries reuse it.
    auto& shared = elements[{e.offset, e.size}];
    if (!shared) {
      std::unique_ptr<CIccTag> tag = readTag(bytes.subspan(e.offset, e.size));
      if (!tag) return fail(IccReadError::BadTag);
      shared = std::move(tag);
    }
    e.tag = shared;
  }
  header = h;
  tags = std::move(entries);
  return IccReadError::None;
}

bool CIccProfile::write(std::vector<uint8_t>& result) {
  IccWriter out;
  // Space for header and directory comes first; their contents depend on offsets known only after
  // the tags are written.
  out.zeros(kHeaderSize + 4 + 12 * tags.size());
  std::vector<std::pair<uint32_t, uint32_t>> placed(tags.size());
  std::map<const CIccTag*, std::pair<uint32_t, uint32_t>> written;
  for (size_t i = 0; i < tags.size(); ++i) {
    const CIccTag* tag = tags[i].tag.get();
    if (!tag) return false;
    auto it = written.find(tag);
    if (it == written.end()) {
      size_t start = out.size();
      if (!tag->write(out)) return false;
      if (out.size() > UINT32_MAX) return false;
      // The size is taken before padding, so a 10-byte element stays 10 in the directory though it
      // takes up 12.
      it = written.emplace(tag, std::pair{uint32_t(start), uint32_t(out.size() - start)}).first;
      out.pad4();
    }
    placed[i] = it->second;
  }
  if (out.size() > UINT32_MAX) return false;

  IccHeader h = header;
  h.size = uint32_t(out.size());
  std::vector<uint8_t>& bytes = out.data();
  IccWriter head;
  writeHeader(h, head);
  head.u32(uint32_t(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) head.u32(tags[i].sig), head.u32(placed[i].first), head.u32(placed[i].second);
  std::copy(head.data().begin(), head.data().end(), bytes.begin());
  // An all-zero ID means none was set and stays that way. Otherwise it is computed after header
  // and directory are in place, because the digest covers them.
  if (std::any_of(std::begin(h.profileID), std::end(h.profileID), [](uint8_t b) { return b != 0; })) {
    computeProfileID(bytes, h.profileID);
    std::copy(std::begin(h.profileID), std::end(h.profileID), bytes.begin() + 84);
  }

  // Every return of false lies above, so a write that returns false leaves the profile and result
  // as they were.
  header = h;
  for (size_t i = 0; i < tags.size(); ++i) tags[i].offset = placed[i].first, tags[i].size = placed[i].second;
  result = std::move(bytes);
  return true;
}

// Reading does not refuse repeated signatures; the first in directory order wins. The pointer can
// go stale once tags grows or shrinks.
IccTagEntry* CIccProfile::findEntry(uint32_t s) {
  for (auto& e : tags)
    if (e.sig == s) return &e;
  return nullptr;
}

CIccTag* CIccProfile::findTag(uint32_t s) {
  IccTagEntry* e = findEntry(s);
  return e ? e->tag.get() : nullptr;
}

bool CIccProfile::attachTag(uint32_t s, std::shared_ptr<CIccTag> tag) {
  if (!tag || findEntry(s)) return false;
  tags.push_back({s, 0, 0, std::move(tag)});
  return true;
}

void CIccProfile::deleteTag(uint32_t s) {
  std::erase_if(tags, [s](const IccTagEntry& e) { return e.sig == s; });
}

}  // namespace iccwrap
