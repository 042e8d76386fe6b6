// The tag object model: one class per tag type on a common base. A tag read
// from a profile keeps its bytes and writes them back unchanged until it is
// edited, so tags of other makers survive a round trip byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "icc_bytes.h"

namespace iccwrap {

class CIccTag {
 public:
  virtual ~CIccTag() = default;
  virtual std::unique_ptr<CIccTag> clone() const = 0;
  virtual uint32_t type() const = 0;
  virtual const char* className() const = 0;
  // A whole tag element, type signature first. False for malformed contents.
  bool read(std::span<const uint8_t> data);
  // Appends the tag element (unpadded). False when it cannot be encoded.
  bool write(IccWriter& out) const;

 protected:
  virtual bool parse(std::span<const uint8_t> data) = 0;
  virtual bool encode(IccWriter& out) const = 0;
  // Every edit calls this, so the tag is encoded afresh.
  void touch() { kept_.clear(), keep_ = false; }

 private:
  std::vector<uint8_t> kept_;
  bool keep_ = false;
};

// A tag of a type this library does not model: only its bytes.
class CIccTagUnknown final : public CIccTag {
 public:
  std::unique_ptr<CIccTag> clone() const override { return std::make_unique<CIccTagUnknown>(*this); }
  uint32_t type() const override { return type_; }
  const char* className() const override { return "CIccTagUnknown"; }

 protected:
  bool parse(std::span<const uint8_t> data) override;
  bool encode(IccWriter& out) const override;

 private:
  uint32_t type_ = 0;
  std::vector<uint8_t> bytes_;
};

// The tag class for a tag element's bytes: a modelled type or CIccTagUnknown.
// Null when a modelled type is malformed.
std::unique_ptr<CIccTag> readTag(std::span<const uint8_t> data);

}  // namespace iccwrap
