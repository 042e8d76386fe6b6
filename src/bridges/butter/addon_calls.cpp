#include "addon_calls.h"

#include "bridge/bridge_result.h"
#include "bridge/request_text.h"
#include "bridge/string_util.h"

namespace plugin {

bool is_utf8() {
  void* address = brioche::bridge::addon().symbol("Plg_GetEncoding");
  if (address == nullptr) return false;
  return reinterpret_cast<int32_t (*)()>(address)() == 1;
}

}  // namespace plugin

namespace brioche::bridge {

std::string to_framework_path(std::string path) {
  if (!plugin::is_utf8()) string::utf8_to_ansi(path);
  return path;
}

std::string package_path(pocketjson::Value const& value, std::string const& empty_message,
                         std::string const& invalid_message) {
  std::string const path = to_framework_path(request_text(value));
  BridgeCheckRequestCondition(!path.empty(), empty_message);
  BridgeCheckAbsolutePath(path, invalid_message);
  return path;
}

std::string from_framework_path(char const* path) {
  std::string text = text_of(path);
  if (!plugin::is_utf8()) string::ansi_to_utf8(text);
  return text;
}

pocketjson::Value ToJson(PlgPlugin* plugin, bool withStatus) {
  pocketjson::Value record(pocketjson::Type::Object);
  record["name"] = text_of(Plg_GetPluginName(plugin));
  record["version"] = text_of(Plg_GetPluginVersion(plugin));
  record["updateUrl"] = text_of(Plg_GetPluginUpdateUrl(plugin));
  if (withStatus) {
    switch (Plg_GetPluginStatus(plugin)) {
      case 0: record["status"] = "running"; break;
      case 1: record["status"] = "stopped"; break;
      case 2: record["status"] = "unloaded"; break;
      default: record["status"] = "undefined"; break;
    }
  }
  // A manifest without options gives "": the parser leaves null.
  pocketjson::Value options;
  pocketjson::parse(options, text_of(Plg_GetPluginOptions(plugin)), pocketjson::ParseOption(0), nullptr);
  record["options"] = options;
  return record;
}

PlgPlugin* find_plugin(std::string& uri, pocketjson::Value const& params, std::string const& uriPrefix,
                       std::string const& uriSuffix, std::string* name) {
  std::string const requested = request_text(params["name"]);
  uri += uriPrefix + requested + uriSuffix;
  BridgeCheckRequestCondition(!requested.empty(), "name is empty.");
  PlgPlugin* plugin = Plg_GetPluginForName(requested.c_str());
  if (plugin == nullptr) throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Plugin is not found.");
  if (name != nullptr) *name = requested;
  return plugin;
}

namespace internal {

std::mutex& download_mutex() {
  static std::mutex mutex;
  return mutex;
}

DownloadScope::DownloadScope() { Plg_SetCallback(&DownloadProgress, &record_); }

// Cleared before the record dies, so no report can reach it afterwards.
DownloadScope::~DownloadScope() { Plg_SetCallback(nullptr, nullptr); }

}  // namespace internal

}  // namespace brioche::bridge
