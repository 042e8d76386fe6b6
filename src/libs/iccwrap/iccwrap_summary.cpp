// Exports: the profile summary reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "icc_bytes.h"
#include "icc_summary.h"
#include "icc_utf.h"

namespace iccwrap {
namespace {

constexpr uint32_t kDesc = sig("desc"), kDscm = sig("dscm"), kMluc = sig("mluc");

// The reason points at a string literal, so nothing has to be freed. readSummary catches this
// type, which keeps a malformed profile from throwing through the C interface.
struct ParseError {
  const char* reason;
};

// Big-endian reads over one tag that fail past its end.
class TagReader {
 public:
  // Reading starts at byte 8, past the type signature and the reserved word, and a tag too short
  // to hold both is refused here. pos() still counts from the start of the tag, so it can index
  // the span directly.
  explicit TagReader(std::span<const uint8_t> tag) : in_(tag) {
    if (tag.size() < 8) throw ParseError{"Invalid data"};
    in_.skip(8);
  }
  uint8_t u8() {
    uint8_t v;
    return in_.u8(v) ? v : fail<uint8_t>();
  }
  uint16_t u16() {
    uint16_t v;
    return in_.u16(v) ? v : fail<uint16_t>();
  }
  uint32_t u32() {
    uint32_t v;
    return in_.u32(v) ? v : fail<uint32_t>();
  }
  void skip(size_t n) {
    if (!in_.skip(n)) fail<int>();
  }
  size_t pos() const { return in_.pos(); }

 private:
  // The template type makes the call fit the other branch of ?: in each reader; control never
  // comes back from it.
  template <class T>
  [[noreturn]] T fail() {
    throw ParseError{"Do not have enough bytes"};
  }
  IccReader in_;
};

// Version 2 textDescriptionType; only the ASCII part is kept, the rest is read
// so that a malformed tag fails.
std::string parseTextDescription(std::span<const uint8_t> tag) {
  TagReader in(tag);
  const uint32_t asciiCount = in.u32();
  const size_t start = in.pos();
  // Skipping first proves that asciiCount bytes lie inside the tag, which the string built below
  // relies on.
  in.skip(asciiCount);
  std::string ascii(reinterpret_cast<const char*>(tag.data() + start), asciiCount);
  // Cuts at the first NUL: a count of 8 over "Monitor" and its NUL becomes 7 characters, and a
  // count of 0 stays an empty string.
  ascii.resize(std::strlen(ascii.c_str()));
  in.u32();  // Unicode language
  // A nonzero count just says that Unicode text follows. Its end is found by the zero unit, so
  // text without one runs into the end of the tag and throws.
  if (in.u32() != 0)
    while (in.u16() != 0) {
    }
  in.u16();  // ScriptCode code
  in.skip(in.u8());
  return ascii;
}

// A record is 12 bytes: language, country, text length in bytes, and text offset from the start of
// the tag. The list grows record by record, so an inflated count runs out of bytes and throws
// instead of reserving memory up front.
std::vector<SummaryRecord> parseMultiLocalized(std::span<const uint8_t> tag) {
  TagReader in(tag);
  const uint32_t count = in.u32(), recordSize = in.u32();
  if (count == 0 && recordSize != 12) throw ParseError{"Invalid record"};
  std::vector<SummaryRecord> records;
  for (uint32_t i = 0; i < count; ++i) {
    SummaryRecord r;
    r.language = in.u16(), r.country = in.u16(), r.length = in.u32(), r.offset = in.u32();
    // Summed in 64 bits, offset 0xFFFFFFFF and length 2 give 0x100000001 instead of wrapping to 1.
    // A record whose text lies outside the tag is kept with empty text, so the records after it
    // keep their indexes.
    if (uint64_t(r.offset) + r.length <= tag.size()) {
      const uint8_t* p = tag.data() + r.offset;
      // The length counts bytes, two to a UTF-16 unit, so an odd last byte is dropped: 5 bytes
      // give 2 units.
      for (uint32_t k = 0; k < r.length / 2; ++k) r.text.push_back(char16_t(loadBE16(p + 2 * k)));
    }
    records.push_back(std::move(r));
  }
  return records;
}

uint16_t be16(const uint8_t* p) { return loadBE16(p); }

// Needs at least 128 readable bytes at h. Values are taken as stored; readSummary tests the magic
// afterwards.
IccProfSummaryHeader headerOf(const uint8_t* h) {
  IccProfSummaryHeader r{};
  r.size = loadBE32(h), r.cmmType = loadBE32(h + 4), r.version = loadBE32(h + 8), r.deviceClass = loadBE32(h + 12);
  r.colorSpace = loadBE32(h + 16), r.pcs = loadBE32(h + 20);
  for (int i = 0; i < 6; ++i) r.dateTime[i] = be16(h + 24 + 2 * i);
  r.magic = loadBE32(h + 36), r.platform = loadBE32(h + 40), r.flags = loadBE32(h + 44);
  r.manufacturer = loadBE32(h + 48), r.model = loadBE32(h + 52);
  r.attributes[0] = loadBE32(h + 56), r.attributes[1] = loadBE32(h + 60);
  r.renderingIntent = loadBE32(h + 64);
  double* ill[3] = {&r.illuminantX, &r.illuminantY, &r.illuminantZ};
  // Signed 16.16 fixed point: the high half is the signed integer part and the low half adds a
  // fraction upwards. 0x0000F6D6 gives 63190 / 65536, about 0.9642, and 0xFFFF8000 gives -1 + 0.5
  // = -0.5.
  for (int i = 0; i < 3; ++i) *ill[i] = double(int16_t(be16(h + 68 + 4 * i))) + double(be16(h + 70 + 4 * i)) / 65536.0;
  r.creator = loadBE32(h + 80);
  std::memcpy(r.profileID, h + 84, 16);
  std::memcpy(r.reserved, h + 100, 28);
  return r;
}

// The tag's bytes, refused before anything is allocated when the stated
// range is not inside the source.
std::vector<uint8_t> tagBytes(ByteSource& src, const IccProfSummaryTagInfo& t) {
  if (uint64_t(t.offset) + t.size > src.size()) throw ParseError{"Tag outside the file"};
  std::vector<uint8_t> bytes(t.size);
  if (!src.readAt(t.offset, bytes.data(), bytes.size())) throw ParseError{"Short read"};
  return bytes;
}

class FileSource final : public ByteSource {
 public:
  // Takes over fd, a regular file of `size` bytes.
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  uint64_t size() const override { return size_; }
  bool readAt(uint64_t offset, void* out, size_t n) override {
    // Comparing n with the room left, after offset is known to be within the file, avoids a sum
    // that could overflow.
    if (offset > size_ || n > size_ - offset) return false;
    auto* p = static_cast<uint8_t*>(out);
    // pread may deliver less than asked, so the rest is requested until n bytes are in. A return
    // of 0 means the file ended early, for instance because it shrank after fstat, and counts as
    // failure.
    for (size_t done = 0; done < n;) {
      const ssize_t got = ::pread(fd_, p + done, n - done, off_t(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += size_t(got);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
};

// On failure *summary keeps its former value. On success the caller owns the object and frees it
// with IccProfSummaryRelease.
IccProfError create(const char* path, IccProfSummary** summary) {
  if (!path || !summary) return IccProfErrFailed;
  // Without blocking, and nothing but a regular file: a FIFO at the path
  // is refused at once, not waited on.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return IccProfErrFailed;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return IccProfErrFailed;
  }
  // From here the descriptor belongs to file, whose destructor closes it on both returns below;
  // closing it by hand as well would close it twice.
  FileSource file(fd, uint64_t(st.st_size));
  IccProfSummary* s = readSummary(file);
  if (!s) return IccProfErrFailed;
  *summary = s;
  return IccProfSuccess;
}

// Null means there is no multi-localized description to index, which giveRecord reports
// differently from an index past the end of a list.
const std::vector<SummaryRecord>* v4Records(const IccProfSummary* s) {
  return s && s->descKind == kMluc ? &s->v4Desc : nullptr;
}

// The system code page is UTF-8 here, so the two text forms differ only in
// what stands for an unpaired surrogate.
IccProfError giveRecord(const std::vector<SummaryRecord>* records, uint32_t index, uint16_t* language,
                        uint16_t* country, char* text, uint32_t* length, char32_t replacement) {
  if (!records) return IccProfErrFailed;
  if (index >= records->size()) return IccProfErrBadElementIndex;
  const SummaryRecord& r = (*records)[index];
  // Language and country are stored before the buffer is looked at, so they are valid even when
  // the result is IccProfErrBufferSize.
  if (language) *language = r.language;
  if (country) *country = r.country;
  std::string converted = utf16ToUtf8(r.text, replacement);
  converted.resize(std::strlen(converted.c_str()));
  if (!length) return IccProfSuccess;
  // Lengths include the NUL: "Display" needs 8. A null text asks for that number, and a null
  // length asks for the codes alone. The size depends on the replacement too, since U+FFFD takes
  // three bytes in UTF-8 and '?' one.
  const size_t need = converted.size() + 1;
  if (!text) {
    *length = uint32_t(need);
    return IccProfSuccess;
  }
  if (*length < need) return IccProfErrBufferSize;
  std::memcpy(text, converted.c_str(), need);
  return IccProfSuccess;
}

}  // namespace

bool MemorySource::readAt(uint64_t offset, void* out, size_t n) {
  if (offset > size_ || n > size_ - offset) return false;
  // An empty source may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (n) std::memcpy(out, data_ + offset, n);
  return true;
}

// Checks run from the outside in: header, tag table, then the description tags, each bounded by
// src.size() and not by the size the header states. The unique_ptr frees a half-filled summary
// when a step throws.
IccProfSummary* readSummary(ByteSource& src, std::string* reason) {
  try {
    uint8_t head[132];
    if (!src.readAt(0, head, sizeof head)) throw ParseError{"Short header"};
    auto s = std::make_unique<IccProfSummary>();
    s->header = headerOf(head);
    if (s->header.magic != sig("acsp")) throw ParseError{"Not a profile"};

    const uint32_t count = loadBE32(head + 128);
    // The successful read of 132 bytes means the subtraction cannot wrap. The product needs 64
    // bits: 0x20000000 entries make 0x180000000 bytes, which 32 bits would cut to 0x80000000.
    if (uint64_t(count) * 12 > src.size() - sizeof head) throw ParseError{"Short tag table"};
    std::vector<uint8_t> table(size_t(count) * 12);
    if (!src.readAt(sizeof head, table.data(), table.size())) throw ParseError{"Short tag table"};
    std::optional<IccProfSummaryTagInfo> desc, dscm;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = table.data() + 12 * size_t(i);
      const IccProfSummaryTagInfo t{loadBE32(e), loadBE32(e + 4), loadBE32(e + 8)};
      s->tags.push_back(t);
      // With duplicate signatures the last entry wins, though every entry stays in tags.
      if (t.signature == kDesc) desc = t;
      if (t.signature == kDscm) dscm = t;
    }

    // Below 8 bytes there is no room for the type and reserved words, so the tag is listed but not
    // parsed, and the profile is still accepted.
    if (desc && desc->size >= 8) {
      const std::vector<uint8_t> bytes = tagBytes(src, *desc);
      const uint32_t type = loadBE32(bytes.data());
      if (type == kDesc) s->v2Desc = parseTextDescription(bytes);
      else if (type == kMluc) s->v4Desc = parseMultiLocalized(bytes);
      else throw ParseError{"Unexpected description type"};
      // This decides which getters answer: the version 2 text or the version 4 records.
      s->descKind = type;
    }
    // An offset of 0 is treated as if the tag were absent, not as an error.
    if (dscm && dscm->size >= 8 && dscm->offset != 0) {
      const std::vector<uint8_t> bytes = tagBytes(src, *dscm);
      if (loadBE32(bytes.data()) != kMluc) throw ParseError{"Unexpected localized description type"};
      s->dscm = parseMultiLocalized(bytes);
    }
    return s.release();
  } catch (const ParseError& e) {
    if (reason) *reason = e.reason;
  } catch (const std::bad_alloc&) {
    if (reason) *reason = "Out of memory";
  }
  return nullptr;
}

}  // namespace iccwrap

using namespace iccwrap;

extern "C" {

IccProfError IccProfSummaryCreate(const char* path, IccProfSummary** summary) { return create(path, summary); }
// Paths are UTF-8 on this system already.
IccProfError IccProfSummaryCreateUTF8(const char* path, IccProfSummary** summary) { return create(path, summary); }

void IccProfSummaryRelease(IccProfSummary* summary) { delete summary; }

IccProfSummaryHeader IccProfSummaryGetHeader(const IccProfSummary* summary) {
  return summary ? summary->header : IccProfSummaryHeader{};
}

// A null buffer asks for the number of entries. Otherwise *count is the capacity in entries; it is
// left unchanged, and nothing is copied if it is too small.
IccProfError IccProfSummaryGetTagInfo(const IccProfSummary* summary, IccProfSummaryTagInfo* buffer, uint32_t* count) {
  if (!summary || !count) return IccProfErrFailed;
  if (!buffer) {
    *count = uint32_t(summary->tags.size());
    return IccProfSuccess;
  }
  if (*count < summary->tags.size()) return IccProfErrBufferSize;
  std::copy(summary->tags.begin(), summary->tags.end(), buffer);
  return IccProfSuccess;
}

// The pointer refers to text inside the summary and dies with it. Null means no version 2
// description, while an empty one gives "".
const char* IccProfSummaryGetV2Desc(const IccProfSummary* summary) {
  return summary && summary->descKind == kDesc ? summary->v2Desc.c_str() : nullptr;
}

uint32_t IccProfSummaryGetV4DescNum(const IccProfSummary* summary) {
  const auto* r = v4Records(summary);
  return r ? uint32_t(r->size()) : 0;
}

uint32_t IccProfSummaryGetDscmNum(const IccProfSummary* summary) {
  return summary ? uint32_t(summary->dscm.size()) : 0;
}

IccProfError IccProfSummaryGetV4DescByIndex(const IccProfSummary* s, uint32_t index, uint16_t* language,
                                            uint16_t* country, char* text, uint32_t* length) {
  return giveRecord(v4Records(s), index, language, country, text, length, U'?');
}

IccProfError IccProfSummaryGetV4DescByIndexUTF8(const IccProfSummary* s, uint32_t index, uint16_t* language,
                                                uint16_t* country, char* text, uint32_t* length) {
  return giveRecord(v4Records(s), index, language, country, text, length, 0xFFFD);
}

// A summary without this tag has an empty list, so index 0 gives IccProfErrBadElementIndex;
// IccProfErrFailed is left for a null summary.
IccProfError IccProfSummaryGetDscmByIndex(const IccProfSummary* s, uint32_t index, uint16_t* language,
                                          uint16_t* country, char* text, uint32_t* length) {
  return giveRecord(s ? &s->dscm : nullptr, index, language, country, text, length, U'?');
}

IccProfError IccProfSummaryGetDscmByIndexUTF8(const IccProfSummary* s, uint32_t index, uint16_t* language,
                                              uint16_t* country, char* text, uint32_t* length) {
  return giveRecord(s ? &s->dscm : nullptr, index, language, country, text, length, 0xFFFD);
}

}  // extern "C"
