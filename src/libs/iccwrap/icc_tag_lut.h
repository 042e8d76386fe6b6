// The LUT tag family: lut8Type, lut16Type, lutAtoBType and lutBtoAType on one
// common part (channel counts, matrix side, curve sets A, M, B, CLUT, matrix).
// Curves are tone-curve tag objects; values are held normalised to 0..1.
#pragma once

#include <array>
#include <optional>

#include "icc_tag.h"
#include "icc_tag_curve.h"

namespace iccwrap {

// Twelve elements: the 3x3 matrix by rows, then three offsets.
struct CIccMatrix {
  std::array<float, 12> e{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class CIccCLUT {
 public:
  // Largest CLUT this library builds or reads, in values.
  static constexpr uint64_t kMaxValues = uint64_t(1) << 24;
  // False (and nothing changed) for counts outside 1..15 channels, grid
  // points outside 2..255, a precision other than 1 or 2 or too many values.
  bool init(const std::vector<uint8_t>& gridPoints, int outputs, int precision);
  const std::vector<uint8_t>& gridPoints() const { return grid_; }
  uint32_t totalPoints() const { return total_; }
  int outputs() const { return outputs_; }
  int precision() const { return precision_; }
  std::vector<float>& values() { return values_; }
  const std::vector<float>& values() const { return values_; }

 private:
  std::vector<uint8_t> grid_;
  uint32_t total_ = 0;
  int outputs_ = 0, precision_ = 2;
  std::vector<float> values_;
};

enum class IccLutSet { A, M, B };

// A curve set: one slot per channel, a slot empty (null) or holding a curv or
// para tag object.
using CIccCurveSet = std::vector<std::shared_ptr<CIccTag>>;

class CIccMBB : public CIccTag {
 public:
  CIccMBB(const CIccMBB& other);
  CIccMBB& operator=(const CIccMBB&) = delete;

  int inputs() const { return inputs_; }
  int outputs() const { return outputs_; }
  bool matrixOnInput() const { return matrixOnInput_; }
  // Slots a set has when it exists.
  int slots(IccLutSet set) const;
  // Null when the set is absent (always for M on lut8 and lut16).
  CIccCurveSet* curves(IccLutSet set);
  // Creates a missing set with empty slots; null when the type has no such set.
  CIccCurveSet* makeCurves(IccLutSet set);
  CIccCLUT* clut() { return clut_ ? &*clut_ : nullptr; }
  CIccMatrix* matrix() { return matrix_ ? &*matrix_ : nullptr; }
  CIccMatrix& makeMatrix();
  void setCLUT(std::optional<CIccCLUT> clut) { clut_ = std::move(clut); }
  // Every edit through the accessors above must be announced, so the tag is
  // encoded afresh.
  void edited() { touch(); }

 protected:
  CIccMBB(int inputs, int outputs, bool matrixOnInput, bool hasM)
      : inputs_(inputs), outputs_(outputs), matrixOnInput_(matrixOnInput), hasM_(hasM) {}
  int inputs_, outputs_;
  bool matrixOnInput_, hasM_;
  std::optional<CIccCurveSet> a_, m_, b_;
  std::optional<CIccCLUT> clut_;
  std::optional<CIccMatrix> matrix_;
};

// lut8Type and lut16Type: matrix on the input side, B the input tables, A the
// output tables, no M; the matrix also kept as the nine stored numbers.
class CIccTagLutLegacy : public CIccMBB {
 public:
  std::array<int32_t, 9> stored{65536, 0, 0, 0, 65536, 0, 0, 0, 65536};

 protected:
  CIccTagLutLegacy(int inputs, int outputs, bool wide) : CIccMBB(inputs, outputs, true, false), wide_(wide) {}
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;
  bool wide_;
};

class CIccTagLut8 final : public CIccTagLutLegacy {
 public:
  explicit CIccTagLut8(int inputs = 0, int outputs = 0) : CIccTagLutLegacy(inputs, outputs, false) {}
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagLut8>(*this); }
  uint32_t type() const override { return sig("mft1"); }
  const char* className() const override { return "CIccTagLut8"; }
};

class CIccTagLut16 final : public CIccTagLutLegacy {
 public:
  explicit CIccTagLut16(int inputs = 0, int outputs = 0) : CIccTagLutLegacy(inputs, outputs, true) {}
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagLut16>(*this); }
  uint32_t type() const override { return sig("mft2"); }
  const char* className() const override { return "CIccTagLut16"; }
};

// lutAtoBType (matrix on the output side) and lutBtoAType (input side). Sets
// left out of the file are absent; an empty slot is written as an identity.
class CIccTagLutAB : public CIccMBB {
 protected:
  CIccTagLutAB(int inputs, int outputs, bool matrixOnInput) : CIccMBB(inputs, outputs, matrixOnInput, true) {}
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;
};

class CIccTagLutAtoB final : public CIccTagLutAB {
 public:
  explicit CIccTagLutAtoB(int inputs = 0, int outputs = 0) : CIccTagLutAB(inputs, outputs, false) {}
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagLutAtoB>(*this); }
  uint32_t type() const override { return sig("mAB "); }
  const char* className() const override { return "CIccTagLutAtoB"; }
};

class CIccTagLutBtoA final : public CIccTagLutAB {
 public:
  explicit CIccTagLutBtoA(int inputs = 0, int outputs = 0) : CIccTagLutAB(inputs, outputs, true) {}
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagLutBtoA>(*this); }
  uint32_t type() const override { return sig("mBA "); }
  const char* className() const override { return "CIccTagLutBtoA"; }
};

}  // namespace iccwrap
