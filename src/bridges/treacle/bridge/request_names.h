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

// The database open under `file`; 404 "Database is not opened yet." when none.
// Call with the manager's mutex held.
brioche::db::DBBase* openDatabaseNamed(std::string const& file);

}  // namespace brioche::bridge
