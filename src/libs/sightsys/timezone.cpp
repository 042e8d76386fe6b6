/*
 * Gives the name of the local time zone and its offset from UTC in minutes, east positive. The
 * name is taken from TZ if it is set, else from the target of the localtime link, else from the
 * first line of the zone file. The offset comes from the C library's own zone state and is folded
 * into -720 to 720. Both exports fill a static slot while they hold the cache lock.
 */
#include <time.h>

#include <cstdlib>

#include "internal.h"

namespace sightsys {
namespace {

std::string afterZoneinfo(std::string const& path) {
    static std::string const marker = "zoneinfo/";
    // The last marker counts, so "../usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris"; a path
    // without one gives an empty string, which the caller takes as no zone found.
    auto const at = path.rfind(marker);
    return at == std::string::npos ? std::string() : path.substr(at + marker.size());
}

}  // namespace

std::string timezoneName(std::optional<std::string> const& tz, std::string const& localtimeTarget,
                         std::string const& etcTimezone) {
    if (tz) {
        std::string name = *tz;
        if (!name.empty() && name.front() == ':') name.erase(0, 1);
        // The C library reads an empty TZ as UTC.
        if (name.empty()) return "UTC";
        if (name.front() == '/') {
            std::string const zone = afterZoneinfo(name);
            return zone.empty() ? name : zone;
        }
        return name;
    }
    std::string const zone = afterZoneinfo(localtimeTarget);
    if (!zone.empty()) return zone;
    return trim(etcTimezone.substr(0, etcTimezone.find('\n')));
}

int foldTimezoneOffset(int offset) {
    // The division counts the whole days to take off: 780 gives 59 / 1440 + 1 = 1 and so -660,
    // while 2200 gives 2 and so -680.
    if (offset > 720) offset -= 1440 * ((offset - 721) / 1440 + 1);
    if (offset < -720) offset += 1440 * ((-721 - offset) / 1440 + 1);
    return offset;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

char const* SgSysGetTimezoneName(void) {
    char const* tz = std::getenv("TZ");
    std::string const name = timezoneName(tz ? std::optional<std::string>(tz) : std::nullopt,
                                          readLink("/etc/localtime"), readFile("/etc/timezone").value_or(""));
    static std::string slot;
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slot, name);
}

int SgSysGetTimezoneOffset(void) {
    static int slot = 0;
    std::lock_guard<std::mutex> guard(cacheLock());
    // The zone's standard time: daylight saving time is not applied.
    ::tzset();
    // The C library counts seconds west of UTC, hence the minus: -32400 for Tokyo becomes 540.
    slot = foldTimezoneOffset(static_cast<int>(-::timezone / 60));
    return slot;
}

}  // extern "C"
