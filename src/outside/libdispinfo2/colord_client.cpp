/*
 * Reads and sets a screen's default profile through blocking D-Bus calls to the colour manager.
 * Both public functions connect, turn the device id into an object path and then work on the
 * device's profile list, whose first entry counts as the default. Failures arrive as null replies
 * and are sorted into two groups: no connection or no such device gives nullopt, while later
 * failures mostly become a definite answer, which keeps the caller from using its own store.
 */
#include "colord_client.h"

#include <gio/gio.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace twcolord {
namespace {

constexpr char kService[] = "org.freedesktop.ColorManager";
constexpr char kManagerPath[] = "/org/freedesktop/ColorManager";
constexpr char kDeviceInterface[] = "org.freedesktop.ColorManager.Device";
constexpr int kTimeoutMs = 2000;

// One deleter for both GLib types, picked by overload. The unique_ptr doesn't call it on null, so
// failed calls need no special case.
struct Unref {
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Connection = std::unique_ptr<GDBusConnection, Unref>;
using Variant = std::unique_ptr<GVariant, Unref>;

Connection connect() {
  char const* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  std::string const target = address && *address ? address : "unix:path=/run/dbus/system_bus_socket";
  GError* error = nullptr;
  // Opens a private connection instead of the shared one GLib would cache, so a changed address
  // takes effect on the next call. The message-bus flag is needed to register with the bus before
  // calling a service. On failure the result is null and the error is freed.
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      target.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (error) g_error_free(error);
  return Connection(c);
}

// Returns null on any failure, including a reply whose type differs from replyType. A floating
// args value is consumed by the call. Auto-start is off, so asking never launches the colour
// manager, and each call waits at most 2000 ms; setting a profile can need five of them in a row.
Variant call(GDBusConnection* c, char const* path, char const* interface, char const* method, GVariant* args,
             char const* replyType) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(c, kService, path, interface, method, args,
                                                replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutMs, nullptr, &error);
  if (error) g_error_free(error);
  return Variant(reply);
}

std::optional<std::string> objectOf(GDBusConnection* c, char const* method, std::string const& argument) {
  Variant reply = call(c, kManagerPath, kService, method, g_variant_new("(s)", argument.c_str()), "(o)");
  if (!reply) return std::nullopt;
  char const* path = nullptr;
  // The & borrows the text inside the reply, so it must be copied before the reply is freed on
  // return.
  g_variant_get(reply.get(), "(&o)", &path);
  return std::string(path);
}

Variant property(GDBusConnection* c, std::string const& path, char const* interface, char const* name) {
  Variant reply = call(c, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                       g_variant_new("(ss)", interface, name), "(v)");
  if (!reply) return nullptr;
  GVariant* inner = nullptr;
  // Unwraps the variant into a reference of its own, which stays valid after the reply is gone.
  g_variant_get(reply.get(), "(v)", &inner);
  return Variant(inner);
}

// Has three outcomes: nullopt when the list can't be read, an empty string when it has no entries,
// otherwise the path of the first entry.
std::optional<std::string> firstProfile(GDBusConnection* c, std::string const& device) {
  Variant profiles = property(c, device, kDeviceInterface, "Profiles");
  if (!profiles || !g_variant_is_of_type(profiles.get(), G_VARIANT_TYPE("ao"))) return std::nullopt;
  if (g_variant_n_children(profiles.get()) == 0) return std::string();
  char const* first = nullptr;
  g_variant_get_child(profiles.get(), 0, "&o", &first);
  return std::string(first);
}

}  // namespace

std::optional<std::string> defaultProfile(std::string const& deviceId) {
  Connection c = connect();
  if (!c) return std::nullopt;
  auto device = objectOf(c.get(), "FindDeviceById", deviceId);
  if (!device) return std::nullopt;
  auto profile = firstProfile(c.get(), *device);
  if (!profile) return std::nullopt;
  if (profile->empty()) return std::string();
  Variant file = property(c.get(), *profile, "org.freedesktop.ColorManager.Profile", "Filename");
  // The device is known here, so a profile without a readable file name counts as having none and
  // not as a missing colour manager.
  if (!file || !g_variant_is_of_type(file.get(), G_VARIANT_TYPE_STRING)) return std::string();
  return std::string(g_variant_get_string(file.get(), nullptr));
}

std::optional<bool> setDefaultProfile(std::string const& deviceId, char const* path) {
  Connection c = connect();
  if (!c) return std::nullopt;
  auto device = objectOf(c.get(), "FindDeviceById", deviceId);
  if (!device) return std::nullopt;
  if (!path) {
    auto profile = firstProfile(c.get(), *device);
    if (!profile) return false;
    // Nothing is attached, so the removal is already done.
    if (profile->empty()) return true;
    // The method returns no values, but success still gives a reply object, so non-null means it
    // worked.
    return bool(call(c.get(), device->c_str(), kDeviceInterface, "RemoveProfile",
                     g_variant_new("(o)", profile->c_str()), nullptr));
  }
  auto profile = objectOf(c.get(), "FindProfileByFilename", path);
  if (!profile) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&properties, "{ss}", "Filename", path);
    // Derived from the path, so the same file gets the same id each time.
    std::string const id = "icc-" + std::to_string(std::hash<std::string>{}(path));
    // Building the arguments consumes the properties builder, so it needs no clearing afterwards.
    Variant created = call(c.get(), kManagerPath, kService, "CreateProfile",
                           g_variant_new("(ssa{ss})", id.c_str(), "temp", &properties), "(o)");
    if (!created) return false;
    char const* p = nullptr;
    g_variant_get(created.get(), "(&o)", &p);
    profile = p;
  }
  // Already attached is not a failure; making it the default is what counts.
  call(c.get(), device->c_str(), kDeviceInterface, "AddProfile", g_variant_new("(so)", "hard", profile->c_str()),
       nullptr);
  // Only this reply decides the result; that of AddProfile above is dropped.
  return bool(call(c.get(), device->c_str(), kDeviceInterface, "MakeProfileDefault",
                   g_variant_new("(o)", profile->c_str()), nullptr));
}

}  // namespace twcolord
