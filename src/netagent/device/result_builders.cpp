// Parts of a result-stage record: the target white, the monitor parameters
// of a result, and the product common library's texts.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "libmmc.h"
#include "monitorinfo/monitor_parameter.h"
#include "netagent/device/conversions.h"
#include "netagent/device/monitor_control.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"
#include "productcommon/twcommon.h"

namespace tw::netagent::device {

namespace {

// The library's two-call protocol: the size first, then a zero-filled buffer.
template <class Call, class Succeeded>
std::string twoCallText(Call call, Succeeded succeeded) {
  uint32_t size = 0;
  // A failed size query and a size of zero both end in an empty string, so callers cannot tell a
  // failure from an empty text.
  if (!succeeded(call(nullptr, &size)) || size == 0) return {};
  std::string buffer(size, '\0');
  // The second call gets its own copy of the size, because it may write through the pointer while
  // the buffer keeps its first length.
  uint32_t again = size;
  if (!succeeded(call(buffer.data(), &again))) return {};
  // Going through c_str() cuts the text at the first zero byte. A buffer of 6 holding "abc" and
  // three zeros gives a string of 3 characters, not 6.
  return std::string(buffer.c_str());
}

// The range constructor converts each int32_t to uint32_t without clamping, so the curve must not
// hold negative values. The power curves built below stay within 0 to 1.
std::vector<uint32_t> asLut(std::vector<double> const& curve) {
  std::vector<int32_t> const scaled = tw::ToScaledIntegers(curve, 0);
  return std::vector<uint32_t>(scaled.begin(), scaled.end());
}

}  // namespace

// Stores both steps in the record and also returns the contrast, which the caller may have to
// rescale later. If the contrast read fails, the brightness is already set.
uint32_t ReadSteps(MonitorControl& c, tw::MonitorParameter& parameter) {
  uint32_t brightness = 0, contrast = 0;
  TW_MM_CHECK(MmCtrlGetBrightnessForStep(c.s(), c.p(), &brightness));
  parameter.brightness.set(brightness);
  TW_MM_CHECK(MmCtrlGetContrastForStep(c.s(), c.p(), &contrast));
  parameter.contrast.set(contrast);
  return contrast;
}

void ClearSixColourValues(tw::MonitorParameter& parameter) {
  for (tw::SixColorValues* six : {&parameter.hue, &parameter.saturation, &parameter.lightness}) {
    *six = {};
    // This has to follow the reset, which would otherwise overwrite the flag. The record then
    // carries the default values as present ones.
    six->present = true;
  }
}

// The luminance becomes Y in either case; only the chromaticity has two sources. With luminance
// 120 and temperature 6500 the x and y come from the temperature, while a temperature of 0 or
// below takes them from whitePoint.
colour MakeTargetWhiteColor(double luminance, colour const& whitePoint, int32_t colorTemperature) {
  colour white{};
  white.Y = luminance;
  if (colorTemperature >= 1 && colorTemperature <= 0x0FFFFFFF) {
    colour in{}, out{};
    in.T = uint32_t(colorTemperature);
    Colour_tmp2xy(&out, &in);
    white.x = out.x;
    white.y = out.y;
  } else {
    white.x = whitePoint.x;
    white.y = whitePoint.y;
  }
  // The conversion works in place on x, y and Y, so all three must be set before it.
  Colour_Yxy2XYZ_UsingOneStruct(&white);
  return white;
}

// Fills the record step by step and turns exceptions into a return code. After a failure the
// fields set so far stay in the parameter, so it is complete only when 0 is returned.
int32_t MonitorControl::readResultMonitorParameter(tw::MonitorParameter& parameter, int32_t gammaCode, double whiteY,
                                                   double blackY) {
  try {
    uint32_t const contrast = ReadSteps(*this, parameter);
    parameter.isHDRLUT.set(0);
    std::vector<double> curve;
    // Codes 1 to 17 select a power curve and 240 a curve that depends on the white and black
    // luminance. For any other code the curve stays empty, and the three tables are built from
    // that empty curve.
    if (gammaCode >= 1 && gammaCode <= 17) {
      double const g = GammaValueOfIndex(uint32_t(gammaCode));
      for (int k = 0; k < 256; ++k) curve.push_back(std::pow(k / 255.0, g));
    } else if (gammaCode == 240) {
      // The library writes through a raw pointer, so the 256 elements must exist before the call.
      curve.assign(256, 0.0);
      TW_MM_CHECK(Colour_getLSTARLutValue(curve.data(), whiteY, blackY));
    }
    std::vector<uint32_t> const lut = asLut(curve);
    parameter.redLUT.set(lut);
    parameter.greenLUT.set(lut);
    parameter.blueLUT.set(lut);
    parameter.hlgSystemGamma.set(0);
    parameter.hlgClipping.set(0);
    ClearSixColourValues(parameter);
    double gains[3] = {}, matrix[9] = {};
    TW_MM_CHECK(readColorMatrixGains(&gains[0], &gains[1], &gains[2], matrix));
    if (getTypeName() == "SelfCalibrationG5") {
      // This generation reports gains relative to the largest one, the
      // contrast taking up the rest.
      double const d = std::max({gains[0], gains[1], gains[2]});
      // Gains of 0.5, 0.8 and 0.4 with contrast 1000 give d = 0.8, so the contrast becomes 800 and
      // the gains 0.625, 1 and 0.5. A largest gain already within a millionth of 1 changes
      // nothing, and d > 0 keeps the division from running on zero.
      if (std::fabs(d - 1.0) >= 0.000001 && d > 0) {
        parameter.contrast.set(uint32_t(contrast * d + 0.5));
        for (double& g : gains) g /= d;
      }
    }
    parameter.redGain.set(ToMicro(gains[0]));
    parameter.greenGain.set(ToMicro(gains[1]));
    parameter.blueGain.set(ToMicro(gains[2]));
    parameter.setEmulationMatrix(std::vector<double>(matrix, matrix + 9));
    parameter.limited109Setting.set(0);
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

std::string CreateStandardModeProfileData(std::string const& serial, std::string const& product,
                                          std::string const& modesXml, uint32_t index) {
  return twoCallText(
      [&](char* buffer, uint32_t* size) {
        return tw::profile::CreateProfileDataForStandardMode(serial.c_str(), product.c_str(), modesXml.c_str(), index,
                                                             buffer, size);
      },
      [](IccProfError r) { return r == 0; });
}

std::string CreateSyncSignalModeProfileData(std::string const& serial, std::string const& product,
                                            std::string const& modesXml, uint32_t index) {
  return twoCallText(
      [&](char* buffer, uint32_t* size) {
        return tw::profile::CreateProfileDataForSyncSignalMode(serial.c_str(), product.c_str(), modesXml.c_str(),
                                                               index, buffer, size);
      },
      [](IccProfError r) { return r == 0; });
}

// Success is reported the other way round here than in the two profile data calls: a result other
// than zero is good. The library also takes the product before the serial, the reverse of this
// function's parameters.
std::string GetProfileName(std::string const& serial, std::string const& product, std::string const& modeName) {
  return twoCallText(
      [&](char* buffer, uint32_t* size) {
        return tw::profile::GetProfileNameString(product.c_str(), serial.c_str(), modeName.c_str(), buffer, size);
      },
      [](int r) { return r != 0; });
}

// Takes the last path component, with either kind of slash, and drops only its last extension:
// "a/b/mon.v2.icc" gives "mon.v2". A path that ends in a slash, or a name such as ".icc", gives an
// empty text.
std::string ProfileDescriptionOf(std::string const& path) {
  size_t const slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t const dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace tw::netagent::device
