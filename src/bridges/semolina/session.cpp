#include "session.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "bridge/path.h"
#include "bus.h"
#include "bridge/string_util.h"
#include "semolina_loaders.h"
#include "sightsys/sightsys.h"
#include "system_info.h"

namespace brioche::system {
namespace {

constexpr char kLogind[] = "org.freedesktop.login1";

GVariant* call(GDBusConnection* c, char const* path, char const* interface, char const* method, GVariant* args,
               char const* reply) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(c, kLogind, path, interface, method, args,
                                            reply ? G_VARIANT_TYPE(reply) : nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                            2000, nullptr, &error);
  if (error) g_error_free(error);
  return r;
}

// Desktop-entry string values: backslash escapes for the characters a line
// cannot hold.
std::string entryValue(std::string const& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string quoteArgument(std::string const& argument) {
  static constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
  bool const quote = argument.empty() || argument.find_first_of(kReserved) != std::string::npos;
  std::string out;
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  return quote ? "\"" + out + "\"" : out;
}

std::string autostartFolder() {
  char const* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    char const* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/autostart";
}

bool makeFolders(std::string const& path) {
  std::string partial;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      partial = path.substr(0, i);
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

int GetLoginUsers() {
  GDBusConnection* c = dbus::connectSystemBus();
  if (!c) return 1;
  int count = 1;
  if (GVariant* r = call(c, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListSessions", nullptr,
                         "(a(susso))")) {
    GVariantIter* sessions = nullptr;
    g_variant_get(r, "(a(susso))", &sessions);
    std::set<std::string> ids;
    char const *id = nullptr, *user = nullptr, *seat = nullptr, *path = nullptr;
    guint32 uid = 0;
    while (g_variant_iter_next(sessions, "(&su&s&s&o)", &id, &uid, &user, &seat, &path)) ids.insert(id);
    g_variant_iter_free(sessions);
    g_variant_unref(r);
    count = int(ids.size());
  }
  dbus::closeBus(c);
  return count;
}

bool IsSessionLocked() {
  GDBusConnection* c = dbus::connectSystemBus();
  if (!c) return false;
  bool locked = false;
  GVariant* session = call(c, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSessionByPID",
                           g_variant_new("(u)", guint32(::getpid())), "(o)");
  if (session) {
    char const* path = nullptr;
    g_variant_get(session, "(&o)", &path);
    if (GVariant* r = call(c, path, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), "(v)")) {
      GVariant* value = nullptr;
      g_variant_get(r, "(v)", &value);
      if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) locked = g_variant_get_boolean(value);
      if (value) g_variant_unref(value);
      g_variant_unref(r);
    }
    g_variant_unref(session);
  }
  dbus::closeBus(c);
  return locked;
}

bool IsPlainFileName(std::string const& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string DesktopExecLine(std::string const& program, std::string const& arguments) {
  std::string line = quoteArgument(program);
  if (!arguments.empty()) {
    gchar** argv = nullptr;
    gint argc = 0;
    if (g_shell_parse_argv(arguments.c_str(), &argc, &argv, nullptr)) {
      for (gint i = 0; i < argc; ++i) line += " " + quoteArgument(argv[i]);
      g_strfreev(argv);
    } else {
      line += " " + quoteArgument(arguments);  // not shell words: one argument as given
    }
  }
  return line;
}

bool SetLoginItem(bool enable, std::string const& name, std::string const& executablePath,
                  std::string const& workingDirectoryPath, std::string const& arguments,
                  std::string const& description, std::string const& iconPath) {
  if (!IsPlainFileName(name)) return false;
  std::string const folder = autostartFolder();
  std::string const path = folder + "/" + name + ".desktop";
  struct stat st {};
  bool const exists = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!enable) return !exists || ::unlink(path.c_str()) == 0;
  if (exists) ::unlink(path.c_str());
  if (!makeFolders(folder)) return false;
  std::string const program = executablePath.empty() ? fs::executable_path().string() : executablePath;
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
  text += "Name=" + entryValue(name) + "\n";
  text += "Exec=" + entryValue(DesktopExecLine(program, arguments)) + "\n";
  if (!workingDirectoryPath.empty()) text += "Path=" + entryValue(workingDirectoryPath) + "\n";
  if (!description.empty()) text += "Comment=" + entryValue(description) + "\n";
  if (!iconPath.empty()) text += "Icon=" + entryValue(iconPath) + "\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return fs::replace_file_contents(fs::Path(path), text);
}

}  // namespace brioche::system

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
    int const users = system::GetLoginUsers();
    v["userCount"] = users;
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
  v["state"] = system::IsSessionLocked() ? "locked" : "unlocked";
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
  BridgeCheckRequestCondition(system::IsPlainFileName(name), "name is invalid.");
  bool const ok = system::SetLoginItem(truthOf(d["enable"]), name, d["executablePath"].toString(),
                                       d["workingDirectoryPath"].toString(), d["arguments"].toString(),
                                       d["description"].toString(), d["iconPath"].toString());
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
