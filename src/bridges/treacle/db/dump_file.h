// Dump files: a database's model list, identifier lists and entity records
// as a sequence of records, each text enciphered on its own with AES-256-ECB
// (PKCS#7 padding) and written as a 4-byte little-endian length and the
// enciphered bytes. No header, no count: the file ends after the last record.
// The key is the setting TINTWISE_DUMP_KEY (64 hex digits) when set, else the
// store's built-in key, so dumps of earlier builds keep opening.
// One object per request; not shared between threads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "bridge/path.h"
#include "db/db_base.h"

namespace brioche::db {

inline constexpr char kDumpKeySetting[] = "TINTWISE_DUMP_KEY";

class DumpFile {
 public:
  DumpFile();
  virtual ~DumpFile();
  DumpFile(DumpFile const&) = delete;
  DumpFile& operator=(DumpFile const&) = delete;

  // "wb" to dump: never waits for a reader (see openStream). "rb" reads any
  // stream, a pipe too.
  bool open(fs::Path const& path, char const* mode);
  // To restore: a regular file only, refused without waiting when it is not.
  bool openRegular(fs::Path const& path);
  // False when the buffered tail could not be written or the file not closed
  // (a full disk shows here first); the file is forgotten either way.
  bool close();

  // The whole database; false at the first record that can't be written.
  bool write(DBBase* database);
  // Replaces the database's content by the dump. The whole file is read and
  // checked first: a file that is not a complete dump of this store (foreign,
  // cut short, between two records too, another key) changes nothing and
  // gives false.
  bool read(DBBase* database);

  bool write(std::string const& text);
  bool write(std::string const& key, std::string const& value);
  // A record whose stated length runs past the end of the file is refused
  // before anything of that size is allocated.
  bool read(std::string& text);
  bool read(std::string& key, std::string& value);

  // The key in use: the setting's 32 bytes, or the built-in key. False (and
  // every record fails) when the setting is set but is not 64 hex digits.
  bool keyValid() const { return keyValid_; }

 private:
  std::FILE* file_ = nullptr;
  unsigned char key_[32] = {};
  bool keyValid_ = false;
};

}  // namespace brioche::db
