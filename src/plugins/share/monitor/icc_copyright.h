// The copyright line of the profiles the plug-ins write: "(c) 2003-<year>
// <company>", the year from the local clock.
#pragma once

#include <ctime>
#include <string>

namespace tw7::icc {

std::string copyrightText();
// The line as it reads at `now` on the local clock.
std::string copyrightText(std::time_t now);

}  // namespace tw7::icc
