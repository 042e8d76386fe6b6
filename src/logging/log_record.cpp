/*
 * Turns a record into its text line: fixed keys separated by tabs, the thread id in hex and the
 * message last.
 */
#include "log_record.h"

#include <cstring>

namespace inkprint {

const char* levelText(int32_t level) {
    static const char* const texts[] = {"core ", "trace", "debug", "info ", "warn ", "error", "fatal"};
    if (level < 0 || level > 6) return "unknown";
    return texts[level];
}

std::size_t appendLine(std::string& out, const LogRecord& r) {
    const std::size_t before = out.size();
    // Thread ids are written as 0x plus at least eight upper-case hex digits.
    char th[2 + 8 + 1];
    std::size_t n = 0;
    {
        char digits[8];
        int count = 0;
        uint32_t v = r.threadId;
        // Digits come out lowest first and are turned round below: 0x1A2B gives B, 2, A, 1, which
        // become four zeros of padding and then 1A2B. Testing at the end of the loop gives id 0 a
        // digit as well.
        do {
            digits[count++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v != 0);
        th[n++] = '0';
        th[n++] = 'x';
        for (int pad = count; pad < 8; ++pad) th[n++] = '0';
        while (count > 0) th[n++] = digits[--count];
    }
    out.append("_dt:").append(r.dateTime, std::strlen(r.dateTime));
    out.append("\t_l:").append(levelText(r.level));
    out.append("\t_th:").append(th, n);
    out.append("\t_m:").append(r.module);
    out.push_back('\t');
    // Key:value messages (request lines) carry their own keys.
    if (r.message.find(':') == std::string::npos) out.append("msg:");
    out.append(r.message);
    out.push_back('\n');
    return out.size() - before;
}

}  // namespace inkprint
