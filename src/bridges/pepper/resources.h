// Every resource class that the exports of libpepper build, in namespace
// brioche::bridge: the written ones from their own headers, the rest from
// pending_resources.def.
#pragma once

#include "backlight.h"
#include "bridge/bridge_log.h"
#include "device_information.h"
#include "firmware_files.h"
#include "firmware_update.h"
#include "colour_modes.h"
#include "gamma_gamut.h"
#include "input_signal.h"
#include "luminance.h"
#include "luts.h"
#include "monitor_bridge_template.h"
#include "monitors.h"
#include "patches.h"
#include "power.h"
#include "self_calibration.h"
#include "six_colours.h"
#include "white_point.h"
#include "window_operation.h"

namespace brioche::bridge {

#define PEPPER_PENDING_MONITOR_RESOURCE(Class)             \
  class Class : public ::brioche::MonitorBridgeTemplate {  \
   public:                                                 \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;    \
  };
#define PEPPER_PENDING_RESOURCE(Class) \
  class Class : public ::brioche::Bridge {};
#include "pending_resources.def"
#undef PEPPER_PENDING_MONITOR_RESOURCE
#undef PEPPER_PENDING_RESOURCE

}  // namespace brioche::bridge
