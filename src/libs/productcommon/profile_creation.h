// ICC profiles of calibration and standard colour modes from their profile
// data, profile policy and target or parameter setting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pigment/pigment.h>

#include "monitorinfo/profile_data.h"
#include "profile_writer.h"

namespace tw::profile {

// Five records red, green, blue, white, black (X, Y, Z only; lists of fewer
// than three values give zero).
struct ColourSet {
    colour red{}, green{}, blue{}, white{}, black{};
};
ColourSet GetMeasuredXYZ(ProfileData const& data);
// Black stays zero.
ColourSet GetLimited109XYZ(ProfileData const& data);
std::vector<double> LutAsDoubles(ProfileData::TargetCurve const& curve);

// Throws IccProfError 5 when the curve does not fit the kind.
void BuildToneCurve(ProfileData::TargetCurve const& curve, double whiteY, double blackY, bool reflect,
                    int32_t kind, bool tenBitLut, ToneCurveData& out);
double LStarCurveValue(double whiteY, double blackY, int32_t step, int32_t count);
uint32_t PqClippingLuminance(std::string const& text);
double PqFactor(uint32_t pqLuminance);
// Normalised scene light of an HLG signal (BT.2100 inverse OETF).
double HlgInverseOetf(double signal);
// count results of five doubles: X, Y, Z (absolute), x, y. Throws
// IccProfError 5 when the colour science fails.
std::vector<double> ComputeHlgPatchColours(ColourSet const& colours, double hlgGamma, double const* patches,
                                           int32_t count, bool reflect);

int32_t CreateProfileFromData(std::string const& profileDataXml, std::string const& policyXml,
                              std::string const& path, double hlgGamma, bool tenBitLut, bool limited109,
                              uint32_t pqLuminance, bool pqAuto);

}  // namespace tw::profile
