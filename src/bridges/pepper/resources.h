// Every resource class that the exports of libpepper build, in namespace
// brioche::bridge, each from its own header.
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
#include "self_quality_control.h"
#include "six_colours.h"
#include "white_point.h"
#include "window_operation.h"
