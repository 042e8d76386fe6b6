// What a connected monitor is and how it has been used.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
