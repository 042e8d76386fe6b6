// The logger of libhoney ("Honey") and its virtual-host prefix "/honey/".
// A process-wide singleton made on first use and destroyed when the library
// unloads; callable from any thread.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(HoneyLogger, "Honey");

}  // namespace brioche
