// A private message bus of the tests (never the machine's) and a small
// service on it: objects from introspection XML whose method calls and
// property reads go to the test's functions, served on a thread of its own.
// Over GIO: the test binary links gio-2.0 itself.
#pragma once

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "twtest/twtest.h"

namespace twtest::dbus {

// Runs a dbus-daemon as a child process, with its configuration and socket in a temporary folder,
// so that tests don't share a bus. The constructor waits until the bus answers or the wait runs
// out, hence ready() must be checked before use. The bus has to outlive the services and clients
// on it, as the destructor ends the daemon.
class PrivateBus {
 public:
  PrivateBus() {
    std::string const config = dir / "bus.conf";
    twtest::write_file(config, R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + (dir / "bus") + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // With --nofork the daemon keeps the process id of this child, so pid_ is the process that the
    // destructor signals and waits for. If the program can't be started, the child leaves with 127
    // and ready_ stays false.
    pid_ = ::fork();
    if (pid_ == 0) {
      // Sends the daemon's stderr to /dev/null to keep its messages out of the test output; if
      // that can't be opened, stderr stays as it is.
      int const quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 2);
      ::execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + config).c_str(), "--nofork", "--nopidfile",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Ready once a client gets through, not merely once the socket exists.
    ready_ = twtest::eventually(
        [&] {
          if (!std::filesystem::exists(dir / "bus")) return false;
          // This goes through authentication and the bus's greeting, which a bare socket would not
          // answer. No GError is asked for, because failures are expected while the daemon starts
          // and only lead to another try.
          GDBusConnection* c = g_dbus_connection_new_for_address_sync(
              address().c_str(),
              GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
              nullptr, nullptr, nullptr);
          if (!c) return false;
          g_dbus_connection_close_sync(c, nullptr, nullptr);
          // Closing doesn't give up the reference, so each successful probe needs this as well.
          g_object_unref(c);
          return true;
        },
        5000);
  }
  ~PrivateBus() {
    // The guard matters after a failed fork: pid_ is then -1, and kill with -1 would signal every
    // process this user may signal. Waiting afterwards reaps the child, so the daemon is gone
    // before the members are destroyed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would signal and wait for the same process a second time.
  PrivateBus(PrivateBus const&) = delete;
  PrivateBus& operator=(PrivateBus const&) = delete;

  bool ready() const { return ready_; }
  std::string address() const { return "unix:path=" + (dir / "bus"); }

 private:
  twtest::TempDir dir;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Handlers get the object path, interface and member (or property) name.
class FakeService {
 public:
  using Method = std::function<GVariant*(std::string const& path, std::string const& method, GVariant* args)>;
  using Property = std::function<GVariant*(std::string const& path, std::string const& name)>;

  // Serves objects (path, interface of the XML) under the well-known name.
  FakeService(std::string const& address, std::string const& name, std::string const& xml,
              std::vector<std::pair<std::string, std::string>> const& objects, Method method, Property property)
      : method_(std::move(method)), property_(std::move(property)) {
    // GIO delivers the calls for an object to the context that is thread-default when it is
    // registered. Pushing the service's own context here sends them to thread_, which runs it, and
    // not to the test's thread, where perhaps no loop runs.
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    // GIO wants a null error pointer on entry, so the first error is cleared before the variable
    // is used again.
    if (error) g_error_free(error), error = nullptr;
    info_ = g_dbus_node_info_new_for_xml(xml.c_str(), &error);
    if (error) g_error_free(error), error = nullptr;
    // Leaves ok_ false and the thread unstarted; the destructor copes with the members that stayed
    // null. The context must be popped on this way out too.
    if (!connection_ || !info_) {
      g_main_context_pop_thread_default(context_);
      return;
    }
    static GDBusInterfaceVTable const vtable = {&onMethod, &onProperty, nullptr, {}};
    for (auto const& [path, interface] : objects) {
      // An interface that the XML doesn't declare is skipped, as is a failed registration, so
      // registrations_ holds only ids that can be unregistered.
      GDBusInterfaceInfo* i = g_dbus_node_info_lookup_interface(info_, interface.c_str());
      guint const id = i ? g_dbus_connection_register_object(connection_, path.c_str(), i, &vtable, this, nullptr,
                                                             nullptr)
                         : 0;
      if (id) registrations_.push_back(id);
    }
    g_main_context_pop_thread_default(context_);
    // The name is requested after the objects are registered, so a client that sees the name
    // appear finds them in place. The synchronous call needs no running loop, as GIO reads replies
    // on its own worker thread.
    GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", name.c_str(), 4u), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
    // Both handlers run on this thread, so whatever they share with the test needs a lock or an
    // atomic.
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    ok_ = reply != nullptr;
  }
  // The order matters: the loop is stopped and its thread joined first, so no handler can still be
  // running while the objects, the connection and finally the loop and its context are released.
  ~FakeService() {
    if (thread_.joinable()) {
      g_main_loop_quit(loop_);
      g_main_context_wakeup(context_);
      thread_.join();
    }
    for (guint id : registrations_) g_dbus_connection_unregister_object(connection_, id);
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (info_) g_dbus_node_info_unref(info_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  // The object's address is held by the registrations and by the thread, so it must stay where it
  // was built.
  FakeService(FakeService const&) = delete;
  FakeService& operator=(FakeService const&) = delete;

  bool ok() const { return ok_; }
  GDBusConnection* connection() const { return connection_; }

  // The null destination makes the signal a broadcast. A floating args is consumed by the call,
  // and null sends a signal without arguments. Flushing ensures the message has been written out
  // before the test goes on.
  void emit(std::string const& path, std::string const& interface, std::string const& signal, GVariant* args) {
    g_dbus_connection_emit_signal(connection_, nullptr, path.c_str(), interface.c_str(), signal.c_str(), args, nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

 private:
  static void onMethod(GDBusConnection*, char const*, char const* path, char const*, char const* method,
                       GVariant* args, GDBusMethodInvocation* invocation, gpointer user) {
    auto* self = static_cast<FakeService*>(user);
    GVariant* reply = self->method_(path, method, args);
    // The pointer value 1 is the marker from notFound(), not a variant, so it must be caught
    // before anything dereferences it. Any other reply has to be a tuple, such as "(o)", or null
    // for an empty answer.
    if (reply == reinterpret_cast<GVariant*>(1))
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Fake.Error.NotFound", "not found");
    else
      g_dbus_method_invocation_return_value(invocation, reply);
  }
  static GVariant* onProperty(GDBusConnection*, char const*, char const* path, char const*, char const* name,
                              GError** error, gpointer user) {
    // Unlike a method's reply, this is the bare value and no tuple. GIO requires an error to be
    // set whenever null is returned.
    GVariant* v = static_cast<FakeService*>(user)->property_(path, name);
    if (!v) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    return v;
  }

  Method method_;
  Property property_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  std::vector<guint> registrations_;
  std::thread thread_;
  bool ok_ = false;
};

// A method handler's answer for "no such object".
inline GVariant* notFound() { return reinterpret_cast<GVariant*>(1); }

// Only what FakeLogind answers is declared. Its method handler treats every method except
// GetSessionByPID as ListSessions, so a method added here needs a branch there.
inline constexpr char kLogindXml[] = R"xml(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="ListSessions"><arg type="a(susso)" direction="out"/></method>
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <property name="Active" type="b" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
    <signal name="Lock"/><signal name="Unlock"/>
  </interface>
</node>)xml";

// The one session object: GetSessionByPID returns it for any process, and each row of ListSessions
// names it, whatever the row's id.
inline constexpr char kSessionPath[] = "/org/freedesktop/login1/session/_31";

// logind as the tests need it, with the system bus address pointing at it:
// one session per entry of `users`, of which ours (the first) may be locked.
class FakeLogind {
 public:
  // Members are built in the order of their declaration, so the environment, the lock, the user
  // list and the flag exist before the service starts to answer. The bus must be ready beforehand
  // and must outlive this object.
  explicit FakeLogind(PrivateBus const& bus)
      : env("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str()),
        service(bus.address(), "org.freedesktop.login1", kLogindXml,
                {{"/org/freedesktop/login1", "org.freedesktop.login1.Manager"},
                 {kSessionPath, "org.freedesktop.login1.Session"}},
                [this](std::string const&, std::string const& method, GVariant*) -> GVariant* {
                  if (method == "GetSessionByPID") return g_variant_new("(o)", kSessionPath);
                  GVariantBuilder b;
                  g_variant_builder_init(&b, G_VARIANT_TYPE("a(susso)"));
                  std::lock_guard<std::mutex> guard(mutex_);
                  // Ids count from 31 and user ids from 1000: the users "a" and "b" give "31" with
                  // 1000 and "32" with 1001, both on seat0.
                  for (size_t i = 0; i < users_.size(); ++i) {
                    std::string const id = std::to_string(31 + i);
                    g_variant_builder_add(&b, "(susso)", id.c_str(), uint32_t(1000 + i), users_[i].c_str(), "seat0",
                                          kSessionPath);
                  }
                  // Passing the builder to g_variant_new also ends it, so it needs no clearing of
                  // its own.
                  return g_variant_new("(a(susso))", &b);
                },
                [this](std::string const&, std::string const& name) -> GVariant* {
                  // Changing locked only alters what later reads return; no signal goes out with
                  // it. A test that needs Lock or Unlock sends it through service.emit.
                  if (name == "LockedHint") return g_variant_new_boolean(locked);
                  if (name == "Active") return g_variant_new_boolean(TRUE);
                  return nullptr;
                }) {}
  // Called from the test's thread while the service may be listing sessions, hence the lock. The
  // new list shows in the next ListSessions answer.
  void setUsers(std::vector<std::string> users) {
    std::lock_guard<std::mutex> guard(mutex_);
    users_ = std::move(users);
  }

  twtest::ScopedEnv env;
  // Atomic because the test writes it while the service's thread reads it.
  std::atomic<bool> locked{false};

 private:
  std::mutex mutex_;
  std::vector<std::string> users_{"user"};

 public:
  FakeService service;  // last: it serves the members above from its thread
};

}  // namespace twtest::dbus
