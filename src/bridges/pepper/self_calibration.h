// The self-calibration the monitor performs by itself.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
