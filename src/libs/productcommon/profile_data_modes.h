// Profile data of the factory colour modes, computed from what the mode's
// parameter setting asks for and the monitor's native primaries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitorinfo/color_mode_settings.h"

namespace tw::profile {

// Throws IccProfError 1 when no entry has the index.
ColorModeSettingsObject FindColorModeSettings(ColorModeSettings const& settings, uint32_t index);
std::string MakeProfileDescription(std::string const& serial, std::string const& product,
                                   ColorModeSettingsObject const& entry);
std::vector<uint32_t> EnumerateClaritones(char const* serial, char const* product);
// Throws IccProfError 1 for a product without a switch luminance.
uint32_t ChromaticitySwitchLuminance(std::string const& product);

// Standard codes of the colour-science library by name; "Paper" is kPaper.
inline constexpr int32_t kPaper = 1000;
std::optional<int32_t> StandardCodeOfName(std::string const& name);
std::optional<int32_t> StandardCodeOfClaritone(uint32_t claritone);
std::array<double, 256> const& PaperToneTable();

}  // namespace tw::profile
