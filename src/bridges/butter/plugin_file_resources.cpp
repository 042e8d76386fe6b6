// Plug-in package files read before they are installed: the manifest's
// record and single files inside the package. Nothing is changed.
#include <cstdint>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "bridge/request_text.h"
#include "bridge/string_util.h"
#include "resources.h"

namespace brioche::bridge {

namespace {

// RFC 4648 alphabet with "=" padding, no line breaks.
std::string base64(std::vector<std::uint8_t> const& bytes) {
  static char const letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t const v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += letters[(v >> 18) & 63];
    out += letters[(v >> 12) & 63];
    out += letters[(v >> 6) & 63];
    out += letters[v & 63];
  }
  std::size_t const rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out += letters[(v >> 18) & 63];
    out += letters[(v >> 12) & 63];
    out += rest == 2 ? letters[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// A member of the package: relative by nature, but never one with a NUL.
std::string member_path(pocketjson::Value const& query, char const* key, std::string const& message) {
  std::string const path = to_framework_path(request_text(query[key]));
  BridgeCheckRequestCondition(!path.empty(), message);
  BridgeCheckCText(path, std::string(key) + " is invalid.");
  return path;
}

Plg_Error file_content(std::string const& package, std::string const& member, void* buffer, std::uint32_t* size) {
  return addon().execThrows<Plg_Error>("Plg_GetPluginFileContent", package.c_str(), member.c_str(), buffer, size);
}

}  // namespace

BridgeResult PluginFile::Get(BridgeData const& request) {
  uri += "Registry/PluginFile";
  std::string const path = package_path(request.query["path"], "path is empty.", "path is invalid.");
  PlgPlugin* information = nullptr;
  BridgeCheckPlgError(addon().execThrows<Plg_Error>("Plg_CreatePluginFileInformation", path.c_str(), &information),
                      "Load plugin information.");
  pocketjson::Value record = ToJson(information, false);
  addon().execThrows<void>("Plg_ReleasePluginFileInformation", information);
  return BridgeResultOK(record);
}

BridgeResult PluginFileFile::Get(BridgeData const& request) {
  uri += "Registry/PluginFile/File";
  std::string const path = package_path(request.query["path"], "path is empty.", "path is invalid.");
  std::string const member = member_path(request.query, "filePath", "filePath is empty.");

  std::uint32_t size = 0;
  BridgeCheckPlgError(file_content(path, member, nullptr, &size), "Get PluginFile Content size.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["fileSize"] = size;
  std::vector<std::uint8_t> bytes(size, 0);
  if (size > 0)
    BridgeCheckPlgError(file_content(path, member, bytes.data(), &size), "Get PluginFile Content data.");
  bytes.resize(size);
  if (!request.query.hasKey("type")) return BridgeResultOK(answer);

  std::string const type = request.query["type"].toString(std::string());
  if (type == "base64") {
    answer["data"] = base64(bytes);
    return BridgeResultOK(answer);
  }
  std::string const text = string::from_bytes(bytes);
  if (type == "text") {
    answer["data"] = text;
    return BridgeResultOK(answer);
  }
  pocketjson::Value value;
  if (pocketjson::parse(value, text, pocketjson::ParseOption(0), nullptr)) {
    answer["data"] = value;
  } else {
    BridgeCheckError(type != "json", "Failed to parse json string.");
    answer["data"] = text;
  }
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
