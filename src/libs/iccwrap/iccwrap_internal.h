// Operations shared by the export files: handle lookup and the signature-taking
// forms behind the per-tag exports. Same conventions as IccWrap.h.
#pragma once

#include "handle_table.h"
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

}  // namespace iccwrap
