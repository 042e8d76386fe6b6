// Clocks and local-time texts. The zone offset comes from the local and UTC
// breakdowns of one instant, so daylight-saving time is always included.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <string>

#include "mtk/mtk.h"

namespace {

// The fixed time text. The flag keeps the common, unset case lock-free;
// the lock keeps a late set from tearing a text that a writer is copying.
std::atomic<bool> g_stub_set{false};
std::mutex g_stub_lock;
std::string g_stub;

long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long seconds_of(const tm& t) {
    const long long days = days_from_civil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                                           static_cast<unsigned>(t.tm_mday));
    return days * 86400 + t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

// Offset of local time from UTC at `when`, in whole minutes east of UTC.
int offset_minutes(time_t when, const tm& local) {
    tm utc{};
    if (!gmtime_r(&when, &utc)) throw std::logic_error("Cannot get gm time.");
    return static_cast<int>((seconds_of(local) - seconds_of(utc)) / 60);
}

tm local_breakdown(time_t when) {
    tzset();  // follow a changed TZ, as localtime() would
    tm local{};
    if (!localtime_r(&when, &local)) throw std::logic_error("Cannot get local time.");
    return local;
}

// Zone text into buf of cap bytes; the characters written, or -1 when the
// text does not fit (buf then holds "").
int zone_text(long long offset, char* buf, std::size_t cap, bool extended) {
    if (offset == 0) {
        std::memcpy(buf, "Z", 2);
        return 1;
    }
    const long long a = offset < 0 ? -offset : offset;
    const long long hours = a / 60, minutes = a % 60;
    if (hours >= 100) {
        buf[0] = '\0';
        return -1;
    }
    const char* sign = offset > 0 ? "+" : "-";
    const int n = std::snprintf(buf, cap, extended ? "%s%02lld:%02lld" : "%s%02lld%02lld", sign,
                                hours, minutes);
    if (n < 0 || static_cast<std::size_t>(n) >= cap) {
        buf[0] = '\0';
        return -1;
    }
    return n;
}

int tz_text(const int* offset_min, char* buf, std::size_t cap, bool extended) {
    if (!buf) return -1;
    const long long offset = offset_min ? *offset_min : mtk_time_get_td_min();
    return zone_text(offset, buf, cap, extended);
}

}  // namespace

extern "C" {

uint32_t mtk_get_msec(void) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<uint32_t>((ts.tv_sec % 86400) * 1000 + ts.tv_nsec / 1000000);
}

double mtk_get_usage_time(void) {
    rusage ru{};
    if (getrusage(RUSAGE_SELF, &ru) != 0) return 0.0;
    return static_cast<double>(ru.ru_utime.tv_sec) * 1e6 + static_cast<double>(ru.ru_utime.tv_usec);
}

void mtk_time_get_local_time(mtk_time* t) {
    if (!t) return;
    *t = mtk_time{};
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tzset();
    tm local{};
    if (!localtime_r(&ts.tv_sec, &local)) return;
    t->year = static_cast<uint16_t>(local.tm_year + 1900);
    t->month = static_cast<uint16_t>(local.tm_mon + 1);
    t->day_of_week = static_cast<uint16_t>(local.tm_wday);
    t->day = static_cast<uint16_t>(local.tm_mday);
    t->hour = static_cast<uint16_t>(local.tm_hour);
    t->minute = static_cast<uint16_t>(local.tm_min);
    t->second = static_cast<uint16_t>(std::min(local.tm_sec, 59));
    t->millisecond = static_cast<uint16_t>(ts.tv_nsec / 1000000);
}

void mtk_time_get_local_time_iso_string(int with_ms, char* buf) {
    if (!buf) return;
    if (g_stub_set.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> l(g_stub_lock);
        if (!g_stub.empty()) {
            const std::size_t n = std::min<std::size_t>(g_stub.size(), 24);
            std::memcpy(buf, g_stub.data(), n);
            buf[n] = '\0';
            return;
        }
    }
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) throw std::logic_error("Time is error");
    const tm local = local_breakdown(ts.tv_sec);
    char zone[8];
    zone_text(offset_minutes(ts.tv_sec, local), zone, sizeof zone, false);
    const int sec = std::min(local.tm_sec, 59);  // a leap second reads as :59
    // Formatted in full first; only years beyond four digits would not fit
    // the caller's 25 bytes, and those are cut rather than overrun.
    char text[96];
    if (with_ms)
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03d%s", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, sec,
                      static_cast<int>(ts.tv_nsec / 1000000), zone);
    else
        std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d%s", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, sec, zone);
    const std::size_t n = std::min<std::size_t>(std::strlen(text), MTK_LOCAL_TIME_ISO_STRING_SIZE - 1);
    std::memcpy(buf, text, n);
    buf[n] = '\0';
}

void mtk_time_set_local_time_iso_string_stub(const char* text) {
    std::lock_guard<std::mutex> l(g_stub_lock);
    try {
        g_stub = text ? text : "";
    } catch (...) {
        g_stub.clear();  // out of memory: fall back to the clock
    }
    g_stub_set.store(!g_stub.empty(), std::memory_order_release);
}

int mtk_time_get_td_min(void) {
    const time_t now = std::time(nullptr);
    if (now == static_cast<time_t>(-1)) throw std::logic_error("Time is error");
    return offset_minutes(now, local_breakdown(now));
}

int mtk_time_get_tz_iso_string(const int* offset_min, char* buf) {
    return tz_text(offset_min, buf, MTK_TZ_ISO_STRING_SIZE, false);
}

int mtk_time_get_tz_iso_ext_string(const int* offset_min, char* buf) {
    return tz_text(offset_min, buf, MTK_TZ_ISO_EXT_STRING_SIZE, true);
}

}  // extern "C"
