// Colour emulation on a monitor: writing emulation data into one of its
// emulation slots or switching emulation off, computing the data without
// writing it, each colour mode's selection, and a calibration target that
// makes the monitor look like the device of an ICC display profile.
#pragma once

#include <string>

#include "resources/core_resource.h"

namespace tw7::bridge {

class Monitor_Emulation : public MonitorResource {
public:
    Monitor_Emulation() : MonitorResource("/Emulation") {}
    TW7_MONITOR_HANDLER(Put)
    TW7_MONITOR_HANDLER(Delete)
};

class Monitor_Emulation_Calculate : public MonitorResource {
public:
    Monitor_Emulation_Calculate() : MonitorResource("/Emulation/Calculate") {}
    TW7_MONITOR_HANDLER(Post)
};

class Monitor_Emulation_Index : public MonitorResource {
public:
    Monitor_Emulation_Index() : MonitorResource("/Emulation/Index") {}
    TW7_MONITOR_HANDLER(Get)
};

class Monitor_Target_DeviceEmulation : public MonitorResource {
public:
    Monitor_Target_DeviceEmulation() : MonitorResource("/Emulation/CreateDeviceEmulationTarget") {}
    TW7_MONITOR_HANDLER(Post)
};

}  // namespace tw7::bridge

namespace tw7 {

// Each of \ / : * ? " < > | becomes one blank.
std::string sanitizeFileName(std::string const& name);
// 500 "IccProfileError" with the message when the condition holds.
void throwIccProfileErrorIf(bool condition, std::string const& message);

}  // namespace tw7
