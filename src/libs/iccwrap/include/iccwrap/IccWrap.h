// IccWrap: reads, builds, edits and writes ICC profiles through integer
// handles. Each handle owns one profile (header, tag directory, tags) held in
// the library until it is closed; callers never see profile objects.
//
// Conventions of every export below:
// - Plain C linkage. Exports that take a handle take it first and return an
//   IccProfError; values come back through out pointers.
// - Result codes: 0 success; 1 a required pointer is null, a buffer is too
//   small, or reading, writing or attaching failed; 2 the handle is not open;
//   3 the tag is missing (or, for text and tone-curve readers, of another type),
//   or a directory or record index is out of range; 4 the tag is of another type
//   or lacks the element read; 5 a value outside the supported set or range;
//   6 an element or parameter index out of range; 8 a text reader got neither a
//   buffer nor a size. A null single out pointer is reported before the handle
//   is looked up; out pointers documented as "may be null" are skipped.
// - Handles: positive, handed out in increasing order from 1, never reused until
//   IccProfAllClose starts again at 1; 0 means "no handle".
// - Signatures are 32-bit integers, first character in the most significant
//   byte ('mntr' = 0x6D6E7472); language and country codes are 16-bit, first
//   letter in the high byte ("en" = 0x656E), passed in 32-bit arguments.
// - Texts: NUL-terminated. "UTF8" exports take and give UTF-8; the other text
//   exports use the system code page, which is UTF-8 on Linux. Text readers
//   without a size argument write the whole text, so the caller's buffer must
//   hold the longest text it accepts. Readers with an in/out size: a null text
//   with a size asks for the byte count including the NUL; a text shorter than
//   that receives the text cut at a character boundary, still terminated.
// - Numbers stored as s15Fixed16Number go in rounded to single precision,
//   clamped to -32768..32767, halves away from zero; they come out as n / 65536.
// - Tag setters other than the text setters remove the old tag and append the
//   new one at the end of the tag directory.
// - Threads: the handle table is guarded, profiles are not: never use one
//   handle from two threads at once, nor close a handle another thread uses.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ICCWRAP_EXPORT __attribute__((visibility("default")))

typedef enum IccProfError {
  IccProfSuccess = 0,
  IccProfErrFailed = 1,
  IccProfErrBadHandle = 2,
  IccProfErrNotFound = 3,
  IccProfErrWrongType = 4,
  IccProfErrBadValue = 5,
  IccProfErrBadElementIndex = 6,
  IccProfErrBufferSize = 8
} IccProfError;

// The ICC dateTimeNumber, fields as stored.
typedef struct IccProfDateTime {
  uint16_t year, month, day, hours, minutes, seconds;
} IccProfDateTime;

// ---- Version and life cycle -------------------------------------------------
// 0x01040000: major, minor, build, revision, one byte each.
ICCWRAP_EXPORT uint32_t IccWrapVersion(void);
// A new empty profile: version 4.0, PCS 'Lab ', D50 illuminant, created now.
ICCWRAP_EXPORT IccProfError IccProfCreate(int32_t* handle);
ICCWRAP_EXPORT IccProfError IccProfOpen(const char* path, int32_t* handle);
ICCWRAP_EXPORT IccProfError IccProfOpenUTF8(const char* path, int32_t* handle);
// Registers the handle first; bytes that are not a profile give 1 and leave the
// handle open on an empty profile with a zero header (the caller closes it).
// The bytes are read, not kept.
ICCWRAP_EXPORT IccProfError IccProfCreateWithBytes(const void* bytes, uint32_t count, int32_t* handle);
// Writes through a temporary file beside the target, so a failed save leaves
// an existing file as it was.
ICCWRAP_EXPORT IccProfError IccProfSave(int32_t handle, const char* path);
ICCWRAP_EXPORT IccProfError IccProfSaveUTF8(int32_t handle, const char* path);
// The header's size field: the size as last read or written (0 for a new
// profile), so save or serialise before asking.
ICCWRAP_EXPORT IccProfError IccProfGetSize(int32_t handle, uint32_t* size);
// Serialises the profile into the buffer; a buffer smaller than the profile is
// left untouched and gives 1. Updates the size field and tag offsets.
ICCWRAP_EXPORT IccProfError IccProfGetBytes(int32_t handle, void* buffer, int32_t bufferSize);
ICCWRAP_EXPORT IccProfError IccProfClose(int32_t handle);
// Closes every handle and starts the numbering again at 1; always 0.
ICCWRAP_EXPORT IccProfError IccProfAllClose(void);

// ---- Header fields ----------------------------------------------------------
ICCWRAP_EXPORT IccProfError IccProfGetCMMType(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetCMMType(int32_t handle, uint32_t sig);
// Version as a decimal number rounded to single precision (0x02200000 -> 2.2f).
ICCWRAP_EXPORT IccProfError IccProfGetVersion(int32_t handle, double* version);
// Accepts exactly 2.0, 2.1, 2.2, 4.0 and 4.2; anything else gives 5.
ICCWRAP_EXPORT IccProfError IccProfSetVersion(int32_t handle, double version);
ICCWRAP_EXPORT IccProfError IccProfGetProfClass(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetProfClass(int32_t handle, uint32_t sig);
ICCWRAP_EXPORT IccProfError IccProfGetColorSpace(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetColorSpace(int32_t handle, uint32_t sig);
ICCWRAP_EXPORT IccProfError IccProfGetPCS(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetPCS(int32_t handle, uint32_t sig);
ICCWRAP_EXPORT IccProfError IccProfGetDateTime(int32_t handle, IccProfDateTime* dateTime);
ICCWRAP_EXPORT IccProfError IccProfSetDateTime(int32_t handle, const IccProfDateTime* dateTime);
// The system clock's time in UTC.
ICCWRAP_EXPORT IccProfError IccProfSetCurrentDateTime(int32_t handle);
ICCWRAP_EXPORT IccProfError IccProfGetMagic(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfGetPlatform(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetPlatform(int32_t handle, uint32_t sig);
// Bit 0 embedded, bit 1 not usable independently; outs may be null. The
// setter replaces the whole field.
ICCWRAP_EXPORT IccProfError IccProfGetFlags(int32_t handle, int32_t* embedded, int32_t* notIndependent);
ICCWRAP_EXPORT IccProfError IccProfSetFlags(int32_t handle, int32_t embedded, int32_t notIndependent);
ICCWRAP_EXPORT IccProfError IccProfGetManufacturer(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetManufacturer(int32_t handle, uint32_t sig);
ICCWRAP_EXPORT IccProfError IccProfGetModel(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetModel(int32_t handle, uint32_t sig);
// Bits 0..3 of the device attributes; outs may be null. The setter replaces
// the lower 32 bits and keeps the vendor's upper 32.
ICCWRAP_EXPORT IccProfError IccProfGetAttributes(int32_t handle, int32_t* transparency, int32_t* matte,
                                                 int32_t* negative, int32_t* blackAndWhite);
ICCWRAP_EXPORT IccProfError IccProfSetAttributes(int32_t handle, int32_t transparency, int32_t matte,
                                                 int32_t negative, int32_t blackAndWhite);
ICCWRAP_EXPORT IccProfError IccProfGetRenderingIntent(int32_t handle, uint32_t* intent);
ICCWRAP_EXPORT IccProfError IccProfSetRenderingIntent(int32_t handle, uint32_t intent);
// Outs may be null.
ICCWRAP_EXPORT IccProfError IccProfGetIlluminantXYZ(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetCreator(int32_t handle, uint32_t* sig);
ICCWRAP_EXPORT IccProfError IccProfSetCreator(int32_t handle, uint32_t sig);
// 16 bytes as stored.
ICCWRAP_EXPORT IccProfError IccProfGetProfileID(int32_t handle, uint8_t* id16);

// ---- Tag directory ----------------------------------------------------------
ICCWRAP_EXPORT IccProfError IccProfGetNumTag(int32_t handle, uint32_t* count);
// Offset and size as last read or written (0 for a tag attached since); outs
// may be null.
ICCWRAP_EXPORT IccProfError IccProfGetTagInfo(int32_t handle, int32_t index, uint32_t* sig, uint32_t* type,
                                              uint32_t* offset, uint32_t* size);
ICCWRAP_EXPORT IccProfError IccProfGetTagTypeByTagIndex(int32_t handle, int32_t index, uint32_t* type);
ICCWRAP_EXPORT IccProfError IccProfGetTagTypeByTagSig(int32_t handle, uint32_t sig, uint32_t* type);
// 0 also when there is no such tag.
ICCWRAP_EXPORT IccProfError IccProfDeleteTag(int32_t handle, uint32_t sig);

// ---- Signature texts (no handle; they return the out text, null for a null out)
// At least 5 bytes; "0A0B" style hex for signatures that do not print.
ICCWRAP_EXPORT char* IccProfSigToStr(uint32_t sig, char* text);
// Up to four characters, space-filled; "????" for an empty or null text.
ICCWRAP_EXPORT uint32_t IccProfStrToSig(const char* text);
// At least 3 bytes; "00" for codes that do not print.
ICCWRAP_EXPORT char* IccProfUINT16ToStr(uint16_t code, char* text);
// The first two characters; 0 for shorter texts.
ICCWRAP_EXPORT uint16_t IccProfStrToUINT16(const char* text);
// At least 34 bytes: the ICC name of a tag type or tag signature, else the
// signature's text.
ICCWRAP_EXPORT char* IccProfGetTagTypeStr(uint32_t type, char* text);
ICCWRAP_EXPORT char* IccProfGetTagSigStr(uint32_t sig, char* text);
// At least 81 bytes.
ICCWRAP_EXPORT char* IccProfGetIccCopyright(char* text);

// ---- Text tags ----------------------------------------------------------------
// Version 2 forms: 'desc' textDescriptionType, 'cprt' textType, ASCII.
ICCWRAP_EXPORT IccProfError IccProfV2GetDESCtag(int32_t handle, char* text);
ICCWRAP_EXPORT IccProfError IccProfV2SetDESCtag(int32_t handle, const char* text);
ICCWRAP_EXPORT IccProfError IccProfV2GetCPRTtag(int32_t handle, char* text);
ICCWRAP_EXPORT IccProfError IccProfV2SetCPRTtag(int32_t handle, const char* text);
// Version 4 multi-language forms ('desc', 'cprt', 'dscm'): records of language,
// country and text; lookups take the first record matching both codes.
ICCWRAP_EXPORT IccProfError IccProfV4GetNumDESCtag(int32_t handle, uint32_t* count);
ICCWRAP_EXPORT IccProfError IccProfV4GetNumCPRTtag(int32_t handle, uint32_t* count);
ICCWRAP_EXPORT IccProfError IccProfGetNumDSCMtag(int32_t handle, uint32_t* count);
ICCWRAP_EXPORT IccProfError IccProfV4GetDESCtagByIndex(int32_t handle, int32_t index, uint16_t* language,
                                                       uint16_t* country, char* text);
ICCWRAP_EXPORT IccProfError IccProfV4GetCPRTtagByIndex(int32_t handle, int32_t index, uint16_t* language,
                                                       uint16_t* country, char* text);
ICCWRAP_EXPORT IccProfError IccProfGetDSCMtagByIndex(int32_t handle, int32_t index, uint16_t* language,
                                                     uint16_t* country, char* text);
ICCWRAP_EXPORT IccProfError IccProfV4GetDESCtagByIndexUTF8(int32_t handle, int32_t index, uint16_t* language,
                                                           uint16_t* country, char* text, uint32_t* size);
ICCWRAP_EXPORT IccProfError IccProfGetDSCMtagByIndexUTF8(int32_t handle, int32_t index, uint16_t* language,
                                                         uint16_t* country, char* text, uint32_t* size);
ICCWRAP_EXPORT IccProfError IccProfV4GetDESCtagByLang(int32_t handle, uint32_t language, uint32_t country,
                                                      char* text);
ICCWRAP_EXPORT IccProfError IccProfV4GetCPRTtagByLang(int32_t handle, uint32_t language, uint32_t country,
                                                      char* text);
ICCWRAP_EXPORT IccProfError IccProfV4GetDESCtagByLangUTF8(int32_t handle, uint32_t language, uint32_t country,
                                                          char* text, uint32_t* size);
// Replace the text of the matching record, or append a record.
ICCWRAP_EXPORT IccProfError IccProfV4SetDESCtag(int32_t handle, uint32_t language, uint32_t country,
                                                const char* text);
ICCWRAP_EXPORT IccProfError IccProfV4SetCPRTtag(int32_t handle, uint32_t language, uint32_t country,
                                                const char* text);
ICCWRAP_EXPORT IccProfError IccProfSetDSCMtag(int32_t handle, uint32_t language, uint32_t country,
                                              const char* text);
ICCWRAP_EXPORT IccProfError IccProfV4SetDESCtagUTF8(int32_t handle, uint32_t language, uint32_t country,
                                                    const char* text);
ICCWRAP_EXPORT IccProfError IccProfSetDSCMtagUTF8(int32_t handle, uint32_t language, uint32_t country,
                                                  const char* text);
// 0 also when no record matches; the tag stays when its last record goes.
ICCWRAP_EXPORT IccProfError IccProfV4DeleteDESCtag(int32_t handle, uint32_t language, uint32_t country);
ICCWRAP_EXPORT IccProfError IccProfV4DeleteCPRTtag(int32_t handle, uint32_t language, uint32_t country);

// ---- Colorant and luminance tags (XYZType); outs may be null --------------------
// Setters other than LUMI accept X in -1..2, Y in 0..1, Z in -1..2, else 5.
ICCWRAP_EXPORT IccProfError IccProfGetRedXYZtag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetGreenXYZtag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetBlueXYZtag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetWTPTtag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetBKPTtag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfGetLUMItag(int32_t handle, double* x, double* y, double* z);
ICCWRAP_EXPORT IccProfError IccProfSetRedXYZtag(int32_t handle, double x, double y, double z);
ICCWRAP_EXPORT IccProfError IccProfSetGreenXYZtag(int32_t handle, double x, double y, double z);
ICCWRAP_EXPORT IccProfError IccProfSetBlueXYZtag(int32_t handle, double x, double y, double z);
ICCWRAP_EXPORT IccProfError IccProfSetWTPTtag(int32_t handle, double x, double y, double z);
ICCWRAP_EXPORT IccProfError IccProfSetBKPTtag(int32_t handle, double x, double y, double z);
ICCWRAP_EXPORT IccProfError IccProfSetLUMItag(int32_t handle, double x, double y, double z);
// 'wtpt' as the D50 white.
ICCWRAP_EXPORT IccProfError IccProfSetWTPTtagD50(int32_t handle);

// ---- Tone curves, ten exports per channel ('rTRC', 'gTRC', 'bTRC') -----------------
// Info: the tag type and its count (curve entries: 0 identity, 1 gamma, more a
// table; or parametric parameters). Gamma reads a one-entry curve. Entries are
// normalised to 0..1, except that a one-entry curve gives its gamma. Set
// entries: count 0 identity, 1 gamma (the value), more a table of values in 0..1.
// Param: function type 0..4 with 1, 3, 4, 5 or 7 parameters.
#define ICCPROF_TRC_CHANNELS(X) X(Red) X(Green) X(Blue)
#define ICCPROF_TRC_DECLARE(Ch)                                                                      \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagInfo(int32_t handle, uint32_t* count, uint32_t* type);   \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagGamma(int32_t handle, double* gamma);                  \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagEntry(int32_t handle, int32_t index, double* value);   \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagEntries(int32_t handle, double* values);               \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagParam(int32_t handle, int32_t index, uint16_t* funcType, \
                                                          double* param);                                  \
  ICCWRAP_EXPORT IccProfError IccProfGet##Ch##TRCtagParams(int32_t handle, uint16_t* funcType, double* params); \
  ICCWRAP_EXPORT IccProfError IccProfSet##Ch##TRCtagIdentity(int32_t handle);                              \
  ICCWRAP_EXPORT IccProfError IccProfSet##Ch##TRCtagGamma(int32_t handle, double gamma);                   \
  ICCWRAP_EXPORT IccProfError IccProfSet##Ch##TRCtagEntries(int32_t handle, int32_t count, const double* values); \
  ICCWRAP_EXPORT IccProfError IccProfSet##Ch##TRCtagParam(int32_t handle, uint32_t funcType, const double* params);
ICCPROF_TRC_CHANNELS(ICCPROF_TRC_DECLARE)
#undef ICCPROF_TRC_DECLARE

// ---- Chromatic adaptation ('chad', nine numbers row by row) --------------------
// A 'chad' with fewer than nine numbers gives those it has and 6.
ICCWRAP_EXPORT IccProfError IccProfGetCHADtag(int32_t handle, double* matrix9);
ICCWRAP_EXPORT IccProfError IccProfSetCHADtag(int32_t handle, const double* matrix9);
// Linear Bradford adaptation from the given white to D50.
ICCWRAP_EXPORT IccProfError IccProfGetChromaticAdaptationTransformsByBradford(double whiteX, double whiteY,
                                                                              double whiteZ, double* matrix9);
// (measured - offset) / white Y, adapted to D50; outs may be null; always 0.
ICCWRAP_EXPORT IccProfError IccProfMeasuredXYZToAdaptedXYZByBradford(double x, double y, double z, double offsetX,
                                                                     double offsetY, double offsetZ, double whiteX,
                                                                     double whiteY, double whiteZ, double* outX,
                                                                     double* outY, double* outZ);

// ---- Default monitor profiles and the video-card gamma tag -----------------------
ICCWRAP_EXPORT IccProfError IccProfV2CreateMireloProfile(int32_t* handle);
ICCWRAP_EXPORT IccProfError IccProfV4CreateMireloProfile(int32_t* handle);
// A linear 'vcgt' table: 3 channels of 256 16-bit entries i * 257.
ICCWRAP_EXPORT IccProfError IccProfSetVCGTTagLiner(int32_t handle);

#ifdef __cplusplus
}
#endif
