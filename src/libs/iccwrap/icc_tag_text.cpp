/*
 * Parses and encodes three kinds of ICC text tag. Each parse starts after the 8-byte type header,
 * and each encode writes that header itself. The two older kinds hold C strings, cut at the first
 * NUL when read and terminated again when written. The localized kind keeps a list of records,
 * with string offsets that are followed on reading and computed anew on writing.
 */
#include "icc_tag_text.h"

#include <algorithm>

namespace iccwrap {
namespace {

// Bytes up to the first NUL.
std::string cString(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

}  // namespace

bool CIccTagText::parse(std::span<const uint8_t> data) {
  // Text without a terminator runs to the end of the tag.
  text_ = cString(data.data() + 8, data.size() - 8);
  return true;
}

bool CIccTagText::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0);
  out.bytes({reinterpret_cast<const uint8_t*>(text_.data()), text_.size()});
  out.u8(0);
  return true;
}

bool CIccTagTextDescription::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint32_t count = 0;
  if (!in.skip(8) || !in.u32(count) || count > in.remaining()) return false;
  ascii_ = cString(data.data() + in.pos(), count);
  in.skip(count);
  uint32_t units = 0;
  // A tag that ends after its ASCII part is still accepted. Dividing the remaining bytes by 2
  // keeps a huge unit count from overflowing.
  if (in.u32(unicodeLanguage_) && in.u32(units) && units <= in.remaining() / 2) {
    unicode_.resize(units);
    for (auto& u : unicode_) in.u16(u);
    if (in.u16(scriptCode_) && in.u8(scriptCount_)) in.bytes(script_.data(), std::min<size_t>(67, in.remaining()));
  } else {
    // The language may have been read before the unit count failed, so it is cleared.
    unicodeLanguage_ = 0;
  }
  return true;
}

bool CIccTagTextDescription::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0);
  // The count includes the NUL: "abc" is stored with count 4.
  out.u32(uint32_t(ascii_.size() + 1));
  out.bytes({reinterpret_cast<const uint8_t*>(ascii_.data()), ascii_.size()});
  out.u8(0);
  out.u32(unicodeLanguage_), out.u32(uint32_t(unicode_.size()));
  for (uint16_t u : unicode_) out.u16(u);
  out.u16(scriptCode_), out.u8(scriptCount_);
  out.bytes(script_);
  return true;
}

const CIccLocalizedUnicode* CIccTagMultiLocalizedUnicode::find(uint16_t language, uint16_t country) const {
  for (const auto& r : records_)
    if (r.language == language && r.country == country) return &r;
  return nullptr;
}

void CIccTagMultiLocalizedUnicode::set(uint16_t language, uint16_t country, std::u16string text) {
  touch();
  for (auto& r : records_) {
    // With duplicate records the first match is changed, the same one that find returns.
    if (r.language == language && r.country == country) {
      r.text = std::move(text);
      return;
    }
  }
  records_.push_back({language, country, std::move(text)});
}

bool CIccTagMultiLocalizedUnicode::remove(uint16_t language, uint16_t country) {
  auto it = std::find_if(records_.begin(), records_.end(),
                         [&](const auto& r) { return r.language == language && r.country == country; });
  if (it == records_.end()) return false;
  // Called after the search, so a failed removal doesn't mark the tag as edited.
  touch();
  records_.erase(it);
  return true;
}

bool CIccTagMultiLocalizedUnicode::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint32_t count = 0, recordSize = 0;
  if (!in.skip(8) || !in.u32(count) || !in.u32(recordSize)) return false;
  // Records may be larger than the 12 bytes used here, so recordSize is the stride. The limit on
  // count also bounds the reserve below.
  if (count > 0 && (recordSize < 12 || count > in.remaining() / recordSize)) return false;
  records_.clear();
  records_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    IccReader rec(data.subspan(16 + size_t(i) * recordSize, 12));
    CIccLocalizedUnicode r;
    uint32_t length = 0, offset = 0;
    rec.u16(r.language), rec.u16(r.country), rec.u32(length), rec.u32(offset);
    // Offsets count from the tag start. Subtracting after the first test avoids overflow in offset
    // + length.
    if (offset > data.size() || length > data.size() - offset) return false;
    // An odd last byte is dropped.
    r.text.resize(length / 2);
    for (size_t k = 0; k < r.text.size(); ++k) r.text[k] = char16_t(loadBE16(data.data() + offset + 2 * k));
    records_.push_back(std::move(r));
  }
  return true;
}

bool CIccTagMultiLocalizedUnicode::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0), out.u32(uint32_t(records_.size())), out.u32(12);
  // Strings follow the record table in record order: two records "ab" and "c" get offsets 16 + 24
  // = 40 and 44.
  size_t offset = 16 + 12 * records_.size();
  for (const auto& r : records_) {
    out.u16(r.language), out.u16(r.country);
    out.u32(uint32_t(r.text.size() * 2)), out.u32(uint32_t(offset));
    offset += r.text.size() * 2;
  }
  for (const auto& r : records_)
    for (char16_t c : r.text) out.u16(uint16_t(c));
  return true;
}

}  // namespace iccwrap
