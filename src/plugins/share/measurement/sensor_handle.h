// The open sensor of an identifier, lent by the sensor control bridge
// (libhoney, which the measuring plug-ins link). The handle stays the
// bridge's: nothing here closes it.
#pragma once

#include <string>

#include "libgaugedevice.h"

namespace tw7 {

// Null when the bridge has no open sensor under that identifier.
GDHandle sensorHandleForID(std::string const& id);

}  // namespace tw7
