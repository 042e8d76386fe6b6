// Random identifiers for handles and records handed to the page. Keeps no
// state; safe from any thread. The platform layer supplies the generator.
#pragma once

#include <string>

namespace uuid {

// A new random UUID as 36 lower-case characters (8-4-4-4-12 hexadecimal digits
// joined by "-"); "" when the system cannot produce one.
std::string create();

}  // namespace uuid
