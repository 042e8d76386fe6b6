// Tone-curve tags: curveType (identity, gamma or sampled table) and
// parametricCurveType (ICC functions 0..4).
#pragma once

#include "icc_tag.h"

namespace iccwrap {

// Entries are held as the file's 16-bit values / 65535 in single precision;
// a one-entry curve is a gamma whose file form is gamma * 256.
class CIccTagCurve final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagCurve>(*this); }
  uint32_t type() const override { return sig("curv"); }
  const char* className() const override { return "CIccTagCurve"; }
  const std::vector<float>& entries() const { return entries_; }
  void setEntries(std::vector<float> e) { touch(), entries_ = std::move(e); }
  // The gamma of a one-entry curve, and the entry that holds a gamma.
  static double gammaOf(float entry) { return double(entry) * 65535.0 / 256.0; }
  static float entryFor(double gamma) { return float(gamma * 256.0 / 65535.0); }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::vector<float> entries_;
};

class CIccTagParametricCurve final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagParametricCurve>(*this); }
  uint32_t type() const override { return sig("para"); }
  const char* className() const override { return "CIccTagParametricCurve"; }
  // Parameters of a function type 0..4; 0 for any other type.
  static int paramCount(uint32_t functionType);
  uint16_t functionType() const { return functionType_; }
  const std::vector<int32_t>& params() const { return params_; }
  // False for a function type outside 0..4 or a wrong parameter count.
  bool set(uint32_t functionType, std::vector<int32_t> params);

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  uint16_t functionType_ = 0;
  std::vector<int32_t> params_;
};

}  // namespace iccwrap
