// The sync plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7::sync_adjust_info {

TW7_LOGGER_CLASS(Logger, "tw7SyncAdjustmentInformation");

}  // namespace tw7::sync_adjust_info
