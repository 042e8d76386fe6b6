// "%.17g" formatting of finite, non-zero doubles, independent of the locale.
// Internal to the JSON library.
#pragma once

namespace pocketjson::detail {

// Writes the number at `out` (room for 32 bytes) and returns the end.
char* formatDouble17(double value, char* out);

}  // namespace pocketjson::detail
