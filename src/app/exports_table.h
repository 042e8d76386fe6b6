// The start-up table filled with the plug-in framework's and the shell's exports.
#pragma once

#include "startup.h"

namespace tw7 {
Services realServices();
}
