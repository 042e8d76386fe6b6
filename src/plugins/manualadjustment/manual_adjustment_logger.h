// The manual adjustment plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7::manual_adjustment {

TW7_LOGGER_CLASS(Logger, "tw7ManualAdjustment");

}  // namespace tw7::manual_adjustment
