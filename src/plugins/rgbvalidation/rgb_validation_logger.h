// The RGB validation plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7::rgbvalidation {

TW7_LOGGER_CLASS(Logger, "tw7.rgbvalidation");

}  // namespace tw7::rgbvalidation
