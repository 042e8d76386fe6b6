// Constant tables of the core plug-in, built when the module loads and only
// read afterwards, so any thread may read them: the models the previous
// product generation serves, and the names of emulation kinds and rendering
// intents. (The custom contrast ratio table is the access layer's
// customContrastRatioTable; the target-mode table lives in
// monitor/target_modes.h.)
#pragma once

#include <set>
#include <string>

namespace tw7 {

// Exact, case-sensitive model names.
std::set<std::string> const& tintwise6SupportedModels();

inline constexpr char kEmulationTypeProfile[] = "Profile";
inline constexpr char kEmulationTypeDevice[] = "Device";
inline constexpr char kEmulationTypeVerEvidLUT[] = "VerEvidLUT";

inline constexpr char kRenderingIntentPerceptual[] = "Perceptual";
inline constexpr char kRenderingIntentRelative[] = "Relative";
inline constexpr char kRenderingIntentSaturation[] = "Saturation";
inline constexpr char kRenderingIntentAbsolute[] = "Absolute";

}  // namespace tw7
