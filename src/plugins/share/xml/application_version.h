// The application version of the plug-in framework that loaded this module.
#pragma once

#include <string>

namespace tw7::xml {

// Plg_GetApplicationVersion of the framework library in this process; empty
// when the framework is not loaded (tools and tests).
std::string applicationVersion();

}  // namespace tw7::xml
