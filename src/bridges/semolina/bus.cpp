#include "bus.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace brioche::dbus {
namespace {

std::mutex g_sharedLock;
GDBusConnection* g_shared = nullptr;

GDBusConnection* connect(std::string const& address) {
  GError* error = nullptr;
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (error) g_error_free(error);
  return c;
}

}  // namespace

GDBusConnection* connectSystemBus() {
  char const* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  return connect(address && *address ? address : "unix:path=/run/dbus/system_bus_socket");
}

GDBusConnection* connectSessionBus() {
  char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address ? connect(address) : nullptr;
}

void closeBus(GDBusConnection* connection) {
  if (!connection) return;
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
}

GVariant* call(GDBusConnection* bus, char const* name, char const* path, char const* interface, char const* method,
               GVariant* args, char const* replyType) {
  if (!bus) {
    if (args) g_variant_unref(g_variant_ref_sink(args));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, interface, method, args,
                                                replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &error);
  if (error) g_error_free(error);
  return reply;
}

void shareSystemBus(GDBusConnection* connection) {
  std::lock_guard<std::mutex> guard(g_sharedLock);
  if (g_shared) g_object_unref(g_shared);
  g_shared = connection ? G_DBUS_CONNECTION(g_object_ref(connection)) : nullptr;
}

SystemBus::SystemBus() {
  {
    std::lock_guard<std::mutex> guard(g_sharedLock);
    if (g_shared && !g_dbus_connection_is_closed(g_shared))
      connection_ = G_DBUS_CONNECTION(g_object_ref(g_shared));
  }
  if (!connection_) {
    connection_ = connectSystemBus();
    own_ = true;
  }
}

SystemBus::~SystemBus() {
  if (own_) closeBus(connection_);
  else if (connection_) g_object_unref(connection_);
}

}  // namespace brioche::dbus
