// Exports: header fields, the tag directory and signature texts.
#include <cstring>

#include "icc_names.h"
#include "iccwrap_internal.h"

using namespace iccwrap;

namespace {

// The plain signature-valued header fields: one getter and (where writable)
// one setter each.
#define ICCWRAP_SIG_FIELDS(X)                 \
  X(CMMType, cmmType)                         \
  X(ProfClass, deviceClass)                   \
  X(ColorSpace, colorSpace)                   \
  X(PCS, pcs)                                 \
  X(Platform, platform)                       \
  X(Manufacturer, manufacturer)               \
  X(Model, model)                             \
  X(RenderingIntent, renderingIntent)         \
  X(Creator, creator)

}  // namespace

extern "C" {

// Expands to one getter and one setter per row. The getter tests its pointer before the handle, so
// a null pointer with a bad handle gives IccProfErrFailed. ICCWRAP_LOOKUP declares profile and
// returns from the function when the handle is unknown, so it must come before any use of profile.
// The setters store any 32-bit value unchecked.
#define ICCWRAP_FIELD_EXPORTS(Name, field)                           \
  IccProfError IccProfGet##Name(int32_t handle, uint32_t* value) {  \
    if (!value) return IccProfErrFailed;                             \
    ICCWRAP_LOOKUP(profile, handle);                                 \
    *value = profile->header.field;                                  \
    return IccProfSuccess;                                           \
  }                                                                  \
  IccProfError IccProfSet##Name(int32_t handle, uint32_t value) {   \
    ICCWRAP_LOOKUP(profile, handle);                                 \
    profile->header.field = value;                                   \
    return IccProfSuccess;                                           \
  }
ICCWRAP_SIG_FIELDS(ICCWRAP_FIELD_EXPORTS)
#undef ICCWRAP_FIELD_EXPORTS

IccProfError IccProfGetMagic(int32_t handle, uint32_t* value) {
  if (!value) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  *value = profile->header.magic;
  return IccProfSuccess;
}

// The stored field is converted by way of a float: 2.2 reads back as double(2.2f), slightly above
// 2.2, and IccProfSetVersion refuses that value.
IccProfError IccProfGetVersion(int32_t handle, double* version) {
  if (!version) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  *version = versionToDouble(profile->header.version);
  return IccProfSuccess;
}

IccProfError IccProfSetVersion(int32_t handle, double version) {
  ICCWRAP_LOOKUP(profile, handle);
  // Converted into a local first, so a refused version leaves the header as it was.
  uint32_t field = 0;
  if (!versionFromDouble(version, field)) return IccProfErrBadValue;
  profile->header.version = field;
  return IccProfSuccess;
}

IccProfError IccProfGetDateTime(int32_t handle, IccProfDateTime* dateTime) {
  if (!dateTime) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  *dateTime = profile->header.date;
  return IccProfSuccess;
}

// Looks up the handle before testing the pointer, the reverse of the getter, so a bad handle wins
// when both are wrong. The date is stored without a range check.
IccProfError IccProfSetDateTime(int32_t handle, const IccProfDateTime* dateTime) {
  ICCWRAP_LOOKUP(profile, handle);
  if (!dateTime) return IccProfErrFailed;
  profile->header.date = *dateTime;
  return IccProfSuccess;
}

IccProfError IccProfSetCurrentDateTime(int32_t handle) {
  ICCWRAP_LOOKUP(profile, handle);
  profile->header.date = currentUtcDateTime();
  return IccProfSuccess;
}

// Bit 0 is embedded and bit 1 is notIndependent. Either output may be null, and the call still
// reports whether the handle is valid.
IccProfError IccProfGetFlags(int32_t handle, int32_t* embedded, int32_t* notIndependent) {
  ICCWRAP_LOOKUP(profile, handle);
  if (embedded) *embedded = profile->header.flags & 1;
  if (notIndependent) *notIndependent = (profile->header.flags >> 1) & 1;
  return IccProfSuccess;
}

IccProfError IccProfSetFlags(int32_t handle, int32_t embedded, int32_t notIndependent) {
  ICCWRAP_LOOKUP(profile, handle);
  // Replaces the whole word, so any other flag bits read from a file are cleared. Inputs count as
  // zero or nonzero: 5 sets bit 0 only.
  profile->header.flags = (embedded ? 1u : 0u) | (notIndependent ? 2u : 0u);
  return IccProfSuccess;
}

IccProfError IccProfGetAttributes(int32_t handle, int32_t* transparency, int32_t* matte, int32_t* negative,
                                  int32_t* blackAndWhite) {
  ICCWRAP_LOOKUP(profile, handle);
  const uint64_t a = profile->header.attributes;
  // The array order is the bit order, so the parameter list and the bits must stay in step. A
  // value of 13 gives 1, 0, 1, 1.
  int32_t* outs[] = {transparency, matte, negative, blackAndWhite};
  for (int bit = 0; bit < 4; ++bit)
    if (outs[bit]) *outs[bit] = int32_t((a >> bit) & 1);
  return IccProfSuccess;
}

IccProfError IccProfSetAttributes(int32_t handle, int32_t transparency, int32_t matte, int32_t negative,
                                  int32_t blackAndWhite) {
  ICCWRAP_LOOKUP(profile, handle);
  uint64_t low = (transparency ? 1u : 0u) | (matte ? 2u : 0u) | (negative ? 4u : 0u) | (blackAndWhite ? 8u : 0u);
  // The upper 32 bits are the vendor's and survive; the lower half is replaced entirely, including
  // bits 4 to 31, which have no parameter here.
  profile->header.attributes = (profile->header.attributes & 0xFFFFFFFF00000000ull) | low;
  return IccProfSuccess;
}

IccProfError IccProfGetIlluminantXYZ(int32_t handle, double* x, double* y, double* z) {
  ICCWRAP_LOOKUP(profile, handle);
  double* outs[] = {x, y, z};
  for (int i = 0; i < 3; ++i)
    if (outs[i]) *outs[i] = fromS15Fixed16(profile->header.illuminant[i]);
  return IccProfSuccess;
}

// Copies the 16 bytes held in the header and computes nothing, so a new profile yields zeros. id16
// must have room for all 16.
IccProfError IccProfGetProfileID(int32_t handle, uint8_t* id16) {
  ICCWRAP_LOOKUP(profile, handle);
  if (!id16) return IccProfErrFailed;
  std::memcpy(id16, profile->header.profileID, 16);
  return IccProfSuccess;
}

IccProfError IccProfGetNumTag(int32_t handle, uint32_t* count) {
  if (!count) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  *count = uint32_t(profile->tags.size());
  return IccProfSuccess;
}

// Outputs are optional, and a directory entry without a loaded tag reports type 0. Offset and size
// describe the last written or opened file, so a tag set since then has offset 0. Indexes are
// positions in the directory and shift when tags are deleted or set again.
IccProfError IccProfGetTagInfo(int32_t handle, int32_t index, uint32_t* sig, uint32_t* type, uint32_t* offset,
                               uint32_t* size) {
  ICCWRAP_LOOKUP(profile, handle);
  if (index < 0 || size_t(index) >= profile->tags.size()) return IccProfErrNotFound;
  const IccTagEntry& e = profile->tags[size_t(index)];
  if (sig) *sig = e.sig;
  if (type) *type = e.tag ? e.tag->type() : 0;
  if (offset) *offset = e.offset;
  if (size) *size = e.size;
  return IccProfSuccess;
}

// Passes the pointer on unchecked, so a null type is accepted here, while the lookup by signature
// refuses it.
IccProfError IccProfGetTagTypeByTagIndex(int32_t handle, int32_t index, uint32_t* type) {
  return IccProfGetTagInfo(handle, index, nullptr, type, nullptr, nullptr);
}

IccProfError IccProfGetTagTypeByTagSig(int32_t handle, uint32_t sig, uint32_t* type) {
  if (!type) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(sig);
  if (!tag) return IccProfErrNotFound;
  *type = tag->type();
  return IccProfSuccess;
}

IccProfError IccProfDeleteTag(int32_t handle, uint32_t sig) {
  ICCWRAP_LOOKUP(profile, handle);
  // Deleting an absent tag also counts as success, so callers need not check for it first.
  profile->deleteTag(sig);
  return IccProfSuccess;
}

char* IccProfSigToStr(uint32_t sig, char* text) {
  if (text) sigToText(sig, text);
  return text;
}

uint32_t IccProfStrToSig(const char* text) { return textToSig(text); }

char* IccProfUINT16ToStr(uint16_t code, char* text) {
  if (text) codeToText(code, text);
  return text;
}

uint16_t IccProfStrToUINT16(const char* text) { return textToCode(text); }

// Writes the known name, or the signature's own characters when the table has none. The copy has
// no bound, so text must hold the longest name and its terminator. Returning text lets the call
// sit inside an expression.
static char* nameOrSig(const char* name, uint32_t sig, char* text) {
  if (!text) return nullptr;
  if (name) std::strcpy(text, name);
  else sigToText(sig, text);
  return text;
}

char* IccProfGetTagTypeStr(uint32_t type, char* text) { return nameOrSig(tagTypeName(type), type, text); }
char* IccProfGetTagSigStr(uint32_t sig, char* text) { return nameOrSig(tagSigName(sig), sig, text); }

char* IccProfGetIccCopyright(char* text) {
  static constexpr char kNotice[] = "Copyright (C) 2003-2006 The International Color Consortium. All rights reserved.";
  // 80 characters and the terminator, so the caller's buffer needs 81 bytes; the assertion stops
  // the build if an edit changes that size.
  static_assert(sizeof kNotice == 81, "one line of 80 characters");
  if (text) std::memcpy(text, kNotice, sizeof kNotice);
  return text;
}

}  // extern "C"
