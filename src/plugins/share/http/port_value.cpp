#include "http/port_value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tw7::http {

std::uint16_t readPort(pocketjson::Value const& value) {
    auto inRange = [](long long n) -> std::uint16_t {
        return (n >= 0 && n <= 65535) ? static_cast<std::uint16_t>(n) : 0;
    };
    if (value.isBool()) return value.toBool() ? 1 : 0;
    if (value.isInt()) return inRange(value.toInt64());
    if (value.isDouble()) {
        double const d = std::round(value.toDouble());
        return (d >= 0 && d <= 65535) ? static_cast<std::uint16_t>(d) : 0;
    }
    if (value.isString()) {
        std::string const text = value.toString();
        if (text.empty()) return 0;
        char* end = nullptr;
        errno = 0;
        long long const n = std::strtoll(text.c_str(), &end, 0);
        if (errno != 0 || end == text.c_str() || *end != '\0') return 0;
        return inRange(n);
    }
    return 0;
}


}  // namespace tw7::http
