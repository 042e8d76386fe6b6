// Profile data of an sRGB-primaries panel with a plain 2.2 gamma, the stored
// profile of the tests' calibration results.
#pragma once

#include "netagent/device/conversions.h"

namespace tw::netagent::testing {

inline tw::ProfileData SrgbGammaProfileData() {
  tw::ProfileData data;
  colour red{}, green{}, blue{}, white{}, black{};
  red.X = 0.4124, red.Y = 0.2126, red.Z = 0.0193;
  green.X = 0.3576, green.Y = 0.7152, green.Z = 0.1192;
  blue.X = 0.1805, blue.Y = 0.0722, blue.Z = 0.9505;
  white.X = 0.9505, white.Y = 1.0, white.Z = 1.089;
  data.setMeasuredXYZ(red, green, blue, white, black);
  device::SetFormulaGamma(2.2, data);
  return data;
}

}  // namespace tw::netagent::testing
