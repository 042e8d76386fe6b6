// The calibration share of libmmc over the simulated world. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the
// call and answers an injected result when a test asked for one.
#include "libmmc_calibration.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "mmc_entry.h"

namespace {

// Answers patch, colour matrix, reset, usage time, black level and six-colour calls from the
// simulated monitor's settings, records and patch. An export enters through MMC_ENTER with its
// arguments, and most then use MMC_MONITOR to obtain `m`; the yes-or-no calls look the monitor up
// themselves or need none. Helpers find a setting by key and check its shape, the caller's pointer
// and the values before storing anything. Most setters change the vector returned by `w.setting`
// in place, which is where the getters read.
Values* matrices(World& w, Monitor& m) {
  Values* v = w.setting(m, "colorMatrix");
  // Nine numbers per matrix: 27 hold three matrices, while 10 are treated as no matrix setting at
  // all. Callers can therefore divide the size by nine without a remainder.
  return v && !v->empty() && v->size() % 9 == 0 ? v : nullptr;
}

// Signed 4.12 fixed point, the monitor's own form of a matrix element.
uint16_t toWord(double v) {
  // The clamp keeps the product within int16_t: 1.0 becomes 4096 (0x1000), -1.0 becomes 0xF000,
  // and 8.0 is held at 32767.
  long q = std::lround(std::clamp(v, -8.0, 8.0 - 1.0 / 4096) * 4096.0);
  return static_cast<uint16_t>(static_cast<int16_t>(q));
}
// The cast to int16_t restores the sign: 0xF000 is -4096 and gives -1.0. Without it the result
// would be 15.0.
double fromWord(uint16_t w) { return static_cast<int16_t>(w) / 4096.0; }

MmError showPatch(World& w, Monitor& m, double r, double g, double b) {
  // Tested before the clamp, which would let a NaN through because its comparisons are false.
  if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return TWS_E_INVALID_ARGUMENT;
  m.patch = {std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0)};
  (void)w;
  return TWS_OK;
}

// Range settings hold the maximum first and the minimum second. Either output may be null when the
// caller wants only the other.
MmError getRange(World& w, Monitor& m, char const* key, int32_t* maximum, int32_t* minimum) {
  Values* r = w.setting(m, key);
  if (!r || r->size() < 2) return TWS_E_UNSUPPORTED;
  if (maximum) *maximum = int32_t((*r)[0]);
  if (minimum) *minimum = int32_t((*r)[1]);
  return TWS_OK;
}

// The limits of a setting are in a second one with "Range" added to its key, such as
// "sixColorsHueRange" for "sixColorsHue". Both ends are allowed, and a missing or short range
// setting allows every value.
bool inRange(World& w, Monitor& m, std::string const& key, double v) {
  Values* r = w.setting(m, key + "Range");
  return !r || r->size() < 2 || (v >= (*r)[1] && v <= (*r)[0]);
}

// One colour (0..5) or all six (6) of a six-value setting.
MmError setSix(World& w, Monitor& m, char const* key, int32_t value, int32_t colour) {
  Values* v = w.setting(m, key);
  if (!v || v->size() != 6) return TWS_E_UNSUPPORTED;
  if (colour < 0 || colour > 6) return TWS_E_INVALID_ARGUMENT;
  if (!inRange(w, m, key, value)) return TWS_E_OUT_OF_RANGE;
  if (colour == 6)
    std::fill(v->begin(), v->end(), double(value));
  else
    (*v)[size_t(colour)] = value;
  return TWS_OK;
}

MmError setAllSix(World& w, Monitor& m, char const* key, MMC_6COLORS_VALUE const* values) {
  Values* v = w.setting(m, key);
  if (!v || v->size() != 6) return TWS_E_UNSUPPORTED;
  if (!values) return TWS_E_INVALID_BUFFER;
  // This order fixes which position belongs to which colour: red is 0 and yellow is 5.
  int32_t const in[6] = {values->red, values->green, values->blue, values->cyan, values->magenta, values->yellow};
  // All six are checked before the copy, so one value out of range leaves the whole setting
  // unchanged.
  for (int32_t x : in)
    if (!inRange(w, m, key, x)) return TWS_E_OUT_OF_RANGE;
  std::copy(in, in + 6, v->begin());
  return TWS_OK;
}

// A record of 32-bit fields from a setting, zero past its end.
MmError fillRecord(World& w, Monitor& m, char const* key, void* record, size_t bytes) {
  Values* v = w.setting(m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!record) return TWS_E_INVALID_BUFFER;
  // The caller's record must have room for `bytes` bytes. With 48 bytes there are 12 fields: a
  // setting of three numbers fills three and leaves nine zero, and numbers beyond the twelfth are
  // dropped.
  std::memset(record, 0, bytes);
  auto* fields = static_cast<int32_t*>(record);
  for (size_t i = 0; i < v->size() && i < bytes / 4; ++i) fields[i] = int32_t((*v)[i]);
  return TWS_OK;
}

}  // namespace

extern "C" {

MmError MmCtrlShowColorPatch(char const* serial, char const* product, MmCtrlColorPatch const* patch) {
  MMC_ENTER(MmError, serial, product, patch);
  MMC_MONITOR();
  if (!patch) return TWS_E_INVALID_BUFFER;
  return showPatch(w, *m, patch->R, patch->G, patch->B);
}

MmError MmCtrlShowColorPatchFixed(char const* serial, char const* product, MmCtrlColorPatchFixed const* patch) {
  MMC_ENTER(MmError, serial, product, patch);
  MMC_MONITOR();
  if (!patch) return TWS_E_INVALID_BUFFER;
  return showPatch(w, *m, patch->R, patch->G, patch->B);
}

MmError MmCtrlHideColorPatch(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  // A hidden patch is kept as black, the same value that showing a black patch leaves.
  m->patch = {0, 0, 0};
  return TWS_OK;
}

MmError MmCtrlGetColorMatrixDirect(char const* serial, char const* product, uint16_t index, uint16_t* words) {
  MMC_ENTER(MmError, serial, product, index, words);
  MMC_MONITOR();
  Values* v = matrices(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!words) return TWS_E_INVALID_BUFFER;
  // Matrices lie one after another, so index 1 covers elements 9 to 17.
  if (index >= v->size() / 9) return TWS_E_OUT_OF_RANGE;
  for (int i = 0; i < 9; ++i) words[i] = toWord((*v)[index * 9 + i]);
  return TWS_OK;
}

MmError MmCtrlSetColorMatrixDirect(char const* serial, char const* product, uint16_t index, uint16_t const* words) {
  MMC_ENTER(MmError, serial, product, index, words);
  MMC_MONITOR();
  Values* v = matrices(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!words) return TWS_E_INVALID_BUFFER;
  if (index >= v->size() / 9) return TWS_E_OUT_OF_RANGE;
  // Every 16-bit word is a valid element between -8 and 8 - 1/4096, so no range check is needed,
  // and reading the matrix back gives the same words.
  for (int i = 0; i < 9; ++i) (*v)[index * 9 + i] = fromWord(words[i]);
  return TWS_OK;
}

// Compares two tables without looking up a monitor and answers 1 or 0, not an error status. A null
// table is unequal; a count of 0 makes two tables equal.
int32_t MmCtrlIsEqualLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double const* a,
                         double const* b, uint32_t count, double tolerance) {
  MMC_ENTER(int32_t, serial, product, depth, a, b, count, tolerance);
  if (!a || !b) return 0;
  // Tolerance in steps of the depth's grid; depth 0 is the 16-bit grid.
  MmCtrlBitDepth const bits = depth == 0 || depth > 16 ? 16 : depth;
  // At depth 10 a tolerance of 1 allows a difference of 1/1023, about 0.00098.
  double const limit = tolerance / double((1u << bits) - 1u);
  for (uint32_t i = 0; i < count; ++i)
    if (!(std::fabs(a[i] - b[i]) <= limit)) return 0;
  return 1;
}

// Resets are counted in the stored record "resetCount" (one little-endian
// 32-bit count), which the state file keeps, so another process sees them.
static void countReset(World& w, tws::Monitor& m) {
  uint32_t count = 0;
  auto found = m.records.find("resetCount");
  // A missing record, or one that is not four bytes long, counts as zero.
  if (found != m.records.end() && found->second.size() == 4)
    for (int i = 3; i >= 0; --i) count = (count << 8) | found->second[i];
  ++count;
  std::vector<uint8_t> bytes(4);
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(count >> (8 * i));
  w.setRecord(m, "resetCount", bytes);
}

MmError MmCtrlReset(char const* serial, char const* product, int32_t kind) {
  MMC_ENTER(MmError, serial, product, kind);
  MMC_MONITOR();
  // Counted before the kind is examined, so unknown kinds and a failed restore count as well.
  countReset(w, *m);
  switch (kind) {
    case 0:  // the whole monitor: its own settings, every mode's settings and names
      w.restoreFactorySettings(*m, World::kMonitor);
      for (uint32_t mode = 0; mode < m->modes.size(); ++mode) {
        w.restoreFactorySettings(*m, int(mode));
        w.restoreFactoryModeName(*m, mode);
      }
      return TWS_OK;
    case 1:  // the colour mode that calls address now
      return w.restoreFactorySettings(*m, w.selectedMode(*m)) ? TWS_OK : TWS_E_FAILED;
    case 3:
      // Zeroes the table but keeps its length. A monitor without the setting still answers TWS_OK.
      if (Values* v = w.setting(*m, "lut3d"); v && !v->empty()) std::fill(v->begin(), v->end(), 0.0);
      return TWS_OK;
    default:  // kinds this monitor does not know leave it as it is
      return TWS_OK;
  }
}

MmError MmCtrlGetMediaEmuSelection(char const* serial, char const* product, int32_t* first, int32_t* second) {
  MMC_ENTER(MmError, serial, product, first, second);
  MMC_MONITOR();
  Values* v = w.setting(*m, "mediaEmuSelection");
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  if (!first || !second) return TWS_E_INVALID_BUFFER;
  *first = int32_t((*v)[0]);
  *second = int32_t((*v)[1]);
  return TWS_OK;
}

MmError MmCtrlSetMediaEmuSelection(char const* serial, char const* product, int32_t first, int32_t second) {
  MMC_ENTER(MmError, serial, product, first, second);
  MMC_MONITOR();
  Values* v = w.setting(*m, "mediaEmuSelection");
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  *v = {double(first), double(second)};
  return TWS_OK;
}

MmError MmCtrlSetSDRLuminanceLimitStateOffTimer(char const* serial, char const* product, uint32_t seconds) {
  MMC_ENTER(MmError, serial, product, seconds);
  MMC_MONITOR();
  if (!w.supported(*m, "SDRLuminanceLimitState")) return TWS_E_UNSUPPORTED;
  // The support flag alone decides here, and the setting need not exist beforehand. The seconds
  // are only stored; no timer is started.
  w.setSetting(*m, "sdrLuminanceLimitOffTimer", {double(seconds)});
  return TWS_OK;
}

MmError MmCtrlSetEVNBrightImproveSettingDefault(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  Values* v = w.setting(*m, "evnBrightImprove");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  (*v)[0] = 1;
  return TWS_OK;
}

MmError MmCtrlGetUsageTime(char const* serial, char const* product, MmCtrlUsageTime* time) {
  MMC_ENTER(MmError, serial, product, time);
  MMC_MONITOR();
  Values* v = w.setting(*m, "usageTime");
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  if (!time) return TWS_E_INVALID_BUFFER;
  // The stored time is what the monitor had when it joined the world; it has
  // been on ever since.
  auto const on = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - m->poweredOn);
  // Stored hours and minutes of 10 and 50 with 25 minutes since power-on make 675 minutes,
  // reported as 11 hours 15 minutes. The setting is not updated, so repeated reads do not add the
  // elapsed time twice.
  uint64_t const minutes = uint64_t((*v)[0]) * 60 + uint64_t((*v)[1]) + uint64_t(on.count());
  time->hours = uint32_t(minutes / 60);
  time->minutes = uint32_t(minutes % 60);
  return TWS_OK;
}

MmError MmCtrlGetClaritoneInformation(char const* serial, char const* product, int32_t value, void* record) {
  MMC_ENTER(MmError, serial, product, value, record);
  MMC_MONITOR();
  // The record must hold 48 bytes; `value` has no effect on what is filled in.
  return fillRecord(w, *m, "claritoneInformation", record, 48);
}

int32_t MmCtrlSupportedClaritoneFunction(char const* serial, char const* product, int32_t value, int32_t function) {
  MMC_ENTER(int32_t, serial, product, value, function);
  // Looked up by hand because this call answers yes or no: an unknown monitor or a missing setting
  // gives 0.
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? w.setting(*m, "claritoneFunctions") : nullptr;
  return v && std::find(v->begin(), v->end(), double(function)) != v->end() ? 1 : 0;
}

MmError MmCtrlGetSupportedFeature(char const* serial, char const* product, uint32_t mode, void* record) {
  MMC_ENTER(MmError, serial, product, mode, record);
  MMC_MONITOR();
  // Needs room for 128 bytes, which is 32 fields. The same data is returned whatever `mode` says.
  return fillRecord(w, *m, "supportedFeature", record, 128);
}

int32_t MmCtrlSupportedBlackLevel(char const* serial, char const* product, int32_t channel) {
  MMC_ENTER(int32_t, serial, product, channel);
  Monitor* m = w.monitor(serial, product);
  if (!m) return 0;
  Values* v = w.setting(*m, "blackLevel");
  // Channels 0 to 2 need a setting of three numbers, channel 3 a setting of just one.
  if (channel >= 0 && channel <= 2) return v && v->size() == 3 ? 1 : 0;
  if (channel == 3) return v && v->size() == 1 ? 1 : 0;
  return 0;
}

MmError MmCtrlSetBlackLevel(char const* serial, char const* product, int32_t value, int32_t channel) {
  MMC_ENTER(MmError, serial, product, value, channel);
  MMC_MONITOR();
  Values* v = w.setting(*m, "blackLevel");
  if (!v) return TWS_E_UNSUPPORTED;
  size_t at = channel == 3 ? 0 : size_t(channel);
  // Channel 3 addresses the only number of a one-number setting, so it is refused when there are
  // three, and channel 0 is refused when there is one. A negative channel has already become a
  // huge `at`, but it is rejected before any indexing.
  if (channel < 0 || channel > 3 || at >= v->size() || (channel == 3) != (v->size() == 1))
    return TWS_E_INVALID_ARGUMENT;
  if (!inRange(w, *m, "blackLevel", value)) return TWS_E_OUT_OF_RANGE;
  (*v)[at] = value;
  return TWS_OK;
}

MmError MmCtrlGetRange6ColorsHue(char const* serial, char const* product, int32_t* maximum, int32_t* minimum,
                                 int32_t selector) {
  MMC_ENTER(MmError, serial, product, maximum, minimum, selector);
  MMC_MONITOR();
  // `selector` does not influence the answer. These are the same limits that `setSix` applies to
  // "sixColorsHue".
  return getRange(w, *m, "sixColorsHueRange", maximum, minimum);
}

MmError MmCtrlSet6ColorsHue(char const* serial, char const* product, int32_t value, int32_t colour) {
  MMC_ENTER(MmError, serial, product, value, colour);
  MMC_MONITOR();
  return setSix(w, *m, "sixColorsHue", value, colour);
}

MmError MmCtrlGetRange6ColorsSaturation(char const* serial, char const* product, int32_t* maximum,
                                        int32_t* minimum, int32_t selector) {
  MMC_ENTER(MmError, serial, product, maximum, minimum, selector);
  MMC_MONITOR();
  return getRange(w, *m, "sixColorsSaturationRange", maximum, minimum);
}

MmError MmCtrlSet6ColorsSaturation(char const* serial, char const* product, int32_t value, int32_t colour) {
  MMC_ENTER(MmError, serial, product, value, colour);
  MMC_MONITOR();
  return setSix(w, *m, "sixColorsSaturation", value, colour);
}

MmError MmCtrlGetRange6ColorsHue2(char const* serial, char const* product, int32_t* maximum, int32_t* minimum) {
  MMC_ENTER(MmError, serial, product, maximum, minimum);
  MMC_MONITOR();
  return getRange(w, *m, "sixColorsHue2Range", maximum, minimum);
}

MmError MmCtrlSet6ColorsAllHue2(char const* serial, char const* product, MMC_6COLORS_VALUE const* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  return setAllSix(w, *m, "sixColorsHue2", values);
}

MmError MmCtrlGetRange6ColorsSaturation2(char const* serial, char const* product, int32_t* maximum,
                                         int32_t* minimum) {
  MMC_ENTER(MmError, serial, product, maximum, minimum);
  MMC_MONITOR();
  return getRange(w, *m, "sixColorsSaturation2Range", maximum, minimum);
}

MmError MmCtrlSet6ColorsAllSaturation2(char const* serial, char const* product, MMC_6COLORS_VALUE const* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  return setAllSix(w, *m, "sixColorsSaturation2", values);
}

MmError MmCtrlGetRange6ColorsLightness(char const* serial, char const* product, int32_t* maximum,
                                       int32_t* minimum) {
  MMC_ENTER(MmError, serial, product, maximum, minimum);
  MMC_MONITOR();
  return getRange(w, *m, "sixColorsLightnessRange", maximum, minimum);
}

MmError MmCtrlSet6ColorsAllLightness(char const* serial, char const* product, MMC_6COLORS_VALUE const* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  return setAllSix(w, *m, "sixColorsLightness", values);
}

}  // extern "C"
