// The logger of libsemolina ("Semolina") and its virtual-host prefix
// "/semolina/"; logEvent writes the event lines of device, screen, session
// and clock changes. Any thread.
#pragma once

#include <string>

#include "bridge/bridge_log.h"

namespace brioche {

BRIOCHE_LOGGER_CLASS(SemolinaLogger, "Semolina");

// "event:<event>\tmsg:<message>" at level info.
void logEvent(std::string const& event, std::string const& message);

}  // namespace brioche
