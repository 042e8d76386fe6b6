// Operations shared by the export files: handle lookup and the signature-taking
// forms behind the per-tag exports. Same conventions as IccWrap.h.
#pragma once

#include "handle_table.h"
#include "icc_tag_lut.h"
#include "iccwrap/IccWrap.h"

namespace iccwrap {

// Looks `handle` up into `profile`, or returns 2 from the calling export.
#define ICCWRAP_LOOKUP(profile, handle)            \
  CIccProfile* profile = findProfile(handle);      \
  if (!(profile)) return IccProfErrBadHandle

IccProfError IccProfOpenFile(const char* path, int32_t* handle, bool utf8);
IccProfError IccProfSaveFile(int32_t handle, const char* path, bool utf8);

IccProfError IccProfGetNumMLUCtag(int32_t handle, uint32_t sig, uint32_t* count);
IccProfError IccProfGetMLUCtagByIndex(int32_t handle, uint32_t sig, int32_t index, uint16_t* language,
                                      uint16_t* country, char* text, uint32_t* size, bool utf8);
IccProfError IccProfGetMLUCtagByLang(int32_t handle, uint32_t sig, uint32_t language, uint32_t country, char* text,
                                     uint32_t* size, bool utf8);
IccProfError IccProfSetMLUCtag(int32_t handle, uint32_t sig, uint32_t language, uint32_t country, const char* text,
                               bool utf8);
IccProfError IccProfDeleteMLUCtag(int32_t handle, uint32_t sig, uint32_t language, uint32_t country);

IccProfError IccProfGetXYZtag(int32_t handle, uint32_t sig, double* x, double* y, double* z);
IccProfError IccProfSetXYZtag(int32_t handle, uint32_t sig, double x, double y, double z);
IccProfError IccProfGetCurveNumEntries(int32_t handle, uint32_t sig, uint32_t* count);
IccProfError IccProfGetCurveEntry(int32_t handle, uint32_t sig, int32_t index, double* value);
IccProfError IccProfGetCurveEntries(int32_t handle, uint32_t sig, double* values);
IccProfError IccProfSetCurveEntries(int32_t handle, uint32_t sig, int32_t count, const double* values);
IccProfError IccProfGetParaNumParams(int32_t handle, uint32_t sig, uint32_t* count);
IccProfError IccProfGetParaParam(int32_t handle, uint32_t sig, int32_t index, double* param, uint16_t* funcType);
IccProfError IccProfGetParaParams(int32_t handle, uint32_t sig, double* params, uint16_t* funcType);
IccProfError IccProfSetParaParams(int32_t handle, uint32_t sig, uint32_t funcType, const double* params);
IccProfError IccProfSetCHADmatrix(int32_t handle, const double* matrix9);
// Adaptation from a white normalised to Y = 1 to D50, row by row.
void IccProfBradfordMatrix(float x, float y, float z, float* matrix9);

// LUT tags, behind the per-tag exports. `input` picks the input tables (set B)
// or the output tables (set A) of lut8/lut16 tags; `pcsSide` the header field
// that names the CLUT output space (PCS for AToB tags, else the data space).
IccProfError IccProfGetLutInfo(int32_t handle, uint32_t sig, int32_t* inputChannels, int32_t* gridPoints,
                               int32_t* totalGridPoints, int32_t* outputChannels, uint32_t* tagType);
// Replaces any tag already under `sig`. For lut8 and lut16, `gridPoints[0]` counts for every input
// and `precision` is not looked at. For the two newer types, `gridPoints` holds one count per
// input, or is null for a tag without CLUT, and `precision` must be 1 or 2.
IccProfError IccProfSetLutBasic(int32_t handle, uint32_t sig, int32_t inputChannels, const int32_t* gridPoints,
                                int32_t outputChannels, uint32_t tagType, int32_t precision);
// Serves lut8 and lut16 tags only; the twelve-value form further down is the one for matrices of
// the newer types.
IccProfError IccProfGetLutMatrix(int32_t handle, uint32_t sig, double* matrix9);
IccProfError IccProfSetLutMatrix(int32_t handle, uint32_t sig, const double* matrix9);
// Ask this first: the call that copies a whole table is given no buffer size, so the caller must
// make room for this many doubles.
IccProfError IccProfGetLutTableNumEntries(int32_t handle, uint32_t sig, bool input, int32_t channel, int32_t* count);
IccProfError IccProfGetLutTableEntry(int32_t handle, uint32_t sig, bool input, int32_t channel, int32_t index,
                                     double* value);
IccProfError IccProfGetLutTableEntries(int32_t handle, uint32_t sig, bool input, int32_t channel, double* values);
// The count must be 256 for a lut8 tag, while lut16 takes any count that is not negative. Entries
// are stored as given, without clamping.
IccProfError IccProfSetLutTable(int32_t handle, uint32_t sig, bool input, int32_t channel, int32_t count,
                                const double* entries);
// `matrix12` needs room for twelve doubles. A LUT tag without a matrix gives IccProfErrWrongType,
// so "no matrix" can be told from "no tag", which is IccProfErrNotFound.
IccProfError IccProfGetLutAtoBMatrix(int32_t handle, uint32_t sig, double* matrix12);
IccProfError IccProfSetLutAtoBMatrix(int32_t handle, uint32_t sig, const double* matrix12);
IccProfError IccProfGetLutCurveType(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, uint32_t* type);
// `count` may be null when only the type is wanted. It is the number of entries for a sampled
// curve and the number of parameters for a parametric one, so read `type` before choosing the
// getter that follows.
IccProfError IccProfGetLutCurveInfo(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, int32_t* count,
                                    uint32_t* type);
// Succeeds for a curve with a single entry and for a parametric curve of function type 0; other
// curves give IccProfErrNotFound, an empty one included.
IccProfError IccProfGetLutCurveGamma(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, double* gamma);
IccProfError IccProfGetLutCurveEntry(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, int32_t index,
                                     double* value);
// Writes as many doubles as IccProfGetLutCurveInfo counts. When that count is 1, the value is a
// gamma exponent and not a sample between 0 and 1.
IccProfError IccProfGetLutCurveEntries(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel,
                                       double* values);
IccProfError IccProfGetLutCurveParam(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, int32_t index,
                                     uint16_t* functionType, double* value);
// Either output may be null, so a caller can ask for the function type alone and then size
// `params`.
IccProfError IccProfGetLutCurveParams(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel,
                                      uint16_t* functionType, double* params);
// The count picks the meaning: 0 stores an empty curve and allows null `values`, 1 stores a gamma,
// and 2 or more stores samples that must lie in 0..1.
IccProfError IccProfSetLutCurveEntries(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel, int32_t count,
                                       const double* values);
// Function types 0 to 4 are accepted. `params` must hold as many values as the type calls for,
// since no length is passed.
IccProfError IccProfSetLutCurveParam(int32_t handle, uint32_t sig, IccLutSet set, int32_t channel,
                                     uint16_t functionType, const double* params);
IccProfError IccProfGetLutCLUTEntry(int32_t handle, uint32_t sig, bool pcsSide, int32_t point, uint32_t* colorSpace,
                                    double* values);
// Fills one run of output values per grid point, point after point. A CLUT with 33 grid points on
// each of 3 inputs and 3 outputs needs 33 * 33 * 33 * 3 = 107811 doubles.
IccProfError IccProfGetLutCLUTEntries(int32_t handle, uint32_t sig, bool pcsSide, uint32_t* colorSpace,
                                      double* values);
// Here the caller names the colour space of `values`; it is not taken from or compared with the
// profile header. Passing back what the getter reported keeps both directions on the same
// encoding.
IccProfError IccProfSetLutCLUTEntry(int32_t handle, uint32_t sig, uint32_t colorSpace, int32_t point,
                                    const double* values);
IccProfError IccProfSetLutCLUTEntries(int32_t handle, uint32_t sig, uint32_t colorSpace, const double* values);

}  // namespace iccwrap
