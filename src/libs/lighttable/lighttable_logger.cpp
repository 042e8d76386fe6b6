/*
 * Turns a signature text, a message and an optional category into one log line and passes it to
 * the base logger. write() calls logLine(), which joins the results of functionField() and
 * escapeMessage(). Only the message is escaped, so a category must not contain tabs or line
 * breaks.
 */
#include "lighttable_logger.h"

namespace lighttable {

namespace {

void replaceAll(std::string& text, std::string const& from, std::string const& to) {
    // Going on behind the inserted text keeps a replacement from being matched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string functionField(std::string const& signature) {
    // Without a bracket find() gives npos, the largest value, so the minimum is the whole length.
    std::size_t const end = std::min(signature.find('('), signature.size());
    std::size_t start = 0;
    std::size_t const colon = signature.find(':');
    if (colon != std::string::npos) {
        std::size_t const blank = signature.rfind(' ', colon);
        // With no blank before the colon, start stays 0 and the return type is kept.
        if (blank != std::string::npos) start = blank + 1;
    }
    return start < end ? signature.substr(start, end - start) : std::string();
}

std::string escapeMessage(std::string message) {
    replaceAll(message, "\r", "\\r");
    replaceAll(message, "\n", "\\n");
    replaceAll(message, "\t", "\\t");
    return message;
}

std::string logLine(std::string const& signature, std::string const& message, std::string const& category) {
    std::string line = "fn:" + functionField(signature) + "\tmsg:";
    if (!category.empty()) line += "[" + category + "]";
    return line + escapeMessage(message);
}

LightTableLogger& LightTableLogger::Instance() {
    static LightTableLogger logger;
    return logger;
}

void LightTableLogger::write(InkprintLevel level, std::string const& signature, std::string const& message,
                             std::string const& category) const {
    log(level, logLine(signature, message, category).c_str());
}

}  // namespace lighttable
