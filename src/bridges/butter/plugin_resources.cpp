// Installed plug-ins: list, read, uninstall, install, update checks, updates
// and update-package downloads.
#include <cstdint>
#include <string>

#include "addon_calls.h"
#include "resources.h"

namespace brioche::bridge {

namespace {

char const kPluginsUri[] = "Registry/Plugins/";

pocketjson::Value parsed(std::string const& text) {
  pocketjson::Value value;
  pocketjson::parse(value, text, pocketjson::ParseOption(0), nullptr);
  return value;
}

}  // namespace

BridgeResult Plugins::Get(BridgeData const&) {
  uri += "Registry/Plugins";
  pocketjson::Value list;  // stays null when nothing is installed
  std::uint32_t const count = Plg_GetPluginCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    PlgPlugin* plugin = Plg_GetPluginAtIndex(i);
    if (plugin == nullptr) break;
    list[static_cast<unsigned long>(i)] = ToJson(plugin, true);
  }
  return BridgeResultOK(list);
}

BridgeResult PluginInfo::Get(BridgeData const& request) {
  PlgPlugin* plugin = find_plugin(uri, request.params, kPluginsUri, "", nullptr);
  return BridgeResultOK(ToJson(plugin, true));
}

BridgeResult PluginInfo::Delete(BridgeData const& request) {
  PlgPlugin* plugin = find_plugin(uri, request.params, kPluginsUri, "", nullptr);
  BridgeCheckPlgError(Plg_Uninstall(plugin), "Uninstall plugin.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult PluginInstall::Post(BridgeData const& request) {
  uri += "Registry/Plugins/Install";
  std::string const path = package_path(request.data["path"], "data.path is empty.", "data.path is invalid.");
  bool const autoStart = request.data["autoStart"].toBool(false);
  PlgPlugin* installed = nullptr;
  BridgeCheckPlgError(Plg_Install(path.c_str(), autoStart ? 1 : 0, &installed), "Install plugin.");
  return BridgeResultOK(ToJson(installed, true));
}

BridgeResult PluginUpdate::Get(BridgeData const& request) {
  std::string name;
  PlgPlugin* plugin = find_plugin(uri, request.params, kPluginsUri, "/Update", &name);
  Plg_Error const code = Plg_CheckUpdate(plugin);
  BridgeCheckPlgError(code, "Check plugin update.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["name"] = name;
  if (code != PLG_UPDATE_AVAILABLE) {
    std::string const version = text_of(Plg_GetPluginVersion(plugin));
    answer["availableNewerVersion"] = false;
    answer["currentVersion"] = version;
    answer["latestVersion"] = version;
    return BridgeResultOK(answer);
  }
  answer["availableNewerVersion"] = true;
  answer["currentVersion"] = text_of(Plg_GetPluginVersion(plugin));
  answer["latestVersion"] = text_of(Plg_GetPluginLatestVersion(plugin));
  std::string const source = text_of(Plg_GetPluginUpdateUrl(plugin));
  std::string const options = text_of(Plg_GetUpdatePluginOptions(source.c_str(), name.c_str()));
  answer["url"] = text_of(Plg_GetUpdatePluginUrl(source.c_str(), name.c_str()));
  answer["options"] = parsed(options);
  return BridgeResultOK(answer);
}

BridgeResult PluginUpdate::Post(BridgeData const& request) {
  PlgPlugin* plugin = find_plugin(uri, request.params, kPluginsUri, "/Update", nullptr);
  // 1: the package's signature is checked before it is installed.
  BridgeCheckPlgError(Plg_Update(plugin, 1), "Update plugin.");
  return BridgeResultOK(ToJson(plugin, true));
}

BridgeResult PluginDownload::Post(BridgeData const& request) {
  PlgPlugin* plugin = find_plugin(uri, request.params, kPluginsUri, "/Download", nullptr);
  run_download([plugin] { return Plg_DownloadUpdateFile(plugin); }, "Download plugin.");

  // Everything the updates folder holds now, earlier downloads included.
  pocketjson::Value list(pocketjson::Type::Array);
  std::int32_t const count = Plg_GetDownloadedFileCount();
  for (std::int32_t i = 0; i < count; ++i) {
    std::string const path = text_of(Plg_GetDownloadedFilePath(i));
    PlgPlugin* information = nullptr;
    Plg_Error const code =
        addon().execThrows<Plg_Error>("Plg_CreatePluginFileInformation", path.c_str(), &information);
    if (code == PLG_E_FILE_INVALID) continue;  // not a package: not listed
    BridgeCheckPlgError(code, "Load plugin information.");
    pocketjson::Value record = ToJson(information, false);
    addon().execThrows<void>("Plg_ReleasePluginFileInformation", information);
    record["filePath"] = from_framework_path(path.c_str());
    list.push_back(record);
  }
  return BridgeResultOK(list);
}

}  // namespace brioche::bridge
