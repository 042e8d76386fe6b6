// The colour manager on the system bus, as the Linux desktop uses it to give
// a screen its profile: a device named from the screen's EDID, a profile
// object per file, and the device's default profile. Every call opens its own
// connection (to $DBUS_SYSTEM_BUS_ADDRESS, else the system bus), so a test's
// private bus is honoured at once; nullopt means "no colour manager, or it
// does not know the device", and the caller falls back to its own store.
#pragma once

#include <optional>
#include <string>

namespace twcolord {

// The file of the device's default profile ("" when it has none).
std::optional<std::string> defaultProfile(std::string const& deviceId);
// Makes the file the device's default profile (null: removes the default);
// the result says whether the colour manager did it.
std::optional<bool> setDefaultProfile(std::string const& deviceId, char const* path);

}  // namespace twcolord
