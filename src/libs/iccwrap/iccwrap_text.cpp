// Exports: the text tags 'desc', 'cprt' and 'dscm' in their version 2 and
// version 4 forms.
#include <cstring>

#include "icc_tag_text.h"
#include "icc_utf.h"
#include "iccwrap_internal.h"

namespace iccwrap {
namespace {

// The exports at the end bind these signatures to the shared functions, which take the signature
// as a parameter.
constexpr uint32_t kDesc = sig("desc"), kCprt = sig("cprt"), kDscm = sig("dscm");

// Copies s.size() + 1 bytes so that the terminator goes along: "v2" writes 3 bytes. No limit is
// passed in, so the caller's buffer must hold the whole text.
void copyOut(const std::string& s, char* out) { std::memcpy(out, s.c_str(), s.size() + 1); }

// Tag is the class the signature must hold. The lookup and the cast are separate steps so that a
// missing tag gives 3 and a tag of another type gives 4; text is written only on success.
template <class Tag>
IccProfError getV2(int32_t handle, uint32_t s, char* text) {
  if (!text) return IccProfErrFailed;
  // Declares profile, or returns IccProfErrBadHandle from the enclosing function when the handle
  // is not open.
  ICCWRAP_LOOKUP(profile, handle);
  CIccTag* tag = profile->findTag(s);
  if (!tag) return IccProfErrNotFound;
  auto* typed = dynamic_cast<Tag*>(tag);
  if (!typed) return IccProfErrWrongType;
  copyOut(typed->text(), text);
  return IccProfSuccess;
}

// A tag already of type Tag is changed in place and so keeps its position in the directory; in
// other cases a new tag is built and attached.
template <class Tag>
IccProfError setV2(int32_t handle, uint32_t s, const char* text) {
  if (!text) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  if (auto* typed = profile->findTagAs<Tag>(s)) {
    typed->setText(text);
    return IccProfSuccess;
  }
  // Reached when the tag is missing or of another type, such as a version 4 'desc'. Deleting by
  // signature first keeps the old form from staying beside the new one.
  profile->deleteTag(s);
  auto tag = std::make_shared<Tag>();
  tag->setText(text);
  return profile->attachTag(s, tag) ? IccProfSuccess : IccProfErrFailed;
}

// Gives a record's text by the buffer-size protocol of IccWrap.h.
IccProfError giveText(const std::u16string& units, char* text, uint32_t* size, bool utf8) {
  // This branch does not read size: the whole text is written.
  if (!utf8) {
    copyOut(utf16ToUtf8(units, U'?'), text);
    return IccProfSuccess;
  }
  // The size query and the cut below both count bytes of this UTF-8 form, not UTF-16 units.
  const std::string s = utf16ToUtf8(units);
  const size_t need = s.size() + 1;
  if (size && !text) {
    *size = uint32_t(need);
  } else if (size) {
    // Zero bytes leave no room even for the terminator, so the buffer stays untouched. Without
    // this return, *size - 1 would wrap round to the largest uint32_t.
    if (*size == 0) return IccProfSuccess;
    // One byte is held back for the NUL, and the cut never splits a character. With "caf\xC3\xA9s"
    // and *size 5 the limit is 4, which falls inside the two-byte character, so n is 3 and "caf"
    // is written. *size keeps the caller's value.
    const size_t n = utf8PrefixLength(s, *size - 1);
    std::memcpy(text, s.data(), n);
    text[n] = 0;
  } else {
    // Without a size the copy has no limit. Both callers turn away a null text with a null size,
    // so text is not null here.
    copyOut(s, text);
  }
  return IccProfSuccess;
}

}  // namespace

IccProfError IccProfGetNumMLUCtag(int32_t handle, uint32_t s, uint32_t* count) {
  if (!count) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  // findTagAs gives null for a missing tag and for one of another type alike, so a version 2
  // 'desc' is reported as not found. A tag without records succeeds with count 0.
  auto* tag = profile->findTagAs<CIccTagMultiLocalizedUnicode>(s);
  if (!tag) return IccProfErrNotFound;
  *count = uint32_t(tag->records().size());
  return IccProfSuccess;
}

IccProfError IccProfGetMLUCtagByIndex(int32_t handle, uint32_t s, int32_t index, uint16_t* language,
                                      uint16_t* country, char* text, uint32_t* size, bool utf8) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagMultiLocalizedUnicode>(s);
  if (!tag) return IccProfErrNotFound;
  // An index equal to the record count is already out of range, so a tag without records has no
  // valid index.
  if (index < 0 || size_t(index) >= tag->records().size()) return IccProfErrNotFound;
  const CIccLocalizedUnicode& r = tag->records()[size_t(index)];
  if (language) *language = r.language;
  if (country) *country = r.country;
  // Tested only after the codes are stored, so a caller with neither buffer nor size still gets
  // language and country along with the 8.
  if (!text && !size) return IccProfErrBufferSize;
  return giveText(r.text, text, size, utf8);
}

IccProfError IccProfGetMLUCtagByLang(int32_t handle, uint32_t s, uint32_t language, uint32_t country, char* text,
                                     uint32_t* size, bool utf8) {
  // Unlike the reader by index, this one has nothing to give without a buffer or a size, so it
  // fails before the handle is looked up.
  if (!text && !size) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagMultiLocalizedUnicode>(s);
  // The casts keep the low 16 bits of each code. A missing tag, a tag of another type and a
  // missing record all end in the same result.
  const CIccLocalizedUnicode* r = tag ? tag->find(uint16_t(language), uint16_t(country)) : nullptr;
  if (!r) return IccProfErrNotFound;
  return giveText(r->text, text, size, utf8);
}

// The unnamed flag is not used; it only lets the plain and UTF8 setters share one signature.
IccProfError IccProfSetMLUCtag(int32_t handle, uint32_t s, uint32_t language, uint32_t country, const char* text,
                               bool) {
  if (!text) return IccProfErrFailed;
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagMultiLocalizedUnicode>(s);
  if (!tag) {
    // A version 2 tag under the same signature also lands here and is removed, with its text,
    // before the new tag is attached.
    profile->deleteTag(s);
    auto fresh = std::make_shared<CIccTagMultiLocalizedUnicode>();
    if (!profile->attachTag(s, fresh)) return IccProfErrFailed;
    // This raw pointer is used after fresh goes out of scope, so it relies on the profile holding
    // a share of the attached tag.
    tag = fresh.get();
  }
  // The system code page is UTF-8 here, so both forms convert alike.
  tag->set(uint16_t(language), uint16_t(country), utf8ToUtf16(text));
  return IccProfSuccess;
}

IccProfError IccProfDeleteMLUCtag(int32_t handle, uint32_t s, uint32_t language, uint32_t country) {
  ICCWRAP_LOOKUP(profile, handle);
  auto* tag = profile->findTagAs<CIccTagMultiLocalizedUnicode>(s);
  if (!tag) return IccProfErrNotFound;
  // The outcome is not checked: a pair of codes without a record still gives success.
  tag->remove(uint16_t(language), uint16_t(country));
  return IccProfSuccess;
}

}  // namespace iccwrap

using namespace iccwrap;

extern "C" {

// The version 2 exports fix the class per signature: 'desc' is a CIccTagTextDescription, 'cprt' a
// CIccTagText.
IccProfError IccProfV2GetDESCtag(int32_t h, char* text) { return getV2<CIccTagTextDescription>(h, kDesc, text); }
IccProfError IccProfV2SetDESCtag(int32_t h, const char* text) {
  return setV2<CIccTagTextDescription>(h, kDesc, text);
}
IccProfError IccProfV2GetCPRTtag(int32_t h, char* text) { return getV2<CIccTagText>(h, kCprt, text); }
IccProfError IccProfV2SetCPRTtag(int32_t h, const char* text) { return setV2<CIccTagText>(h, kCprt, text); }

// Uses the same 'desc' signature as the version 2 exports but expects the multi-language class, so
// one profile holds either form, not both.
IccProfError IccProfV4GetNumDESCtag(int32_t h, uint32_t* n) { return IccProfGetNumMLUCtag(h, kDesc, n); }
IccProfError IccProfV4GetNumCPRTtag(int32_t h, uint32_t* n) { return IccProfGetNumMLUCtag(h, kCprt, n); }
IccProfError IccProfGetNumDSCMtag(int32_t h, uint32_t* n) { return IccProfGetNumMLUCtag(h, kDscm, n); }

// The plain readers pass no size, so a null text gives 8 here once the codes are stored.
IccProfError IccProfV4GetDESCtagByIndex(int32_t h, int32_t i, uint16_t* lang, uint16_t* ctry, char* text) {
  return IccProfGetMLUCtagByIndex(h, kDesc, i, lang, ctry, text, nullptr, false);
}
IccProfError IccProfV4GetCPRTtagByIndex(int32_t h, int32_t i, uint16_t* lang, uint16_t* ctry, char* text) {
  return IccProfGetMLUCtagByIndex(h, kCprt, i, lang, ctry, text, nullptr, false);
}
IccProfError IccProfGetDSCMtagByIndex(int32_t h, int32_t i, uint16_t* lang, uint16_t* ctry, char* text) {
  return IccProfGetMLUCtagByIndex(h, kDscm, i, lang, ctry, text, nullptr, false);
}
IccProfError IccProfV4GetDESCtagByIndexUTF8(int32_t h, int32_t i, uint16_t* lang, uint16_t* ctry, char* text,
                                            uint32_t* size) {
  return IccProfGetMLUCtagByIndex(h, kDesc, i, lang, ctry, text, size, true);
}
IccProfError IccProfGetDSCMtagByIndexUTF8(int32_t h, int32_t i, uint16_t* lang, uint16_t* ctry, char* text,
                                          uint32_t* size) {
  return IccProfGetMLUCtagByIndex(h, kDscm, i, lang, ctry, text, size, true);
}

// With no size passed, a null text gives 1 even for a handle that is not open.
IccProfError IccProfV4GetDESCtagByLang(int32_t h, uint32_t lang, uint32_t ctry, char* text) {
  return IccProfGetMLUCtagByLang(h, kDesc, lang, ctry, text, nullptr, false);
}
IccProfError IccProfV4GetCPRTtagByLang(int32_t h, uint32_t lang, uint32_t ctry, char* text) {
  return IccProfGetMLUCtagByLang(h, kCprt, lang, ctry, text, nullptr, false);
}
IccProfError IccProfV4GetDESCtagByLangUTF8(int32_t h, uint32_t lang, uint32_t ctry, char* text, uint32_t* size) {
  return IccProfGetMLUCtagByLang(h, kDesc, lang, ctry, text, size, true);
}

IccProfError IccProfV4SetDESCtag(int32_t h, uint32_t lang, uint32_t ctry, const char* text) {
  return IccProfSetMLUCtag(h, kDesc, lang, ctry, text, false);
}
IccProfError IccProfV4SetCPRTtag(int32_t h, uint32_t lang, uint32_t ctry, const char* text) {
  return IccProfSetMLUCtag(h, kCprt, lang, ctry, text, false);
}
IccProfError IccProfSetDSCMtag(int32_t h, uint32_t lang, uint32_t ctry, const char* text) {
  return IccProfSetMLUCtag(h, kDscm, lang, ctry, text, false);
}
IccProfError IccProfV4SetDESCtagUTF8(int32_t h, uint32_t lang, uint32_t ctry, const char* text) {
  return IccProfSetMLUCtag(h, kDesc, lang, ctry, text, true);
}
IccProfError IccProfSetDSCMtagUTF8(int32_t h, uint32_t lang, uint32_t ctry, const char* text) {
  return IccProfSetMLUCtag(h, kDscm, lang, ctry, text, true);
}

IccProfError IccProfV4DeleteDESCtag(int32_t h, uint32_t lang, uint32_t ctry) {
  return IccProfDeleteMLUCtag(h, kDesc, lang, ctry);
}
IccProfError IccProfV4DeleteCPRTtag(int32_t h, uint32_t lang, uint32_t ctry) {
  return IccProfDeleteMLUCtag(h, kCprt, lang, ctry);
}

}  // extern "C"
