// Power, power saving and presence sensing of the monitor.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
