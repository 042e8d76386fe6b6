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
// Writes through a temporary file beside the target, renamed over it, so a
// failed save leaves an existing file as it was; the replaced file's mode is
// kept, a new one gets 0644. An existing regular file its user may not open
// for writing gives 1, unchanged. Where the folder takes no new file, an
// existing regular file is written in place (never through a link at the
// name, and in a folder with the sticky bit only the user's own file or one
// in a folder of the user's own); a failing write then leaves it partly
// written.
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

// ---- LUT tags: 'A2B0'..'A2B2', 'B2A0'..'B2A2', 'gamt' ------------------------------
// Each tag holds one of lut8Type ('mft1'), lut16Type ('mft2'), lutAtoBType
// ('mAB ') or lutBtoAType ('mBA '). Per tag (name part AToB0 .. Gamut):
// - TagInfo: channel counts, grid points per input channel (gridPoints holds
//   one int per input channel; zeros when there is no CLUT), their product
//   and the tag type; outs may be null except tagType. A non-LUT type gives 1.
// - TagBasic: replaces the tag by a new one. 'mft1'/'mft2' use gridPoints[0]
//   on every channel and start as identity tables, identity matrix and a zero
//   CLUT; 'mAB '/'mBA ' (the tag signature picks which one is built) take one
//   grid count per input channel, or no CLUT for a null gridPoints, and
//   precision 1 or 2 bytes. Channels 1..15, grid counts 2..255; invalid
//   arguments give 1 (null grid, unknown type) or 5 and keep the old tag.
// - ...InLutType: the lut8/lut16 forms. Matrix: the nine stored numbers, row
//   by row. Input and output tables by channel; a lut8 table has 256 entries.
// - CLUTEntry/CLUTEntries (both endings alike): one grid point (first input
//   channel slowest) or all of them. colorSpace 'Lab ' and 'XYZ ' convert
//   from/to the PCS encoding of the tag type, other values pass the stored
//   0..1 numbers; getters report and use the header's PCS for AToB tags and
//   its data colour space for the others.
// - MatrixInLutAtoBType: twelve numbers, 3x3 row by row then three offsets.
// - A/M/B curves: a set's slots follow the matrix side (lutAtoB: A per
//   input, M and B per output channel; others: A per output, M and B per
//   input); on lut8/lut16 tags A is the output tables, B the input tables and
//   there is no M set (4). Entries: count 0 identity, 1 gamma, more a table in
//   0..1. Param: function types 0..4 with 1, 3, 4, 5 or 7 parameters.
// Codes beyond the general ones: 3 also for a missing table set, table or
// CLUT and a curve of the other kind; 4 a missing curve set, curve or matrix.
#define ICCPROF_LUT_TAGS(X) X(AToB0) X(AToB1) X(AToB2) X(BToA0) X(BToA1) X(BToA2) X(Gamut)
#define ICCPROF_LUT_CURVE_SETS(X, T) X(T, A) X(T, M) X(T, B)

// X(name, parameters, forwarding call); the call names the tag's signature
// T##Sig, CLUT output side T##Side and curve set IccLutSet::S, which only the
// library defines.
#define ICCPROF_LUT_TAG_EXPORTS(X, T)                                                                            \
  X(IccProfGet##T##TagInfo,                                                                                      \
    (int32_t handle, int32_t* inputChannels, int32_t* gridPoints, int32_t* totalGridPoints,                      \
     int32_t* outputChannels, uint32_t* tagType),                                                                \
    IccProfGetLutInfo(handle, T##Sig, inputChannels, gridPoints, totalGridPoints, outputChannels, tagType))      \
  X(IccProfSet##T##TagBasic,                                                                                     \
    (int32_t handle, int32_t inputChannels, const int32_t* gridPoints, int32_t outputChannels, uint32_t tagType, \
     int32_t precision),                                                                                         \
    IccProfSetLutBasic(handle, T##Sig, inputChannels, gridPoints, outputChannels, tagType, precision))           \
  X(IccProfGet##T##TagMatrixInLutType, (int32_t handle, double* matrix9),                                        \
    IccProfGetLutMatrix(handle, T##Sig, matrix9))                                                                \
  X(IccProfSet##T##TagMatrixInLutType, (int32_t handle, const double* matrix9),                                  \
    IccProfSetLutMatrix(handle, T##Sig, matrix9))                                                                \
  X(IccProfGet##T##TagNumInputChannelEntriesInLutType, (int32_t handle, int32_t channel, int32_t* count),        \
    IccProfGetLutTableNumEntries(handle, T##Sig, true, channel, count))                                          \
  X(IccProfGet##T##TagInputChannelEntryInLutType, (int32_t handle, int32_t channel, int32_t index, double* value), \
    IccProfGetLutTableEntry(handle, T##Sig, true, channel, index, value))                                        \
  X(IccProfGet##T##TagInputChannelEntriesInLutType, (int32_t handle, int32_t channel, double* values),           \
    IccProfGetLutTableEntries(handle, T##Sig, true, channel, values))                                            \
  X(IccProfSet##T##TagInputChannelInLutType,                                                                     \
    (int32_t handle, int32_t channel, int32_t count, const double* entries),                                     \
    IccProfSetLutTable(handle, T##Sig, true, channel, count, entries))                                           \
  X(IccProfGet##T##TagNumOutputChannelEntriesInLutType, (int32_t handle, int32_t channel, int32_t* count),       \
    IccProfGetLutTableNumEntries(handle, T##Sig, false, channel, count))                                         \
  X(IccProfGet##T##TagOutputChannelEntryInLutType,                                                               \
    (int32_t handle, int32_t channel, int32_t index, double* value),                                             \
    IccProfGetLutTableEntry(handle, T##Sig, false, channel, index, value))                                       \
  X(IccProfGet##T##TagOutputChannelEntriesInLutType, (int32_t handle, int32_t channel, double* values),          \
    IccProfGetLutTableEntries(handle, T##Sig, false, channel, values))                                           \
  X(IccProfSet##T##TagOutputChannelInLutType,                                                                    \
    (int32_t handle, int32_t channel, int32_t count, const double* entries),                                     \
    IccProfSetLutTable(handle, T##Sig, false, channel, count, entries))                                          \
  ICCPROF_LUT_CLUT_EXPORTS(X, T, InLutType)                                                                      \
  ICCPROF_LUT_CLUT_EXPORTS(X, T, InLutAtoBType)                                                                  \
  X(IccProfGet##T##TagMatrixInLutAtoBType, (int32_t handle, double* matrix12),                                   \
    IccProfGetLutAtoBMatrix(handle, T##Sig, matrix12))                                                           \
  X(IccProfSet##T##TagMatrixInLutAtoBType, (int32_t handle, const double* matrix12),                             \
    IccProfSetLutAtoBMatrix(handle, T##Sig, matrix12))

#define ICCPROF_LUT_CLUT_EXPORTS(X, T, Form)                                                                     \
  X(IccProfGet##T##TagCLUTEntry##Form, (int32_t handle, int32_t point, uint32_t* colorSpace, double* values),    \
    IccProfGetLutCLUTEntry(handle, T##Sig, T##Side, point, colorSpace, values))                                  \
  X(IccProfGet##T##TagCLUTEntries##Form, (int32_t handle, uint32_t* colorSpace, double* values),                 \
    IccProfGetLutCLUTEntries(handle, T##Sig, T##Side, colorSpace, values))                                       \
  X(IccProfSet##T##TagCLUTEntry##Form, (int32_t handle, uint32_t colorSpace, int32_t point, const double* values), \
    IccProfSetLutCLUTEntry(handle, T##Sig, colorSpace, point, values))                                           \
  X(IccProfSet##T##TagCLUTEntries##Form, (int32_t handle, uint32_t colorSpace, const double* values),            \
    IccProfSetLutCLUTEntries(handle, T##Sig, colorSpace, values))

#define ICCPROF_LUT_CURVE_EXPORTS(X, T, S)                                                                       \
  X(IccProfGet##T##Tag##S##CurveInfoInLutAtoBType, (int32_t handle, int32_t channel, int32_t* count,             \
                                                   uint32_t* curveType),                                         \
    IccProfGetLutCurveInfo(handle, T##Sig, IccLutSet::S, channel, count, curveType))                             \
  X(IccProfGet##T##Tag##S##CurveGammaInLutAtoBType, (int32_t handle, int32_t channel, double* gamma),            \
    IccProfGetLutCurveGamma(handle, T##Sig, IccLutSet::S, channel, gamma))                                       \
  X(IccProfGet##T##Tag##S##CurveEntryInLutAtoBType, (int32_t handle, int32_t channel, int32_t index,             \
                                                    double* value),                                              \
    IccProfGetLutCurveEntry(handle, T##Sig, IccLutSet::S, channel, index, value))                                \
  X(IccProfGet##T##Tag##S##CurveEntriesInLutAtoBType, (int32_t handle, int32_t channel, double* values),         \
    IccProfGetLutCurveEntries(handle, T##Sig, IccLutSet::S, channel, values))                                    \
  X(IccProfGet##T##Tag##S##CurveParamInLutAtoBType, (int32_t handle, int32_t channel, int32_t index,             \
                                                    uint16_t* functionType, double* value),                      \
    IccProfGetLutCurveParam(handle, T##Sig, IccLutSet::S, channel, index, functionType, value))                  \
  X(IccProfGet##T##Tag##S##CurveParamsInLutAtoBType, (int32_t handle, int32_t channel, uint16_t* functionType,   \
                                                     double* params),                                            \
    IccProfGetLutCurveParams(handle, T##Sig, IccLutSet::S, channel, functionType, params))                       \
  X(IccProfSet##T##Tag##S##CurveIdentityInLutAtoBType, (int32_t handle, int32_t channel),                        \
    IccProfSetLutCurveEntries(handle, T##Sig, IccLutSet::S, channel, 0, nullptr))                                \
  X(IccProfSet##T##Tag##S##CurveGammaInLutAtoBType, (int32_t handle, int32_t channel, double gamma),             \
    IccProfSetLutCurveEntries(handle, T##Sig, IccLutSet::S, channel, 1, &gamma))                                 \
  X(IccProfSet##T##Tag##S##CurveEntriesInLutAtoBType, (int32_t handle, int32_t channel, int32_t count,           \
                                                      const double* entries),                                    \
    IccProfSetLutCurveEntries(handle, T##Sig, IccLutSet::S, channel, count, entries))                            \
  X(IccProfSet##T##Tag##S##CurveParamInLutAtoBType, (int32_t handle, int32_t channel, uint16_t functionType,     \
                                                    const double* params),                                       \
    IccProfSetLutCurveParam(handle, T##Sig, IccLutSet::S, channel, functionType, params))

#define ICCPROF_LUT_DECLARE(name, params, call) ICCWRAP_EXPORT IccProfError name params;
#define ICCPROF_LUT_DECLARE_CURVES(T, S) ICCPROF_LUT_CURVE_EXPORTS(ICCPROF_LUT_DECLARE, T, S)
#define ICCPROF_LUT_DECLARE_TAG(T) \
  ICCPROF_LUT_TAG_EXPORTS(ICCPROF_LUT_DECLARE, T) ICCPROF_LUT_CURVE_SETS(ICCPROF_LUT_DECLARE_CURVES, T)
ICCPROF_LUT_TAGS(ICCPROF_LUT_DECLARE_TAG)
#undef ICCPROF_LUT_DECLARE_TAG
#undef ICCPROF_LUT_DECLARE_CURVES
#undef ICCPROF_LUT_DECLARE

// ---- Display data -------------------------------------------------------------------
// An RGB display profile seen as a monitor: white with luminance, black,
// primaries as the display shows them (each with the black output of the two
// other channels) in absolute units, and three tone curves.
#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
// The colour record shared with the colour-science library (144 bytes).
struct colour {
  double cyan, magenta, yellow, black;
  double R, G, B;
  double X, Y, Z;
  double x, y;
  uint32_t T;  // correlated colour temperature, kelvin
  uint32_t reserved;
  double L, a, b;
  double C, h;
};
#endif
typedef struct colour colour;

enum { IccProfExtTRCGamma = 1, IccProfExtTRCTable = 2, IccProfExtTRCParametric = 3 };

// kind 1: gamma; kind 2: table, entry k the output for input k/255 (k/1023);
// kind 3: ICC parametric function type 0..4 and g, a, b, c, d, e, f (unused 0).
typedef struct IccProfExtTRC {
  int32_t kind;
  union {
    double gamma;
    double table[256];
    struct {
      int32_t functionType;
      double params[7];
    } parametric;
  } body;
} IccProfExtTRC;

typedef struct IccProfExtTRC10bit {
  int32_t kind;
  union {
    double gamma;
    double table[1024];
    struct {
      int32_t functionType;
      double params[7];
    } parametric;
  } body;
} IccProfExtTRC10bit;

// Only X, Y, Z (and x, y on output) of the colour records are used. A record
// read from a profile has a zero black.
typedef struct IccProfExtDisplayData {
  double luminance;  // white Y in cd/m2; 0 when the profile has no 'lumi'
  colour white, black, red, green, blue;
  IccProfExtTRC redCurve, greenCurve, blueCurve;
} IccProfExtDisplayData;

typedef struct IccProfExtDisplayData10bit {
  double luminance;
  colour white, black, red, green, blue;
  IccProfExtTRC10bit redCurve, greenCurve, blueCurve;
} IccProfExtDisplayData10bit;

// 0: the black level is not reflected; any other value: it is.
typedef int32_t IccProfExtBlackLevelReflection;

// White: Bradford 'chad' from the white to D50, 'wtpt' D50, 'lumi' when the
// luminance is above 0.
ICCWRAP_EXPORT IccProfError IccProfExtSetWhite(int32_t handle, const colour* white, double luminance);
// Writes 'rXYZ', 'gXYZ', 'bXYZ': the primaries scaled to add up to the white,
// with the black (black.Y / white.Y of each other channel) taken out when
// reflected, adapted to D50; negative components become 0.
ICCWRAP_EXPORT IccProfError IccProfExtSetRGB(int32_t handle, const colour* red, const colour* green,
                                             const colour* blue, const colour* white, const colour* black,
                                             IccProfExtBlackLevelReflection reflection);
// Black levels of each channel and overall, relative to the white; outs may be
// null.
ICCWRAP_EXPORT void IccProfExtCalcBlackLevel(const colour* red, const colour* green, const colour* blue,
                                             const colour* white, const colour* black, double* redLevel,
                                             double* greenLevel, double* blueLevel, double* blackLevel);
// Tone curves: 'curv' (gamma or table, resampled to 256 entries; tables need
// a power-of-two count of at least 64, rising from their first entry to a
// non-zero last one, else 1) or 'para'. The setter lifts each curve by its
// black offset o: tables (1 - o) t + o, parametric curves into type 2 or 4;
// gammas stay as they are.
ICCWRAP_EXPORT IccProfError IccProfExtSetTRC(int32_t handle, IccProfExtTRC red, IccProfExtTRC green,
                                             IccProfExtTRC blue, double redOffset, double greenOffset,
                                             double blueOffset);
// Whole records. A read fills the caller's record only when every step
// succeeds. A write: white, primaries (black reflected or not), then curves
// lifted by black.Y / white.Y when the curves' reflection is set.
ICCWRAP_EXPORT IccProfError IccProfExtGetDisplayData(int32_t handle, IccProfExtDisplayData* data);
ICCWRAP_EXPORT IccProfError IccProfExtGetDisplayData10bit(int32_t handle, IccProfExtDisplayData10bit* data);
ICCWRAP_EXPORT IccProfError IccProfExtSetDisplayData(int32_t handle, IccProfExtDisplayData data,
                                                     IccProfExtBlackLevelReflection primaries,
                                                     IccProfExtBlackLevelReflection curves);

// ---- Display-profile builder ----------------------------------------------------------
// Version selectors; no other value is accepted (5).
#define ICCPROF_EXT_VERSION2 0x2020000
#define ICCPROF_EXT_VERSION4 0x4020000
// The display header: CMM and platform 'MSFT', class 'mntr', 'RGB ' over
// 'XYZ ', created now, flags 0, maker and creator 'Mrlo', model 0, ICC
// attributes 0, perceptual intent. The version stays.
ICCWRAP_EXPORT IccProfError IccProfExtSetHeader(int32_t handle);
// Version 2.2 with 'desc' and 'cprt' plain text, or 4.2 with 'desc' in en-US
// and ja-JP and 'cprt' in en-US. A null copyright gives the maker's line for
// the current year (UTC).
ICCWRAP_EXPORT IccProfError IccProfExtSetDesc(int32_t handle, int32_t version, const char* description,
                                              const char* copyright);
ICCWRAP_EXPORT IccProfError IccProfExtSetDescUTF8(int32_t handle, int32_t version, const char* description,
                                                  const char* copyright);
// A whole display profile: texts, header, display data, linear 'vcgt'. The
// new handle, or 0 when any step failed (nothing stays open then).
ICCWRAP_EXPORT int32_t IccProfExtCreateDisplayProfile(int32_t version, const char* description,
                                                      const char* copyright, IccProfExtDisplayData data,
                                                      IccProfExtBlackLevelReflection primaries,
                                                      IccProfExtBlackLevelReflection curves);
ICCWRAP_EXPORT int32_t IccProfExtCreateDisplayProfileUTF8(int32_t version, const char* description,
                                                          const char* copyright, IccProfExtDisplayData data,
                                                          IccProfExtBlackLevelReflection primaries,
                                                          IccProfExtBlackLevelReflection curves);

// ---- Profile summary ------------------------------------------------------------------
// A light read of a profile file: header, tag table and the 'desc' and 'dscm'
// texts, without building the profile; no other tag is read. A summary is not
// a handle: only IccProfSummaryRelease frees it. Immutable, so it may be read
// from several threads. Codes: 1 failure (or, for the V4 getters, a 'desc'
// that is not 'mluc'), 6 index out of range, 8 buffer too small.
typedef struct IccProfSummary IccProfSummary;

typedef struct IccProfSummaryHeader {
  uint32_t size, cmmType, version, deviceClass, colorSpace, pcs;
  uint16_t dateTime[6];  // year, month, day, hours, minutes, seconds
  uint32_t magic, platform, flags, manufacturer, model;
  uint32_t attributes[2];  // bytes 56-59, then 60-63
  uint32_t renderingIntent;
  double illuminantX, illuminantY, illuminantZ;
  uint32_t creator;
  uint8_t profileID[16];
  uint8_t reserved[28];
} IccProfSummaryHeader;

typedef struct IccProfSummaryTagInfo {
  uint32_t signature, offset, size;
} IccProfSummaryTagInfo;

// 1 when the file cannot be read or is malformed; *summary is set only on 0.
ICCWRAP_EXPORT IccProfError IccProfSummaryCreate(const char* path, IccProfSummary** summary);
ICCWRAP_EXPORT IccProfError IccProfSummaryCreateUTF8(const char* path, IccProfSummary** summary);
ICCWRAP_EXPORT void IccProfSummaryRelease(IccProfSummary* summary);
// A zero header for a null summary.
ICCWRAP_EXPORT IccProfSummaryHeader IccProfSummaryGetHeader(const IccProfSummary* summary);
// A null buffer asks for the entry count; a buffer needs *count >= entries
// (else 8, nothing written); *count is never changed by a copy. Null summary
// or count: 1.
ICCWRAP_EXPORT IccProfError IccProfSummaryGetTagInfo(const IccProfSummary* summary, IccProfSummaryTagInfo* buffer,
                                                     uint32_t* count);
// The ASCII part of a version 2 'desc', or null; lives as long as the summary.
ICCWRAP_EXPORT const char* IccProfSummaryGetV2Desc(const IccProfSummary* summary);
ICCWRAP_EXPORT uint32_t IccProfSummaryGetV4DescNum(const IccProfSummary* summary);
ICCWRAP_EXPORT uint32_t IccProfSummaryGetDscmNum(const IccProfSummary* summary);
// Records: language and country written first (outs may be null); a null
// length ends there; a null text asks for the byte length with the NUL; a text
// buffer needs *length >= that (else 8, nothing written).
ICCWRAP_EXPORT IccProfError IccProfSummaryGetV4DescByIndex(const IccProfSummary* summary, uint32_t index,
                                                           uint16_t* language, uint16_t* country, char* text,
                                                           uint32_t* length);
ICCWRAP_EXPORT IccProfError IccProfSummaryGetV4DescByIndexUTF8(const IccProfSummary* summary, uint32_t index,
                                                               uint16_t* language, uint16_t* country, char* text,
                                                               uint32_t* length);
ICCWRAP_EXPORT IccProfError IccProfSummaryGetDscmByIndex(const IccProfSummary* summary, uint32_t index,
                                                         uint16_t* language, uint16_t* country, char* text,
                                                         uint32_t* length);
ICCWRAP_EXPORT IccProfError IccProfSummaryGetDscmByIndexUTF8(const IccProfSummary* summary, uint32_t index,
                                                             uint16_t* language, uint16_t* country, char* text,
                                                             uint32_t* length);

#ifdef __cplusplus
}

// Exported under C++ (type-encoding) names, as their peers import them.
ICCWRAP_EXPORT IccProfError IccProfExtGetWhite(int32_t handle, colour* white, double* luminance);
// rBlack, gBlack, bBlack: each channel's tone-curve output at input 0.
ICCWRAP_EXPORT IccProfError IccProfExtGetRGB(int32_t handle, double rBlack, double gBlack, double bBlack,
                                             colour* red, colour* green, colour* blue);
ICCWRAP_EXPORT IccProfError IccProfExtGetTRC(int32_t handle, IccProfExtTRC* red, IccProfExtTRC* green,
                                             IccProfExtTRC* blue);
ICCWRAP_EXPORT IccProfError IccProfExtGetTRC10bit(int32_t handle, IccProfExtTRC10bit* red,
                                                  IccProfExtTRC10bit* green, IccProfExtTRC10bit* blue);
ICCWRAP_EXPORT IccProfError IccProfExtSetTRC10bit(int32_t handle, IccProfExtTRC10bit red, IccProfExtTRC10bit green,
                                                  IccProfExtTRC10bit blue, double redOffset, double greenOffset,
                                                  double blueOffset);
ICCWRAP_EXPORT IccProfError IccProfExtSetDisplayData10bit(int32_t handle, IccProfExtDisplayData10bit data,
                                                          IccProfExtBlackLevelReflection primaries,
                                                          IccProfExtBlackLevelReflection curves);
#endif
