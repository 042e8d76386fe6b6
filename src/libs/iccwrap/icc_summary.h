// The profile summary: header, tag table and description texts read from a
// byte source with a parser of its own, independent of the profile model.
// Every read is bounded by the source's length and every tag parser by its
// tag, so malformed or oversized input fails without reading past it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iccwrap/IccWrap.h"

namespace iccwrap {

struct SummaryRecord {
  uint16_t language = 0, country = 0;
  uint32_t length = 0, offset = 0;
  std::u16string text;  // empty when the stored range leaves the tag
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Exactly n bytes at offset, or false.
  virtual bool readAt(uint64_t offset, void* out, size_t n) = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t size() const override { return size_; }
  bool readAt(uint64_t offset, void* out, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// Null and the failure's reason when the source is not a readable profile.
IccProfSummary* readSummary(ByteSource& source, std::string* reason = nullptr);

}  // namespace iccwrap

struct IccProfSummary {
  IccProfSummaryHeader header{};
  std::vector<IccProfSummaryTagInfo> tags;
  uint32_t descKind = 0;  // 'desc', 'mluc' or 0
  std::string v2Desc;
  std::vector<iccwrap::SummaryRecord> v4Desc, dscm;
};
