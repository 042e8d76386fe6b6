// Per-monitor device resources: the sync-signal V2 switch and table and its
// off timer, the EVN priority, the monitor suppressor, the panel-saver
// suppressors and the panel correction limit, the 3D-LUT state, brightness
// as a luminance, the compatibility mode, the input port, and whether the
// monitor holds the network-management self-calibration target.
#pragma once

#include <string>

#include "resources/core_resource.h"

namespace tw7::monitor {
// The ID of the self-calibration target the monitor has selected.
uint16_t getCurrentSelfTargetId(std::string const& serial, std::string const& product);
}  // namespace tw7::monitor

namespace tw7::bridge {

class Monitor_SyncSignalV2 : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_SyncSignalV2_Suppress : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_EVNPriority : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_Suppress : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_PanelSaverSuppress : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_PanelCorrectionLimit : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_3DLUTStatus : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_Brightness_AsCandela : public MonitorResource {
public:
    Monitor_Brightness_AsCandela() : MonitorResource("/Brightness/AsCandela") {}
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_EnableCompatibilityMode : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_InputPort : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
    TW7_MONITOR_HANDLER(Put)
};

class Monitor_TWNetwork_SelfTargetStatus : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Get)
};

}  // namespace tw7::bridge
