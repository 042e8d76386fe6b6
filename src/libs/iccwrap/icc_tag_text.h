// Text tags: textType and textDescriptionType (version 2, ASCII) and
// multiLocalizedUnicodeType (version 4, records of language, country, UTF-16).
#pragma once

#include <array>
#include <string>

#include "icc_tag.h"

namespace iccwrap {

class CIccTagText final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagText>(*this); }
  uint32_t type() const override { return sig("text"); }
  const char* className() const override { return "CIccTagText"; }
  const std::string& text() const { return text_; }
  void setText(std::string t) { touch(), text_ = std::move(t); }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::string text_;
};

// Only the ASCII part is edited; the Unicode and ScriptCode parts stay as read
// (empty in a new tag). Parts that a short tag lacks read as empty.
class CIccTagTextDescription final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagTextDescription>(*this); }
  uint32_t type() const override { return sig("desc"); }
  const char* className() const override { return "CIccTagTextDescription"; }
  const std::string& text() const { return ascii_; }
  void setText(std::string t) { touch(), ascii_ = std::move(t); }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::string ascii_;
  uint32_t unicodeLanguage_ = 0;
  std::vector<uint16_t> unicode_;  // as stored, terminator included
  uint16_t scriptCode_ = 0;
  uint8_t scriptCount_ = 0;
  std::array<uint8_t, 67> script_{};
};

struct CIccLocalizedUnicode {
  uint16_t language = 0;
  uint16_t country = 0;
  std::u16string text;
};

class CIccTagMultiLocalizedUnicode final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagMultiLocalizedUnicode>(*this); }
  uint32_t type() const override { return sig("mluc"); }
  const char* className() const override { return "CIccTagMultiLocalizedUnicode"; }
  const std::vector<CIccLocalizedUnicode>& records() const { return records_; }
  // The first record with both codes, or null.
  const CIccLocalizedUnicode* find(uint16_t language, uint16_t country) const;
  // Replaces the matching record's text, else appends a record.
  void set(uint16_t language, uint16_t country, std::u16string text);
  // False when no record matches.
  bool remove(uint16_t language, uint16_t country);

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  std::vector<CIccLocalizedUnicode> records_;
};

}  // namespace iccwrap
