/*
 * Keeps one process-wide state object and a separate apartment count for each thread, and turns a
 * failure into one text line that goes to the shared logger at error level.
 */
#include "abx_frame.h"

namespace abx {

namespace {

thread_local int apartments = 0;

}  // namespace

ProcessState& processState() {
    static ProcessState* state = new ProcessState;  // lives for the whole process
    return *state;
}

bool enterApartment() { return apartments++ == 0; }

void leaveApartment() {
    // At zero this does nothing, so a surplus leave cannot push the count negative and spoil the
    // next first enter.
    if (apartments > 0) --apartments;
}

int apartmentCount() { return apartments; }

AbxLogger& AbxLogger::Instance() {
    static AbxLogger logger;
    return logger;
}

std::string reportLine(std::string const& message, std::string const& command, std::uint32_t code) {
    return message + ": command=" + command + ", code=" + std::to_string(code);
}

void report(std::string const& message, std::string const& command, std::uint32_t code) {
    AbxLogger::Instance().log(INKPRINT_LEVEL_ERROR, reportLine(message, command, code).c_str());
}

}  // namespace abx
