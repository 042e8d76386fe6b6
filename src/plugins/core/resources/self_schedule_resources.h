// The monitor's own self-calibration schedule, the record of an executed
// calibration, the next scheduled run of every colour mode, and the
// application of self-calibration settings (all modes, or one).
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_SelfSchedule : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_ExecutionTime : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_NextSchedule : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

class Monitor_SelfSettings : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

class Monitor_SelfSettings_Index : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

}  // namespace tw7::bridge
