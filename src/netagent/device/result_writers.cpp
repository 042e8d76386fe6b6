// Stored self-calibration results written back into the edited colour mode:
// gains and matrix, tone curves, result settings, the V5 commit, and the
// reset of the REC709 gamut warning.
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include <Poco/Format.h>

#include "libmmc.h"
#include "libmmc_calibration.h"
#include "libmmc_picture.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_standard_mode.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "steps.h"
#include "pigment/pigment.h"
#include "v5_handle.h"

namespace tw::netagent::device {

namespace {

// Writes stored self-calibration results into the colour mode being edited and marks a V5
// calibration as committed. Older results arrive as a plain structure, while V5 results are read
// item by item through a handle, and both end in the same contrast and gain matrix helpers.
// Failures inside the steps travel as exceptions, which CodeOf turns into the returned code.
// Writes already made are not undone when a later one fails, so the V5 road reads everything
// before it writes anything.
constexpr uint32_t kFrontLUT = 10;  // the 1024-entry front LUT
constexpr uint32_t kFrontLUTSize = 1024;


// One table of 256 entries serves all three channels. The save comes last, so a channel that fails
// to write leaves the set unsaved.
void writeTables(MonitorControl& c, double const* table) {
  for (MmCtrlLUTKind channel : {1, 2, 3}) TW_MM_CHECK(MmCtrlSetLUT(c.s(), c.p(), channel, table, 0));
  TW_MM_CHECK(MmCtrlSave(c.s(), c.p(), 0));
}

// Step 0 counts as an invalid stored value: it is logged and passed over, and the caller goes on
// to its next setting. The warning must be a format taking product, serial and step in that order.
void writeContrast(MonitorControl& c, uint32_t step, char const* warning) {
  if (step == 0) {
    GetLogStream().warning() << Poco::format(warning, c.product(), c.serial(), 0) << std::endl;
    return;
  }
  TW_MM_CHECK(MmCtrlSetContrastForStep(c.s(), c.p(), step));
}

}  // namespace

// The gains are tested as !(x > 0) so that NaN is refused along with zero and negative values. A
// refused set is logged and answered with 0, so callers go on with the matrix unchanged.
int32_t MonitorControl::setGainMatrix(double red, double green, double blue, double const* nine) {
  if (!(red > 0) || !(green > 0) || !(blue > 0)) {
    GetLogStream().warning() << Poco::format("%s(%s) Try to set gain, but parameter is invalid (%f, %f, %f).",
                                             product(), serial(), red, green, blue)
                             << std::endl;
    return 0;
  }
  double const gains[3] = {red, green, blue};
  double product[9];
  // Each gain scales one whole row of the row-major matrix. With a red gain of 0.5, a first row of
  // 0.8, 0.2, 0 becomes 0.4, 0.1, 0, and the other rows follow green and blue.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) product[row * 3 + column] = gains[row] * nine[row * 3 + column];
  return setColorMatrix(product);
}

// Both bounds are exclusive, so 1.5, 3.0 and NaN write nothing and still answer 0. A caller cannot
// tell from the code whether a table was written.
int32_t MonitorControl::writeGammaLUT(double gamma) {
  if (!(gamma > 1.5 && gamma < 3.0)) return 0;
  return CodeOf([&] {
    double table[256];
    // Entry i is (i / 255) to the power of gamma, which keeps 0 at 0 and 255 at 1. With gamma 2.2,
    // entry 128 is about 0.22.
    for (int i = 0; i < 256; ++i) table[i] = std::pow(i / 255.0, gamma);
    writeTables(*this, table);
    return 0;
  });
}

int32_t MonitorControl::writeLStarLUT(double first, double second) {
  return CodeOf([&] {
    double table[256] = {};
    // Checked before the first channel is written, so a failed calculation leaves the monitor's
    // tables alone.
    TW_MM_CHECK(Colour_getLSTARLutValue(table, first, second));
    writeTables(*this, table);
    return 0;
  });
}

int32_t MonitorControl::applyResultSetting(MmCtrlSelfCalibrationResultSetting const& setting) {
  return CodeOf([&] {
    TW_MM_CHECK(MmCtrlSetBrightnessForStep(s(), p(), setting.brightness));
    writeContrast(*this, setting.contrast, "%s(%s) Try to set contrast, but parameter is invalid (%?i).");
    // The gains are the diagonal of the stored 3 by 3 matrix, at places 0, 4 and 8, and its other
    // entries are not used.
    TW_MM_CHECK(setGainMatrix(setting.gainMatrix[0], setting.gainMatrix[4], setting.gainMatrix[8],
                              setting.emulationMatrix));
    return 0;
  });
}

int32_t MonitorControl::applyCurrentResultSettingV5() {
  return CodeOf([&] {
    V5Handle h(V5Handle::ResultSetting, MmCtrlGetCurrentSelfCalResultSettingV5(s(), p()), __LINE__);
    uint32_t brightness = 0, contrast = 0;
    double gain[9] = {}, emulation[9] = {};
    uint32_t hlg = uint32_t(-1);
    int32_t clipping = 0, limited109 = -1;
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetBrightness(h.get(), &brightness));
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetContrast(h.get(), &contrast));
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetGainMatrix(h.get(), gain));
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetEmulationMatrix(h.get(), emulation));
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetHLGSystemGamma(h.get(), &hlg));
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetHLGClipping(h.get(), &clipping));
    // The call without an output only asks whether the item is supported. Any other answer leads
    // to the real read, whose failure then counts. Where the item is unsupported, limited109 keeps
    // its -1.
    int32_t const probe = MmCtrlSelfCalResultSettingV5GetLimited109Setting(h.get(), nullptr);
    if (probe != kMmUnsupported) TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetLimited109Setting(h.get(), &limited109));
    // The arrays hold one front LUT; a longer self-calibration LUT is refused.
    uint32_t const n = MmCtrlGetSelfCalLUTSize(s(), p());
    if (n > kFrontLUTSize) RaiseMmError(__LINE__, kMmInvalidArgument);
    std::vector<double> red(kFrontLUTSize, 0.0), green(kFrontLUTSize, 0.0), blue(kFrontLUTSize, 0.0);
    TW_MM_CHECK(MmCtrlSelfCalResultSettingV5GetLUT(h.get(), red.data(), green.data(), blue.data(), n));

    // The writes begin here, once every item has been read, so a setting that cannot be read
    // leaves the picture untouched.
    TW_MM_CHECK(MmCtrlSetBrightnessForStep(s(), p(), brightness));
    writeContrast(*this, contrast, "%s(%s) Try to set contrast with result setting V5, but parameter is invalid (%?i).");
    TW_MM_CHECK(setGainMatrix(gain[0], gain[4], gain[8], emulation));
    // The value 0x80000000 means that no system gamma applies, and the function is switched off.
    // Otherwise the gamma is set before it is enabled, so the old value is never the one switched
    // on.
    if (hlg == 0x80000000u) {
      TW_MM_CHECK(MmCtrlSetHLGSystemGammaEnable(s(), p(), 0));
    } else {
      TW_MM_CHECK(MmCtrlSetHLGSystemGamma(s(), p(), hlg));
      TW_MM_CHECK(MmCtrlSetHLGSystemGammaEnable(s(), p(), 1));
    }
    if (MmCtrlSupportedHLGSystemGammaClipping(s(), p())) TW_MM_CHECK(MmCtrlSetHLGSystemGammaClipping(s(), p(), clipping));
    TW_MM_CHECK(writeFrontLUT(red.data(), green.data(), blue.data()));
    if (MmCtrlSupportedLimited109Setting(s(), p())) TW_MM_CHECK(MmCtrlSetLimited109Setting(s(), p(), limited109));
    h.release();
    return 0;
  });
}

// Answers with a code and does not raise, so the caller has to check it. Each array must hold 1024
// entries, because the copy reads that many whatever the caller filled.
int32_t MonitorControl::writeFrontLUT(double const* red, double const* green, double const* blue) {
  if (!MmCtrlSupportedFrontLUT(s(), p(), kFrontLUT)) return kMmUnsupported;
  if (MmCtrlGetFrontLUTSize(s(), p(), kFrontLUT) != kFrontLUTSize) return kMmInvalidArgument;
  auto copy = [](double const* values) {
    std::vector<double> out(values, values + kFrontLUTSize);
    // Values outside 0 to 1, NaN included, are replaced by 32768.0: 1.0 stays, 1.01 is replaced.
    // The work is done on copies, so the caller's arrays keep their values.
    for (double& v : out)
      if (!(v >= 0.0 && v <= 1.0)) v = 32768.0;
    return out;
  };
  std::vector<double> const r = copy(red), g = copy(green), b = copy(blue);
  return MmCtrlSetFrontLUT(s(), p(), kFrontLUT, r.data(), g.data(), b.data(), kFrontLUTSize);
}

int32_t ClearRec709GamutWarning(std::string const& serial, std::string const& product) {
  char const* s = serial.c_str();
  char const* p = product.c_str();
  return CodeOf([&] {
    if (!MmCtrlSupportedREC709GamutWarningForREC2020(s, p)) return 0;
    int32_t first = 0, second = 0;
    TW_MM_CHECK(MmCtrlGetMediaEmuSelection(s, p, &first, &second));
    // Only these two selections are cleared. With any other, or without support for the warning,
    // the function answers 0 and changes nothing.
    if (second != 128 && second != 129) return 0;
    TW_MM_CHECK(MmCtrlSetMediaEmuSelection(s, p, -1, -1));
    if (MmCtrlSupportedGamutIndex(s, p)) TW_MM_CHECK(MmCtrlSetGamutIndex(s, p, 9));
    return 0;
  });
}

// Reads the current result, setting and target, changes only the target's identifier and stores
// all three again. The new identifier is what the status and cancel calls look for, so after this
// a cancel is refused with a warning. All three handles are fetched before the first write, and a
// failed fetch changes nothing.
int32_t MonitorControlSelfCalibrationSelfV5::commitCurrentSelfCalibrationV5() {
  return CodeOf([&] {
    V5Handle result(V5Handle::Result, MmCtrlGetCurrentSelfCalResultV5(s(), p()), __LINE__);
    V5Handle setting(V5Handle::ResultSetting, MmCtrlGetCurrentSelfCalResultSettingV5(s(), p()), __LINE__);
    V5Handle target(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5Category0(s(), p()), __LINE__);
    TW_MM_CHECK(MmCtrlSelfCalTargetV5SetIDInt16(target.get(), kIdPostProcess));
    TW_MM_CHECK(MmCtrlSetCurrentSelfCalTargetV5(s(), p(), target.get()));
    TW_MM_CHECK(MmCtrlSetCurrentSelfCalResultV5(s(), p(), result.get()));
    TW_MM_CHECK(MmCtrlSetCurrentSelfCalResultSettingV5(s(), p(), setting.get()));
    result.release();
    setting.release();
    target.release();
    return 0;
  });
}

}  // namespace tw::netagent::device
