// Stand-in for the logging library in tests: keeps every line it is given so
// a test can read them back through fake_inkprint_line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::vector<std::string>& lines() {
    static std::vector<std::string> all;
    return all;
}
int defaultLogger = 0;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void* inkprint_get_logger() { return &defaultLogger; }

__attribute__((visibility("default"))) void inkprint_log(void* logger, const char* module, int32_t level,
                                                         const char* message) {
    if (logger != &defaultLogger) return;
    // snprintf, not std::to_string: a template's unique symbol would pin the
    // library in memory and defeat the tests of unloading.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(level));
    lines().push_back(std::string(module) + "|" + number + "|" + message);
}

__attribute__((visibility("default"))) int32_t fake_inkprint_count() { return static_cast<int32_t>(lines().size()); }

__attribute__((visibility("default"))) const char* fake_inkprint_line(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < lines().size() ? lines()[index].c_str() : nullptr;
}
}
