// A connection of its own to the system or the session message bus, at the
// address the environment names now (so a test's private bus is honoured at
// once); null when the bus cannot be reached. The caller closes it.
#pragma once

#include <gio/gio.h>

namespace brioche::dbus {

GDBusConnection* connectSystemBus();
GDBusConnection* connectSessionBus();  // null without $DBUS_SESSION_BUS_ADDRESS
void closeBus(GDBusConnection* connection);

}  // namespace brioche::dbus
