#include "bus.h"

#include <cstdlib>
#include <string>

namespace brioche::dbus {
namespace {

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

}  // namespace brioche::dbus
