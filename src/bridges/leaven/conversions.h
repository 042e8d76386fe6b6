// The page's calibration target JSON to libpanelcal2's records and calls,
// and libpanelcal2's results back to JSON. Keywords compare without regard to
// case; the clipping switches read as JSON truth values (toBool). Each Apply*
// makes no call when its JSON does not have the expected form.
#pragma once

#include <pocketjson/pocketjson.h>

#include "mch_calibrator.h"

namespace brioche::bridge {

// The page's colour object: only the inks when C, M, Y and K are all
// numbers; else every numeric member of x, y, X, Y, Z, R, G, B, L, a, b,
// C (chroma), h and T. The rest stays zero.
colour ToColour(pocketjson::Value const& value);

void ApplyBrightness(MCCalibratorHandle handle, pocketjson::Value const& brightness, bool standardMode);
void ApplyBlackLevel(MCCalibratorHandle handle, pocketjson::Value const& blackLevel);
void ApplyWhitePoint(MCCalibratorHandle handle, pocketjson::Value const& whitePoint);
void SetTargetGamma(MCHCalibratorBase* calibrator, MCColorType channel, pocketjson::Value const& setting);
void ApplyGamma(MCHCalibratorBase* calibrator, pocketjson::Value const& gamma);
void ApplyGamut(MCHCalibrator* calibrator, pocketjson::Value const& gamut, pocketjson::Value const& clipping);
void ApplyHLGSystemGamma(MCCalibratorHandle handle, pocketjson::Value const& hlg);
void ApplyPolicy(MCCalibratorHandle handle, pocketjson::Value const& policy);
void ApplyAdvancedSettings(MCCalibratorHandle handle, pocketjson::Value const& settings);
MC6ColorValue ToMC6ColorValue(pocketjson::Value const& value);
void ApplyGrayBalanceTones(MCCalibratorHandle handle, pocketjson::Value const& tones, bool lut10bit);
void ApplyCandelaMap(MCCalibratorHandle handle, pocketjson::Value const& ratios);

// The LUT's numbers as doubles; null for an empty or null LUT.
pocketjson::Value ToJson(MCLUT* lut);
// A 3 x 3 matrix as nine doubles, row by row, flat.
pocketjson::Value ToJson(double const (&matrix)[9]);

}  // namespace brioche::bridge
