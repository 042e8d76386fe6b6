#include "icc_tag_xyz.h"

namespace iccwrap {

// A trailing part shorter than one number is ignored; the kept bytes still
// carry it when the tag is written back unedited.
bool CIccTagXYZ::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  in.skip(8);
  values_.resize(in.remaining() / 12);
  for (auto& v : values_) in.s32(v[0]), in.s32(v[1]), in.s32(v[2]);
  return true;
}

bool CIccTagXYZ::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0);
  for (const auto& v : values_) out.s32(v[0]), out.s32(v[1]), out.s32(v[2]);
  return true;
}

bool CIccTagFixedNum::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  in.skip(8);
  values_.resize(in.remaining() / 4);
  for (auto& v : values_) in.s32(v);
  return true;
}

bool CIccTagFixedNum::encode(IccWriter& out) const {
  out.u32(type()), out.u32(0);
  for (int32_t v : values_) out.s32(v);
  return true;
}

}  // namespace iccwrap
