#include "bridge/library_loaders.h"
#include "bridge/plugin_roots.h"
#include "bridge/string_util.h"
#include "resources.h"

namespace brioche::bridge {

namespace {

std::string framework_folder(char const* getter) {
  char const* folder = libAddonLoader::loader().execThrows<char const*>(getter);
  std::string text = folder != nullptr ? std::string(folder) : std::string();
  return string::ansi_to_utf8(text);
}

}  // namespace

BridgeResult Path::Get(BridgeData const& request) {
  uri += "FileSystem/Path";
  pocketjson::Value const& path = request.query["path"];
  if (path.isString()) return BridgeResultOK(pocketjson::Value(resolve_standard_path(path.toString()).string()));

  pocketjson::Value folders(pocketjson::Type::Object);
  folders["executable"] = fs::executable_directory().string();
  folders["bundle"] = fs::bundle_directory().string();
  folders["temporary"] = fs::temporary_directory().string();
  folders["common_application_data"] = fs::common_application_data_directory().string();
  folders["user_application_data"] = fs::user_application_data_directory().string();
  folders["common_color_profile"] = fs::common_color_profile_directory().string();
  folders["user_color_profile"] = fs::user_color_profile_directory().string();
  folders["home"] = fs::home_directory().string();
  folders["desktop"] = fs::desktop_directory().string();
  // There is no system folder of that kind here; unknown, not invented.
  folders["system_root"] = "";
  folders["registry"] = framework_folder("Plg_GetRegistryPath");
  folders["html"] = framework_folder("Plg_GetRegistryHtmlPath");
  folders["exports"] = framework_folder("Plg_GetRegistryExportsPath");
  return BridgeResultOK(folders);
}

}  // namespace brioche::bridge
