/*
 * Converts the table-based colour transforms of an ICC profile between their stored bytes and
 * editable objects. CIccMBB holds the shared state, and its two branches differ in layout:
 * CIccTagLutLegacy has parts that follow one another directly, CIccTagLutAB finds its parts
 * through five offsets. In both, parse turns stored table integers into floats in 0..1 and encode
 * rounds them back, using the helpers at the top. Channel counts must be set before curve sets are
 * read or made, because slots() derives the set sizes from them.
 */
#include "icc_tag_lut.h"

#include <algorithm>
#include <cmath>

namespace iccwrap {
namespace {

// Applies to inputs and outputs alike, and keeps a grid list inside the 16-byte grid arrays that
// CIccTagLutAB uses.
constexpr int kMaxChannels = 15;

bool channelsOk(int n) { return n >= 1 && n <= kMaxChannels; }

// Value of a curve slot at x in 0..1: empty and zero-entry curves are the
// identity, a one-entry curve a gamma, a table is interpolated linearly.
double evaluate(const CIccTag* slot, double x) {
  if (auto* c = dynamic_cast<const CIccTagCurve*>(slot)) {
    const auto& e = c->entries();
    if (e.empty()) return x;
    if (e.size() == 1) return std::pow(x, CIccTagCurve::gammaOf(e[0]));
    const double pos = x * double(e.size() - 1);
    // The cap keeps i + 1 inside the table at x = 1: with 256 entries pos is 255, i becomes 254
    // and the fraction 1, which yields e[255].
    const size_t i = std::min(size_t(pos), e.size() - 2);
    return e[i] + (pos - double(i)) * (e[i + 1] - e[i]);
  }
  if (auto* p = dynamic_cast<const CIccTagParametricCurve*>(slot)) {
    // Parameters that the function type doesn't have stay 0.
    double v[7] = {};
    for (size_t i = 0; i < p->params().size(); ++i) v[i] = fromS15Fixed16(p->params()[i]);
    const double g = v[0], a = v[1], b = v[2], c = v[3], d = v[4], e = v[5], f = v[6];
    switch (p->functionType()) {
      case 0: return std::pow(x, g);
      // For positive a, the base a * x + b is negative below -b / a, where pow with a fractional
      // exponent would give NaN.
      case 1: return x >= -b / a ? std::pow(a * x + b, g) : 0;
      case 2: return x >= -b / a ? std::pow(a * x + b, g) + c : c;
      case 3: return x >= d ? std::pow(a * x + b, g) : c * x;
      case 4: return x >= d ? std::pow(a * x + b, g) + e : c * x + f;
    }
  }
  // A null slot ends here too, so an empty slot acts as the identity.
  return x;
}

uint16_t code16(double v) {
  double c = std::floor(v * 65535.0 + 0.5);
  // Written as !(c > 0) so that NaN also becomes 0; converting NaN to an integer is undefined. 0.5
  // gives floor(32768.0) = 32768.
  return uint16_t(!(c > 0) ? 0 : c > 65535 ? 65535 : c);
}
uint8_t code8(double v) {
  double c = std::floor(v * 255.0 + 0.5);
  // Rounding to nearest makes a byte read as b / 255 come back as the same b.
  return uint8_t(!(c > 0) ? 0 : c > 255 ? 255 : c);
}

// Entries of a table as lut8/lut16 store them: the slot's own when its count
// fits, else the slot sampled at `count` points.
std::vector<float> tableOf(const CIccTag* slot, size_t count) {
  auto* c = dynamic_cast<const CIccTagCurve*>(slot);
  // Returning the entries directly avoids resampling, so a table of the right length keeps its
  // values.
  if (c && c->entries().size() == count) return c->entries();
  std::vector<float> out(count);
  // Needs a count of at least 2, or the divisor is 0; the callers ensure that. A null slot with
  // count 2 gives the ramp 0, 1.
  for (size_t i = 0; i < count; ++i) out[i] = float(evaluate(slot, double(i) / double(count - 1)));
  return out;
}

bool readCLUTValues(IccReader& in, CIccCLUT& clut) {
  const size_t n = clut.values().size(), width = size_t(clut.precision());
  // This one check covers the whole loop, which is why the reads below ignore their results.
  // Dividing avoids a product that could overflow.
  if (in.remaining() / width < n) return false;
  for (auto& v : clut.values()) {
    if (width == 1) {
      uint8_t b = 0;
      in.u8(b);
      v = float(b) / 255.0f;
    } else {
      uint16_t w = 0;
      in.u16(w);
      v = float(w) / 65535.0f;
    }
  }
  return true;
}

void writeCLUTValues(IccWriter& out, const CIccCLUT& clut) {
  for (float v : clut.values()) clut.precision() == 1 ? out.u8(code8(v)) : out.u16(code16(v));
}

// One curve element of a curve set at the reader's position; the reader ends
// 4-aligned after it, relative to the tag start.
std::shared_ptr<CIccTag> readCurve(std::span<const uint8_t> tag, IccReader& in) {
  const size_t start = in.pos();
  uint32_t type = 0, count = 0;
  uint16_t fn = 0;
  if (!in.u32(type) || !in.skip(4)) return nullptr;
  // Curve elements are stored back to back without a length, so the size is worked out from the
  // type and its count before readTag gets an exact span.
  uint64_t size = 0;
  if (type == sig("curv")) {
    if (!in.u32(count)) return nullptr;
    size = 12 + uint64_t(count) * 2;
  } else if (type == sig("para")) {
    if (!in.u16(fn) || fn > 4) return nullptr;
    size = 12 + uint64_t(CIccTagParametricCurve::paramCount(fn)) * 4;
  } else {
    return nullptr;
  }
  if (size > tag.size() - start) return nullptr;
  std::shared_ptr<CIccTag> curve = readTag(tag.subspan(start, size_t(size)));
  // A curv with 3 entries takes 12 + 6 = 18 bytes, so the next curve starts 20 bytes after this
  // one. The minimum accepts a last curve whose padding is cut off by the end of the tag.
  if (!curve || !in.seek(std::min<size_t>(tag.size(), start + size_t((size + 3) / 4 * 4)))) return nullptr;
  return curve;
}

bool readCurveSet(std::span<const uint8_t> tag, uint32_t offset, int slots, std::optional<CIccCurveSet>& set) {
  // Offset 0 means an absent set and counts as success. The set is left as it was, so parse resets
  // it beforehand.
  if (offset == 0) return true;
  IccReader in(tag);
  if (!in.seek(offset)) return false;
  // Filled locally first, so a curve that fails to read leaves the caller's set untouched.
  CIccCurveSet curves(static_cast<size_t>(slots));
  for (auto& c : curves)
    if (!(c = readCurve(tag, in))) return false;
  set = std::move(curves);
  return true;
}

void writeCurveSet(IccWriter& out, const CIccCurveSet& set) {
  // Stands in for empty slots. A slot can't be skipped, since readCurveSet finds each curve by
  // where the one before it ended.
  static const CIccTagCurve kIdentity;
  for (const auto& c : set) {
    (c ? *c : static_cast<const CIccTag&>(kIdentity)).write(out);
    out.pad4();
  }
}

}  // namespace

bool CIccCLUT::init(const std::vector<uint8_t>& gridPoints, int outputs, int precision) {
  if (!channelsOk(int(gridPoints.size())) || !channelsOk(outputs) || (precision != 1 && precision != 2)) return false;
  uint64_t total = 1;
  for (uint8_t g : gridPoints) {
    if (g < 1) return false;
    total *= g;
    // Testing after each factor keeps the product from overflowing: before a multiplication total
    // is at most 2^24, and g at most 255. Four inputs of 17 points with 3 outputs give 83521 * 3 =
    // 250563 values.
    if (total * uint64_t(outputs) > kMaxValues) return false;
  }
  grid_ = gridPoints;
  total_ = uint32_t(total);
  outputs_ = outputs;
  precision_ = precision;
  values_.assign(size_t(total) * size_t(outputs), 0.0f);
  return true;
}

CIccMBB::CIccMBB(const CIccMBB& other)
    : CIccTag(other),
      inputs_(other.inputs_),
      outputs_(other.outputs_),
      matrixOnInput_(other.matrixOnInput_),
      hasM_(other.hasM_),
      clut_(other.clut_),
      matrix_(other.matrix_) {
  // Curves are owned per tag, so a copy gets its own.
  auto deep = [](const std::optional<CIccCurveSet>& from, std::optional<CIccCurveSet>& to) {
    if (!from) return;
    to.emplace();
    // Null slots are copied as null, so slot numbers still match channels.
    for (const auto& c : *from) to->push_back(c ? std::shared_ptr<CIccTag>(c->clone()) : nullptr);
  };
  deep(other.a_, a_), deep(other.m_, m_), deep(other.b_, b_);
}

// A lies on the side away from the matrix, M and B on the matrix side. With 4 inputs, 3 outputs
// and the matrix on the output side, A has 4 slots, M and B 3 each.
int CIccMBB::slots(IccLutSet set) const {
  if (set == IccLutSet::A) return matrixOnInput_ ? outputs_ : inputs_;
  return matrixOnInput_ ? inputs_ : outputs_;
}

CIccCurveSet* CIccMBB::curves(IccLutSet set) {
  auto& s = set == IccLutSet::A ? a_ : set == IccLutSet::M ? m_ : b_;
  return s ? &*s : nullptr;
}

CIccCurveSet* CIccMBB::makeCurves(IccLutSet set) {
  if (set == IccLutSet::M && !hasM_) return nullptr;
  auto& s = set == IccLutSet::A ? a_ : set == IccLutSet::M ? m_ : b_;
  // An existing set is returned with its curves kept; a new one has null slots, which count as
  // identities.
  if (!s) s.emplace(size_t(slots(set)));
  return &*s;
}

CIccMatrix& CIccMBB::makeMatrix() {
  // A new matrix starts as the identity with zero offsets; an existing one is kept.
  if (!matrix_) matrix_.emplace();
  return *matrix_;
}

// Layout: channel counts, grid count, pad, e1..e9, (lut16: table sizes), the
// input tables, the CLUT, the output tables.
bool CIccTagLutLegacy::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint8_t inputs = 0, outputs = 0, grid = 0;
  if (!in.skip(8) || !in.u8(inputs) || !in.u8(outputs) || !in.u8(grid) || !in.skip(1)) return false;
  std::array<int32_t, 9> e{};
  for (auto& v : e)
    if (!in.s32(v)) return false;
  // lut8 has no size fields, its tables are fixed at 256 entries. For lut16 fewer than 2 is
  // refused, as a single entry would be taken for a gamma by evaluate.
  uint16_t inEntries = 256, outEntries = 256;
  if (wide_ && (!in.u16(inEntries) || !in.u16(outEntries) || inEntries < 2 || outEntries < 2)) return false;
  CIccCLUT clut;
  // The format stores one grid count, which applies to each input.
  if (!clut.init(std::vector<uint8_t>(inputs, grid), outputs, wide_ ? 2 : 1)) return false;
  const size_t width = wide_ ? 2 : 1;
  // The full size is checked before any member changes, and the reads below rely on it. A lut8
  // with 3 inputs, 3 outputs and grid 33 needs 768 + 768 + 107811 = 109347 bytes.
  const uint64_t need =
      (uint64_t(inputs) * inEntries + uint64_t(outputs) * outEntries + clut.values().size()) * width;
  if (need > in.remaining()) return false;

  auto readTables = [&](int channels, size_t entries) {
    CIccCurveSet set;
    for (int c = 0; c < channels; ++c) {
      std::vector<float> t(entries);
      for (auto& v : t) {
        uint8_t b = 0;
        uint16_t w = 0;
        v = wide_ ? (in.u16(w), float(w) / 65535.0f) : (in.u8(b), float(b) / 255.0f);
      }
      auto curve = std::make_shared<CIccTagCurve>();
      curve->setEntries(std::move(t));
      set.push_back(curve);
    }
    return set;
  };
  inputs_ = inputs, outputs_ = outputs;
  // These three reads share one reader, so they must stay in file order: input tables, CLUT,
  // output tables.
  b_ = readTables(inputs, inEntries);
  readCLUTValues(in, clut);
  a_ = readTables(outputs, outEntries);
  clut_ = std::move(clut);
  stored = e;
  CIccMatrix& m = makeMatrix();
  // The nine numbers fill the 3x3 part; the three offsets have no place in this format.
  for (int i = 0; i < 9; ++i) m.e[size_t(i)] = float(fromS15Fixed16(e[size_t(i)]));
  return true;
}

bool CIccTagLutLegacy::encode(IccWriter& out) const {
  if (!clut_ || !channelsOk(inputs_) || !channelsOk(outputs_)) return false;
  const std::vector<uint8_t>& grid = clut_->gridPoints();
  // A CLUT that disagrees with the channel counts can't be described by the header. Together with
  // the check above, this also ensures that grid[0] exists.
  if (grid.size() != size_t(inputs_) || clut_->outputs() != outputs_) return false;
  out.u32(type()), out.u32(0), out.u8(uint8_t(inputs_)), out.u8(uint8_t(outputs_)), out.u8(grid[0]), out.u8(0);
  // Written from the stored integers, not from matrix_, so unchanged numbers don't pass through
  // float.
  for (int32_t v : stored) out.s32(v);

  // lut16 tables share one length per side: the longest table of the side.
  auto length = [this](const std::optional<CIccCurveSet>& set) {
    size_t n = 2;
    if (!wide_) return size_t(256);
    if (set)
      for (const auto& c : *set)
        if (auto* curve = dynamic_cast<const CIccTagCurve*>(c.get())) n = std::max(n, curve->entries().size());
    // A longer table is resampled by tableOf to 4096 points.
    return std::min<size_t>(n, 4096);
  };
  const size_t inEntries = length(b_), outEntries = length(a_);
  if (wide_) out.u16(uint16_t(inEntries)), out.u16(uint16_t(outEntries));
  auto writeTables = [&](const std::optional<CIccCurveSet>& set, int channels, size_t entries) {
    for (int c = 0; c < channels; ++c) {
      // A missing set, or one with too few slots, yields null and so an identity ramp.
      const CIccTag* slot = set && size_t(c) < set->size() ? (*set)[size_t(c)].get() : nullptr;
      for (float v : tableOf(slot, entries)) wide_ ? out.u16(code16(v)) : out.u8(code8(v));
    }
  };
  writeTables(b_, inputs_, inEntries);
  // Grid counts are uniform here; the CLUT was sized from the first.
  writeCLUTValues(out, *clut_);
  writeTables(a_, outputs_, outEntries);
  return true;
}

// Layout: channel counts, pad, offsets of B, matrix, M, CLUT and A from the
// start of the tag (0 for an absent element), then the elements.
bool CIccTagLutAB::parse(std::span<const uint8_t> data) {
  IccReader in(data);
  uint8_t inputs = 0, outputs = 0;
  uint32_t offB = 0, offMatrix = 0, offM = 0, offCLUT = 0, offA = 0;
  if (!in.skip(8) || !in.u8(inputs) || !in.u8(outputs) || !in.skip(2) || !in.u32(offB) || !in.u32(offMatrix) ||
      !in.u32(offM) || !in.u32(offCLUT) || !in.u32(offA))
    return false;
  if (!channelsOk(inputs) || !channelsOk(outputs)) return false;
  // Must come before the curve sets are read, since slots() uses both counts.
  inputs_ = inputs, outputs_ = outputs;
  a_.reset(), m_.reset(), b_.reset(), clut_.reset(), matrix_.reset();
  if (!readCurveSet(data, offA, slots(IccLutSet::A), a_) || !readCurveSet(data, offM, slots(IccLutSet::M), m_) ||
      !readCurveSet(data, offB, slots(IccLutSet::B), b_))
    return false;
  if (offMatrix) {
    if (!in.seek(offMatrix)) return false;
    CIccMatrix& m = makeMatrix();
    for (auto& v : m.e) {
      int32_t n = 0;
      if (!in.s32(n)) return false;
      v = float(fromS15Fixed16(n));
    }
  }
  if (offCLUT) {
    // The grid field takes 16 bytes whatever the channel count; the first `inputs` of them are
    // used.
    uint8_t grid[16] = {}, precision = 0;
    if (!in.seek(offCLUT) || !in.bytes(grid, 16) || !in.u8(precision) || !in.skip(3)) return false;
    // The CLUT joins the matrix-side channels: inputs to outputs.
    CIccCLUT clut;
    if (!clut.init(std::vector<uint8_t>(grid, grid + inputs), outputs, precision) || !readCLUTValues(in, clut))
      return false;
    clut_ = std::move(clut);
  }
  return true;
}

bool CIccTagLutAB::encode(IccWriter& out) const {
  if (!channelsOk(inputs_) || !channelsOk(outputs_)) return false;
  if (clut_ && (clut_->gridPoints().size() != size_t(inputs_) || clut_->outputs() != outputs_)) return false;
  // The writer may already hold other data, so offsets are counted from here.
  const size_t start = out.size();
  out.u32(type()), out.u32(0), out.u8(uint8_t(inputs_)), out.u8(uint8_t(outputs_)), out.u16(0);
  const size_t offsets = out.size();
  // Room for the five offsets, which are known only once the elements are written. The first
  // element thus starts at 12 + 20 = 32.
  out.zeros(20);
  uint32_t off[5] = {};  // B, matrix, M, CLUT, A
  auto mark = [&](int i) { off[i] = uint32_t(out.size() - start); };
  if (b_) mark(0), writeCurveSet(out, *b_);
  if (matrix_) {
    mark(1);
    for (float v : matrix_->e) out.s32(toS15Fixed16(v));
  }
  if (m_) mark(2), writeCurveSet(out, *m_);
  if (clut_) {
    mark(3);
    uint8_t grid[16] = {};
    std::copy(clut_->gridPoints().begin(), clut_->gridPoints().end(), grid);
    out.bytes(grid), out.u8(uint8_t(clut_->precision())), out.zeros(3);
    writeCLUTValues(out, *clut_);
    // One-byte values can end off a 4-byte boundary, and the A curves may follow.
    out.pad4();
  }
  if (a_) mark(4), writeCurveSet(out, *a_);
  // Fills in the reserved offsets. The buffer address is taken now because writing may have moved
  // the buffer; absent elements keep 0.
  for (int i = 0; i < 5; ++i) storeBE32(out.data().data() + offsets + 4 * size_t(i), off[i]);
  return true;
}

}  // namespace iccwrap
