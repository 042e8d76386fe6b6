// libFuzzer target for reading a monitor information document. Built by
// hand, outside the suite, with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined,float-cast-overflow \
//     -I src/libs/monitorinfo -I src/libs/monitorinfo/include -I src/outside/libpigment/include \
//     src/libs/monitorinfo/fuzz/monitor_info_fuzzer.cpp \
//     $(ls src/libs/monitorinfo/*.cpp | grep -v _test) -ltinyxml2 -o monitor_info_fuzzer
//   mkdir -p corpus && cp src/libs/monitorinfo/testdata/*.xml corpus/
//   ./monitor_info_fuzzer -max_total_time=600 -dict=src/libs/monitorinfo/fuzz/monitor_info.dict corpus/
// Besides memory faults it traps when a document once written does not read
// back into the same text, or when a copy writes differently.
#include <cstdint>
#include <string>

#include "monitorinfo/monitor_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string const text(reinterpret_cast<char const*>(data), size);
    tw::MonitorInfo info;
    if (!info.fromXMLString(text)) return 0;
    info.writeHlgSystemGamma = size % 2 == 1;
    std::string const first = info.toXMLString(size % 3 == 0);

    tw::MonitorInfo const copy = info;
    if (copy.toXMLString(size % 3 == 0) != first) __builtin_trap();

    tw::MonitorInfo again;
    if (!again.fromXMLString(first)) __builtin_trap();
    again.writeHlgSystemGamma = info.writeHlgSystemGamma;
    if (again.toXMLString(size % 3 == 0) != first) __builtin_trap();
    return 0;
}
