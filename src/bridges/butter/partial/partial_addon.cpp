// A stand-in for an older framework library: of the functions libbutter
// looks up by name it has only the announcement cache time, which it records
// for the test to read back. Everything else is missing on purpose.
#include <atomic>
#include <cstdint>

namespace {
std::atomic<std::int64_t> g_ttl{-1};
std::atomic<int> g_ttlCalls{0};
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void Plg_SetApplicationAnnounceCacheTTL(std::int32_t seconds) {
  g_ttl = static_cast<std::uint32_t>(seconds);
  ++g_ttlCalls;
}

__attribute__((visibility("default"))) std::int64_t ButterTest_AnnounceTtl() { return g_ttl; }
__attribute__((visibility("default"))) int ButterTest_AnnounceTtlCalls() { return g_ttlCalls; }
}
