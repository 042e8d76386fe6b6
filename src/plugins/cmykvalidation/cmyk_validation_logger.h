// The CMYK validation plug-in's logger.
#pragma once

#include "runtime/logger.h"

namespace tw7::ext::cmykvalidation {

TW7_LOGGER_CLASS(Logger, "tw7.ext.cmykValidation");

}  // namespace tw7::ext::cmykvalidation
