/*
 * Gives callers a lock on a file and takes it back. Post writes the data through a LockedFile,
 * hands the still open object to the shared LockedFileManager and answers with the identifier it
 * gets; Delete unregisters the object under that identifier. Both hold the manager's mutex while
 * they touch the registry.
 */
#include <memory>
#include <mutex>

#include "base64.h"
#include "cream_files.h"
#include "locked_file.h"
#include "resources.h"

namespace brioche::bridge {

BridgeResult FileLock::Post(BridgeData const& request) {
  uri += "FileSystem/LockFile";
  pocketjson::Value const& args = request.data;
  fs::Path const path = cream::required_path(args, "path", "'path' is required.", "'path' is required.");
  pocketjson::Value const& data = args["data"];
  std::string const type = args["type"].isString() ? args["type"].toString() : std::string();

  // Not visible to any other call until it is registered; closed on every failure.
  auto file = std::make_unique<LockedFile>();
  if (type == "base64") {
    BridgeCheckRequestCondition(data.isString(), "'data' is not string.");
    // Decoding comes before the folder and the file are touched, so a bad Base64 string leaves
    // nothing on disk.
    std::vector<std::uint8_t> bytes;
    BridgeCheckError(base64_decode(bytes, data.toString()), "Failed to decode Base64 string.");
    fs::Path const parent = fs::parent_directory(path);
    if (!fs::is_directory(parent)) fs::make_directory(parent);
    BridgeCheckError(file->open(path), "Failed to open file.");
    BridgeCheckError(file->write(bytes.data(), bytes.size()), "Failed to write bytes to file.");
  } else {
    fs::Path const parent = fs::parent_directory(path);
    if (!fs::is_directory(parent)) fs::make_directory(parent);
    std::string const text = cream::contents_text(data, type == "text", args["pretty"].toBool(false));
    BridgeCheckError(file->open(path), "Failed to open file.");
    BridgeCheckError(file->write(text), "Failed to write text to file.");
  }

  auto& manager = LockedFileManager::manager();
  std::string id;
  {
    std::lock_guard<std::recursive_mutex> guard(manager.mutex());
    // The pointer is only lent until registration returns: if this call throws, the unique_ptr
    // still destroys the file.
    id = manager.register_resource(file.get());
  }
  file.release();  // the registry owns it now
  return BridgeResultOK(pocketjson::Value(id));
}

BridgeResult FileLock::Delete(BridgeData const& request) {
  uri += "FileSystem/LockedFile";
  pocketjson::Value const& id = request.params["id"];
  BridgeCheckRequestCondition(id.isString(), "'id' is required.");
  auto& manager = LockedFileManager::manager();
  std::lock_guard<std::recursive_mutex> guard(manager.mutex());
  // The outcome is not looked at, so an identifier that is unknown or already released also gets
  // 200, and repeating a DELETE does no harm.
  manager.unregister_resource(id.toString());
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
