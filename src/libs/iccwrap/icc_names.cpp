/*
 * Converts ICC signatures and two-letter codes between big-endian integers and text, and looks up
 * the ICC names of tag types and tags. The integer-to-text functions split the value into bytes
 * and share one check for printable text, each with its own fallback when that check fails. The
 * name lookups scan constant tables and hand back pointers to string literals, so no state is kept
 * between calls.
 */
#include "icc_names.h"

#include <cstdio>

#include "icc_bytes.h"

namespace iccwrap {
namespace {

// Stores the bytes of a signature of `width` bytes; false when it doesn't print.
bool printable(const uint8_t* bytes, int width, char* out) {
  // Trailing zero bytes count as padding and end the text, so 41 42 00 00 gives "AB" and four
  // zeros give an empty string, both accepted. A nonzero byte after a zero is refused, since the C
  // string would hide it: 52 00 47 00 fails at 47. The loop still fills out on failure, so callers
  // overwrite it with their fallback.
  bool ok = true, sawZero = false;
  int i = 0;
  for (; i < width; ++i) {
    uint8_t b = bytes[i];
    if (b == 0) {
      sawZero = true;
      out[i] = 0;
    } else if (sawZero) {
      ok = false;
      out[i] = char(b);
    } else if (b < 0x20 || b > 0x7E) {
      ok = false;
      out[i] = '?';
    } else {
      out[i] = char(b);
    }
  }
  out[width] = 0;
  return ok;
}

struct Named {
  uint32_t sig;
  const char* name;
};

// Types and tags need separate tables because one signature can stand in both: 'desc' is
// textDescriptionType here and profileDescriptionTag below. Three-letter signatures carry their
// trailing space, as in 'sig ', or they would not match.
constexpr Named kTypeNames[] = {
    {sig("chrm"), "chromaticityType"},
    {sig("clro"), "colorantOrderType"},
    {sig("clrt"), "colorantTableType"},
    {sig("crdi"), "crdInfoType"},
    {sig("curv"), "curveType"},
    {sig("data"), "dataType"},
    {sig("dtim"), "dateTimeType"},
    {sig("dict"), "dictType"},
    {sig("mft2"), "lut16Type"},
    {sig("mft1"), "lut8Type"},
    {sig("mAB "), "lutAtoBType"},
    {sig("mBA "), "lutBtoAType"},
    {sig("meas"), "measurementType"},
    {sig("mluc"), "multiLocalizedUnicodeType"},
    {sig("mpet"), "multiProcessElementType"},
    {sig("ncl2"), "namedColor2Type"},
    {sig("para"), "parametricCurveType"},
    {sig("pseq"), "profileSequenceDescType"},
    {sig("psid"), "profileSequenceIdentifierType"},
    {sig("rcs2"), "responseCurveSet16Type"},
    {sig("sf32"), "s15Fixed16 ArrayType"},
    {sig("scrn"), "screeningType"},
    {sig("sig "), "signatureType"},
    {sig("text"), "textType"},
    {sig("desc"), "textDescriptionType"},
    {sig("uf32"), "u16Fixed16 ArrayType"},
    {sig("bfd "), "ucrbgType"},
    {sig("ui16"), "uInt16 ArrayType"},
    {sig("ui32"), "uInt32 ArrayType"},
    {sig("ui64"), "uInt64 ArrayType"},
    {sig("ui08"), "uInt8 ArrayType"},
    {sig("view"), "viewingConditionsType"},
    {sig("XYZ "), "XYZ Type"},
};

// The longest names have 33 characters, so a caller that copies one needs 34 bytes with the NUL.
constexpr Named kTagNames[] = {
    {sig("A2B0"), "AToB0Tag"},
    {sig("A2B1"), "AToB1Tag"},
    {sig("A2B2"), "AToB2Tag"},
    {sig("bXYZ"), "blueColorantTag"},
    {sig("bTRC"), "blueTRCTag"},
    {sig("B2A0"), "BToA0Tag"},
    {sig("B2A1"), "BToA1Tag"},
    {sig("B2A2"), "BToA2Tag"},
    {sig("calt"), "calibrationDateTimeTag"},
    {sig("targ"), "charTargetTag"},
    {sig("chad"), "chromaticAdaptationTag"},
    {sig("chrm"), "chromaticityTag"},
    {sig("clro"), "colorantOrderTag"},
    {sig("clrt"), "colorantTableTag"},
    {sig("clot"), "colorantTableOutTag"},
    {sig("ciis"), "colorimetricIntentImageStateTag"},
    {sig("cprt"), "copyrightTag"},
    {sig("crdi"), "crdInfoTag"},
    {sig("data"), "dataTag"},
    {sig("dtim"), "dateTimeTag"},
    {sig("dmnd"), "deviceMfgDescTag"},
    {sig("dmdd"), "deviceModelDescTag"},
    {sig("devs"), "deviceSettingsTag"},
    {sig("D2B0"), "DToB0Tag"},
    {sig("D2B1"), "DToB1Tag"},
    {sig("D2B2"), "DToB2Tag"},
    {sig("D2B3"), "DToB3Tag"},
    {sig("B2D0"), "BToD0Tag"},
    {sig("B2D1"), "BToD1Tag"},
    {sig("B2D2"), "BToD2Tag"},
    {sig("B2D3"), "BToD3Tag"},
    {sig("gamt"), "gamutTag"},
    {sig("kTRC"), "grayTRCTag"},
    {sig("gXYZ"), "greenColorantTag"},
    {sig("gTRC"), "greenTRCTag"},
    {sig("lumi"), "luminanceTag"},
    {sig("meas"), "measurementTag"},
    {sig("bkpt"), "mediaBlackPointTag"},
    {sig("wtpt"), "mediaWhitePointTag"},
    {sig("meta"), "metadataTag"},
    {sig("ncol"), "namedColorTag"},
    {sig("ncl2"), "namedColor2Tag"},
    {sig("resp"), "outputResponseTag"},
    {sig("rig0"), "perceptualRenderingIntentGamutTag"},
    {sig("pre0"), "preview0Tag"},
    {sig("pre1"), "preview1Tag"},
    {sig("pre2"), "preview2Tag"},
    {sig("desc"), "profileDescriptionTag"},
    {sig("pseq"), "profileSequenceDescTag"},
    {sig("psid"), "profileSequenceIdentifierTag"},
    {sig("psd0"), "postScript2CRD0Tag"},
    {sig("psd1"), "postScript2CRD1Tag"},
    {sig("psd2"), "postScript2CRD2Tag"},
    {sig("psd3"), "postScript2CRD3Tag"},
    {sig("ps2s"), "postScript2CSATag"},
    {sig("ps2i"), "postScript2RenderingIntentTag"},
    {sig("rXYZ"), "redColorantTag"},
    {sig("rTRC"), "redTRCTag"},
    {sig("rig2"), "saturationRenderingIntentGamutTag"},
    {sig("scrd"), "screeningDescTag"},
    {sig("scrn"), "screeningTag"},
    {sig("tech"), "technologyTag"},
    {sig("bfd "), "ucrbgTag"},
    {sig("vued"), "viewingCondDescTag"},
    {sig("view"), "viewingConditionsTag"},
};

// The first match wins and the order carries no meaning, so an entry can be added at any place.
const char* find(const Named* table, size_t n, uint32_t s) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].sig == s) return table[i].name;
  return nullptr;
}

}  // namespace

void sigToText(uint32_t s, char* out) {
  const uint8_t bytes[4] = {uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
  if (!printable(bytes, 4, out)) {
    // The full form has nine characters, but out has room for four and the NUL, so only the
    // leading hex digits are kept: 0x52474201 becomes "5247".
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08Xh", s);
    for (int i = 0; i < 4; ++i) out[i] = hex[i];
    out[4] = 0;
  }
}

uint32_t textToSig(const char* text) {
  if (!text || !text[0]) return sig("????");
  uint32_t s = 0;
  int i = 0;
  // The cast to uint8_t keeps a character above 0x7F from being sign-extended over the bytes
  // already shifted in.
  for (; i < 4 && text[i]; ++i) s = (s << 8) | uint8_t(text[i]);
  // Short text is filled with spaces, so "XYZ" gives 0x58595A20; characters after the fourth are
  // ignored.
  for (; i < 4; ++i) s = (s << 8) | 0x20;
  return s;
}

void codeToText(uint16_t code, char* out) {
  const uint8_t bytes[2] = {uint8_t(code >> 8), uint8_t(code)};
  // The fallback is the text "00", not a hex form: 0x0065 has a zero before its letter and ends
  // here, while code 0 passes as an empty string.
  if (!printable(bytes, 2, out)) out[0] = '0', out[1] = '0', out[2] = 0;
}

uint16_t textToCode(const char* text) {
  // Tested left to right, so text[1] is read only when text[0] is not the terminator. One-letter
  // text gives 0.
  if (!text || !text[0] || !text[1]) return 0;
  return uint16_t(uint8_t(text[0]) * 256 + uint8_t(text[1]));
}

const char* tagTypeName(uint32_t type) { return find(kTypeNames, std::size(kTypeNames), type); }
const char* tagSigName(uint32_t s) { return find(kTagNames, std::size(kTagNames), s); }

}  // namespace iccwrap
