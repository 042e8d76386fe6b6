// Shared first steps of the model, query and entity handlers: the names of
// the request, the log path, and the open database they name.
#pragma once

#include <string>

#include "bridge/bridge_template.h"
#include "db/db_base.h"

namespace brioche::bridge {

struct ModelRequest {
  std::string file;
  std::string model;
};

// Reads params "file" and "model", appends "Database/<file>/<model><suffix>"
// to `uri` (before any check, so rejected requests log it too), then refuses
// an empty name with 400 "URI is invalid.".
ModelRequest readModelRequest(BridgeData const& request, std::string& uri, char const* suffix = "");

// A path member of a request: its text (numbers and booleans as text) with
// the standard roots resolved; 400 "BadRequestError" "<key> is invalid." when
// it holds a NUL, uses a root without folder or stays relative. An empty
// text, where `emptyAllowed`, is the empty path (the member's default).
fs::Path requestPathOf(pocketjson::Value const& args, char const* key, bool emptyAllowed);

// The database open under `file`; 404 "Database is not opened yet." when none.
// Call with the manager's mutex held.
brioche::db::DBBase* openDatabaseNamed(std::string const& file);

}  // namespace brioche::bridge
