#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cream_files.h"
#include "resources.h"

namespace brioche::bridge {

using cream::required_path;

namespace {

// The path's text with every trailing "/" dropped, when that names a symbolic
// link itself ("latest/" and "latest//" name the link, as `rm -r latest`
// takes it); "" otherwise. A path ending in "/." or "/.." names what the link
// leads to, never the link.
std::string link_itself(fs::Path const& path) {
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  struct stat st;
  return ::lstat(text.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? text : std::string();
}

}  // namespace

BridgeResult Directory::Get(BridgeData const& request) {
  uri += "FileSystem/Directory";
  pocketjson::Value const& query = request.query;
  fs::Path const path =
      required_path(query, "path", "'path' query is required.", "Input path is not a directory or not existed.");
  if (query.hasKey("exists")) return BridgeResultOK(fs::is_directory(path));
  BridgeCheckRequestCondition(fs::is_directory(path), "Input path is not a directory or not existed.");

  pocketjson::Value items(pocketjson::Type::Array);
  if (query.hasKey("detail")) {
    std::vector<fs::Path> entries;
    fs::paths_in_directory(entries, path);
    for (auto const& entry : entries) {
      pocketjson::Value item(pocketjson::Type::Object);
      std::string const& text = entry.string();
      item["path"] = text;
      item["name"] = text.substr(text.find_last_of('/') + 1);
      bool const isFile = fs::is_file(entry);
      item["isFile"] = isFile;
      item["isDirectory"] = fs::is_directory(entry);
      if (isFile) {
        std::int64_t const size = fs::file_size(entry);
        if (size != -1) item["fileSize"] = static_cast<long long>(size);
      }
      items.push_back(item);
    }
  } else {
    std::vector<std::string> names;
    fs::items_in_directory(names, path);
    for (auto const& name : names) items.push_back(pocketjson::Value(name));
  }
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["items"] = items;
  return BridgeResultOK(answer);
}

BridgeResult Directory::Put(BridgeData const& request) {
  uri += "FileSystem/Directory";
  fs::Path const path = required_path(request.data, "path", "'path' is required.", "'path' is required.");
  BridgeCheckRequestCondition(!fs::is_directory(path), "Input path is already existed.");
  BridgeCheckError(fs::make_directory(path), "Failed to make directory.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Directory::Delete(BridgeData const& request) {
  uri += "FileSystem/Directory";
  fs::Path const path =
      required_path(request.data, "path", "'path' is required.", "Input path is not a directory or not existed.");
  BridgeCheckRequestCondition(fs::is_directory(path), "Input path is not a directory or not existed.");
  // The user's home and every folder above it, up to the root, hold the
  // user's files: never removed as a whole, however the path names them.
  // Folders beside or below the home stay deletable.
  BridgeCheckRequestCondition(!cream::holds_home_or_root(path), "Input path cannot be removed.");
  // A link to a folder goes as a link, with and without "recursive": nothing
  // it names is listed or removed. A folder reached through a link higher up
  // the path is the folder the path names, and is removed below.
  if (std::string const link = link_itself(path); !link.empty()) {
    BridgeCheckError(::unlink(link.c_str()) == 0, "Failed to remove directory.");
    return BridgeResultOK(pocketjson::Value());
  }
  BridgeCheckError(fs::remove_directory(path, request.data["recursive"].toBool(false)),
                   "Failed to remove directory.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult DirectoryMove::Post(BridgeData const& request) {
  uri += "FileSystem/Directory/Move";
  auto const paths =
      cream::source_and_destination(request.data, "Input source path is not a directory or not existed.");
  BridgeCheckRequestCondition(fs::is_directory(paths.source), "Input source path is not a directory or not existed.");
  BridgeCheckError(fs::move_file(paths.source, paths.destination), "Failed to move directory.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult DirectoryCopy::Post(BridgeData const& request) {
  uri += "FileSystem/Directory/Copy";
  auto const paths =
      cream::source_and_destination(request.data, "Input source path is not a directory or not existed.");
  BridgeCheckRequestCondition(fs::is_directory(paths.source), "Input source path is not a directory or not existed.");
  BridgeCheckError(fs::copy_directory(paths.source, paths.destination, request.data["recursive"].toBool(false)),
                   "Failed to copy directory.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
