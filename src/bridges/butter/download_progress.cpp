#include "download_progress.h"

#include <bridgehelper/bridge_helper.h>
#include <pocketjson/pocketjson.h>

namespace brioche::bridge::internal {

void DownloadProgress(char const* key, char const* message, double progress, void* user) {
  if (user == nullptr) return;
  auto* record = static_cast<DownloadUrlRecord*>(user);
  std::string const k = key != nullptr ? key : "";
  if (k == "Downloader.downloading" && !record->url.empty()) {
    pocketjson::Value event(pocketjson::Type::Object);
    event["progress"] = progress;
    if (message != nullptr) event["message"] = message;
    event["url"] = record->url;
    BridgeHelperDispatchEvent("downloadProgress", event.serialize(pocketjson::SerializeOption(0)).c_str());
  } else if (k == "Downloader.download" && message != nullptr) {
    std::string const address = message;
    if (address.find(".json") == std::string::npos) record->url = address;
  }
}

}  // namespace brioche::bridge::internal
