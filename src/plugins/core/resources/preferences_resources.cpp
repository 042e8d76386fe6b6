/*
 * Reads and writes the preferences document at a path taken from the request. A read takes the
 * path from the query, then parses, validates and converts the file's text; a write takes it from
 * the body, converts, then stores. Bad request members are refused before the file is touched.
 */
#include "resources/preferences_resources.h"

#include "files/preferences.h"
#include "monitor/file_data.h"

namespace tw7::bridge {

BridgeResult PreferencesFile::Get(BridgeData const& request) {
    uri += "/PreferencesFile";
    pocketjson::Value const& filePath = request.query["filePath"];
    BridgeCheckRequestCondition(filePath.isString(), "filePath must be string.");
    std::string const text = readTextFile(requestPath(filePath.toString(std::string()), "filePath is invalid."));
    pocketjson::Value document;
    bool const parsed = pocketjson::parse(document, text, pocketjson::ParseOption(3));
    BridgeCheckError(parsed, "Failed to parse JSON string.");
    // Validation sees the document as stored, before conversion, so a bad member ends the request
    // instead of being dropped or rewritten unnoticed.
    json::validatePreferences(document);
    return BridgeResultOK(json::preferencesForPage(document));
}

BridgeResult PreferencesFile::Put(BridgeData const& request) {
    uri += "/PreferencesFile";
    pocketjson::Value const& filePath = request.data["filePath"];
    BridgeCheckRequestCondition(filePath.isString(), "filePath is not string.");
    pocketjson::Value const& preferences = request.data["preferences"];
    BridgeCheckRequestCondition(preferences.isObject(), "target is not object.");
    std::string const text = json::preferencesForFile(preferences).serialize(pocketjson::SerializeOption(0x80));
    writeTextFile(requestPath(filePath.toString(std::string()), "filePath is invalid."), text);
    return BridgeResultOK(pocketjson::Value());
}

}  // namespace tw7::bridge
