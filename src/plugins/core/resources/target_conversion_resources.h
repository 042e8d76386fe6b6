// A page target fitted to the monitor and a mode type, with the names of the
// setting members the fit changed; and the measured data a profile for a
// target (and its calibration result) is made from. Nothing is written to
// the monitor.
#pragma once

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_Target_Convert : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

class Monitor_ProfileData_ConcreteMeasuredData : public MonitorResource {
public:
    TW7_MONITOR_HANDLER(Post)
};

}  // namespace tw7::bridge
