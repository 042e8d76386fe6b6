// Colour patches, factory data and picture maintenance.
#pragma once

#include "monitor_bridge_template.h"

namespace brioche::bridge {}  // namespace brioche::bridge
