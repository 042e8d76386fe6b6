/*
 * Builds one PUT request for the data store's Database export and sends it right after loading the
 * library that is to answer it.
 */
#include "data_store.h"

namespace tw7 {

void startDataStore(BridgeLibrary& library) {
    library.load(Path::exportsDirectory().appendingPathComponent(kDataStoreLibraryFile));
    pocketjson::Value settings;
    settings["method"] = "PUT";
    pocketjson::Value data;
    data["path"] = Path::dataDirectory().string();
    data["allowsOtherUserAccess"] = true;
    data["autoBackup"]["enable"] = true;
    data["autoBackup"]["maxOutputCount"] = 2;
    library.call("Database", settings, pocketjson::Value(), pocketjson::Value(), data);
}

}  // namespace tw7
