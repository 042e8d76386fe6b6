// The tool's messages, in English and Japanese (UTF-8, the console's
// encoding here), chosen by index.
#pragma once

#include <string>

namespace twreset {

enum class Message {
    ApplicationRunning = 0,
    Detected = 1,
    NoMonitor = 2,
    DatabaseFailed = 3,
    MonitorFailed = 4,  // has one "%s": the monitor's display name
    CacheFailed = 5,
    Completed = 6,
};

// The text in Japanese when `language` is exactly "ja", else in English.
std::string messageText(Message message, std::string const& language);

// Message 4 with the display name in place of its "%s".
std::string monitorFailedText(std::string const& displayName, std::string const& language);

}  // namespace twreset
