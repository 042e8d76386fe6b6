// The logger of libleaven ("Leaven") and its virtual-host prefix "/leaven/".
// A process-wide singleton made on first use; silent when the logging
// library cannot be loaded.
#pragma once

#include "bridge/bridge_log.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(LeavenLogger, "Leaven");

}  // namespace brioche
