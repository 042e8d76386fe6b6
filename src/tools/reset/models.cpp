// The maker's model names the tool knows, as data of the build.
#include <array>
#include <string>

#include "reset.h"

namespace twreset {

namespace {

// Two-letter family codes; a product name holding one anywhere is resettable.
constexpr std::array<char const*, 3> kFamilyCodes = {"TW", "TX", "TZ"};

// Models of those families whose stored data must stay as it is.
constexpr std::array<char const*, 4> kExcludedModels = {"TW2150L", "TW2450L", "TW2750L", "TX3150L"};

}  // namespace

bool inSupportedFamily(std::string const& product) {
    for (char const* code : kFamilyCodes)
        if (product.find(code) != std::string::npos) return true;
    return false;
}

bool isExcludedModel(std::string const& product) {
    for (char const* model : kExcludedModels)
        if (product == model) return true;
    return false;
}

}  // namespace twreset
