// LUT tag operations on a tag signature, and the per-tag exports generated
// from the list in IccWrap.h.
#include <cmath>

#include "iccwrap_internal.h"

namespace iccwrap {
namespace {

bool isLutType(uint32_t t) { return t == sig("mft1") || t == sig("mft2") || t == sig("mAB ") || t == sig("mBA "); }

// Null for 'mAB ' and 'mBA ' tags, so callers use it as a type test as well as a cast.
CIccTagLutLegacy* legacyOf(CIccTag* tag) { return dynamic_cast<CIccTagLutLegacy*>(tag); }

// Looks up handle and tag: 2 for the handle, 3 for no tag or no LUT tag.
#define ICCWRAP_LUT_LOOKUP(profile, lut, handle, s)                 \
  ICCWRAP_LOOKUP(profile, handle);                                  \
  CIccTag* lut##Tag = profile->findTag(s);                          \
  if (!lut##Tag) return IccProfErrNotFound;                         \
  CIccMBB* lut = dynamic_cast<CIccMBB*>(lut##Tag);                  \
  if (!lut) return IccProfErrNotFound

// The upper limit keeps a count within the uint8_t that stores it; two points are the least that
// give an axis both of its ends.
bool gridOk(int32_t g) { return g >= 2 && g <= 255; }
bool channelsOk(int32_t n) { return n >= 1 && n <= 15; }

// A lut8 or lut16 tag keeps its input tables in set B and its output tables in set A. Getters and
// setters both rely on this mapping, so it must change in all of them together.
CIccCurveSet* tableSet(CIccMBB* lut, bool input) { return lut->curves(input ? IccLutSet::B : IccLutSet::A); }
int tableChannels(CIccMBB* lut, bool input) { return input ? lut->inputs() : lut->outputs(); }
// The tone table of one channel of a legacy LUT's input or output set.
IccProfError channelTable(CIccMBB* lut, bool input, int32_t channel, CIccTagCurve** table) {
  // A missing set and a slot that holds no sampled curve both report IccProfErrNotFound; only a
  // channel out of range is an index error.
  CIccCurveSet* set = tableSet(lut, input);
  if (!set) return IccProfErrNotFound;
  // Both limits count, since a set may hold fewer slots than the LUT has channels. With three
  // inputs, channels 0 to 2 pass.
  if (channel < 0 || channel >= tableChannels(lut, input) || size_t(channel) >= set->size())
    return IccProfErrBadElementIndex;
  *table = dynamic_cast<CIccTagCurve*>((*set)[size_t(channel)].get());
  return *table ? IccProfSuccess : IccProfErrNotFound;
}

// Returns a new object on each call, so slots filled from the same entries do not share a curve.
std::shared_ptr<CIccTagCurve> curveOf(std::vector<float> entries) {
  auto c = std::make_shared<CIccTagCurve>();
  c->setEntries(std::move(entries));
  return c;
}

// The slot of `set` at `channel`, or the code that says why there is none.
IccProfError slotOf(CIccMBB* lut, IccLutSet set, int32_t channel, CIccTag*& slot) {
  // Used for reading, so it does not create a set. The pointer handed out does not own the curve
  // and holds good only until the slot is written again.
  CIccCurveSet* curves = lut->curves(set);
  if (!curves) return IccProfErrWrongType;
  if (channel < 0 || size_t(channel) >= curves->size()) return IccProfErrBadElementIndex;
  slot = (*curves)[size_t(channel)].get();
  return slot ? IccProfSuccess : IccProfErrWrongType;
}

// PCS encodings of the CLUT values: the stored value v in 0..1 and the
// three colour values, per tag type.
enum class Encoding { Lut8, Lut16, LutAB };

// Every type other than lut8 and lut16 falls to LutAB, so callers must pass a tag already known to
// be a LUT.
Encoding encodingOf(const CIccTag* tag) {
  const uint32_t t = tag->type();
  return t == sig("mft1") ? Encoding::Lut8 : t == sig("mft2") ? Encoding::Lut16 : Encoding::LutAB;
}

// Whether values of colour space `cs` are converted for this encoding.
bool converts(Encoding enc, uint32_t cs) {
  // The ICC format has no 8-bit encoding for XYZ, so XYZ values in a lut8 tag pass through as
  // stored.
  return cs == sig("Lab ") || (cs == sig("XYZ ") && enc != Encoding::Lut8);
}

// Turns stored fractions into real XYZ or Lab numbers; `cs` must be one of these two, which
// converts() makes sure of.
void decode3(Encoding enc, uint32_t cs, const float* v, double* out) {
  if (cs == sig("XYZ ")) {
    // A stored 1.0 stands for 65535 / 32768, just under 2, since a 16-bit XYZ value has 1.0 at
    // 32768.
    for (int i = 0; i < 3; ++i) out[i] = double(v[i]) * 65535.0 / 32768.0;
    return;
  }
  // The older 16-bit Lab encoding puts L* = 100 at 65280, not at 65535. The stored fraction 65280
  // / 65535 is thus scaled up to 1 and gives 100.
  const double scale = enc == Encoding::Lut16 ? 65535.0 / 65280.0 : 1.0;
  out[0] = double(v[0]) * scale * 100.0;
  // The zero of a* and b* sits at 128. In lut16 it is stored as 32768: 32768 / 65280 * 255 = 128,
  // less 128 is 0. In the newer encoding 32896 / 65535 * 255 gives the same 128.
  for (int i = 1; i < 3; ++i) out[i] = double(v[i]) * scale * 255.0 - 128.0;
}

// Inverse of decode3, worked in single precision, so a value read back may differ from the double
// passed in. Nothing is clamped: a Lab or XYZ value outside the encodable range gives a fraction
// outside 0..1.
void encode3(Encoding enc, uint32_t cs, const double* in, float* v) {
  if (cs == sig("XYZ ")) {
    // XYZ 1.0 becomes 32768 / 65535, about 0.500008.
    for (int i = 0; i < 3; ++i) v[i] = float(in[i]) * (32768.0f / 65535.0f);
    return;
  }
  const float scale = enc == Encoding::Lut16 ? 65280.0f / 65535.0f : 1.0f;
  v[0] = (float(in[0]) / 100.0f) * scale;
  for (int i = 1; i < 3; ++i) v[i] = ((float(in[i]) + 128.0f) / 255.0f) * scale;
}

// Stores one point's k values. lut16 scales every value of an XYZ point;
// the three-value conversions apply to three-channel outputs only.
void storePoint(Encoding enc, uint32_t cs, int k, const double* in, float* v) {
  // This test comes first because it takes any number of outputs; for three outputs it gives what
  // encode3 would.
  if (enc == Encoding::Lut16 && cs == sig("XYZ ")) {
    for (int i = 0; i < k; ++i) v[i] = float(in[i]) * (32768.0f / 65535.0f);
  } else if (k == 3 && converts(enc, cs)) {
    encode3(enc, cs, in, v);
  } else {
    // Device values such as RGB or CMYK are already fractions and are only narrowed to float.
    for (int i = 0; i < k; ++i) v[i] = float(in[i]);
  }
}

void loadPoint(Encoding enc, uint32_t cs, int k, const float* v, double* out) {
  // Conversion needs exactly three outputs. A gray or CMYK CLUT is returned as stored, whatever
  // colour space the header names.
  if (k == 3 && converts(enc, cs)) decode3(enc, cs, v, out);
  else
    for (int i = 0; i < k; ++i) out[i] = double(v[i]);
}

}  // namespace

IccProfError IccProfGetLutInfo(int32_t handle, uint32_t s, int32_t* inputChannels, int32_t* gridPoints,
                               int32_t* totalGridPoints, int32_t* outputChannels, uint32_t* tagType) {
  // Must come first: findProfile's result is dereferenced below without a check of its own, so a
  // bad handle or absent tag has to be turned away here. `tagType` is filled even when the tag
  // then proves not to be a LUT.
  if (IccProfError e = IccProfGetTagTypeByTagSig(handle, s, tagType)) return e;
  if (!isLutType(*tagType)) return IccProfErrFailed;
  auto* lut = dynamic_cast<CIccMBB*>(findProfile(handle)->findTag(s));
  if (!lut) return IccProfErrFailed;
  // Null for a tag without CLUT; the grid counts and the total are then reported as 0 while the
  // call still succeeds.
  const CIccCLUT* clut = lut->clut();
  if (inputChannels) *inputChannels = lut->inputs();
  // The caller's array needs one element per input channel.
  if (gridPoints)
    for (int i = 0; i < lut->inputs(); ++i)
      gridPoints[i] = clut && size_t(i) < clut->gridPoints().size() ? clut->gridPoints()[size_t(i)] : 0;
  if (totalGridPoints) *totalGridPoints = clut ? int32_t(clut->totalPoints()) : 0;
  if (outputChannels) *outputChannels = lut->outputs();
  return IccProfSuccess;
}

// Every argument is checked before the old tag goes, so a refused call leaves
// the profile as it was.
IccProfError IccProfSetLutBasic(int32_t handle, uint32_t s, int32_t inputs, const int32_t* gridPoints,
                                int32_t outputs, uint32_t tagType, int32_t precision) {
  ICCWRAP_LOOKUP(profile, handle);
  const bool legacy = tagType == sig("mft1") || tagType == sig("mft2");
  if (!legacy && tagType != sig("mAB ") && tagType != sig("mBA ")) return IccProfErrFailed;
  // A lut8 or lut16 tag is built with a CLUT in every case, so its grid count is required; the
  // newer types may go without.
  if (legacy && !gridPoints) return IccProfErrFailed;
  if (!legacy && precision != 1 && precision != 2) return IccProfErrBadValue;
  if (!channelsOk(inputs) || !channelsOk(outputs)) return IccProfErrBadValue;
  std::vector<uint8_t> grid;
  if (gridPoints) {
    for (int32_t i = 0; i < inputs; ++i) {
      // The older formats have one grid count for all axes. With three inputs and gridPoints {33}
      // the grid becomes {33, 33, 33}, and the elements after the first are not read.
      const int32_t g = legacy ? gridPoints[0] : gridPoints[i];
      if (!gridOk(g)) return IccProfErrBadValue;
      grid.push_back(uint8_t(g));
    }
  }
  // Stays empty when no grid is given, and setCLUT then receives no CLUT.
  std::optional<CIccCLUT> clut;
  if (gridPoints) {
    clut.emplace();
    // The third argument is bytes per value: 1 for lut8, 2 for lut16, otherwise the caller's
    // choice. A size that init refuses ends the call while the old tag is still in place.
    if (!clut->init(grid, outputs, tagType == sig("mft1") ? 1 : legacy ? 2 : precision)) return IccProfErrBadValue;
  }

  std::shared_ptr<CIccMBB> lut;
  if (legacy) {
    std::shared_ptr<CIccTagLutLegacy> l;
    if (tagType == sig("mft2")) l = std::make_shared<CIccTagLut16>(inputs, outputs);
    else l = std::make_shared<CIccTagLut8>(inputs, outputs);
    l->makeMatrix();
    // Identity tables: two entries for lut16, 256 steps for lut8.
    std::vector<float> identity = {0.0f, 1.0f};
    if (tagType == sig("mft1")) {
      identity.resize(256);
      for (int i = 0; i < 256; ++i) identity[size_t(i)] = float(i / 255.0);
    }
    // Only B and A are filled, since these tag types have no M set. Each slot gets its own curve,
    // so setting one channel leaves the others at identity.
    for (IccLutSet set : {IccLutSet::B, IccLutSet::A})
      for (auto& slot : *l->makeCurves(set)) slot = curveOf(identity);
    lut = l;
  } else if (s == sig("A2B0") || s == sig("A2B1") || s == sig("A2B2")) {
    // The class is chosen by the signature `s`, not by `tagType`: the three A2B signatures give
    // the AToB form, all others the BToA form, 'gamt' among them.
    lut = std::make_shared<CIccTagLutAtoB>(inputs, outputs);
  } else {
    lut = std::make_shared<CIccTagLutBtoA>(inputs, outputs);
  }
  lut->setCLUT(std::move(clut));
  // The old tag goes only now, with the new one complete, which frees the signature for attachTag.
  profile->deleteTag(s);
  return profile->attachTag(s, lut) ? IccProfSuccess : IccProfErrFailed;
}

IccProfError IccProfGetLutMatrix(int32_t handle, uint32_t s, double* matrix) {
  if (!matrix) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  auto* l = legacyOf(lut);
  if (!l) return IccProfErrNotFound;
  // Reads the fixed-point integers kept beside the float matrix, so the numbers match the file's
  // own and carry no float rounding.
  for (int i = 0; i < 9; ++i) matrix[i] = fromS15Fixed16(l->stored[size_t(i)]);
  return IccProfSuccess;
}

IccProfError IccProfSetLutMatrix(int32_t handle, uint32_t s, const double* matrix) {
  if (!matrix) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  auto* l = legacyOf(lut);
  if (!l) return IccProfErrFailed;
  // The matrix is kept twice, as floats and as fixed-point integers. Both must be written
  // together, because IccProfGetLutMatrix reads the integers. For example, 0.4361 is stored as
  // 28580 and reads back as about 0.436096.
  CIccMatrix& m = l->makeMatrix();
  for (int i = 0; i < 9; ++i) {
    m.e[size_t(i)] = float(matrix[i]);
    l->stored[size_t(i)] = toS15Fixed16(matrix[i]);
  }
  // Each setter here that changes an existing LUT tag ends with edited(), after its last write; a
  // new one must do the same.
  l->edited();
  return IccProfSuccess;
}

IccProfError IccProfGetLutTableNumEntries(int32_t handle, uint32_t s, bool input, int32_t channel, int32_t* count) {
  if (!count) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  if (!legacyOf(lut)) return IccProfErrNotFound;
  CIccTagCurve* table = nullptr;
  if (IccProfError const e = channelTable(lut, input, channel, &table); e != IccProfSuccess) return e;
  *count = int32_t(uint16_t(table->entries().size()));
  return IccProfSuccess;
}

IccProfError IccProfGetLutTableEntry(int32_t handle, uint32_t s, bool input, int32_t channel, int32_t index,
                                     double* value) {
  if (!value) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  // The newer types have no such tables. The code differs by side, IccProfErrNotFound for input
  // and IccProfErrFailed for output, so callers that compare codes depend on this line.
  if (!legacyOf(lut)) return input ? IccProfErrNotFound : IccProfErrFailed;
  CIccTagCurve* table = nullptr;
  if (IccProfError const e = channelTable(lut, input, channel, &table); e != IccProfSuccess) return e;
  if (index < 0 || size_t(index) >= table->entries().size()) return IccProfErrBadElementIndex;
  *value = double(table->entries()[size_t(index)]);
  return IccProfSuccess;
}

IccProfError IccProfGetLutTableEntries(int32_t handle, uint32_t s, bool input, int32_t channel, double* values) {
  if (!values) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  if (!legacyOf(lut)) return IccProfErrFailed;
  CIccTagCurve* table = nullptr;
  if (IccProfError const e = channelTable(lut, input, channel, &table); e != IccProfSuccess) return e;
  // Writes the whole table with no limit from the caller; `values` must have been sized from the
  // entry count.
  for (size_t i = 0; i < table->entries().size(); ++i) values[i] = double(table->entries()[i]);
  return IccProfSuccess;
}

IccProfError IccProfSetLutTable(int32_t handle, uint32_t s, bool input, int32_t channel, int32_t count,
                                const double* entries) {
  if (!entries) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  auto* l = legacyOf(lut);
  if (!l) return IccProfErrFailed;
  // This runs before the vector is sized, so a negative count cannot turn into a huge size_t.
  if (count < 0 || (l->type() == sig("mft1") && count != 256)) return IccProfErrBadValue;
  // Compared with the LUT's channel count and not the size of the set, because the set may be
  // created or enlarged just below.
  if (channel < 0 || channel >= tableChannels(lut, input)) return IccProfErrBadElementIndex;
  std::vector<float> t(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) t[size_t(i)] = float(entries[i]);
  CIccCurveSet* set = l->makeCurves(input ? IccLutSet::B : IccLutSet::A);
  // Slots added here are empty. Writing channel 1 of a set grown to three leaves 0 and 2 without a
  // curve, and channelTable reports those as IccProfErrNotFound.
  if (set->size() < size_t(tableChannels(lut, input))) set->resize(size_t(tableChannels(lut, input)));
  (*set)[size_t(channel)] = curveOf(std::move(t));
  l->edited();
  return IccProfSuccess;
}

IccProfError IccProfGetLutAtoBMatrix(int32_t handle, uint32_t s, double* matrix) {
  if (!matrix) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  const CIccMatrix* m = lut->matrix();
  if (!m) return IccProfErrWrongType;
  // The values are held as floats, so what was set comes back with single precision.
  for (int i = 0; i < 12; ++i) matrix[i] = double(m->e[size_t(i)]);
  return IccProfSuccess;
}

IccProfError IccProfSetLutAtoBMatrix(int32_t handle, uint32_t s, const double* matrix) {
  if (!matrix) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  CIccMatrix& m = lut->makeMatrix();
  for (int i = 0; i < 12; ++i) m.e[size_t(i)] = float(matrix[i]);
  lut->edited();
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveType(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, uint32_t* type) {
  if (!type) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  CIccTag* slot = nullptr;
  // `type` is left untouched when the slot cannot be reached.
  if (IccProfError e = slotOf(lut, set, channel, slot)) return e;
  *type = slot->type();
  return IccProfSuccess;
}

namespace {

// The curve behind a slot with its type, for the readers below.
struct SlotCurve {
  // Callers test this before the pointers. Success has the value 0, which is what lets a bare `if
  // (c.error)` work.
  IccProfError error = IccProfSuccess;
  // Both pointers are null after an error or when the slot holds some other kind of tag. They do
  // not own the curve, so a SlotCurve must not be kept across a call that writes the slot.
  const CIccTagCurve* curve = nullptr;
  const CIccTagParametricCurve* para = nullptr;
};

SlotCurve slotCurve(int32_t handle, uint32_t s, IccLutSet set, int32_t channel) {
  uint32_t type = 0;
  SlotCurve r;
  // The public getter does every check on handle, tag, set and channel, so the second lookup below
  // can dereference its results.
  if ((r.error = IccProfGetLutCurveType(handle, s, set, channel, &type))) return r;
  CIccTag* slot = nullptr;
  // The return code is dropped because the same lookup has just succeeded.
  slotOf(dynamic_cast<CIccMBB*>(findProfile(handle)->findTag(s)), set, channel, slot);
  r.curve = dynamic_cast<const CIccTagCurve*>(slot);
  r.para = dynamic_cast<const CIccTagParametricCurve*>(slot);
  return r;
}

}  // namespace

IccProfError IccProfGetLutCurveInfo(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, int32_t* count,
                                    uint32_t* type) {
  if (!type) return IccProfErrFailed;
  if (IccProfError e = IccProfGetLutCurveType(handle, s, set, channel, type)) return e;
  if (!count) return IccProfSuccess;
  // No error test is needed: the type call above passed with the same arguments.
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.curve) *count = int32_t(c.curve->entries().size());
  else if (c.para) *count = int32_t(c.para->params().size());
  else return IccProfErrNotFound;
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveGamma(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, double* gamma) {
  if (!gamma) return IccProfErrFailed;
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.error) return c.error;
  // A lone entry is an encoded exponent, so it must go through gammaOf. An empty curve, though an
  // identity in ICC terms, is not reported as gamma 1.
  if (c.curve && c.curve->entries().size() == 1) *gamma = CIccTagCurve::gammaOf(c.curve->entries()[0]);
  else if (c.para && c.para->functionType() == 0 && c.para->params().size() == 1)
    *gamma = fromS15Fixed16(c.para->params()[0]);
  else return IccProfErrNotFound;
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveEntry(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, int32_t index,
                                     double* value) {
  if (!value) return IccProfErrFailed;
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.error) return c.error;
  if (!c.curve) return IccProfErrNotFound;
  const auto& e = c.curve->entries();
  // An empty curve has no valid index, so it ends here too.
  if (index < 0 || size_t(index) >= e.size()) return IccProfErrBadElementIndex;
  *value = e.size() == 1 ? CIccTagCurve::gammaOf(e[0]) : double(e[size_t(index)]);
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveEntries(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, double* values) {
  if (!values) return IccProfErrFailed;
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.error) return c.error;
  if (!c.curve) return IccProfErrNotFound;
  const auto& e = c.curve->entries();
  // The same rule as for a single entry: one value means a gamma, more are samples copied as
  // stored.
  if (e.size() == 1) values[0] = CIccTagCurve::gammaOf(e[0]);
  else
    for (size_t i = 0; i < e.size(); ++i) values[i] = double(e[i]);
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveParam(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, int32_t index,
                                     uint16_t* functionType, double* value) {
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.error) return c.error;
  if (!c.para) return IccProfErrNotFound;
  // The index is checked even when only the function type is asked for, so a caller wanting just
  // that should pass 0.
  if (index < 0 || size_t(index) >= c.para->params().size()) return IccProfErrBadElementIndex;
  if (value) *value = fromS15Fixed16(c.para->params()[size_t(index)]);
  if (functionType) *functionType = c.para->functionType();
  return IccProfSuccess;
}

IccProfError IccProfGetLutCurveParams(int32_t handle, uint32_t s, IccLutSet set, int32_t channel,
                                      uint16_t* functionType, double* params) {
  SlotCurve c = slotCurve(handle, s, set, channel);
  if (c.error) return c.error;
  if (!c.para) return IccProfErrNotFound;
  // Parameters are kept as s15Fixed16 integers and converted on the way out; the number written
  // depends on the function type.
  if (params)
    for (size_t i = 0; i < c.para->params().size(); ++i) params[i] = fromS15Fixed16(c.para->params()[i]);
  if (functionType) *functionType = c.para->functionType();
  return IccProfSuccess;
}

namespace {

// The slot to write: creates a missing set; 4 where the tag type has no such
// set (M of lut8 and lut16, which their file forms cannot hold), 6 for a bad
// channel.
IccProfError writableSlot(CIccMBB* lut, IccLutSet set, int32_t channel, std::shared_ptr<CIccTag>*& slot) {
  // Unlike slotOf, this makes the set when it is absent, and it accepts an empty slot because the
  // caller is about to fill it.
  CIccCurveSet* curves = lut->makeCurves(set);
  if (!curves) return IccProfErrWrongType;
  if (channel < 0 || size_t(channel) >= curves->size()) return IccProfErrBadElementIndex;
  // Hands out the owning pointer itself, so that assigning to it replaces the curve and lets go of
  // the old one.
  slot = &(*curves)[size_t(channel)];
  return IccProfSuccess;
}

}  // namespace

IccProfError IccProfSetLutCurveEntries(int32_t handle, uint32_t s, IccLutSet set, int32_t channel, int32_t count,
                                       const double* values) {
  if (count < 0) return IccProfErrBadValue;
  if (count > 0 && !values) return IccProfErrFailed;
  // Samples must be fractions, but a single value is a gamma such as 2.2 and skips the test.
  // Written as a negated range, the condition also refuses NaN, which a pair of `<` and `>` tests
  // would let through.
  if (count > 1)
    for (int32_t i = 0; i < count; ++i)
      if (!(values[i] >= 0 && values[i] <= 1)) return IccProfErrBadValue;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  std::shared_ptr<CIccTag>* slot = nullptr;
  if (IccProfError e = writableSlot(lut, set, channel, slot)) return e;
  std::vector<float> entries;
  // Encodes the gamma in the form that gammaOf undoes in the getters. Storing 2.2 unencoded would
  // make them read a different exponent.
  if (count == 1) entries.push_back(CIccTagCurve::entryFor(double(float(values[0]))));
  else
    for (int32_t i = 0; i < count; ++i) entries.push_back(float(values[i]));
  *slot = curveOf(std::move(entries));
  lut->edited();
  return IccProfSuccess;
}

IccProfError IccProfSetLutCurveParam(int32_t handle, uint32_t s, IccLutSet set, int32_t channel,
                                     uint16_t functionType, const double* params) {
  if (functionType > 4) return IccProfErrBadValue;
  if (!params) return IccProfErrFailed;
  ICCWRAP_LUT_LOOKUP(profile, lut, handle, s);
  std::shared_ptr<CIccTag>* slot = nullptr;
  if (IccProfError e = writableSlot(lut, set, channel, slot)) return e;
  std::vector<int32_t> fixed;
  // The function type decides how many values are read from `params`: one for type 0, seven for
  // type 4. Each is rounded to fixed point here, so the getters return what the file can hold.
  for (int i = 0; i < CIccTagParametricCurve::paramCount(functionType); ++i) fixed.push_back(toS15Fixed16(params[i]));
  // A new curve is built and put in the slot, which works whether the slot held a sampled curve, a
  // parametric one or nothing.
  auto para = std::make_shared<CIccTagParametricCurve>();
  para->set(functionType, std::move(fixed));
  *slot = para;
  lut->edited();
  return IccProfSuccess;
}

IccProfError IccProfGetLutCLUTEntry(int32_t handle, uint32_t s, bool pcsSide, int32_t point, uint32_t* colorSpace,
                                    double* values) {
  if (!colorSpace || !values) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(s);
  if (!tag) return IccProfErrNotFound;
  *colorSpace = pcsSide ? profile->header.pcs : profile->header.colorSpace;
  // `colorSpace` is already set at this point, so it is filled even when the tag proves not to be
  // a LUT or has no CLUT.
  auto* lut = dynamic_cast<CIccMBB*>(tag);
  if (!lut) return IccProfErrNotFound;
  const CIccCLUT* clut = lut->clut();
  if (!clut) return IccProfErrNotFound;
  // `point` is a flat index over the whole grid, not a position along one axis.
  if (point < 0 || uint32_t(point) >= clut->totalPoints()) return IccProfErrBadElementIndex;
  const int k = clut->outputs();
  // Each point takes k neighbouring floats: with three outputs, point 5 starts at element 15.
  // loadPoint writes k doubles, so `values` must have room for them.
  loadPoint(encodingOf(tag), *colorSpace, k, &clut->values()[size_t(point) * size_t(k)], values);
  return IccProfSuccess;
}

IccProfError IccProfGetLutCLUTEntries(int32_t handle, uint32_t s, bool pcsSide, uint32_t* colorSpace,
                                      double* values) {
  if (!colorSpace || !values) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(s);
  if (!tag) return IccProfErrNotFound;
  *colorSpace = pcsSide ? profile->header.pcs : profile->header.colorSpace;
  auto* lut = dynamic_cast<CIccMBB*>(tag);
  if (!lut) return IccProfErrNotFound;
  const CIccCLUT* clut = lut->clut();
  if (!clut) return IccProfErrNotFound;
  const int k = clut->outputs();
  // Input and output use the same layout, so a block read here can be handed unchanged to
  // IccProfSetLutCLUTEntries.
  for (uint32_t p = 0; p < clut->totalPoints(); ++p)
    loadPoint(encodingOf(tag), *colorSpace, k, &clut->values()[size_t(p) * size_t(k)], values + size_t(p) * size_t(k));
  return IccProfSuccess;
}

IccProfError IccProfSetLutCLUTEntry(int32_t handle, uint32_t s, uint32_t colorSpace, int32_t point,
                                    const double* values) {
  if (!values) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(s);
  if (!tag) return IccProfErrNotFound;
  auto* lut = dynamic_cast<CIccMBB*>(tag);
  // A tag that is no LUT gives IccProfErrFailed here, while the getters answer IccProfErrNotFound.
  if (!lut) return IccProfErrFailed;
  CIccCLUT* clut = lut->clut();
  if (!clut) return IccProfErrNotFound;
  if (point < 0 || uint32_t(point) >= clut->totalPoints()) return IccProfErrBadElementIndex;
  const int k = clut->outputs();
  // The caller's `colorSpace` picks the conversion. Lab values passed under a device colour space
  // would be stored as they are, far outside 0..1.
  storePoint(encodingOf(tag), colorSpace, k, values, &clut->values()[size_t(point) * size_t(k)]);
  lut->edited();
  return IccProfSuccess;
}

IccProfError IccProfSetLutCLUTEntries(int32_t handle, uint32_t s, uint32_t colorSpace, const double* values) {
  if (!values) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(s);
  if (!tag) return IccProfErrNotFound;
  auto* lut = dynamic_cast<CIccMBB*>(tag);
  if (!lut) return IccProfErrFailed;
  CIccCLUT* clut = lut->clut();
  if (!clut) return IccProfErrNotFound;
  const int k = clut->outputs();
  // Reads totalPoints() * k doubles from `values`; no count is passed to check this against.
  for (uint32_t p = 0; p < clut->totalPoints(); ++p)
    storePoint(encodingOf(tag), colorSpace, k, values + size_t(p) * size_t(k), &clut->values()[size_t(p) * size_t(k)]);
  lut->edited();
  return IccProfSuccess;
}

}  // namespace iccwrap

using namespace iccwrap;

namespace {

// Signatures and CLUT output sides of the exported tags (true: the PCS).
constexpr uint32_t AToB0Sig = sig("A2B0"), AToB1Sig = sig("A2B1"), AToB2Sig = sig("A2B2");
constexpr uint32_t BToA0Sig = sig("B2A0"), BToA1Sig = sig("B2A1"), BToA2Sig = sig("B2A2"), GamutSig = sig("gamt");
// The CLUT of an AToB tag gives PCS colours, so `true` makes the getters report header.pcs and
// decode Lab or XYZ.
constexpr bool AToB0Side = true, AToB1Side = true, AToB2Side = true;
// BToA tables end in device values, so the getters report header.colorSpace. For an RGB profile
// the numbers are then returned as stored.
constexpr bool BToA0Side = false, BToA1Side = false, BToA2Side = false, GamutSide = false;

}  // namespace

extern "C" {

// Turns one entry of the list into a function that only forwards to the signature-taking form. The
// checks therefore live in the functions above, and the exports need no code of their own.
#define ICCWRAP_LUT_DEFINE(name, params, call) \
  IccProfError name params { return call; }
// T names the tag and S the curve set, so the curve exports are produced once per pair.
#define ICCWRAP_LUT_DEFINE_CURVES(T, S) ICCPROF_LUT_CURVE_EXPORTS(ICCWRAP_LUT_DEFINE, T, S)
#define ICCWRAP_LUT_DEFINE_TAG(T) \
  ICCPROF_LUT_TAG_EXPORTS(ICCWRAP_LUT_DEFINE, T) ICCPROF_LUT_CURVE_SETS(ICCWRAP_LUT_DEFINE_CURVES, T)
// All the exports are defined by this one line. It must stay inside the extern "C" block, so that
// they keep unmangled names, and before the #undef lines, as the helper macros are expanded here.
ICCPROF_LUT_TAGS(ICCWRAP_LUT_DEFINE_TAG)
#undef ICCWRAP_LUT_DEFINE_TAG
#undef ICCWRAP_LUT_DEFINE_CURVES
#undef ICCWRAP_LUT_DEFINE

}  // extern "C"
