// LogRecord and the text line of a record, shared by the file writers, the
// pool copy and console output. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "mtk/mtk.h"

struct LogRecord {
    uint8_t vacant = 1;                              // 1 until a record was stored here
    char dateTime[MTK_LOCAL_TIME_ISO_STRING_SIZE] = {};  // 20210715T062903.123+0900
    int32_t level = 0;
    uint32_t threadId = 0;
    std::string module;
    std::string message;
};

namespace inkprint {

// "core ", "trace", … "fatal"; "unknown" for any other value.
const char* levelText(int32_t level);

// Appends "_dt:…\t_l:…\t_th:0x…\t_m:…\t" + message (prefixed "msg:" unless it
// holds a colon) + "\n" to out; returns the number of characters appended.
std::size_t appendLine(std::string& out, const LogRecord& record);

}  // namespace inkprint
