// Export files: one compact JSON object with, per requested model, the array
// of its entities' stored texts in identifier-list order. Assembled piece by
// piece from the stored texts. One object per request; errors are thrown as
// BridgeResultError and leave what was written so far in the file.
#pragma once

#include <cstdio>
#include <string>

#include <pocketjson/pocketjson.h>

#include "bridge/path.h"
#include "db/db_base.h"

namespace brioche::db {

class ExportFile {
 public:
  ExportFile() = default;
  virtual ~ExportFile();
  ExportFile(ExportFile const&) = delete;
  ExportFile& operator=(ExportFile const&) = delete;

  bool open(fs::Path const& path, char const* mode);  // "w" modes never wait for a reader (see openStream)
  // False when the buffered tail could not be written or the file not closed.
  bool close();

  // 400 "models is not array.", 500 "Model is not found." for a model without
  // an identifier list, 500 "Failed to write data.". Model names are written
  // as JSON strings; identifiers without a record are left out.
  void write(DBBase* database, pocketjson::Value const& models);
  void write(std::string const& text);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace brioche::db
