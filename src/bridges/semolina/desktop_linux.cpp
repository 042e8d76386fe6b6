#include "desktop_linux.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "bridge/bridge_result.h"
#include "bridge/path.h"
#include "bridge/string_util.h"
#include "bus.h"

extern char** environ;

namespace brioche {

namespace {

// A library opened for one operation and closed at its end.
class ScopedLibrary {
 public:
  explicit ScopedLibrary(char const* name) : handle_(::dlopen(name, RTLD_LAZY)) {}
  ~ScopedLibrary() {
    if (handle_) ::dlclose(handle_);
  }
  ScopedLibrary(ScopedLibrary const&) = delete;
  ScopedLibrary& operator=(ScopedLibrary const&) = delete;
  explicit operator bool() const { return handle_ != nullptr; }
  template <class F>
  F get(char const* name) const {
    return handle_ ? reinterpret_cast<F>(::dlsym(handle_, name)) : nullptr;
  }

 private:
  void* handle_;
};

template <class F>
F gio(DynamicLibrary const& lib, char const* name) {
  return reinterpret_cast<F>(lib.symbol(name));
}

constexpr char kSessionSchema[] = "org.gnome.desktop.session";
constexpr char kPowerSchema[] = "org.gnome.settings-daemon.plugins.power";
constexpr char kIdleDelay[] = "idle-delay";
constexpr char kSleepAc[] = "sleep-inactive-ac-type";
constexpr char kSleepBattery[] = "sleep-inactive-battery-type";
constexpr char kGConfIdleActivation[] = "/apps/gnome-screensaver/idle_activation_enabled";
constexpr char kGConfSleepComputerAc[] = "/apps/gnome-power-manager/timeout/sleep_computer_ac";
constexpr char kGConfSleepComputerBattery[] = "/apps/gnome-power-manager/timeout/sleep_computer_battery";
constexpr char kGConfSleepDisplayAc[] = "/apps/gnome-power-manager/timeout/sleep_display_ac";
constexpr char kGConfSleepDisplayBattery[] = "/apps/gnome-power-manager/timeout/sleep_display_battery";

}  // namespace

// --- GIO ------------------------------------------------------------------------

DllLibgio::DllLibgio() { load(fs::Path(std::string("libgio-2.0.so.0"))); }
DllLibgio::~DllLibgio() { release(); }

void* DllLibgio::settings_new(char const* schema) const {
  // GIO aborts the process on a schema it does not know: look it up first.
  auto source = gio<void* (*)()>(*this, "g_settings_schema_source_get_default");
  auto lookup = gio<void* (*)(void*, char const*, int)>(*this, "g_settings_schema_source_lookup");
  auto unref = gio<void (*)(void*)>(*this, "g_settings_schema_unref");
  auto create = gio<void* (*)(char const*)>(*this, "g_settings_new");
  if (!source || !lookup || !unref || !create) return nullptr;
  void* const from = source();
  void* const found = from ? lookup(from, schema, 1) : nullptr;
  if (!found) return nullptr;
  unref(found);
  return create(schema);
}

bool DllLibgio::schemaHasKey(char const* schema, char const* key, char type) const {
  auto source = gio<void* (*)()>(*this, "g_settings_schema_source_get_default");
  auto lookup = gio<void* (*)(void*, char const*, int)>(*this, "g_settings_schema_source_lookup");
  auto unref = gio<void (*)(void*)>(*this, "g_settings_schema_unref");
  auto has = gio<int (*)(void*, char const*)>(*this, "g_settings_schema_has_key");
  auto getKey = gio<void* (*)(void*, char const*)>(*this, "g_settings_schema_get_key");
  auto keyType = gio<void const* (*)(void*)>(*this, "g_settings_schema_key_get_value_type");
  auto keyUnref = gio<void (*)(void*)>(*this, "g_settings_schema_key_unref");
  auto peek = gio<char const* (*)(void const*)>(*this, "g_variant_type_peek_string");
  if (!source || !lookup || !unref || !has || !getKey || !keyType || !keyUnref || !peek) return false;
  void* const from = source();
  void* const found = from ? lookup(from, schema, 1) : nullptr;
  if (!found) return false;
  bool ok = has(found, key) != 0;
  if (ok) {
    void* const k = getKey(found, key);
    char const* const t = k ? peek(keyType(k)) : nullptr;
    ok = t && t[0] == type;
    if (k) keyUnref(k);
  }
  unref(found);
  return ok;
}

char* DllLibgio::settings_get_string(void* settings, char const* key) const {
  auto f = gio<char* (*)(void*, char const*)>(*this, "g_settings_get_string");
  return f ? f(settings, key) : nullptr;
}

uint32_t DllLibgio::settings_get_uint(void* settings, char const* key) const {
  auto f = gio<uint32_t (*)(void*, char const*)>(*this, "g_settings_get_uint");
  return f ? f(settings, key) : 0xFFFFFFFFu;
}

bool DllLibgio::settings_set_string(void* settings, char const* key, char const* value) const {
  auto f = gio<int (*)(void*, char const*, char const*)>(*this, "g_settings_set_string");
  return f ? f(settings, key, value) != 0 : false;
}

bool DllLibgio::settings_set_uint(void* settings, char const* key, uint32_t value) const {
  auto f = gio<int (*)(void*, char const*, uint32_t)>(*this, "g_settings_set_uint");
  return f ? f(settings, key, value) != 0 : false;
}

void DllLibgio::settings_sync() const {
  if (auto f = gio<void (*)()>(*this, "g_settings_sync")) f();
}

void DllLibgio::free(void* memory) const {
  if (auto f = gio<void (*)(void*)>(*this, "g_free")) f(memory);
}

// --- Commands -------------------------------------------------------------------

namespace detail {

std::string GetLineFromFILE(FILE* stream) {
  std::string line;
  if (!stream) return line;
  for (int c; (c = std::fgetc(stream)) != EOF && c != '\n' && c != '\r';) line += char(c);
  return line;
}

bool RunCommand(std::vector<std::string> const& argv, std::string* firstLine, bool quietErrors) {
  if (argv.empty()) return false;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (quietErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (auto const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int const rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return false;
  }
  if (FILE* stream = ::fdopen(out[0], "r")) {
    if (firstLine) *firstLine = GetLineFromFILE(stream);
    std::fclose(stream);  // a program that writes on is ended by the closed pipe
  } else {
    ::close(out[0]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

bool ExistsDconf() { return bool(ScopedLibrary("libdconf.so.1")); }

std::string GConfGet(std::string const& key) {
  std::string line;
  RunCommand({"gconftool-2", "--get", key}, &line, true);
  return line;
}

bool GConfSet(std::string const& key, std::string const& type, std::string const& value) {
  return RunCommand({"gconftool-2", "--set", key, "--type", type, value}, nullptr, true);
}

std::string QuoteExecArgument(std::string const& argument) {
  static constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
  bool const quote = argument.find_first_of(kReserved) != std::string::npos;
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

std::string EscapeEntryValue(std::string const& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace detail

// --- Session ----------------------------------------------------------------------

namespace system {

namespace {

constexpr char kLogind[] = "org.freedesktop.login1";
constexpr char kScreenSaverName[] = "org.freedesktop.ScreenSaver";
constexpr char kScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
// The session manager's presence status: 0 available, 1 invisible, 2 busy,
// 3 idle. Only idle means the screen saver runs.
constexpr uint32_t kPresenceIdle = 3;

// A property of the logind session this process belongs to (the session of
// the caller's seat when the process has none of its own).
GVariant* sessionProperty(GDBusConnection* bus, char const* property) {
  std::string path = "/org/freedesktop/login1/session/auto";
  if (GVariant* reply = dbus::call(bus, kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "GetSessionByPID", g_variant_new("(u)", uint32_t(::getpid())), "(o)")) {
    char const* found = nullptr;
    g_variant_get(reply, "(&o)", &found);
    path = found;
    g_variant_unref(reply);
  }
  GVariant* reply = dbus::call(bus, kLogind, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.freedesktop.login1.Session", property), "(v)");
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

// The X server's screen saver reset: ends a running screen saver and starts
// its timer again. False without a display.
bool resetXScreenSaver() {
  ScopedLibrary x11("libX11.so.6");
  auto open = x11.get<Display* (*)(char const*)>("XOpenDisplay");
  auto close = x11.get<int (*)(Display*)>("XCloseDisplay");
  auto reset = x11.get<int (*)(Display*)>("XResetScreenSaver");
  auto sync = x11.get<int (*)(Display*, int)>("XSync");
  if (!open || !close || !reset || !sync) return false;
  Display* display = open(nullptr);
  if (!display) return false;
  reset(display);
  sync(display, False);
  close(display);
  return true;
}

// A call to the session's screen saver service; false when no session bus
// offers it.
bool callScreenSaverService(char const* method, GVariant* args) {
  GDBusConnection* bus = dbus::connectSessionBus();
  GVariant* reply = dbus::call(bus, kScreenSaverName, kScreenSaverPath, kScreenSaverName, method, args, nullptr);
  dbus::closeBus(bus);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

std::string GetLockState() {
  dbus::SystemBus bus;
  GVariant* locked = sessionProperty(bus.get(), "LockedHint");
  bool const isLocked = locked && g_variant_is_of_type(locked, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(locked);
  if (locked) g_variant_unref(locked);
  return isLocked ? "locked" : "unlocked";
}

bool IsScreenSaverRunning() {
  GDBusConnection* bus = dbus::connectSessionBus();
  GVariant* reply = dbus::call(bus, "org.gnome.SessionManager", "/org/gnome/SessionManager/Presence",
                               "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.gnome.SessionManager.Presence", "status"), "(v)");
  dbus::closeBus(bus);
  if (!reply) return false;
  GVariant* status = nullptr;
  g_variant_get(reply, "(v)", &status);
  g_variant_unref(reply);
  bool const idle = g_variant_is_of_type(status, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(status) == kPresenceIdle;
  g_variant_unref(status);
  return idle;
}

void CancelScreenSaver() {
  // The desktop's own screen saver, and the X server's for a session without one.
  callScreenSaverService("SetActive", g_variant_new("(b)", FALSE));
  resetXScreenSaver();
}

bool ResetIdleTimer() {
  if (callScreenSaverService("SimulateUserActivity", nullptr)) return true;
  return resetXScreenSaver();
}

bool SetLoginItem(bool enable, std::string const& name, std::string const& executablePath,
                  std::string const& workingDirectoryPath, std::string const& arguments,
                  std::string const& description, std::string const& iconPath) {
  std::string file = name + ".desktop";
  if (!file.empty() && (file[0] == '/' || file[0] == '\\')) file.erase(0, 1);
  std::string const base = file.substr(0, file.size() - 8);
  if (file.find('/') != std::string::npos || base == "." || base == ".." || base.empty()) return false;
  for (std::string const* text : {&name, &executablePath, &workingDirectoryPath, &arguments, &description, &iconPath})
    if (text->find_first_of("\r\n") != std::string::npos || text->find('\0') != std::string::npos) return false;
  fs::Path const folder = fs::user_startup_directory();
  fs::Path path = folder;
  path.appendPathComponent(file);
  if (!enable) return !fs::is_file(path) || fs::remove_file(path);

  std::string exec = detail::QuoteExecArgument(executablePath);
  if (!arguments.empty()) exec += " " + arguments;
  std::string text = "#!/usr/bin/env xdg-open\n[Desktop Entry]\nType=Application\n";
  text += "Name=" + name + "\n";
  text += "Exec=" + detail::EscapeEntryValue(exec) + "\n";
  if (!workingDirectoryPath.empty()) text += "Path=" + workingDirectoryPath + "\n";
  if (!iconPath.empty()) text += "Icon=" + iconPath + "\n";
  if (!description.empty()) text += "Comment=" + description + "\n";
  text += "Terminal=false\nX-GNOME-Autostart-enabled=true\n";

  if (!fs::is_directory(folder)) fs::make_directory(folder);
  // Written beside the entry and renamed over it: the session never reads
  // half an entry.
  std::string temporary = path.string() + ".XXXXXX";
  int const fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t const n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.string().c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

unsigned GetLoginUsers() {
  std::set<std::string> distinct;
  {
    dbus::SystemBus bus;
    if (GVariant* reply = dbus::call(bus.get(), kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                     "ListSessions", nullptr, "(a(susso))")) {
      GVariantIter* sessions = nullptr;
      g_variant_get(reply, "(a(susso))", &sessions);
      char const* user = nullptr;
      while (g_variant_iter_next(sessions, "(&su&s&s&o)", nullptr, nullptr, &user, nullptr, nullptr))
        if (*user) distinct.insert(user);
      g_variant_iter_free(sessions);
      g_variant_unref(reply);
      return unsigned(distinct.size());
    }
  }
  // No logind: the users of who.
  std::string line;
  if (!detail::RunCommand({"who", "-q"}, &line))
    throw BridgeResultError(BridgeStatusInternalError, "InternalError", "Failed to open pipe 'who -q'.");
  std::vector<std::string> names;
  string::split(names, line, " ");
  for (auto const& n : names)
    if (!n.empty()) distinct.insert(n);
  return unsigned(distinct.size());
}

}  // namespace system

// --- Power ----------------------------------------------------------------------------

namespace detail {

namespace {

struct GSettingsSession {
  ScopedLibrary gobject{"libgobject-2.0.so.0"};
  DllLibgio gio;
  void (*unref)(void*) = gobject.get<void (*)(void*)>("g_object_unref");
  bool ok() const { return gobject && unref && gio.isLoaded(); }
};

}  // namespace

PowerManagementSettings* DisablePowerManagement(bool dconf) {
  auto* record = new PowerManagementSettings;
  if (dconf) {
    GSettingsSession s;
    if (!s.ok()) return record;
    record->backend = 3;
    if (void* session = s.gio.settings_new(kSessionSchema)) {
      if (s.gio.schemaHasKey(kSessionSchema, kIdleDelay, 'u')) {
        record->idleDelay = s.gio.settings_get_uint(session, kIdleDelay);
        s.gio.settings_set_uint(session, kIdleDelay, 0);
      }
      s.unref(session);
    }
    if (void* power = s.gio.settings_new(kPowerSchema)) {
      for (auto [key, saved] : {std::pair{kSleepAc, &record->sleepInactiveAcType},
                                std::pair{kSleepBattery, &record->sleepInactiveBatteryType}}) {
        if (!s.gio.schemaHasKey(kPowerSchema, key, 's')) continue;
        if (char* value = s.gio.settings_get_string(power, key)) {
          *saved = value;
          s.gio.free(value);
        }
        s.gio.settings_set_string(power, key, "nothing");
      }
      s.unref(power);
    }
    s.gio.settings_sync();
    return record;
  }
  record->backend = 2;
  record->gconfIdleActivation = GConfGet(kGConfIdleActivation);
  record->gconfSleepComputerAc = GConfGet(kGConfSleepComputerAc);
  record->gconfSleepComputerBattery = GConfGet(kGConfSleepComputerBattery);
  record->gconfSleepDisplayAc = GConfGet(kGConfSleepDisplayAc);
  record->gconfSleepDisplayBattery = GConfGet(kGConfSleepDisplayBattery);
  GConfSet(kGConfIdleActivation, "boolean", "false");
  for (char const* key : {kGConfSleepComputerAc, kGConfSleepComputerBattery, kGConfSleepDisplayAc,
                          kGConfSleepDisplayBattery})
    GConfSet(key, "int", "0");
  return record;
}

void RestorePowerManagement(PowerManagementSettings* record) {
  if (!record) return;
  if (record->backend == 3) {
    GSettingsSession s;
    if (s.ok()) {
      if (void* session = s.gio.settings_new(kSessionSchema)) {
        if (record->idleDelay != 0xFFFFFFFF && s.gio.schemaHasKey(kSessionSchema, kIdleDelay, 'u'))
          s.gio.settings_set_uint(session, kIdleDelay, record->idleDelay);
        s.unref(session);
      }
      if (void* power = s.gio.settings_new(kPowerSchema)) {
        if (!record->sleepInactiveAcType.empty() && s.gio.schemaHasKey(kPowerSchema, kSleepAc, 's'))
          s.gio.settings_set_string(power, kSleepAc, record->sleepInactiveAcType.c_str());
        if (!record->sleepInactiveBatteryType.empty() && s.gio.schemaHasKey(kPowerSchema, kSleepBattery, 's'))
          s.gio.settings_set_string(power, kSleepBattery, record->sleepInactiveBatteryType.c_str());
        s.unref(power);
      }
      s.gio.settings_sync();
    }
  } else if (record->backend == 2) {
    std::pair<char const*, std::string const*> const keys[] = {
        {kGConfIdleActivation, &record->gconfIdleActivation},
        {kGConfSleepComputerAc, &record->gconfSleepComputerAc},
        {kGConfSleepComputerBattery, &record->gconfSleepComputerBattery},
        {kGConfSleepDisplayAc, &record->gconfSleepDisplayAc},
        {kGConfSleepDisplayBattery, &record->gconfSleepDisplayBattery}};
    for (auto const& [key, saved] : keys)
      if (!saved->empty()) GConfSet(key, key == kGConfIdleActivation ? "boolean" : "int", *saved);
  }
  delete record;
}

}  // namespace detail
}  // namespace brioche
