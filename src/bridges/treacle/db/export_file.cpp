/*
 * Splices the stored entity texts into one JSON object without parsing them. The database overload
 * of write sends each piece through the text overload, so a short write throws and ends the export
 * at that point. A caller opens first, since writing without a stream throws the same 500, and
 * checks close afterwards, because buffered bytes may fail only then.
 */
#include "db/export_file.h"

#include "bridge/bridge_result.h"
#include "db/open_stream.h"
#include "db/value_text.h"

namespace brioche::db {

ExportFile::~ExportFile() { close(); }

bool ExportFile::open(fs::Path const& path, char const* mode) {
  close();
  file_ = openStream(path, mode);
  return file_ != nullptr;
}

bool ExportFile::close() {
  if (!file_) return true;
  bool const closed = std::fclose(file_) == 0;
  // fclose gives up the stream even when it fails, so the pointer is dropped either way.
  file_ = nullptr;
  return closed;
}

void ExportFile::write(std::string const& text) {
  if (!file_ || std::fwrite(text.data(), 1, text.size(), file_) != text.size())
    throw BridgeResultError(500, "InternalError", "Failed to write data.");
}

void ExportFile::write(DBBase* database, pocketjson::Value const& models) {
  if (!models.isArray()) throw BridgeResultError(400, "BadRequestError", "models is not array.");
  write("{");
  bool firstModel = true;
  for (auto const& element : models.array()) {
    std::string const model = textOf(element);
    pocketjson::Value const ids = database->getModelIDList(model);
    if (!ids.isArray()) throw BridgeResultError(500, "InternalError", "Model is not found.");
    if (!firstModel) write(",");
    firstModel = false;
    write(pocketjson::Value(model).serialize(0));  // escaped: the file must stay JSON
    write(":[");
    bool firstEntity = true;
    for (auto const& id : ids.array()) {
      std::string const text = database->get(DBBase::entityKey(model, textOf(id)));
      if (text.empty()) continue;  // an empty element would break the JSON
      if (!firstEntity) write(",");
      // Cleared only once a text is found: with identifiers a and b, where a has no record, the
      // array starts at b without a leading comma.
      firstEntity = false;
      write(text);
    }
    write("]");
  }
  write("}");
}

}  // namespace brioche::db
