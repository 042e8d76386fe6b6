// The logger of libpepper ("Pepper") and its virtual-host prefix "/pepper/".
// A process-wide singleton made on first use by a request's log line and
// destroyed when the library unloads; callable from any thread.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(PepperLogger, "Pepper");

}  // namespace brioche
