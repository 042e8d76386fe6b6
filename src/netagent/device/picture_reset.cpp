// Mode-type switch and the resets a freshly switched colour mode gets.
#include <exception>

#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_core.h"
#include "libmmc_media_emu.h"
#include "libmmc_picture.h"
#include "libmmc_queries.h"
#include "netagent/device/model_lists.h"
#include "netagent/device/monitor_control.h"
#include "netagent/device/results.h"
#include "netagent/mm_error.h"
#include "steps.h"

namespace tw::netagent::device {

// Switches the mode type and, on the models listed for it, resets the picture of the freshly
// switched mode. An unknown type is refused before anything is written.
int32_t MonitorControl::setFlavor(std::string const& type) {
  if (!MmCtrlSupportedFlavor(s(), p())) return kMmUnsupported;
  return CodeOf([&] {
    int32_t current = 0;
    TW_MM_CHECK(MmCtrlGetFlavor(s(), p(), &current));
    int32_t value = 0;
    if (type == "Calibration")
      value = 2;
    else if (type == "Standard")
      value = 1;
    else if (type == "SyncSignal")
      value = 5;
    else
      RaiseMmError(__LINE__, kMmInvalidArgument);
    // An unchanged type returns before the reset, so a mode that already has the right type keeps
    // its picture settings.
    if (current == value) return 0;
    TW_MM_CHECK(MmCtrlSetFlavor(s(), p(), value));
    if (IsPictureResetModel(product())) {
      // The reset must stay inside this CodeOf block, because it reports a failed write by raising
      // and has no handler of its own.
      int32_t const r = resetPictureSettings();
      if (!IsMmSuccess(r)) return r;
    }
    return 0;
  });
}

// The writes are not undone on failure: the first refused one leaves the settings before it reset
// and the rest as they were.
int32_t MonitorControl::resetPictureSettings() {
  TW_MM_CHECK(MmCtrlSetCandela(s(), p(), 100.0));
  TW_MM_CHECK(MmCtrlSetContrastForPercentage(s(), p(), 1.0));
  TW_MM_CHECK(MmCtrlSetGammaIndex(s(), p(), 9));
  // HLG system gamma is switched off before its value is set, so the new value does not show on
  // the picture.
  TW_MM_CHECK(MmCtrlSetHLGSystemGammaEnable(s(), p(), 0));
  TW_MM_CHECK(MmCtrlSetHLGSystemGamma(s(), p(), 2));
  if (MmCtrlSupportedHLGSystemGammaClipping(s(), p())) TW_MM_CHECK(MmCtrlSetHLGSystemGammaClipping(s(), p(), 0));
  TW_MM_CHECK(MmCtrlSetGamutIndex(s(), p(), 1));
  TW_MM_CHECK(MmCtrlSetClipping(s(), p(), 0));
  int32_t top = 0, bottom = 0;
  TW_MM_CHECK(MmCtrlGetRangeGain(s(), p(), &top, &bottom));
  // All three channels go to the top of the range the monitor reports, so the reset holds for
  // models with different gain ranges.
  for (MmCtrlRGBParameter channel : {0, 1, 2}) TW_MM_CHECK(MmCtrlSetGain(s(), p(), uint32_t(top), channel));
  TW_MM_CHECK(MmCtrlSetColorTemperatureIndex(s(), p(), 0x10000000u));
  // The identity matrix passes each colour channel through unchanged.
  static constexpr double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TW_MM_CHECK(setColorMatrix(identity));
  if (MmCtrlSupportedLimited109Setting(s(), p())) TW_MM_CHECK(MmCtrlSetLimited109Setting(s(), p(), 0));
  int32_t const r = resetSixColorAdjustment();
  TW_MM_CHECK(r);
  return r;
}

// Each control is asked for support first, so a model that lacks some of them still has the others
// reset.
int32_t MonitorControl::resetSixColorAdjustment() {
  return CodeOf([&] {
    if (MmCtrlSupported6ColorsHue(s(), p(), 1)) {
      int32_t a = 0, b = 0;
      TW_MM_CHECK(MmCtrlGetRange6ColorsHue(s(), p(), &a, &b, 1));
      // The neutral value is the middle of the reported range: 0 for -100 to 100, 50 for 0 to 100.
      TW_MM_CHECK(MmCtrlSet6ColorsHue(s(), p(), (a + b) / 2, 6));
    }
    if (MmCtrlSupported6ColorsSaturation(s(), p(), 1)) {
      int32_t a = 0, b = 0;
      TW_MM_CHECK(MmCtrlGetRange6ColorsSaturation(s(), p(), &a, &b, 1));
      TW_MM_CHECK(MmCtrlSet6ColorsSaturation(s(), p(), (a + b) / 2, 6));
    }
    for (int32_t channel : {0, 1, 2})
      if (MmCtrlSupportedBlackLevel(s(), p(), channel)) TW_MM_CHECK(MmCtrlSetBlackLevel(s(), p(), 0, channel));
    // The set-all calls take one value for each colour; value initialisation makes them all 0.
    MMC_6COLORS_VALUE const zero{};
    if (MmCtrlSupported6ColorsHue(s(), p(), 0)) TW_MM_CHECK(MmCtrlSet6ColorsAllHue2(s(), p(), &zero));
    if (MmCtrlSupported6ColorsSaturation(s(), p(), 0)) TW_MM_CHECK(MmCtrlSet6ColorsAllSaturation2(s(), p(), &zero));
    if (MmCtrlSupported6ColorsLightness(s(), p())) TW_MM_CHECK(MmCtrlSet6ColorsAllLightness(s(), p(), &zero));
    return 0;
  });
}

// Clears what a former use of the mode may have left on: the gamut warning, media emulation and
// the XYZ format.
int32_t MonitorControl::resetEmulation(tw::ColorModeSettingsObject const& entry) {
  return CodeOf([&] {
    TW_MM_CHECK(ClearRec709GamutWarning(serial(), product()));
    if (MmCtrlSupportedMediaEmu(s(), p())) {
      int32_t emulation = 0, on = 0;
      TW_MM_CHECK(MmCtrlGetMediaEmuEnable(s(), p(), &emulation, &on));
      if (on != 0) TW_MM_CHECK(MmCtrlSetMediaEmuEnable(s(), p(), 0, 0));
    }
    // A mode whose gamut is DCI keeps its XYZ format; the others are set back to 0.
    bool const dci = entry.parameterSetting.value.gamut.fixed == "DCI";
    if (!dci && MmCtrlSupportedXYZFormat(s(), p())) TW_MM_CHECK(MmCtrlSetXYZFormat(s(), p(), 0));
    return 0;
  });
}

}  // namespace tw::netagent::device
