// One colour mode's parameter setting written into the edited mode.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

#include "libmmc.h"
#include "libmmc_picture.h"
#include "libmmc_queries.h"
#include "netagent/device/conversions.h"
#include "netagent/device/model_curves.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

namespace {

// This white code is not written on monitors that report mode support; on the others it goes out
// like any other code.
constexpr uint32_t kWhiteStandard = 0x1000FFFEu;
// With mode support this gamma code leaves both the gamma index and the HLG clipping untouched.
constexpr uint32_t kGammaStandard = 253;
constexpr uint32_t kGammaHlg = 273;
// On monitors without mode support a Claritone value of 34 keeps its gamma, so no index is written
// there.
constexpr int32_t kClaritoneKeepGamma = 34;

// The brightness step whose percentage (truncated) is the value; without an
// exact match the nearest step, so the search always ends.
uint32_t stepOfPercent(uint32_t value, int32_t maximum) {
  // Besides having no steps to offer, a maximum of 0 would divide by zero below, and a negative
  // one would give the clamp an inverted range.
  if (maximum <= 0) return 0;
  auto percent = [&](int64_t step) { return int64_t(double(step) / maximum * 100.0); };
  int64_t const target = value;
  // The start is at or near the answer, so few steps follow. With value 50 and maximum 255 it is
  // 127, which truncates to 49 percent; one step up, 128 gives 50 and the loop ends.
  int64_t step = std::clamp<int64_t>(int64_t(double(value) / 100.0 * maximum), 0, maximum);
  while (percent(step) != target) {
    int64_t const next = percent(step) < target ? step + 1 : step - 1;
    // A value above 100 percent starts at the maximum and has nowhere to go, so 120 with maximum
    // 255 gives 255.
    if (next < 0 || next > maximum) break;
    // On a coarse scale the target can fall between two steps, and the search would swing between
    // them for ever. With maximum 10 and value 57, step 5 gives 50 and step 6 gives 60; 6 is
    // nearer and is taken. A tie keeps the current step.
    bool const crossed = (percent(step) < target) != (percent(next) < target) && percent(next) != target;
    if (crossed) {
      if (std::llabs(percent(next) - target) < std::llabs(percent(step) - target)) step = next;
      break;
    }
    step = next;
  }
  return uint32_t(step);
}

void writeCandela(MonitorControl& c, uint32_t value) {
  double top = 0, bottom = 0, third = 0;
  TW_MM_CHECK(MmCtrlGetCandelaParam(c.s(), c.p(), &top, &bottom, &third));
  uint32_t const n = MmCtrlGetCandelaOSDRangeHDRCount(c.s(), c.p());
  // The count is unsigned but errors are negative codes, so it is tested as signed; an error then
  // means no HDR ranges instead of a huge vector.
  if (int32_t(n) > 0) {
    std::vector<double> ranges(n, 0.0);
    TW_MM_CHECK(MmCtrlGetCandelaOSDRangeHDR(c.s(), c.p(), ranges.data(), n));
    // The HDR values can only widen the range found above, never narrow it.
    for (double const v : ranges) {
      if (v > top)
        top = v;
      else if (v < bottom)
        bottom = v;
    }
  }
  // Without a positive, non-empty range nothing is written and no error is raised. Otherwise the
  // value is limited to it: with 40 to 300, a wish for 500 writes 300.
  if (top - bottom > 0 && bottom > 0 && top > 0)
    TW_MM_CHECK(MmCtrlSetCandela(c.s(), c.p(), std::clamp(double(value), bottom, top)));
}

}  // namespace

// Writes go to the mode the caller has selected beforehand. The first failing checked call ends
// the method with its code, and the settings written before it stay in the monitor.
int32_t MonitorControl::applyParameterSetting(tw::ParameterSetting const& setting,
                                              tw::ColorModeSettingsObject const& entry, bool applyHlgSystemGamma) {
  try {
    bool const modes = MmCtrlSupportedMode(s(), p()) != 0;
    auto const& white = setting.whitePoint;
    if (white.type == "Temperature") {
      TW_MM_CHECK(MmCtrlSetColorTemperature(s(), p(), white.temperature));
    } else if (white.type == "Fixed") {
      uint32_t const code = StandardNameToGamutCode(white.fixed);
      // Code 0 means the name has no code and is passed over.
      if (code != 0 && !(code == kWhiteStandard && modes)) TW_MM_CHECK(MmCtrlSetColorTemperatureIndex(s(), p(), code));
    }

    auto const& gamma = setting.gamma;
    if (gamma.type == "Value") {
      // The setting holds gamma in hundredths, so 220 is written as 2.2.
      TW_MM_CHECK(MmCtrlSetGamma(s(), p(), gamma.value / 100.0));
    } else if (gamma.type == "Fixed") {
      uint32_t const code = StandardNameToGamutCodeV5(gamma.fixed, gamma.pqHlgClipping);
      if (code != 0 && modes) {
        if (code != kGammaStandard) {
          TW_MM_CHECK(MmCtrlSetGammaIndex(s(), p(), code));
          // The clipping follows the gamma index just written: it is 1 only for HLG with HLG_On,
          // and every other gamma written here sets it back to 0.
          if (MmCtrlSupportedHLGSystemGammaClipping(s(), p()))
            TW_MM_CHECK(MmCtrlSetHLGSystemGammaClipping(
                s(), p(), code == kGammaHlg && gamma.pqHlgClipping == "HLG_On" ? 1 : 0));
        }
      } else if (code != 0) {
        // Without mode support the current Claritone value decides; at -1 or 34 the gamma index
        // stays as it is.
        int32_t claritone = -1;
        TW_MM_CHECK(MmCtrlGetClaritone(s(), p(), &claritone));
        if (claritone != -1 && claritone != kClaritoneKeepGamma) TW_MM_CHECK(MmCtrlSetGammaIndex(s(), p(), code));
      }
    }

    if (applyHlgSystemGamma) {
      uint32_t const code = PercentCodeToIndex(gamma.hlgSystemGamma);
      if (code == kNoIndex) {
        TW_MM_CHECK(MmCtrlSetHLGSystemGammaEnable(s(), p(), 0));
      } else {
        // The value is written before the function is enabled, so enabling it does not bring up
        // the former value.
        TW_MM_CHECK(MmCtrlSetHLGSystemGamma(s(), p(), code));
        TW_MM_CHECK(MmCtrlSetHLGSystemGammaEnable(s(), p(), 1));
      }
    }

    if (setting.gamut.type == "Fixed") {
      uint32_t const code = StandardNameToGamutIndex(setting.gamut.fixed);
      if (code != 0 && MmCtrlSupportedGamutIndex(s(), p())) TW_MM_CHECK(MmCtrlSetGamutIndex(s(), p(), code));
    }
    // The answer is not checked, so a refused clipping does not stop the settings that follow.
    if (MmCtrlSupportedClipping(s(), p())) MmCtrlSetClipping(s(), p(), setting.gamut.clipping > 0 ? 1 : 0);

    // Sync-signal modes keep their contrast ratio and Limited109 setting; for other modes an
    // absent Limited109 setting is written as 0, so no earlier value survives.
    bool const sync = entry.type.value == "SyncSignal";
    if (!sync && MmCtrlSupportedCustomContrastRatio(s(), p()))
      TW_MM_CHECK(MmCtrlSetCustomContrastRatio(s(), p(), int32_t(ParseTargetCode(setting.customContrastRatio.value))));
    if (!sync && MmCtrlSupportedLimited109Setting(s(), p()))
      TW_MM_CHECK(MmCtrlSetLimited109Setting(
          s(), p(), setting.limited109Setting.present ? int32_t(setting.limited109Setting.value) : 0));

    auto const& brightness = setting.brightness;
    if (brightness.type == "Candela") {
      if (MmCtrlSupportedCandela(s(), p())) {
        writeCandela(*this, brightness.value);
      } else if (HasModelCurveTable(product())) {
        // Models without direct candela support turn the luminance into a percentage through their
        // curve. The curve answers on a scale of 100 and the library takes a fraction, hence the
        // division. A model with neither keeps its brightness.
        double percent = 0;
        TW_MM_CHECK(ComputeCurvePercent(serial(), product(), double(brightness.value),
                                        CurvePair{uniformityCurve, brightnessCurve}, percent));
        TW_MM_CHECK(MmCtrlSetBrightnessForPercentage(s(), p(), percent / 100.0));
      }
    } else if (brightness.type == "Percent") {
      int32_t top = 0, second = 0;
      TW_MM_CHECK(MmCtrlGetRangeBrightnessForStep(s(), p(), &top, &second));
      TW_MM_CHECK(MmCtrlSetBrightnessForStep(s(), p(), stepOfPercent(brightness.value, top)));
    }
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

}  // namespace tw::netagent::device
