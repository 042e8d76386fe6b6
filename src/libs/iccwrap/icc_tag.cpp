/*
 * Turns the bytes of one tag element into an object of the matching class and back. readTag picks
 * the class from the type signature, with CIccTagUnknown as the catch-all, and read() parses and
 * then keeps a copy of the bytes. write() emits that copy until an edit calls touch(), after which
 * the class's own encode() runs.
 */
#include "icc_tag.h"

#include "icc_tag_curve.h"
#include "icc_tag_lut.h"
#include "icc_tag_text.h"
#include "icc_tag_xyz.h"

namespace iccwrap {

bool CIccTag::read(std::span<const uint8_t> data) {
  if (data.size() < 8 || !parse(data)) return false;
  // Kept only after parse() succeeds; the copy includes bytes a parser skips, such as reserved
  // fields and trailing data.
  kept_.assign(data.begin(), data.end());
  keep_ = true;
  return true;
}

bool CIccTag::write(IccWriter& out) const {
  if (keep_) {
    out.bytes(kept_);
    return true;
  }
  return encode(out);
}

bool CIccTagUnknown::parse(std::span<const uint8_t> data) {
  type_ = loadBE32(data.data());
  bytes_.assign(data.begin(), data.end());
  return true;
}

bool CIccTagUnknown::encode(IccWriter& out) const {
  // bytes_ already begins with the type signature, so none is written in front.
  out.bytes(bytes_);
  return true;
}

namespace {

std::unique_ptr<CIccTag> modelFor(uint32_t type, std::span<const uint8_t> data) {
  switch (type) {
    case sig("XYZ "): return std::make_unique<CIccTagXYZ>();
    case sig("sf32"): return std::make_unique<CIccTagFixedNum>();
    case sig("curv"): return std::make_unique<CIccTagCurve>();
    case sig("para"):
      // Function types beyond the five known ones stay opaque rather than
      // making the whole profile unreadable.
      if (data.size() >= 10 && loadBE16(data.data() + 8) > 4) return nullptr;
      return std::make_unique<CIccTagParametricCurve>();
    case sig("text"): return std::make_unique<CIccTagText>();
    case sig("desc"): return std::make_unique<CIccTagTextDescription>();
    case sig("mluc"): return std::make_unique<CIccTagMultiLocalizedUnicode>();
    case sig("mft1"): return std::make_unique<CIccTagLut8>();
    case sig("mft2"): return std::make_unique<CIccTagLut16>();
    case sig("mAB "): return std::make_unique<CIccTagLutAtoB>();
    case sig("mBA "): return std::make_unique<CIccTagLutBtoA>();
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<CIccTag> readTag(std::span<const uint8_t> data) {
  if (data.size() < 8) return nullptr;
  // A null from modelFor selects the opaque class and is not an error; malformed data shows only
  // when read() fails below.
  std::unique_ptr<CIccTag> tag = modelFor(loadBE32(data.data()), data);
  if (!tag) tag = std::make_unique<CIccTagUnknown>();
  if (!tag->read(data)) return nullptr;
  return tag;
}

}  // namespace iccwrap
