#include "icc_copyright.h"

namespace tw7::icc {

std::string copyrightText() { return copyrightText(std::time(nullptr)); }

std::string copyrightText(std::time_t now) {
    std::tm local{};
    // An unreadable clock still gives a line; the range then ends where it starts.
    int const year = now != static_cast<std::time_t>(-1) && localtime_r(&now, &local) ? local.tm_year + 1900 : 2003;
    return "(c) 2003-" + std::to_string(year) + " Mirelo Inc.";
}

}  // namespace tw7::icc
