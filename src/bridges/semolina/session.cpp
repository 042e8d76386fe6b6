#include "session.h"

#include <cmath>
#include <utility>

#include "bridge/path.h"
#include "bridge/request_text.h"
#include "bridge/string_util.h"
#include "desktop_linux.h"
#include "semolina_loaders.h"
#include "sightsys/sightsys.h"
#include "system_info.h"

namespace brioche::bridge {

bool ChoosePreferredLanguage(std::vector<std::string> const& languages, std::string const& fallback,
                             std::string const& resources, std::string& chosen) {
  std::vector<std::string> list;
  string::split(list, resources, ",");
  if (languages.empty()) {
    if (fallback.empty()) return false;
    chosen = fallback;
    return true;
  }
  if (list.empty()) {
    chosen = languages.front();
    return true;
  }
  for (auto const& language : languages)
    for (auto const& resource : list)
      if (resource.compare(0, language.size(), language) == 0) {
        chosen = resource;
        return true;
      }
  chosen = fallback.empty() ? list.front() : fallback;
  return true;
}

BridgeResult SystemLoginState::Get(BridgeData const& request) {
  uri += "System/LoginState";
  std::string const filter = request.query["filter"].toString();
  pocketjson::Value v;
  if (filter.empty() || filter == "state") {
    unsigned const users = system::GetLoginUsers();
    v["userCount"] = static_cast<long long>(users);
    v["state"] = users == 0 ? "off" : users == 1 ? "singleUser" : "multipleUsers";
  }
  using TextFunction = char const* (*)();
  auto const& lib = sightsysLoader::loader();
  if (filter.empty() || filter == "currentUser")
    if (auto f = optionalFunction<TextFunction>(lib, "SgSysGetUserName"))
      if (std::string const t = sightsysText(f()); !t.empty()) v["currentUser"] = t;
  if (filter.empty() || filter == "domainName")
    if (auto f = optionalFunction<TextFunction>(lib, "SgSysGetDomainName"))
      if (std::string const t = sightsysText(f()); !t.empty()) v["domainName"] = t;
  return BridgeResultOK(v);
}

BridgeResult SystemLockState::Get(BridgeData const&) {
  uri += "System/LockState";
  pocketjson::Value v;
  v["state"] = system::GetLockState();
  return BridgeResultOK(v);
}

BridgeResult SystemPreferredLanguage::Get(BridgeData const& request) {
  uri += "System/PreferredLanguage";
  std::vector<std::string> languages;
  for (uint32_t i = 0;; ++i) {
    std::string const l = sightsysText(SgSysEnumLocaleLanguage(i));
    if (l.empty()) break;
    languages.push_back(l);
  }
  std::string chosen;
  bool const ok = ChoosePreferredLanguage(languages, request.query["fallback"].toString(),
                                          request.query["resources"].toString(), chosen);
  BridgeCheckError(ok, "Failed to get languages.");
  return BridgeResultOK(pocketjson::Value(chosen));
}

namespace {

bool truthOf(pocketjson::Value const& v) {
  if (v.isBool()) return v.toBool();
  if (v.isInt()) return v.toInt64() != 0;
  if (v.isDouble()) {
    double const d = v.toDouble();
    return std::isnan(d) || d != 0;
  }
  if (v.isString()) return v.toString() == "true";
  return false;
}

}  // namespace

BridgeResult SystemLoginItem::Put(BridgeData const& request) {
  uri += "System/LoginItem";
  pocketjson::Value const& d = request.data;
  std::string const name = d["name"].toString();
  BridgeCheckRequestCondition(!name.empty(), "name is empty.");
  bool const enable = truthOf(d["enable"]);
  // No program named: the item starts this program.
  std::string executable = d["executablePath"].toString();
  if (executable.empty() && enable) executable = fs::executable_path().string();
  // The session starts the entry from its own folder, not ours: a relative
  // program or working folder would name something else there.
  for (auto const& [key, path] : {std::pair<char const*, std::string>{"executablePath", executable},
                                  {"workingDirectoryPath", d["workingDirectoryPath"].toString()}}) {
    if (path.empty()) continue;
    BridgeCheckAbsolutePath(path, std::string(key) + " is invalid.");
  }
  bool const ok = system::SetLoginItem(enable, name, executable, d["workingDirectoryPath"].toString(),
                                       d["arguments"].toString(), d["description"].toString(),
                                       d["iconPath"].toString());
  BridgeCheckError(ok, "Set login item.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SystemEventLogBackup::Post(BridgeData const&) {
  uri += "System/EventLog/Backup";
  // Linux keeps no event logs of this kind: no log of any name can be opened.
  BridgeCheckError(false, "Failed to open event log.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
