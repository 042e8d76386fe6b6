// The backlight of the monitor and what the monitor records about it.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
