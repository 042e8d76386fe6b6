/*
 * Checks the folding of offsets and the choice of the name on fixed inputs, then runs both exports
 * under a list of TZ values. Only the last test needs the system's time-zone data, and it is
 * skipped where that is absent.
 */
#include <time.h>

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <filesystem>

#include "internal.h"

namespace {

TEST(Timezone, OffsetsFoldIntoHalfADayEitherWay) {
    struct Row { int east; int folded; };
    // Both ends of the range, 720 and -720, stay as they are. 2200 is more than a day too far, so
    // two days come off: 2200 - 2880 = -680, which is 760 - 1440.
    Row const rows[] = {{540, 540}, {-300, -300}, {780, -660}, {840, -600},
                        {720, 720}, {-720, -720}, {-780, 660}, {2200, 760 - 1440}};
    for (auto const& r : rows) EXPECT_EQ(sightsys::foldTimezoneOffset(r.east), r.folded) << r.east;
}

TEST(Timezone, NameFromTzThenLocaltimeThenTimezoneFile) {
    using O = std::optional<std::string>;
    struct Row { O tz; char const* link; char const* file; char const* name; };
    // A set TZ wins even over a link target, as "JST-9" shows; an empty one means UTC and does not
    // fall through; the link wins over the file.
    Row const rows[] = {
        {O("Asia/Tokyo"), "", "", "Asia/Tokyo"},
        {O(":Europe/Berlin"), "", "", "Europe/Berlin"},
        {O("/usr/share/zoneinfo/America/New_York"), "", "", "America/New_York"},
        {O("JST-9"), "/usr/share/zoneinfo/Etc/UTC", "", "JST-9"},
        {O(""), "", "", "UTC"},
        {std::nullopt, "../usr/share/zoneinfo/Europe/Paris", "Etc/UTC\n", "Europe/Paris"},
        {std::nullopt, "", "Europe/Rome\n", "Europe/Rome"},
        {std::nullopt, "", "", ""},
    };
    for (auto const& r : rows) EXPECT_EQ(sightsys::timezoneName(r.tz, r.link, r.file), r.name) << r.name;
}

// The exports follow TZ as the C library reads it: the standard time of the
// zone, whatever the date, folded as above.
TEST(Timezone, ExportsForZonesSetWithTz) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Tokyo")) GTEST_SKIP() << "no time-zone data";
    struct Row { char const* tz; char const* name; int offset; };
    // The Etc names count west as positive, so Etc/GMT-12 lies twelve hours east and gives 720.
    Row const rows[] = {
        {"Asia/Tokyo", "Asia/Tokyo", 540},
        {"America/New_York", "America/New_York", -300},
        {"Europe/Berlin", "Europe/Berlin", 60},
        {"Asia/Kolkata", "Asia/Kolkata", 330},
        {"Pacific/Tongatapu", "Pacific/Tongatapu", -660},  // UTC+13
        {"Pacific/Kiritimati", "Pacific/Kiritimati", -600},  // UTC+14
        {"Etc/GMT-12", "Etc/GMT-12", 720},
        {"Etc/GMT+12", "Etc/GMT+12", -720},
        {":UTC", "UTC", 0},
    };
    for (auto const& r : rows) {
        twtest::ScopedEnv tz("TZ", r.tz);
        EXPECT_STREQ(SgSysGetTimezoneName(), r.name) << r.tz;
        // This call runs tzset itself, so the TZ just set takes effect before the offset is read.
        EXPECT_EQ(SgSysGetTimezoneOffset(), r.offset) << r.tz;
    }
    ::tzset();
}

}  // namespace
