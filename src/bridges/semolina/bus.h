// A connection of its own to the system or the session message bus, at the
// address the environment names now (so a test's private bus is honoured at
// once); null when the bus cannot be reached. The caller closes it.
#pragma once

#include <gio/gio.h>

namespace brioche::dbus {

GDBusConnection* connectSystemBus();
GDBusConnection* connectSessionBus();  // null without $DBUS_SESSION_BUS_ADDRESS
void closeBus(GDBusConnection* connection);

// One method call with a reply of `replyType` ("(b)", null for none), at
// most two seconds; null when the bus, the name or the method fails. A name
// without an owner is never started for the call.
GVariant* call(GDBusConnection* bus, char const* name, char const* path, char const* interface, char const* method,
               GVariant* args, char const* replyType);

// The system bus for one operation: the watcher's connection while it runs
// (shared, not closed here), else one of its own that ends with the object.
class SystemBus {
 public:
  SystemBus();
  ~SystemBus();
  SystemBus(SystemBus const&) = delete;
  SystemBus& operator=(SystemBus const&) = delete;
  GDBusConnection* get() const { return connection_; }

 private:
  GDBusConnection* connection_ = nullptr;
  bool own_ = false;
};

// The watcher's connection: set while it runs, null otherwise.
void shareSystemBus(GDBusConnection* connection);

}  // namespace brioche::dbus
