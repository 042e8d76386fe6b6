// The network plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7 {

TW7_LOGGER_CLASS(TWNetworkLogger, "tw7TWNetwork");

}  // namespace tw7
