// Whether what the page holds for the monitor is still what the monitor
// holds: the target check of the current colour mode (emulation and
// warnings included) and, in one call, the result check of every usable
// calibration mode and of the standard modes. Reads the monitor only.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_TargetStatus_Check : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

class Monitor_ResultStatus_Check : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

}  // namespace tw7::bridge
