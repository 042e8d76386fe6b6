/*
 * Answers questions about one monitor, named by serial and product, and gives the calibration a
 * single brightness scale to work on. Where contrast takes over below the lowest brightness, that
 * scale runs on downwards, and the functions that read, set and bound the step must keep to the
 * same mapping. The colour matrix functions share one index, so reading and writing meet the same
 * matrix. Nothing is cached, so answers follow the monitor's present mode. Reads that must succeed
 * go through mcCheck, while the yes-or-no questions mostly take a failed read as no.
 */
#include "monitor_settings.h"

#include "calibrator.h"
#include "models.h"

namespace {

constexpr int32_t kMonitorError = MC_E_MONITOR;

struct Ids {
  char const* s;
  char const* p;
};
// The pointers belong to the strings passed in, so the result must not outlive them.
Ids ids(Str const& serial, Str const& product) { return {serial.c_str(), product.c_str()}; }

void brightnessRange(Str const& serial, Str const& product, int32_t& max, int32_t& min) {
  max = 0;
  min = 0;
  mcCheck(MmCtrlGetRangeBrightnessForStep(serial.c_str(), product.c_str(), &max, &min), kMonitorError);
}

void contrastRange(Str const& serial, Str const& product, int32_t& c1, int32_t& c2) {
  c1 = 0;
  c2 = 0;
  mcCheck(MmCtrlGetRangeContrastForStep(serial.c_str(), product.c_str(), &c1, &c2, nullptr), kMonitorError);
}

bool claritoneCalibrationValue(int32_t v) { return v >= 28 && v <= 30; }

}  // namespace

bool usesContrastForLowBrightness(Str const& serial, Str const& product) {
  auto [s, p] = ids(serial, product);
  if (!MmCtrlSupportedContrast(s, p)) return false;
  // Where modes are supported the flavour alone decides, and the Claritone checks below are not
  // reached.
  if (MmCtrlSupportedMode(s, p)) {
    int32_t flavour = 0;
    return mcSucceeds(MmCtrlGetFlavor(s, p, &flavour)) && flavour == 2;
  }
  int32_t value = -1;
  if (!mcSucceeds(MmCtrlGetClaritone(s, p, &value))) return false;
  // Values 28 to 30 qualify directly; for others the second field of the monitor's record decides.
  if (claritoneCalibrationValue(value)) return true;
  int32_t record[12] = {};
  return mcSucceeds(MmCtrlGetClaritoneInformation(s, p, value, record)) && record[1] != 0;
}

int getMaxBrightnessStep(Str const& serial, Str const& product) {
  int32_t max, min;
  brightnessRange(serial, product, max, min);
  return max;
}

int getMinBrightnessStep(Str const& serial, Str const& product) {
  int32_t max, min;
  brightnessRange(serial, product, max, min);
  if (!usesContrastForLowBrightness(serial, product)) return min;
  int32_t c1, c2;
  contrastRange(serial, product, c1, c2);
  // Half the contrast range is added below the brightness minimum: with a minimum of 0 and
  // contrast from 0 to 100 the scale starts at -50.
  return min - (c1 - c2) / 2;
}

int getBrightnessStep(Str const& serial, Str const& product) {
  auto [s, p] = ids(serial, product);
  uint32_t b = 0;
  mcCheck(MmCtrlGetBrightnessForStep(s, p, &b), kMonitorError);
  if (!usesContrastForLowBrightness(serial, product)) return int(b);
  int32_t max, min;
  brightnessRange(serial, product, max, min);
  // Contrast counts only at the lowest brightness; above it the brightness step is the answer by
  // itself.
  if (int(b) != min) return int(b);
  int32_t c1, c2;
  contrastRange(serial, product, c1, c2);
  uint32_t c = 0;
  mcCheck(MmCtrlGetContrastForStep(s, p, &c), kMonitorError);
  // Full contrast lands exactly on min, so the two parts join without a gap. With min 0 and c1
  // 100, a contrast of 80 reads as -20.
  return int(c) + min - c1;
}

void setBrightnessStep(Str const& serial, Str const& product, int step) {
  auto [s, p] = ids(serial, product);
  if (!usesContrastForLowBrightness(serial, product)) {
    mcCheck(MmCtrlSetBrightnessForStep(s, p, uint32_t(step)), kMonitorError);
    return;
  }
  int32_t max, min;
  brightnessRange(serial, product, max, min);
  if (step < min) {
    int32_t c1, c2;
    contrastRange(serial, product, c1, c2);
    // The inverse of the mapping in getBrightnessStep: step -20 with min 0 and c1 100 sets
    // contrast 80. Changing one without the other would make the white loop misread its own
    // nudges.
    mcCheck(MmCtrlSetContrastForStep(s, p, uint32_t(step + c1 - min)), kMonitorError);
    mcCheck(MmCtrlSetBrightnessForPercentage(s, p, 0.0), kMonitorError);
  } else {
    // Contrast goes back to full, since a value left from below the minimum would darken the white
    // at this step too.
    mcCheck(MmCtrlSetContrastForPercentage(s, p, 1.0), kMonitorError);
    mcCheck(MmCtrlSetBrightnessForStep(s, p, uint32_t(step)), kMonitorError);
  }
}

bool hasFineBrightnessRange(Str const& serial, Str const& product) {
  return getMaxBrightnessStep(serial, product) >= 4095;
}

int getContrastStep(Str const& serial, Str const& product) {
  if (!usesContrastForLowBrightness(serial, product)) return -1;
  uint32_t c = 0;
  mcCheck(MmCtrlGetContrastForStep(serial.c_str(), product.c_str(), &c), kMonitorError);
  return int(c);
}

bool supportsCandelaBrightness(Str const& serial, Str const& product) {
  auto [s, p] = ids(serial, product);
  if (!MmCtrlSupportedCandela(s, p)) return false;
  if (MmCtrlSupportedFlavor(s, p)) {
    int32_t flavour = 0;
    return mcSucceeds(MmCtrlGetFlavor(s, p, &flavour)) && flavour == 1;
  }
  int32_t value = -1;
  // The calibration values 28 to 30 are excluded, so this fallback never agrees with the direct
  // Claritone test in usesContrastForLowBrightness.
  return mcSucceeds(MmCtrlGetClaritone(s, p, &value)) && !claritoneCalibrationValue(value);
}

MmCtrlUsageTime getUsageTime(Str const& serial, Str const& product) {
  MmCtrlUsageTime t{0, 0};
  mcCheck(MmCtrlGetUsageTime(serial.c_str(), product.c_str(), &t), kMonitorError);
  return t;
}

bool isSdrLuminanceLimitActive(Str const& serial, Str const& product) {
  auto [s, p] = ids(serial, product);
  if (!MmCtrlSupportedSDRLuminanceLimitState(s, p)) return false;
  int32_t type = 0;
  if (!mcSucceeds(MmCtrlGetLuminanceType(s, p, &type)) || type != 1) return false;
  // The start value doubles as "no index": if the call succeeds but leaves it in place, the answer
  // is no.
  uint32_t index = 0x8000;
  if (!mcSucceeds(MmCtrlGetGammaIndex(s, p, &index))) return false;
  // Indices 268 to 273 are exempt: 267 and 274 count as active, 268 and 273 do not.
  return (index < 268 || index > 273) && index != 0x8000;
}

static bool adjustable(Str const& serial, Str const& product, int32_t function, size_t featureByte) {
  auto [s, p] = ids(serial, product);
  if (MmCtrlSupportedClaritone(s, p)) {
    int32_t value = -1;
    return mcSucceeds(MmCtrlGetClaritone(s, p, &value)) && MmCtrlSupportedClaritoneFunction(s, p, value, function);
  }
  uint32_t mode = 0;
  if (!mcSucceeds(MmCtrlGetMode(s, p, &mode))) return false;
  int32_t record[32] = {};
  // The offset is in bytes and the record in 32-bit words, so 20 reads element 5 and 16 reads
  // element 4.
  return mcSucceeds(MmCtrlGetSupportedFeature(s, p, mode, record)) && record[featureByte / 4] != 0;
}

bool isHueAdjustable(Str const& serial, Str const& product) { return adjustable(serial, product, 5, 20); }
bool isSaturationAdjustable(Str const& serial, Str const& product) { return adjustable(serial, product, 4, 16); }

bool isEvnTcOffModel(Str const& product) { return models::contains(models::kEvnTcOff, product); }

bool isSensor305Model(void* sensor, Str const& product) {
  // A null sensor answers no before the device is asked for its ID.
  return sensor && GDGetDeviceID(static_cast<GDHandle>(sensor)) == 305 && models::contains(models::kSensor305, product);
}

uint16_t getColorMatrixIndex(Str const& serial, Str const& product) {
  uint16_t n = 0;
  // A failed read counts as no matrices and so gives index 0. Otherwise 3 and 4 matrices both give
  // index 1, and 5 give index 2.
  if (!mcSucceeds(MmCtrlGetColorMatrixCount(serial.c_str(), product.c_str(), &n))) n = 0;
  // The middle matrix is the one in use; a single matrix is index 0, the only
  // one that exists.
  return n < 2 ? 0 : uint16_t((n - 1) / 2);
}

tw7::Matrix readColorMatrix(Str const& serial, Str const& product) {
  double v[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  mcCheck(MmCtrlGetColorMatrix(serial.c_str(), product.c_str(), getColorMatrixIndex(serial, product), v),
          kMonitorError);
  tw7::Matrix m(3, 3);
  // The nine values are row by row, the same order writeColorMatrix uses.
  for (int i = 0; i < 9; ++i) m(i / 3, i % 3) = v[i];
  return m;
}

void writeColorMatrix(Str const& serial, Str const& product, tw7::Matrix const& m) {
  double v[9] = {};
  if (m.rows() * m.columns() <= 9)
    for (int r = 0, i = 0; r < m.rows(); ++r)
      for (int c = 0; c < m.columns(); ++c) v[i++] = m(r, c);
  mcCheck(MmCtrlSetColorMatrix(serial.c_str(), product.c_str(), getColorMatrixIndex(serial, product), v),
          kMonitorError);
}

tw7::Matrix primariesToXYZMatrixInverse(PrimaryColours const& p) {
  colour const* cols[3] = {&p.red, &p.green, &p.blue};
  tw7::Matrix M(3, 3);
  for (int c = 0; c < 3; ++c) {
    M(0, c) = cols[c]->X;
    M(1, c) = cols[c]->Y;
    M(2, c) = cols[c]->Z;
  }
  // The primaries are scaled so that their luminances add up to the measured white: 50 + 150 + 20
  // = 220 against a white of 198 gives a factor of 0.9.
  double s = p.red.Y + p.green.Y + p.blue.Y;
  // Without light in the primaries there is no scale, so this throws instead of dividing by zero.
  if (s == 0) throw mmerror_exception(MC_E_CALCULATION);
  return (M * (p.white.Y / s)).inverse();
}
