// The application's own information, updates, announcements and installer
// downloads, and the update-check settings.
#include <cstdint>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "resources.h"

namespace brioche::bridge {

namespace {

pocketjson::Value parsed(std::string const& text) {
  pocketjson::Value value;  // the parse outcome is not reported; what was read stays
  pocketjson::parse(value, text, pocketjson::ParseOption(0), nullptr);
  return value;
}

// The installer that the last application download left, or 404.
BridgeResult downloaded_application() {
  std::string const path = text_of(Plg_GetDownloadedApplicationPath());
  if (path.empty())
    throw BridgeResultError(BridgeStatusNotFound, "NotFoundError", "Downloaded application is not found.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["filePath"] = from_framework_path(path.c_str());
  if (char const* version = Plg_GetUpdateApplicationVersion()) answer["version"] = version;
  return BridgeResultOK(answer);
}

Plg_Error get_announce(char* buffer, std::uint32_t* size) {
  Plg_Error const code = addon().execThrows<Plg_Error>("Plg_GetApplicationAnnounce", buffer, size);
  BridgeCheckPlgError(code, "Failed to download announce.");
  return code;
}

}  // namespace

BridgeResult Application::Get(BridgeData const&) {
  uri += "Registry/Application";
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["name"] = text_of(Plg_GetApplicationName());
  answer["version"] = text_of(Plg_GetApplicationVersion());
  answer["updateUrl"] = text_of(Plg_GetApplicationUrl());
  if (void* address = addon().symbol("Plg_GetApplicationAnnounceURL"))
    answer["announceUrl"] = text_of(reinterpret_cast<char const* (*)()>(address)());
  return BridgeResultOK(answer);
}

BridgeResult ApplicationUpdate::Get(BridgeData const&) {
  uri += "Registry/Application/Update";
  Plg_Error const code = Plg_CheckApplicationUpdate();
  BridgeCheckPlgError(code, "Check application update.");
  pocketjson::Value answer(pocketjson::Type::Object);
  if (code != PLG_UPDATE_AVAILABLE) {
    answer["availableNewerVersion"] = false;
    answer["currentVersion"] = text_of(Plg_GetApplicationVersion());
    answer["latestVersion"] = text_of(Plg_GetApplicationVersion());
    return BridgeResultOK(answer);
  }
  answer["availableNewerVersion"] = true;
  answer["currentVersion"] = text_of(Plg_GetApplicationVersion());
  answer["latestVersion"] = text_of(Plg_GetUpdateApplicationVersion());
  std::string const options = text_of(Plg_GetUpdateApplicationOptions());
  answer["url"] = text_of(Plg_GetUpdateApplicationUrl());
  answer["options"] = parsed(options);
  return BridgeResultOK(answer);
}

BridgeResult ApplicationAnnounce::Put(BridgeData const& request) {
  uri += "Registry/Application/Announce";
  pocketjson::Value const& data = request.data;
  pocketjson::Value const& url = data.isObject() ? data["url"] : pocketjson::Value::s_null();
  pocketjson::Value const& ttl = data.isObject() ? data["ttl"] : pocketjson::Value::s_null();
  // The address first: a new one drops the cached document.
  if (url.isString()) addon().execThrows<void>("Plg_SetApplicationAnnounceUrl", url.toString().c_str());
  if (ttl.isNumber())
    addon().execThrows<void>("Plg_SetApplicationAnnounceCacheTTL", static_cast<std::int32_t>(ttl.toUInt(0)));
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult ApplicationAnnounce::Get(BridgeData const&) {
  uri += "Registry/Application/Announce";
  std::uint32_t size = 0;
  get_announce(nullptr, &size);
  std::vector<char> buffer(size + 1, '\0');  // one spare NUL in case the document changed meanwhile
  get_announce(buffer.data(), &size);
  return BridgeResultOK(parsed(std::string(buffer.data())));
}

BridgeResult ApplicationDownload::Get(BridgeData const&) {
  uri += "Registry/Application/Download";
  return downloaded_application();
}

BridgeResult ApplicationDownload::Post(BridgeData const&) {
  uri += "Registry/Application/Download";
  run_download([] { return Plg_DownloadApplication(); }, "Download application.");
  return downloaded_application();
}

BridgeResult ApplicationDownload::Delete(BridgeData const&) {
  uri += "Registry/Application/Download";
  addon().execThrows<void>("Plg_RemoveAllDownloadedApplications");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Download::Delete(BridgeData const&) {
  uri += "Registry/Download";
  BridgeCheckPlgError(Plg_CancelDownloading(), "Cancel downloading.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Registry::Put(BridgeData const& request) {
  uri += "Registry";
  pocketjson::Value const& rule = request.data.isObject() ? request.data["updateUrlReplaceRule"] : pocketjson::Value::s_null();
  if (rule.isObject()) {
    std::string const from = rule["oldString"].toString(std::string());
    std::string const to = rule["newString"].toString(std::string());
    addon().execThrows<void>("Plg_SetUpdateCheckUrlReplaceRule", from.c_str(), to.c_str());
  }
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult Cache::Delete(BridgeData const&) {
  uri += "Registry/Cache";
  addon().execThrows<void>("Plg_ClearUpdateCheckCache");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
