// The desktop services against tools of the test's own on PATH (who and
// gconftool-2 that print a given answer and record their arguments), fake
// services on private buses, a private X server, a home folder of the test
// and GSettings in memory.
#include "desktop_linux.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "bus.h"
#include "twtest/dbus_test.h"
#include "power.h"
#include "semolina_test.h"
#include "session.h"
#include "x_test.h"

// After gtest: Xlib defines None and Bool.
#include <X11/extensions/scrnsaver.h>

using namespace semolina_test;
using namespace twtest::dbus;
namespace detail = brioche::detail;

namespace {

// A folder of fake tools that is the whole PATH: each prints its answer file
// and appends its arguments, one a line, and "--" to the log.
class FakeTools {
 public:
  FakeTools() : env_("PATH", dir_.path().c_str()) {}
  void add(std::string const& tool, std::string const& answer) {
    twtest::write_file(dir_ / (tool + ".answer"), answer);
    std::string const script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log() +
                               "'; done\necho -- >> '" + log() + "'\n/bin/cat '" + (dir_ / (tool + ".answer")) + "'\n";
    twtest::write_file(dir_ / tool, script);
    ::chmod((dir_ / tool).c_str(), 0755);
  }
  std::string log() const { return dir_ / "calls.log"; }
  // The recorded calls, each its arguments joined by blanks.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    std::ifstream in(log());
    std::string call;
    for (std::string line; std::getline(in, line);) {
      if (line == "--") {
        out.push_back(call);
        call.clear();
      } else {
        call += (call.empty() ? "" : " ") + line;
      }
    }
    return out;
  }
  void clearLog() { std::filesystem::remove(log()); }

 private:
  twtest::TempDir dir_;
  twtest::ScopedEnv env_;
};

TEST(DesktopCommands, FirstLineOfAProgramStartedWithoutAShell) {
  FakeTools tools;
  tools.add("echoer", "first line\rrest\nsecond\n");
  std::string line;
  ASSERT_TRUE(detail::RunCommand({"echoer", "a b", "$(touch /tmp/x)", "'; reboot"}, &line));
  EXPECT_EQ(line, "first line");
  // Every argument arrives as one word, shell characters and all.
  ASSERT_EQ(tools.calls().size(), 1u);
  std::ifstream in(tools.log());
  std::vector<std::string> words;
  for (std::string w; std::getline(in, w);) words.push_back(w);
  EXPECT_EQ(words, (std::vector<std::string>{"a b", "$(touch /tmp/x)", "'; reboot", "--"}));
  EXPECT_FALSE(detail::RunCommand({"missing-tool"}, &line));
}

constexpr char kPresenceXml[] = R"xml(<node>
  <interface name="org.gnome.SessionManager.Presence">
    <property name="status" type="u" access="read"/>
  </interface>
</node>)xml";

constexpr char kScreenSaverXml[] = R"xml(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="SimulateUserActivity"/>
    <method name="SetActive"><arg type="b" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>)xml";

// The session's screen saver service: the calls it got, one a line.
class FakeScreenSaver {
 public:
  explicit FakeScreenSaver(PrivateBus const& bus)
      : service(bus.address(), "org.freedesktop.ScreenSaver", kScreenSaverXml,
                {{"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"}},
                [this](std::string const&, std::string const& method, GVariant* args) -> GVariant* {
                  std::lock_guard<std::mutex> guard(mutex_);
                  if (method == "SetActive") {
                    gboolean active = TRUE;
                    g_variant_get(args, "(b)", &active);
                    calls_ += method + (active ? " true\n" : " false\n");
                    return g_variant_new("(b)", TRUE);
                  }
                  calls_ += method + "\n";
                  return nullptr;
                },
                [](std::string const&, std::string const&) -> GVariant* { return nullptr; }) {}
  std::string calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::string calls_;

 public:
  FakeService service;
};

// The X server's screen saver state (MIT-SCREEN-SAVER): on or off.
bool xScreenSaverOn(Display* d) {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  XScreenSaverQueryInfo(d, DefaultRootWindow(d), info);
  bool const on = info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

TEST(DesktopSession, LockStateIsLogindsLockedHint) {
  auto state = [] { return text(run<brioche::bridge::SystemLockState>("GET").value); };
  {
    twtest::ScopedEnv none("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
    EXPECT_EQ(state(), R"({"state":"unlocked"})") << "no logind to ask";
  }
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not be started";
  FakeLogind logind(bus);
  ASSERT_TRUE(logind.service.ok());
  EXPECT_EQ(state(), R"({"state":"unlocked"})");
  logind.locked = true;
  EXPECT_EQ(state(), R"({"state":"locked"})");
  // Through the connection the watcher holds while it runs.
  GDBusConnection* held = brioche::dbus::connectSystemBus();
  ASSERT_NE(held, nullptr);
  brioche::dbus::shareSystemBus(held);
  {
    brioche::dbus::SystemBus shared;
    EXPECT_EQ(shared.get(), held);
  }
  EXPECT_EQ(state(), R"({"state":"locked"})");
  logind.locked = false;
  EXPECT_EQ(state(), R"({"state":"unlocked"})");
  brioche::dbus::shareSystemBus(nullptr);
  EXPECT_FALSE(g_dbus_connection_is_closed(held)) << "the holder closes its own connection";
  brioche::dbus::closeBus(held);
}

TEST(DesktopSession, UsersAreLogindsWithoutWho) {
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not be started";
  FakeTools tools;  // no who on PATH
  FakeLogind logind(bus);
  ASSERT_TRUE(logind.service.ok());
  auto state = [] { return text(run<brioche::bridge::SystemLoginState>("GET", "", R"({"filter":"state"})").value); };
  logind.setUsers({"alice", "bob", "alice"});
  EXPECT_EQ(state(), R"({"state":"multipleUsers","userCount":2})");
  logind.setUsers({"carol"});
  EXPECT_EQ(state(), R"({"state":"singleUser","userCount":1})");
  logind.setUsers({});
  EXPECT_EQ(state(), R"({"state":"off","userCount":0})");
  EXPECT_TRUE(tools.calls().empty()) << "who is not asked while logind answers";
}

TEST(DesktopSession, ScreenSaverRunsOnlyWhileTheSessionIsIdle) {
  auto running = [] { return run<brioche::bridge::SystemScreenSaver>("GET").value["isRunning"].toBool(); };
  EXPECT_FALSE(running()) << "no session bus";
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not be started";
  twtest::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
  EXPECT_FALSE(running()) << "no session manager";
  std::atomic<uint32_t> status{0};
  FakeService presence(bus.address(), "org.gnome.SessionManager", kPresenceXml,
                       {{"/org/gnome/SessionManager/Presence", "org.gnome.SessionManager.Presence"}},
                       [](std::string const&, std::string const&, GVariant*) -> GVariant* { return nullptr; },
                       [&](std::string const&, std::string const& name) -> GVariant* {
                         return name == "status" ? g_variant_new_uint32(status) : nullptr;
                       });
  ASSERT_TRUE(presence.ok());
  struct Case {
    uint32_t status;
    bool running;
  } const cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, false}};
  for (auto const& c : cases) {
    status = c.status;
    EXPECT_EQ(running(), c.running) << "status " << c.status;
  }
}

TEST(DesktopSession, CancelAndIdleResetReachTheSessionsScreenSaver) {
  twtest::ScopedEnv noDisplay("DISPLAY", "");
  EXPECT_EQ(run<brioche::bridge::SystemScreenSaver>("DELETE").statusCode, 200) << "nothing to reach: nothing to do";
  EXPECT_EQ(brioche::power::ResetSystemIdleTimer(), 0);
  PrivateBus bus;
  if (!bus.ready()) GTEST_SKIP() << "dbus-daemon could not be started";
  twtest::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
  FakeScreenSaver saver(bus);
  ASSERT_TRUE(saver.service.ok());
  EXPECT_EQ(brioche::power::ResetSystemIdleTimer(), 1);
  EXPECT_EQ(run<brioche::bridge::SystemScreenSaver>("DELETE").statusCode, 200);
  EXPECT_EQ(run<brioche::bridge::PowerManagementSettings>("PUT").statusCode, 200);
  EXPECT_EQ(saver.calls(), "SimulateUserActivity\nSetActive false\nSimulateUserActivity\n");
}

TEST(DesktopSession, CancelAndIdleResetEndTheXScreenSaver) {
  PrivateX x;
  if (!x.display()) GTEST_SKIP() << "Xvfb could not be started";
  Display* d = x.display();
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(d, &event, &error)) GTEST_SKIP() << "the X server has no screen saver extension";
  auto activate = [&] {
    XForceScreenSaver(d, ScreenSaverActive);
    XSync(d, False);
    ASSERT_TRUE(xScreenSaverOn(d));
  };
  activate();
  EXPECT_EQ(run<brioche::bridge::SystemScreenSaver>("DELETE").statusCode, 200);
  EXPECT_FALSE(xScreenSaverOn(d));
  activate();
  EXPECT_EQ(brioche::power::ResetSystemIdleTimer(), 1) << "no session bus: the X server's reset";
  EXPECT_FALSE(xScreenSaverOn(d));
}

TEST(DesktopSession, UsersAreTheDistinctNamesOfWhoWithoutLogind) {
  twtest::ScopedEnv noLogind("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus");
  FakeTools tools;
  auto state = [] { return run<brioche::bridge::SystemLoginState>("GET", "", R"({"filter":"state"})"); };
  auto none = state();
  EXPECT_EQ(none.statusCode, 500);
  EXPECT_EQ(none.error.name, "InternalError");
  EXPECT_EQ(none.error.message, "Failed to open pipe 'who -q'.");
  tools.add("who", "alice bob  alice\n# users=3\n");
  EXPECT_EQ(text(state().value), R"({"state":"multipleUsers","userCount":2})");
  EXPECT_EQ(tools.calls(), (std::vector<std::string>{"-q"}));
  tools.add("who", "alice Alice\n");
  EXPECT_EQ(brioche::system::GetLoginUsers(), 2u) << "case counts";
  tools.add("who", "carol\n");
  EXPECT_EQ(text(state().value), R"({"state":"singleUser","userCount":1})");
  tools.add("who", "\n# users=0\n");
  EXPECT_EQ(text(state().value), R"({"state":"off","userCount":0})");
}

class LoginItemTest : public testing::Test {
 protected:
  void SetUp() override { env.set("HOME", home.path()); }
  std::string folder() const { return home / ".config/autostart"; }
  std::string entry(std::string const& name) const { return folder() + "/" + name + ".desktop"; }
  BridgeResult put(std::string const& data) { return run<brioche::bridge::SystemLoginItem>("PUT", "", "", data); }
  size_t files() const {
    if (!std::filesystem::exists(folder())) return 0;
    size_t n = 0;
    for ([[maybe_unused]] auto const& e : std::filesystem::directory_iterator(folder())) ++n;
    return n;
  }
  twtest::TempDir home;
  twtest::ScopedEnv env;
};

TEST_F(LoginItemTest, EntryHoldsItsSevenLines) {
  ASSERT_EQ(put(R"({"enable":true,"name":"tw","executablePath":"/usr/bin/tw","arguments":"--hidden -x"})").statusCode,
            200);
  EXPECT_EQ(twtest::read_file(entry("tw")),
            "#!/usr/bin/env xdg-open\n[Desktop Entry]\nType=Application\nName=tw\nExec=/usr/bin/tw --hidden -x\n"
            "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(files(), 1u) << "no temporary file left";
}

TEST_F(LoginItemTest, PathWithBlanksIsQuotedAndTheEntryIsValid) {
  ASSERT_EQ(put(R"({"enable":true,"name":"Tintwise 7","executablePath":"/opt/tw 7/bin/Tint\"wise","arguments":"-a",
                   "workingDirectoryPath":"/opt/tw 7","description":"Colour management","iconPath":"/opt/tw 7/i.png"})")
                .statusCode,
            200);
  std::string const content = twtest::read_file(entry("Tintwise 7"));
  EXPECT_NE(content.find("Exec=\"/opt/tw 7/bin/Tint\\\\\"wise\" -a\nPath=/opt/tw 7\nIcon=/opt/tw 7/i.png\n"
                         "Comment=Colour management\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(detail::QuoteExecArgument("/usr/bin/tw"), "/usr/bin/tw");
  EXPECT_EQ(detail::QuoteExecArgument("/a b/c$d"), "\"/a b/c\\$d\"");
  EXPECT_EQ(detail::QuoteExecArgument("/a/100%"), "/a/100%%");
  if (!std::filesystem::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate missing";
  std::string const command = "desktop-file-validate '" + entry("Tintwise 7") + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
  EXPECT_EQ(WEXITSTATUS(::pclose(p)), 0) << output;
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
}

TEST_F(LoginItemTest, RefusedItemsLeaveTheFolderAlone) {
  ASSERT_EQ(put(R"({"enable":true,"name":"keep","executablePath":"/usr/bin/tw"})").statusCode, 200);
  for (char const* data : {R"({"enable":true,"name":"../escape","executablePath":"/x"})",
                           R"({"enable":true,"name":"a/b","executablePath":"/x"})",
                           R"({"enable":true,"name":"..","executablePath":"/x"})",
                           R"({"enable":false,"name":"../keep","executablePath":"/x"})",
                           R"({"enable":true,"name":"n","executablePath":"/x","description":"two\nlines"})",
                           R"({"enable":true,"name":"n","executablePath":"/x\r"})"}) {
    auto r = put(data);
    EXPECT_EQ(r.statusCode, 500) << data;
    EXPECT_EQ(r.error.message, "Set login item.") << data;
  }
  struct Case { char const* data; char const* message; };
  Case const refused[] = {
      {R"({"enable":true,"name":"n","executablePath":"tw"})", "executablePath is invalid."},
      {R"({"enable":true,"name":"n","executablePath":"/x\u0000y"})", "executablePath is invalid."},
      {R"({"enable":true,"name":"n","executablePath":"/x","workingDirectoryPath":"."})",
       "workingDirectoryPath is invalid."},
  };
  for (Case const& c : refused) {
    auto r = put(c.data);
    EXPECT_EQ(r.statusCode, 400) << c.data;
    EXPECT_EQ(r.error.message, c.message) << c.data;
  }
  EXPECT_EQ(files(), 1u);
  EXPECT_FALSE(std::filesystem::exists(home / ".config/escape.desktop"));
  // A leading separator is dropped, not refused.
  ASSERT_EQ(put(R"({"enable":true,"name":"/lead","executablePath":"/x"})").statusCode, 200);
  EXPECT_TRUE(std::filesystem::exists(entry("lead")));
}

// No program, or an empty one: the item starts the running program.
TEST_F(LoginItemTest, WithoutAProgramTheItemStartsThisProgram) {
  std::string const self = detail::QuoteExecArgument(std::filesystem::read_symlink("/proc/self/exe").string());
  struct Case {
    char const* data;
    char const* exec;
  } const cases[] = {
      {R"({"enable":true,"name":"empty","executablePath":""})", ""},
      {R"({"enable":true,"name":"absent","arguments":"--hidden"})", " --hidden"},
  };
  for (auto const& c : cases) {
    auto const r = put(c.data);
    ASSERT_EQ(r.statusCode, 200) << c.data << " " << r.error.message;
    std::string const name = pocketjson::parse(c.data, 0)["name"].toString();
    std::string const content = twtest::read_file(entry(name));
    EXPECT_NE(content.find("\nExec=" + self + c.exec + "\n"), std::string::npos) << content;
  }
}

TEST_F(LoginItemTest, RemovingAnItem) {
  auto remove = [&](char const* name) {
    return put(std::string(R"({"enable":false,"name":")") + name + "\"}").statusCode;
  };
  EXPECT_EQ(remove("never"), 200) << "removing what is not there succeeds";
  ASSERT_EQ(put(R"({"enable":true,"name":"tw","executablePath":"/usr/bin/tw"})").statusCode, 200);
  EXPECT_EQ(remove("tw"), 200);
  EXPECT_FALSE(std::filesystem::exists(entry("tw")));
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
}

TEST_F(LoginItemTest, UnwritableFolderFails) {
  twtest::write_file(home / ".config", "a file where the folder belongs");
  auto r = put(R"({"enable":true,"name":"tw","executablePath":"/usr/bin/tw"})");
  EXPECT_EQ(r.statusCode, 500);
  EXPECT_EQ(r.error.message, "Set login item.");
}

// GSettings of the memory back end, over the test schemas of test_main_env.
class PowerSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(detail::ExistsDconf()) << "libdconf1 is a dependency";
    set(300, "suspend", "hibernate");
  }
  void TearDown() override { brioche::power::RestoreHeldState(); }
  static void set(uint32_t idle, char const* ac, char const* battery) {
    GSettings* s = g_settings_new("org.gnome.desktop.session");
    g_settings_set_uint(s, "idle-delay", idle);
    g_object_unref(s);
    GSettings* p = g_settings_new("org.gnome.settings-daemon.plugins.power");
    g_settings_set_string(p, "sleep-inactive-ac-type", ac);
    g_settings_set_string(p, "sleep-inactive-battery-type", battery);
    g_object_unref(p);
  }
  static std::string now() {
    GSettings* s = g_settings_new("org.gnome.desktop.session");
    GSettings* p = g_settings_new("org.gnome.settings-daemon.plugins.power");
    gchar* ac = g_settings_get_string(p, "sleep-inactive-ac-type");
    gchar* battery = g_settings_get_string(p, "sleep-inactive-battery-type");
    std::string const out = std::to_string(g_settings_get_uint(s, "idle-delay")) + " " + ac + " " + battery;
    g_free(ac);
    g_free(battery);
    g_object_unref(s);
    g_object_unref(p);
    return out;
  }
};

TEST_F(PowerSettingsTest, PostSwitchesOffAndDeleteRestores) {
  using brioche::bridge::PowerManagementSettings;
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200);
  EXPECT_EQ(now(), "0 nothing nothing");
  ASSERT_EQ(run<PowerManagementSettings>("PUT").statusCode, 200);
  ASSERT_EQ(run<PowerManagementSettings>("POST").statusCode, 200) << "the first record is kept";
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200);
  EXPECT_EQ(now(), "300 suspend hibernate");
  ASSERT_EQ(run<PowerManagementSettings>("DELETE").statusCode, 200) << "nothing held: nothing written";
  EXPECT_EQ(now(), "300 suspend hibernate");
}

TEST_F(PowerSettingsTest, RecordsOfThePlainFunctions) {
  detail::PowerManagementSettings* first = brioche::power::DisablePowerManagementSettings();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->backend, 3);
  EXPECT_EQ(first->idleDelay, 300u);
  EXPECT_EQ(first->sleepInactiveAcType, "suspend");
  EXPECT_EQ(first->sleepInactiveBatteryType, "hibernate");
  EXPECT_TRUE(first->gconfSleepComputerAc.empty());
  // A second disable saves the values that are off already.
  detail::PowerManagementSettings* second = brioche::power::DisablePowerManagementSettings();
  EXPECT_EQ(second->idleDelay, 0u);
  EXPECT_EQ(second->sleepInactiveAcType, "nothing");
  brioche::power::RestorePowerManagementSettings(second);
  EXPECT_EQ(now(), "0 nothing nothing");
  brioche::power::RestorePowerManagementSettings(first);
  EXPECT_EQ(now(), "300 suspend hibernate");
  brioche::power::RestorePowerManagementSettings(nullptr);
  // Nothing saved is nothing written back.
  auto* empty = new detail::PowerManagementSettings;
  empty->backend = 3;
  set(42, "blank", "blank");
  brioche::power::RestorePowerManagementSettings(empty);
  EXPECT_EQ(now(), "42 blank blank");
}

TEST(PowerOverGConf, SavedValuesAreWrittenBackWithTheirTypes) {
  FakeTools tools;
  tools.add("gconftool-2", "7\n");
  detail::PowerManagementSettings* record = detail::DisablePowerManagement(false);
  EXPECT_EQ(record->backend, 2);
  EXPECT_EQ(record->gconfIdleActivation, "7");
  EXPECT_EQ(record->gconfSleepDisplayBattery, "7");
  EXPECT_EQ(record->idleDelay, 0xFFFFFFFFu);
  std::string const k = "/apps/gnome-power-manager/timeout/";
  EXPECT_EQ(tools.calls(), (std::vector<std::string>{
                               "--get /apps/gnome-screensaver/idle_activation_enabled",
                               "--get " + k + "sleep_computer_ac",
                               "--get " + k + "sleep_computer_battery",
                               "--get " + k + "sleep_display_ac",
                               "--get " + k + "sleep_display_battery",
                               "--set /apps/gnome-screensaver/idle_activation_enabled --type boolean false",
                               "--set " + k + "sleep_computer_ac --type int 0",
                               "--set " + k + "sleep_computer_battery --type int 0",
                               "--set " + k + "sleep_display_ac --type int 0",
                               "--set " + k + "sleep_display_battery --type int 0",
                           }));
  tools.clearLog();
  record->gconfSleepComputerAc.clear();  // never saved: not written back
  record->gconfIdleActivation = "true; rm -rf x";
  detail::RestorePowerManagement(record);
  EXPECT_EQ(tools.calls(), (std::vector<std::string>{
                               "--set /apps/gnome-screensaver/idle_activation_enabled --type boolean true; rm -rf x",
                               "--set " + k + "sleep_computer_battery --type int 7",
                               "--set " + k + "sleep_display_ac --type int 7",
                               "--set " + k + "sleep_display_battery --type int 7",
                           }));
}

TEST(PowerOverGConf, WithoutTheToolNothingIsSavedOrRestored) {
  FakeTools tools;  // an empty PATH
  detail::PowerManagementSettings* record = detail::DisablePowerManagement(false);
  EXPECT_EQ(record->backend, 2);
  EXPECT_TRUE(record->gconfIdleActivation.empty());
  EXPECT_TRUE(record->gconfSleepComputerAc.empty());
  detail::RestorePowerManagement(record);
  EXPECT_TRUE(tools.calls().empty());
}

}  // namespace
