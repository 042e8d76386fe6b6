// The core plug-in's logger ("tw7Core") and its start step: the log folder
// in the data folder, the logging library's output folder and file base name
// "tw7", and the level that "config.json" names. Any thread.
#pragma once

#include "runtime/logger.h"

namespace tw7 {

TW7_LOGGER_CLASS(CoreLogger, "tw7Core");

void startCoreLogging();

}  // namespace tw7
