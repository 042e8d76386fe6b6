#include "constants.h"

namespace tw7 {
namespace {

// The 33 models of the previous generation; the simulated world's older
// monitors are among them.
std::set<std::string> const kTintwise6Models = {
    "TW2133C", "TW2740X", "TW1931A", "TW2031A", "TW2131A", "TW2231A", "TW2331A", "TW2431A", "TW2032B",
    "TW2132B", "TW2232B", "TW2432B", "TW2732B", "TW2233C", "TW2433C", "TW2733C", "TW3033C", "TW2434D",
    "TW2734D", "TW3034D", "TW2435E", "TW2735E", "TW3035E", "TW2436G", "TW2736G", "TW3136G", "TW2437H",
    "TW2737H", "TW3137H", "TW2438K", "TW2738K", "TW3138K", "TW3738K",
};

}  // namespace

std::set<std::string> const& tintwise6SupportedModels() { return kTintwise6Models; }

}  // namespace tw7
