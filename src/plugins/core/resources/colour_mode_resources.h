// A monitor's colour modes: the list with the current mode, the current
// mode's properties (read by filter, changed by member), and the target
// mode a monitor is held in between two requests.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_ColorModes : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_ColorModes_Current : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

// PUT holds the monitor in target selection mode "index" (inside its
// critical section) until DELETE; monitors without target selection only
// select the mode.
class Monitor_TargetModes : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

}  // namespace tw7::bridge
