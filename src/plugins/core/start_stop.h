// The core plug-in's start and stop, behind its StartPlugin, StopPlugin and
// TearDown exports. The plug-in framework calls start and stop on its thread,
// the shell TearDown at shut-down; a mutex keeps two calls from overlapping.
// No step reports a failure: a missing bridge, log folder or device function
// leaves that service without effect and the plug-in starts all the same.
#pragma once

#include <string>

namespace tw7 {

// Data store, logging, the measurement-device settings file, the monitor
// locks. A second start while started repeats nothing.
void startPlugin();
// Monitor locks released, the logger handle released and forgotten.
void stopPlugin();
// Closes the suppression mutex when one is held.
void tearDownPlugin();

// <data>/sensor_config.json
std::string sensorSettingsPath();

}  // namespace tw7
