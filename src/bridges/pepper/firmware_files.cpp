#include "firmware_files.h"

#include <mutex>
#include <optional>

#include "bridge/library_loaders.h"
#include "bridge/plugin_roots.h"
#include "bridge/string_util.h"

namespace brioche::bridge {

namespace {

DynamicLibrary const& fwflash() { return libfwflashLoader::loader(); }

// The file that data "path" names, refused (400) unless it is an existing
// file. A NUL inside the text names no file: the platform would open only the
// part before it.
fs::Path packagePath(BridgeData const& request) {
  std::string const text = request.data.isObject() ? request.data["path"].toString("") : std::string();
  fs::Path path;
  if (!text.empty() && text.find('\0') == std::string::npos) path = resolve_standard_path(text);
  BridgeCheckRequestCondition(!path.empty() && path.string().find('\0') == std::string::npos && fs::is_file(path),
                              "Input path is not a file or not existed.");
  return path;
}

// Opens, describes and registers the package; the answer is the description
// with "id".
BridgeResult openPackage(BridgeData const& request, bool second) {
  fs::Path const path = packagePath(request);
  FWMfwFile* raw = nullptr;
  if (second) {
    raw = fwflash().execThrows<FWMfwFile*>("FWMfwFileCreateWithUtf8Path", path.c_str());
  } else {
    std::string narrow = path.string();
    string::utf8_to_ansi(narrow);
    raw = fwflash().execThrows<FWMfwFile*>("FWMfwFileCreateWithPath", narrow.c_str());
  }
  BridgeCheckError(raw != nullptr, "Failed to load mfw file.");
  // Released again when the request fails before registering it.
  SharedMfwFile const file = ShareMfwFile(raw);

  pocketjson::Value description = second ? GetMfwFileInfoV2(file.get()) : GetMfwFileInfo(file.get());
  // "id" joins an object; any other value the library described gives way to one.
  if (!description.isObject()) description = pocketjson::Value(pocketjson::Type::Object);

  auto& manager = MfwFileManager::manager();
  std::string id;
  {
    std::lock_guard<std::recursive_mutex> guard(manager.mutex());
    id = manager.register_resource(file);
  }
  description["id"] = id;
  return BridgeResultOK(description);
}

BridgeResult closePackage(BridgeData const& request, std::string* uri, bool second) {
  std::string const id = CheckMfwFileId(request, uri, true, second);
  auto& manager = MfwFileManager::manager();
  std::lock_guard<std::recursive_mutex> guard(manager.mutex());
  manager.unregister_resource(id);
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace

SharedMfwFile FindMfwFile(std::string const& id) {
  auto& manager = MfwFileManager::manager();
  std::lock_guard<std::recursive_mutex> guard(manager.mutex());
  std::optional<SharedMfwFile> const file = manager.find(id);
  BridgeCheckError(file.has_value(), "Mfw file is not found.");
  return *file;
}

pocketjson::Value ToJson(FWFirmwareVersion const& version) {
  pocketjson::Value json(pocketjson::Type::Object);
  json["system"] = version.system;
  json["controller"] = version.controller;
  json["frontEnd"] = version.frontEnd;
  json["osd"] = version.osd;
  json["fpga"] = version.fpga;
  return json;
}

std::string CheckMfwFileId(BridgeData const& request, std::string* uri, bool needId, bool second) {
  *uri += "FileSystem/MfwFile";
  if (second) *uri += "2";
  if (!needId) return std::string();
  std::string const id = request.params.isObject() ? request.params["id"].toString("") : std::string();
  *uri += "/" + id;
  BridgeCheckRequestCondition(!id.empty(), "URI is invalid.");
  return id;
}

pocketjson::Value GetMfwFileInfo(FWMfwFile* file) {
  char const* product = fwflash().execThrows<char const*>("FWMfwFileGetTargetMonitorProduct", file);
  pocketjson::Value description(pocketjson::Type::Object);
  description["monitorProduct"] = std::string(product ? product : "");
  description["version"] = ToJson(fwflash().execThrows<FWFirmwareVersion>("FWMfwFileGetTargetFirmwareVersion", file));
  return description;
}

pocketjson::Value GetMfwFileInfoV2(FWMfwFile* file) {
  auto* text = fwflash().execThrows<FWUtf8String*>("FWUtf8StringCreateMfwFileJsonString", file);
  if (text == nullptr) return pocketjson::Value();
  std::string copy;
  try {
    char const* chars = fwflash().execThrows<char const*>("FWUtf8StringGetCString", text);
    if (chars != nullptr) copy = chars;
  } catch (...) {
    try {
      fwflash().execThrows<void>("FWUtf8StringRelease", text);
    } catch (...) {
    }
    throw;
  }
  fwflash().execThrows<void>("FWUtf8StringRelease", text);

  pocketjson::Value description;
  if (!pocketjson::parse(description, copy, pocketjson::ParseOption{})) return pocketjson::Value();
  return description;
}

BridgeResult FileSystemMfwFile::Get(BridgeData const& request) {
  std::string const id = CheckMfwFileId(request, &uri, true, false);
  // The share keeps the package open until the answer is built.
  SharedMfwFile const file = FindMfwFile(id);

  pocketjson::Value const& query = request.query;
  if (query.isObject() && query.hasKey("supports")) {
    FWFirmwareVersion version;
    version.system = query["system"].toUInt(0);
    version.controller = query["controller"].toUInt(0);
    version.frontEnd = query["frontEnd"].toUInt(0);
    version.osd = query["osd"].toUInt(0);
    version.fpga = query["fpga"].toUInt(0);
    int32_t const supported =
        fwflash().execThrows<int32_t>("FWMfwFileSupportsMonitorFirmwareVersion", file.get(), version);
    return BridgeResultOK(pocketjson::Value(supported != 0));
  }
  return BridgeResultOK(GetMfwFileInfo(file.get()));
}

BridgeResult FileSystemMfwFile::Post(BridgeData const& request) {
  CheckMfwFileId(request, &uri, false, false);
  return openPackage(request, false);
}

BridgeResult FileSystemMfwFile::Delete(BridgeData const& request) { return closePackage(request, &uri, false); }

BridgeResult FileSystemMfwFile2::Get(BridgeData const& request) {
  std::string const id = CheckMfwFileId(request, &uri, true, true);
  return BridgeResultOK(GetMfwFileInfoV2(FindMfwFile(id).get()));
}

BridgeResult FileSystemMfwFile2::Post(BridgeData const& request) {
  CheckMfwFileId(request, &uri, false, true);
  return openPackage(request, true);
}

BridgeResult FileSystemMfwFile2::Delete(BridgeData const& request) { return closePackage(request, &uri, true); }

}  // namespace brioche::bridge
