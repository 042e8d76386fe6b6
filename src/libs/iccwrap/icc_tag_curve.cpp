/*
 * Converts curve tags between their big-endian file form and floats or fixed-point parameters.
 * Both parsers skip the eight bytes of type and reserved field, refuse data too short for its
 * count or function type, and ignore trailing bytes.
 */
#include "icc_tag_curve.h"

#include <cmath>

namespace iccwrap {

bool CIccTagCurve::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint32_t count = 0;
  // Dividing the remaining bytes avoids the overflow of count * 2, and the check precedes the
  // resize.
  if (!in.skip(8) || !in.u32(count) || count > in.remaining() / 2) return false;
  entries_.resize(count);
  for (auto& e : entries_) {
    uint16_t v = 0;
    in.u16(v);
    e = float(v) / 65535.0f;
  }
  return true;
}

bool CIccTagCurve::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0), out.u32(uint32_t(entries_.size()));
  for (float e : entries_) {
    // Rounds to nearest: a gamma of 2.2 scales to 563.2 and is stored as 563. Negative values and
    // NaN fail v > 0 and become 0.
    double v = std::floor(double(e) * 65535.0 + 0.5);
    out.u16(uint16_t(!(v > 0) ? 0 : v > 65535 ? 65535 : v));
  }
  return true;
}

int CIccTagParametricCurve::paramCount(uint32_t functionType) {
  static constexpr int kCounts[] = {1, 3, 4, 5, 7};
  return functionType < 5 ? kCounts[functionType] : 0;
}

bool CIccTagParametricCurve::set(uint32_t functionType, std::vector<int32_t> params) {
  if (functionType > 4 || params.size() != size_t(paramCount(functionType))) return false;
  // Comes after the checks, so a refused call leaves the tag and its kept bytes unchanged.
  touch();
  functionType_ = uint16_t(functionType);
  params_ = std::move(params);
  return true;
}

bool CIccTagParametricCurve::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint16_t fn = 0;
  if (!in.skip(8) || !in.u16(fn) || !in.skip(2) || fn > 4) return false;
  params_.resize(size_t(paramCount(fn)));
  for (auto& p : params_)
    if (!in.s32(p)) return false;
  functionType_ = fn;
  return true;
}

bool CIccTagParametricCurve::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0), out.u16(functionType_), out.u16(0);
  for (int32_t p : params_) out.s32(p);
  return true;
}

}  // namespace iccwrap
