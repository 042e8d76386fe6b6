// Number tags: XYZType (colorants, white and black points, luminance) and the
// s15Fixed16 array ('chad'). Values are held as the s15Fixed16Number of the file.
#pragma once

#include <array>

#include "icc_tag.h"

namespace iccwrap {

// Holds triples of raw integers, where 65536 stands for 1.0, so reading and writing lose nothing
// to rounding. A 20-byte tag has one triple after its 8-byte header.
class CIccTagXYZ final : public CIccTag {
 public:
  using XYZ = std::array<int32_t, 3>;
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagXYZ>(*this); }
  uint32_t type() const override { return sig("XYZ "); }
  const char* className() const override { return "CIccTagXYZ"; }
  const std::vector<XYZ>& values() const { return values_; }
  // touch() marks the edit, so the new values are encoded instead of the kept bytes being written.
  void setValues(std::vector<XYZ> v) { touch(), values_ = std::move(v); }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::vector<XYZ> values_;
};

// Like CIccTagXYZ, but a flat list: a 3x3 matrix is nine values in a 44-byte tag. The length isn't
// checked here, so users must check the count.
class CIccTagFixedNum final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagFixedNum>(*this); }
  uint32_t type() const override { return sig("sf32"); }
  const char* className() const override { return "CIccTagFixedNum"; }
  const std::vector<int32_t>& values() const { return values_; }
  void setValues(std::vector<int32_t> v) { touch(), values_ = std::move(v); }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::vector<int32_t> values_;
};

}  // namespace iccwrap
