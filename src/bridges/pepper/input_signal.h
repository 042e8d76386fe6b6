// How a monitor chooses and combines its inputs, and the signal at each port.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
