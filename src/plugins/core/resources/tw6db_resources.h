// The previous generation's local database, read when it exists: its
// targets in the current JSON form with their monitor, their calibration
// results (history first, then the current ones) and, for film emulations,
// the emulation. Nothing is stored here; the page imports the answer.
#pragma once

#include <string>

#include <pocketjson/pocketjson.h>

#include "resources/core_resource.h"
#include "sqlite_statement.h"

namespace tinyxml2 {
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

namespace tw7::tw6db {

// "Mirelo/Tintwise 6/data" under the common application data folder.
std::string databasePath();

// The first column named `name` at `start` or later; "Cannnot find
// specified column" otherwise.
std::string const& columnValue(db::QueryResult const& result, size_t row, std::string const& name, int start = 0);
pocketjson::Value convertTarget(db::QueryResult const& result, size_t row);
pocketjson::Value convertResult(db::QueryResult const& result, size_t row, bool isHistory, int start);
pocketjson::Value historyResults(sqlite3* database, std::string const& id);
pocketjson::Value emulations(db::QueryResult const& result, std::string const& id);
pocketjson::Value readLutChannel(char const* name, tinyxml2::XMLElement const* settings);
pocketjson::Value readLut3D(char const* name, tinyxml2::XMLElement const* settings);
void markCorrections(pocketjson::Value& results);
// The answer of the resource: every entry of the database at the path.
pocketjson::Value readTargets(std::string const& path);

}  // namespace tw7::tw6db

namespace tw7::bridge {

class TW6DB_Targets : public PlainResource {
public:
    TW6DB_Targets() : PlainResource("/TW6DB/Targets") {}
    TW7_PLAIN_HANDLER(Get)
};

}  // namespace tw7::bridge
