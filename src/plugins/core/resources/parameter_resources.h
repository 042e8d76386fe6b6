// The picture parameters of the mode a monitor shows, in three views: the
// raw monitor parameters, the standard-mode target setting and the
// sync-signal view; and the reset of the advanced settings. Writes answer
// null and undo nothing when a later step fails.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_MonitorParameter : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_StandardParameter : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_StandardParameter_AdvancedSetting : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_SyncSignalParameter : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

}  // namespace tw7::bridge
