// One ICC profile in memory: the 128-byte header in host order, the ordered
// tag directory, and the tags. Entries that shared one tag element in the file
// share one tag object. Reading refuses any layout that would reach outside
// the given bytes. Not thread-safe; owned by the handle table.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "iccwrap/IccWrap.h"
#include "icc_tag.h"

namespace iccwrap {

struct IccHeader {
  uint32_t size = 0, cmmType = 0, version = 0, deviceClass = 0, colorSpace = 0, pcs = 0;
  IccProfDateTime date{};
  uint32_t magic = 0, platform = 0, flags = 0, manufacturer = 0, model = 0;
  uint64_t attributes = 0;
  uint32_t renderingIntent = 0;
  int32_t illuminant[3]{};
  uint32_t creator = 0;
  uint8_t profileID[16]{};
  uint8_t reserved[28]{};
};

IccProfDateTime currentUtcDateTime();

struct IccTagEntry {
  uint32_t sig = 0;
  uint32_t offset = 0;  // as last read or written; 0 for a tag attached since
  uint32_t size = 0;
  std::shared_ptr<CIccTag> tag;
};

enum class IccReadError {
  None,
  TooShort,     // less than a header and a tag count
  NotAProfile,  // no 'acsp'
  Truncated,    // the size field claims more bytes than there are
  TooManyTags,  // the directory does not fit the profile
  TagOutside,   // a tag reaches past the profile or into the directory
  TagOverlap,   // two tags overlap without being the same element
  BadTag,       // a tag element is malformed
};

class CIccProfile {
 public:
  IccHeader header;
  std::vector<IccTagEntry> tags;

  // The state of a new profile: version 4.0, 'acsp', PCS 'Lab ', D50, now.
  void initDefaults();
  // Zero header, no tags.
  void clear();
  // Replaces this profile by the one in `bytes`; on failure the profile is
  // left cleared.
  IccReadError read(std::span<const uint8_t> bytes);
  // Serialises the profile; on success records the size in the header and the
  // offsets in the directory. A profile ID that was set is brought up to date.
  bool write(std::vector<uint8_t>& out);

  IccTagEntry* findEntry(uint32_t sig);
  // The tag object of the first entry with `sig`, or null.
  CIccTag* findTag(uint32_t sig);
  template <class T>
  T* findTagAs(uint32_t s) {
    return dynamic_cast<T*>(findTag(s));
  }
  // Appends an entry; false when `sig` is already there or the tag is null.
  bool attachTag(uint32_t sig, std::shared_ptr<CIccTag> tag);
  // Removes every entry with `sig`; a tag object shared with another entry
  // stays for that one.
  void deleteTag(uint32_t sig);
};

}  // namespace iccwrap
