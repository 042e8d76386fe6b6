#include "icc_copyright.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tw7::icc {
namespace {

// Sets TZ for the scope and restores it.
class ZoneScope {
public:
    explicit ZoneScope(char const* zone) {
        if (char const* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// 2026-12-31 23:30 UTC is already 2027 nine hours east and still 2026 five
// hours west: the year is the local clock's, not UTC's.
TEST(IccCopyright, YearOfTheLocalClock) {
    std::time_t const lateOnNewYearsEve = 1798759800;
    struct Case {
        char const* zone;
        char const* text;
    } const cases[] = {
        {"UTC0", "(c) 2003-2026 Mirelo Inc."},
        {"JST-9", "(c) 2003-2027 Mirelo Inc."},
        {"EST5", "(c) 2003-2026 Mirelo Inc."},
    };
    for (Case const& c : cases) {
        ZoneScope zone(c.zone);
        EXPECT_EQ(copyrightText(lateOnNewYearsEve), c.text) << c.zone;
    }
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    ASSERT_TRUE(localtime_r(&now, &local));
    EXPECT_EQ(copyrightText(), "(c) 2003-" + std::to_string(local.tm_year + 1900) + " Mirelo Inc.");
}

}  // namespace
}  // namespace tw7::icc
