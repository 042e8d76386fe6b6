// What the pool has taken from the system, for the tests of how it reuses
// blocks across threads.
#pragma once

#include <cstddef>

namespace pocketjson::detail {

// Chunks this library's pool has mapped so far; 0 when it is off (sanitizer
// builds, where every block comes from the general allocator).
std::size_t poolChunks() noexcept;

}  // namespace pocketjson::detail
