// libFuzzer target for the profile summary reader. Built by hand, outside the
// suite, with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -I src/libs/iccwrap -I src/libs/iccwrap/include \
//     src/libs/iccwrap/fuzz/summary_fuzzer.cpp src/libs/iccwrap/iccwrap_summary.cpp \
//     src/libs/iccwrap/icc_utf.cpp src/libs/iccwrap/icc_bytes.cpp -o summary_fuzzer
//   ./summary_fuzzer -max_total_time=600 corpus/   (corpus: real profiles)
#include <cstring>
#include <memory>

#include "icc_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input, so a read past it is caught.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  iccwrap::MemorySource src(exact.get(), size);
  IccProfSummary* s = iccwrap::readSummary(src);
  if (!s) return 0;
  uint32_t n = 0;
  IccProfSummaryGetTagInfo(s, nullptr, &n);
  IccProfSummaryGetV2Desc(s);
  for (uint32_t i = 0; i < IccProfSummaryGetV4DescNum(s) + IccProfSummaryGetDscmNum(s); ++i) {
    uint32_t length = 0;
    char text[64];
    IccProfSummaryGetV4DescByIndexUTF8(s, i, nullptr, nullptr, nullptr, &length);
    length = sizeof text;
    IccProfSummaryGetDscmByIndex(s, i, nullptr, nullptr, text, &length);
  }
  IccProfSummaryRelease(s);
  return 0;
}
