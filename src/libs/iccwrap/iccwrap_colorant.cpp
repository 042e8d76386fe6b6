// Exports: colorant, white, black and luminance tags, tone curves, the
// chromatic adaptation tag, Bradford adaptation and the default profiles.
#include <cstdio>
#include <cmath>

#include "icc_tag_curve.h"
#include "icc_tag_xyz.h"
#include "iccwrap_internal.h"

namespace iccwrap {
namespace {

// The old tag is deleted before the new one is attached and is not put back if attaching fails.
// Setters therefore finish their checks and build the whole tag before they call this.
template <class Tag>
IccProfError replaceTag(CIccProfile* profile, uint32_t s, std::shared_ptr<Tag> tag) {
  profile->deleteTag(s);
  return profile->attachTag(s, std::move(tag)) ? IccProfSuccess : IccProfErrFailed;
}

// Both ends are included. NaN fails both comparisons, so it counts as out of range.
bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

// Reads the first triple only, even if the tag holds more. Each output pointer may be null, so a
// caller can ask for Y alone.
IccProfError IccProfGetXYZtag(int32_t handle, uint32_t s, double* x, double* y, double* z) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagXYZ>(s);
  if (!tag) return IccProfErrNotFound;
  if (tag->values().empty()) return IccProfErrWrongType;
  const auto& v = tag->values().front();
  if (x) *x = fromS15Fixed16(v[0]);
  if (y) *y = fromS15Fixed16(v[1]);
  if (z) *z = fromS15Fixed16(v[2]);
  return IccProfSuccess;
}

// Values are checked before the handle is looked up, so a refused value leaves the profile's
// existing tag alone. X and Z may go below zero because a saturated primary can turn negative once
// adapted to D50; Y may not.
IccProfError IccProfSetXYZtag(int32_t handle, uint32_t s, double x, double y, double z) {
  // 'lumi' carries cd/m² in Y, so only the colorimetric tags are bounded.
  if (s != sig("lumi") && !(inRange(x, -1, 2) && inRange(y, 0, 1) && inRange(z, -1, 2))) return IccProfErrBadValue;
  ICCWRAP_LOOKUP(profile, handle);
  auto tag = std::make_shared<CIccTagXYZ>();
  tag->setValues({{toS15Fixed16(x), toS15Fixed16(y), toS15Fixed16(z)}});
  return replaceTag(profile, s, tag);
}

// The count also tells the kind of curve: 0 is the identity, 1 a single gamma, and 2 or more a
// sampled table.
IccProfError IccProfGetCurveNumEntries(int32_t handle, uint32_t s, uint32_t* count) {
  if (!count) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagCurve>(s);
  if (!tag) return IccProfErrNotFound;
  *count = uint32_t(tag->entries().size());
  return IccProfSuccess;
}

IccProfError IccProfGetCurveEntry(int32_t handle, uint32_t s, int32_t index, double* value) {
  if (!value) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagCurve>(s);
  if (!tag || index < 0 || size_t(index) >= tag->entries().size()) return IccProfErrNotFound;
  const auto& e = tag->entries();
  *value = e.size() == 1 ? CIccTagCurve::gammaOf(e[0]) : double(e[size_t(index)]);
  return IccProfSuccess;
}

// No capacity is passed, so the caller must size the array from IccProfGetCurveNumEntries first.
// An identity curve succeeds without writing anything.
IccProfError IccProfGetCurveEntries(int32_t handle, uint32_t s, double* values) {
  if (!values) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagCurve>(s);
  if (!tag) return IccProfErrNotFound;
  const auto& e = tag->entries();
  if (e.size() == 1) values[0] = CIccTagCurve::gammaOf(e[0]);
  else
    for (size_t i = 0; i < e.size(); ++i) values[i] = double(e[i]);
  return IccProfSuccess;
}

// The count selects the meaning of the values: 0 stores an identity curve and allows a null
// pointer, 1 stores a gamma, and 2 or more store samples from 0 to 1. trcIdentity and trcSetGamma
// rely on this.
IccProfError IccProfSetCurveEntries(int32_t handle, uint32_t s, int32_t count, const double* values) {
  if (count < 0) return IccProfErrBadValue;
  if (count > 0 && !values) return IccProfErrFailed;
  // A single value is an exponent such as 2.2, which this range would refuse, so only tables are
  // checked.
  if (count >= 2)
    for (int32_t i = 0; i < count; ++i)
      if (!inRange(values[i], 0, 1)) return IccProfErrBadValue;
  ICCWRAP_LOOKUP(profile, handle);
  std::vector<float> entries;
  // The exponent is stored in the curve's own encoding, which the getters undo with gammaOf; table
  // samples are stored as they are, narrowed to float.
  if (count == 1) entries.push_back(CIccTagCurve::entryFor(values[0]));
  else
    for (int32_t i = 0; i < count; ++i) entries.push_back(float(values[i]));
  auto tag = std::make_shared<CIccTagCurve>();
  tag->setEntries(std::move(entries));
  return replaceTag(profile, s, tag);
}

IccProfError IccProfGetParaNumParams(int32_t handle, uint32_t s, uint32_t* count) {
  if (!count) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagParametricCurve>(s);
  if (!tag) return IccProfErrNotFound;
  *count = uint32_t(tag->params().size());
  return IccProfSuccess;
}

// A bad index has its own error here, whereas IccProfGetCurveEntry reports it like a missing tag.
// Both outputs are optional, but the index must be valid even when only the function type is
// wanted.
IccProfError IccProfGetParaParam(int32_t handle, uint32_t s, int32_t index, double* param, uint16_t* funcType) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagParametricCurve>(s);
  if (!tag) return IccProfErrNotFound;
  if (index < 0 || size_t(index) >= tag->params().size()) return IccProfErrBadElementIndex;
  if (param) *param = fromS15Fixed16(tag->params()[size_t(index)]);
  if (funcType) *funcType = tag->functionType();
  return IccProfSuccess;
}

// The array must hold as many values as IccProfGetParaNumParams reports. With null params the call
// still gives the function type.
IccProfError IccProfGetParaParams(int32_t handle, uint32_t s, double* params, uint16_t* funcType) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagParametricCurve>(s);
  if (!tag) return IccProfErrNotFound;
  if (params)
    for (size_t i = 0; i < tag->params().size(); ++i) params[i] = fromS15Fixed16(tag->params()[i]);
  if (funcType) *funcType = tag->functionType();
  return IccProfSuccess;
}

// The function type decides how many values are read from params, so the caller must supply at
// least paramCount(funcType) of them. ICC parametric curves have types 0 to 4.
IccProfError IccProfSetParaParams(int32_t handle, uint32_t s, uint32_t funcType, const double* params) {
  if (funcType > 4) return IccProfErrBadValue;
  if (!params) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  std::vector<int32_t> fixed;
  for (int i = 0; i < CIccTagParametricCurve::paramCount(funcType); ++i) fixed.push_back(toS15Fixed16(params[i]));
  auto tag = std::make_shared<CIccTagParametricCurve>();
  // If the tag refuses the set, the return comes before replaceTag, so the profile keeps its
  // previous curve.
  if (!tag->set(funcType, std::move(fixed))) return IccProfErrFailed;
  return replaceTag(profile, s, tag);
}

// Takes nine values row by row, the layout IccProfBradfordMatrix writes. They are not
// range-checked, since a matrix may hold negative terms.
IccProfError IccProfSetCHADmatrix(int32_t handle, const double* m) {
  if (!m) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  std::vector<int32_t> fixed;
  for (int i = 0; i < 9; ++i) fixed.push_back(toS15Fixed16(m[i]));
  auto tag = std::make_shared<CIccTagFixedNum>();
  tag->setValues(std::move(fixed));
  return replaceTag(profile, sig("chad"), tag);
}

// Builds the row-major matrix that takes a source white to D50: M turns XYZ into cone responses,
// each response is scaled by its D50-to-source ratio, and Minv turns the result back into XYZ. The
// source must be scaled to Y = 1, and none of its three responses may be zero because each is a
// divisor.
void IccProfBradfordMatrix(float x, float y, float z, float* out) {
  static constexpr float M[3][3] = {{0.8951f, 0.2664f, -0.1614f}, {-0.7502f, 1.7135f, 0.0367f},
                                    {0.0389f, -0.0685f, 1.0296f}};
  // The published seven-digit inverse, kept as a constant so results match
  // other tools that use it.
  static constexpr float Minv[3][3] = {{0.9869929f, -0.1470543f, 0.1599627f},
                                       {0.4323053f, 0.5183603f, 0.0492912f},
                                       {-0.0085287f, 0.0400428f, 0.9684867f}};
  // These D50 digits are the same as in IccProfSetWTPTtagD50; changing one alone would make the
  // adapted white disagree with the white point tag.
  const float src[3] = {x, y, z}, dst[3] = {0.9642f, 1.0f, 0.8249f};
  float ratio[3];
  for (int r = 0; r < 3; ++r) {
    float s = M[r][0] * src[0] + M[r][1] * src[1] + M[r][2] * src[2];
    float d = M[r][0] * dst[0] + M[r][1] * dst[1] + M[r][2] * dst[2];
    // For a D65 source of 0.9505, 1, 1.089 the first row gives s = 0.9414 and d = 0.9963, a ratio
    // of about 1.058.
    ratio[r] = d / s;
  }
  float dm[3][3];
  // The scaling has to sit between M and Minv, because the ratios apply to cone responses and not
  // to XYZ. Scaling row r of M by ratio[r] does this without a separate diagonal matrix.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) dm[r][c] = ratio[r] * M[r][c];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = Minv[r][0] * dm[0][c] + Minv[r][1] * dm[1][c] + Minv[r][2] * dm[2][c];
}

}  // namespace iccwrap

using namespace iccwrap;

namespace {

constexpr uint32_t kWtpt = sig("wtpt"), kBkpt = sig("bkpt"), kLumi = sig("lumi");

// The count means curve entries for 'curv' and parameters for 'para'. A null count is accepted for
// 'para', while the 'curv' path refuses it. With another tag type the call fails, but the type
// found has already been written.
IccProfError trcInfo(int32_t handle, uint32_t s, uint32_t* count, uint32_t* type) {
  if (IccProfError e = IccProfGetTagTypeByTagSig(handle, s, type)) return e;
  if (*type == sig("curv")) return IccProfGetCurveNumEntries(handle, s, count);
  if (*type == sig("para")) {
    if (!count) return IccProfSuccess;
    return IccProfGetParaNumParams(handle, s, count);
  }
  return IccProfErrFailed;
}

// Only a one-entry curve has a gamma; identity curves and tables are reported as not found. That
// test comes before the null check, so a null pointer matters only when there is a gamma to
// return.
IccProfError trcGamma(int32_t handle, uint32_t s, double* gamma) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagCurve>(s);
  if (!tag || tag->entries().size() != 1) return IccProfErrNotFound;
  if (!gamma) return IccProfErrFailed;
  *gamma = CIccTagCurve::gammaOf(tag->entries()[0]);
  return IccProfSuccess;
}

// In ICC a 'curv' tag without entries is the identity, so zero entries are stored here rather than
// a gamma of 1.
IccProfError trcIdentity(int32_t handle, uint32_t s) { return IccProfSetCurveEntries(handle, s, 0, nullptr); }
IccProfError trcSetGamma(int32_t handle, uint32_t s, double gamma) {
  return IccProfSetCurveEntries(handle, s, 1, &gamma);
}
// The per-channel exports put the function type before the values, while the shared getters take
// it last; this wrapper and the next swap the two.
IccProfError trcGetParam(int32_t handle, uint32_t s, int32_t index, uint16_t* funcType, double* param) {
  return IccProfGetParaParam(handle, s, index, param, funcType);
}
IccProfError trcGetParams(int32_t handle, uint32_t s, uint16_t* funcType, double* params) {
  return IccProfGetParaParams(handle, s, params, funcType);
}

// Fills the header of a newly created RGB display profile. The PCS is XYZ because colorant and
// tone curve tags describe a matrix profile, which ICC ties to XYZ. Signatures have four
// characters, hence the trailing space in "RGB " and "XYZ ".
void setDefaultHeader(int32_t h, double version) {
  IccProfSetCMMType(h, IccProfStrToSig("MSFT"));
  IccProfSetVersion(h, version);
  IccProfSetProfClass(h, IccProfStrToSig("mntr"));
  IccProfSetColorSpace(h, IccProfStrToSig("RGB "));
  IccProfSetPCS(h, IccProfStrToSig("XYZ "));
  IccProfSetCurrentDateTime(h);
  IccProfSetPlatform(h, IccProfStrToSig("MSFT"));
  IccProfSetFlags(h, 0, 0);
  IccProfSetManufacturer(h, IccProfStrToSig("Mrlo"));
  IccProfSetModel(h, 0);
  IccProfSetAttributes(h, 0, 0, 0, 0);
  IccProfSetRenderingIntent(h, 0);
  IccProfSetCreator(h, IccProfStrToSig("Mrlo"));
}

// Results are not looked at, so a value outside the bounds of IccProfSetXYZtag would silently
// leave its tag out. The values here are all within them: the white's X and Z of 1.0 lie below the
// limit of 2, and its Y is exactly at the limit.
void setDefaultTags(int32_t h) {
  IccProfSetRedXYZtag(h, 0.1, 0.1, 0.1);
  IccProfSetGreenXYZtag(h, 0.2, 0.2, 0.2);
  IccProfSetBlueXYZtag(h, 0.3, 0.3, 0.3);
  IccProfSetRedTRCtagGamma(h, 2.2);
  IccProfSetGreenTRCtagGamma(h, 2.2);
  IccProfSetBlueTRCtagGamma(h, 2.2);
  IccProfSetWTPTtag(h, 1.0, 1.0, 1.0);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  IccProfSetCHADtag(h, identity);
}

// The finished text has 56 characters, so it fits the buffer; snprintf would cut a longer one.
// Returning std::string copies it before the local array goes away.
std::string defaultCopyright() {
  char text[96];
  std::snprintf(text, sizeof text, "Copyright (c) %d-%d Mirelo Inc. All rights reserved.", 2008, 2011);
  return text;
}

const uint32_t kEnglish = IccProfStrToUINT16("en"), kUnitedStates = IccProfStrToUINT16("US");

}  // namespace

extern "C" {

// Binds a getter and a setter to one signature. Both go through the shared functions, so the
// colorant, white and black setters are bounded and the luminance setter is not.
#define ICCWRAP_XYZ_EXPORTS(Get, Set, s)                                                                    \
  IccProfError Get(int32_t h, double* x, double* y, double* z) { return IccProfGetXYZtag(h, s, x, y, z); } \
  IccProfError Set(int32_t h, double x, double y, double z) { return IccProfSetXYZtag(h, s, x, y, z); }
ICCWRAP_XYZ_EXPORTS(IccProfGetRedXYZtag, IccProfSetRedXYZtag, sig("rXYZ"))
ICCWRAP_XYZ_EXPORTS(IccProfGetGreenXYZtag, IccProfSetGreenXYZtag, sig("gXYZ"))
ICCWRAP_XYZ_EXPORTS(IccProfGetBlueXYZtag, IccProfSetBlueXYZtag, sig("bXYZ"))
ICCWRAP_XYZ_EXPORTS(IccProfGetWTPTtag, IccProfSetWTPTtag, kWtpt)
ICCWRAP_XYZ_EXPORTS(IccProfGetBKPTtag, IccProfSetBKPTtag, kBkpt)
ICCWRAP_XYZ_EXPORTS(IccProfGetLUMItag, IccProfSetLUMItag, kLumi)
#undef ICCWRAP_XYZ_EXPORTS

IccProfError IccProfSetWTPTtagD50(int32_t h) { return IccProfSetWTPTtag(h, 0.9642, 1.0, 0.8249); }

// Generates the tone curve exports of one channel. Ch is pasted into the function names and into
// Ch##Sig, so each channel needs a constant such as RedSig in scope where the macro is expanded,
// though not yet where it is defined.
#define ICCWRAP_TRC_EXPORTS(Ch)                                                                               \
  IccProfError IccProfGet##Ch##TRCtagInfo(int32_t h, uint32_t* count, uint32_t* type) {                      \
    return trcInfo(h, Ch##Sig, count, type);                                                                 \
  }                                                                                                          \
  IccProfError IccProfGet##Ch##TRCtagGamma(int32_t h, double* gamma) { return trcGamma(h, Ch##Sig, gamma); } \
  IccProfError IccProfGet##Ch##TRCtagEntry(int32_t h, int32_t i, double* v) {                                \
    return IccProfGetCurveEntry(h, Ch##Sig, i, v);                                                           \
  }                                                                                                          \
  IccProfError IccProfGet##Ch##TRCtagEntries(int32_t h, double* v) { return IccProfGetCurveEntries(h, Ch##Sig, v); } \
  IccProfError IccProfGet##Ch##TRCtagParam(int32_t h, int32_t i, uint16_t* fn, double* p) {                 \
    return trcGetParam(h, Ch##Sig, i, fn, p);                                                                \
  }                                                                                                          \
  IccProfError IccProfGet##Ch##TRCtagParams(int32_t h, uint16_t* fn, double* p) {                           \
    return trcGetParams(h, Ch##Sig, fn, p);                                                                  \
  }                                                                                                          \
  IccProfError IccProfSet##Ch##TRCtagIdentity(int32_t h) { return trcIdentity(h, Ch##Sig); }                 \
  IccProfError IccProfSet##Ch##TRCtagGamma(int32_t h, double g) { return trcSetGamma(h, Ch##Sig, g); }       \
  IccProfError IccProfSet##Ch##TRCtagEntries(int32_t h, int32_t n, const double* v) {                        \
    return IccProfSetCurveEntries(h, Ch##Sig, n, v);                                                         \
  }                                                                                                          \
  IccProfError IccProfSet##Ch##TRCtagParam(int32_t h, uint32_t fn, const double* p) {                        \
    return IccProfSetParaParams(h, Ch##Sig, fn, p);                                                          \
  }
constexpr uint32_t RedSig = sig("rTRC"), GreenSig = sig("gTRC"), BlueSig = sig("bTRC");
ICCPROF_TRC_CHANNELS(ICCWRAP_TRC_EXPORTS)
#undef ICCWRAP_TRC_EXPORTS

IccProfError IccProfGetCHADtag(int32_t handle, double* m) {
  if (!m) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagFixedNum>(sig("chad"));
  if (!tag) return IccProfErrNotFound;
  const auto& v = tag->values();
  // A short tag still has its values copied, but the call then reports IccProfErrBadElementIndex
  // and leaves the rest of m as it was. Values after the ninth are ignored.
  for (size_t i = 0; i < v.size() && i < 9; ++i) m[i] = fromS15Fixed16(v[i]);
  return v.size() < 9 ? IccProfErrBadElementIndex : IccProfSuccess;
}

IccProfError IccProfSetCHADtag(int32_t handle, const double* m) { return IccProfSetCHADmatrix(handle, m); }

// The white may be given in cd/m², since it is divided by its own Y first: 152, 160, 174 becomes
// 0.95, 1, 1.0875. Without this the matrix would come out 160 times too small. Y must not be zero.
IccProfError IccProfGetChromaticAdaptationTransformsByBradford(double x, double y, double z, double* m) {
  if (!m) return IccProfErrFailed;
  const float w = float(y);
  float a[9];
  IccProfBradfordMatrix(float(x / w), float(y / w), float(z / w), a);
  for (int i = 0; i < 9; ++i) m[i] = double(a[i]);
  return IccProfSuccess;
}

// Adapts one measurement to D50 relative to the given white, whose Y must not be zero. ox, oy and
// oz are subtracted from the sample but not from the white. With zero offsets, a sample equal to
// the white comes out as about 0.9642, 1, 0.8249.
IccProfError IccProfMeasuredXYZToAdaptedXYZByBradford(double x, double y, double z, double ox, double oy, double oz,
                                                      double wx, double wy, double wz, double* outX, double* outY,
                                                      double* outZ) {
  const float w = float(wy);
  float a[9];
  IccProfBradfordMatrix(float(wx / w), float(wy / w), float(wz / w), a);
  // The sample is divided by the same Y as the white, so the result is relative, with the white
  // near Y = 1, and no longer in cd/m².
  const float v[3] = {(float(x) - float(ox)) / w, (float(y) - float(oy)) / w, (float(z) - float(oz)) / w};
  double* outs[3] = {outX, outY, outZ};
  for (int r = 0; r < 3; ++r)
    if (outs[r]) *outs[r] = double(a[r * 3] * v[0] + a[r * 3 + 1] * v[1] + a[r * 3 + 2] * v[2]);
  return IccProfSuccess;
}

// Only a failed creation is reported; results of the later setters are dropped. The handle stays
// open and belongs to the caller.
IccProfError IccProfV2CreateMireloProfile(int32_t* handle) {
  if (IccProfError e = IccProfCreate(handle)) return e;
  const int32_t h = *handle;
  setDefaultHeader(h, 2.2);
  IccProfV2SetDESCtag(h, "V2 Mrlo ICC Profile");
  setDefaultTags(h);
  IccProfV2SetCPRTtag(h, defaultCopyright().c_str());
  IccProfSetLUMItag(h, 0, 0.95, 0);
  return IccProfSuccess;
}

IccProfError IccProfV4CreateMireloProfile(int32_t* handle) {
  if (IccProfError e = IccProfCreate(handle)) return e;
  const int32_t h = *handle;
  setDefaultHeader(h, 4.2);
  IccProfSetMLUCtag(h, sig("desc"), kEnglish, kUnitedStates, "V4 Mrlo ICC Profile", false);
  setDefaultTags(h);
  IccProfSetMLUCtag(h, sig("cprt"), kEnglish, kUnitedStates, defaultCopyright().c_str(), false);
  IccProfSetLUMItag(h, 0, 0.95, 0);
  return IccProfSuccess;
}

}  // extern "C"
