// libmmc over the simulated world. Every export starts with MMC_ENTER, which
// takes the world's lock, books the call with its arguments and answers an
// injected result when a test asked for one.
#include "libmmc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "front_lut.h"
#include "mmc_entry.h"

namespace {

// Scalar view of a one-number setting.
Values* scalar(World& w, Monitor& m, char const* key) {
  // A missing setting and an empty one both give null here, so callers may read or write element 0
  // once they have a pointer. The pointer leads into the stored values, and writing through it
  // changes the monitor.
  Values* v = w.setting(m, key);
  return v && !v->empty() ? v : nullptr;
}

// The bounds come from the setting named key plus "Range", stored as [max, min], and both ends are
// allowed. Without that setting, or with fewer than two numbers in it, every value passes, so
// callers that need a finite number check it themselves.
bool inRange(World& w, Monitor& m, std::string const& key, double v) {
  Values* r = w.setting(m, key + "Range");
  return !r || r->size() < 2 || (v >= (*r)[1] && v <= (*r)[0]);
}

// A step range [max, min] as doubles; false when the monitor has none.
bool stepRange(World& w, Monitor& m, char const* key, double& max, double& min) {
  // Unlike inRange, this takes the full name of the range setting; callers with a plain key append
  // "Range" first.
  Values* r = w.setting(m, key);
  // Equal or reversed bounds count as no range at all. Callers divide by max - min, and this check
  // keeps that divisor above zero.
  if (!r || r->size() < 2 || (*r)[0] <= (*r)[1]) return false;
  max = (*r)[0];
  min = (*r)[1];
  return true;
}

// Turns the stored step into a share of its range: step 30 in a range [100, 0] gives 0.3. The
// result is a fraction from 0 to 1 for a step within the range, not a number up to 100.
MmError getPercentage(World& w, Monitor& m, char const* key, double* out) {
  double max, min;
  Values* step = scalar(w, m, key);
  // Support is settled before the output pointer is looked at, so a null pointer on a monitor
  // without the setting answers TWS_E_UNSUPPORTED. The other readers in this group keep the same
  // order.
  if (!step || !stepRange(w, m, (std::string(key) + "Range").c_str(), max, min)) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  *out = ((*step)[0] - min) / (max - min);
  return TWS_OK;
}

// Inverse of getPercentage, but the monitor holds whole steps, so a value may read back slightly
// changed. With a range [255, 0], 0.5 gives 127.5, which is stored as 128 and reads back as about
// 0.502.
MmError setPercentage(World& w, Monitor& m, char const* key, double p) {
  double max, min;
  Values* step = scalar(w, m, key);
  if (!step || !stepRange(w, m, (std::string(key) + "Range").c_str(), max, min)) return TWS_E_UNSUPPORTED;
  // The finite check is needed for NaN, since both comparisons are false for it and it would
  // otherwise be stored as the step.
  if (!std::isfinite(p) || p < 0 || p > 1) return TWS_E_OUT_OF_RANGE;
  (*step)[0] = std::round(min + p * (max - min));
  return TWS_OK;
}

// What gains, white point, gamut, matrix and tone curve leave of the full
// white: candela ranges and the candela setter follow it.
double whiteShare(World& w, Monitor& m) {
  // The share is the current luminance divided by the luminance of the untouched white at the same
  // settings. A black white luminance would mean dividing by zero, so the share is then taken as
  // 1.
  double const lw = w.whiteLuminance(m);
  return lw > 0 ? w.candela(m) / lw : 1;
}

// One element of a list setting; 0x8000000B past its end.
MmError listEntry(World& w, Monitor& m, char const* key, uint32_t index, uint32_t* out) {
  // The checks run in a fixed order: no list, no output pointer, index past the end. An
  // enumerating caller counts up from 0 until TWS_E_NO_MORE_DATA; an empty list answers that at
  // index 0.
  Values* v = w.setting(m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  if (index >= v->size()) return TWS_E_NO_MORE_DATA;
  *out = uint32_t((*v)[index]);
  return TWS_OK;
}

// A monitor without the list accepts any value. The comparison is exact, which works because every
// 32-bit code has an exact double.
bool listed(World& w, Monitor& m, char const* key, double value) {
  Values* v = w.setting(m, key);
  return !v || std::find(v->begin(), v->end(), value) != v->end();
}

// Translates a stored white into the form used by the index functions. Only the two named whites
// change; kelvin values and other codes pass through. MmCtrlSetColorTemperatureIndex holds the
// reverse mapping, so the two must be changed together.
uint32_t codeOfTemperature(uint32_t value) {
  if (value == MMC_NATIVE_WHITE) return MMC_NATIVE_WHITE_CODE;
  if (value == MMC_STANDARD_WHITE) return MMC_STANDARD_WHITE_CODE;
  return value;
}

// Answers the value as stored, without translation; the index getter runs the result through
// codeOfTemperature afterwards.
MmError getTemperature(World& w, Monitor& m, uint32_t* out) {
  Values* v = scalar(w, m, "colorTemperature");
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  *out = uint32_t((*v)[0]);
  return TWS_OK;
}

// Shared by the plain and the index setter. It expects the stored form, so the index setter
// translates its code before calling.
MmError setTemperature(World& w, Monitor& m, uint32_t value) {
  Values* v = scalar(w, m, "colorTemperature");
  if (!v) return TWS_E_UNSUPPORTED;
  // Standard and user whites of the index interface are codes, not kelvin.
  bool const special = value == MMC_NATIVE_WHITE || value == MMC_STANDARD_WHITE ||
                       (value >= 0x1000FFD0u && value <= 0x1000FFFDu);
  // Special values skip the range check because "colorTemperatureRange" bounds kelvin values, and
  // the codes would lie far outside it. Everything else must fit the range if the monitor has one.
  if (!special && !inRange(w, m, "colorTemperature", double(value))) return TWS_E_OUT_OF_RANGE;
  (*v)[0] = double(value);
  return TWS_OK;
}

// Four x, y pairs (red, green, blue, white) of a setting.
Values* chromaticities(World& w, Monitor& m, char const* key) {
  // Exactly eight numbers are required, so callers can index any of the four pairs without a
  // further size check.
  Values* v = w.setting(m, key);
  return v && v->size() == 8 ? v : nullptr;
}

// Fills only x and y of each record. Y keeps whatever the caller had there, and
// MmCtrlGetSystemChromaticity sets it for white afterwards.
MmError getPrimaries(World& w, Monitor& m, char const* key, MmCtrlPrimaryColours* out) {
  Values* v = chromaticities(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  // The order of the records must match the stored order of the pairs: record i takes elements 2i
  // and 2i + 1, so white, at i = 3, takes elements 6 and 7.
  colour* records[4] = {&out->red, &out->green, &out->blue, &out->white};
  for (int i = 0; i < 4; ++i) {
    records[i]->x = (*v)[i * 2];
    records[i]->y = (*v)[i * 2 + 1];
  }
  return TWS_OK;
}

// The matrices lie one after another, nine numbers each. A list whose length is not a multiple of
// nine is treated as unsupported, which lets callers take size / 9 as the number of matrices.
Values* matrices(World& w, Monitor& m) {
  Values* v = w.setting(m, "colorMatrix");
  return v && !v->empty() && v->size() % 9 == 0 ? v : nullptr;
}

MmError setMatrix(World& w, Monitor& m, uint32_t index, double const* matrix) {
  Values* v = matrices(w, m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!matrix) return TWS_E_INVALID_BUFFER;
  // With 18 stored numbers there are two matrices, so index 1 writes elements 9 to 17 and index 2
  // is refused.
  if (index >= v->size() / 9) return TWS_E_OUT_OF_RANGE;
  // All nine numbers are checked before the first is copied, so a refused matrix leaves the stored
  // one unchanged.
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(matrix[i])) return TWS_E_INVALID_ARGUMENT;
  std::copy_n(matrix, 9, v->begin() + index * 9);
  return TWS_OK;
}

// The limit of 16 is tested first, so larger depths never reach hasLutDepth. It also bounds the
// shift 1u << depth that callers make after this check.
bool depthSupported(Monitor const& m, MmCtrlBitDepth depth) { return depth <= 16 && mmc::hasLutDepth(m, depth); }

// Stores a code the monitor lists among the codes it offers.
MmError setListedCode(World& w, Monitor& m, char const* key, char const* codes, uint32_t code) {
  // Two settings take part: key holds the current code and codes holds the list on offer. Without
  // a list any code is stored; with one, an unlisted code answers TWS_E_INVALID_ARGUMENT rather
  // than an out-of-range result.
  Values* v = scalar(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!listed(w, m, codes, double(code))) return TWS_E_INVALID_ARGUMENT;
  (*v)[0] = double(code);
  return TWS_OK;
}

MmError copyText(std::string const& text, char* buffer, size_t size) {
  if (!buffer) return TWS_E_INVALID_BUFFER;
  // The extra 1 is the terminating zero. A text of 31 characters fits a buffer of 32, one of 32
  // does not, and a text that does not fit leaves the buffer untouched instead of being cut short.
  if (text.size() + 1 > size) return TWS_E_INVALID_BUFFER_SIZE;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return TWS_OK;
}

}  // namespace

extern "C" {

// --- Monitor list ------------------------------------------------------------

uint32_t MmCtrlGetNumMonitors(void) {
  // Counts the list as it stands; MmCtrlFind is the call that enumerates again before counting.
  MMC_ENTER(uint32_t);
  return uint32_t(w.monitors().size());
}

MmError MmCtrlGetSerialProduct(uint32_t index, char* serial, char* product) {
  MMC_ENTER(MmError, index, serial, product);
  auto list = w.monitors();
  // Both buffers are checked before the index, so even an enumeration past the end needs valid
  // pointers.
  if (!serial || !product) return TWS_E_INVALID_BUFFER;
  if (index >= list.size()) return TWS_E_NO_MORE_DATA;
  // The function receives no buffer sizes, so the caller must provide at least MMC_SERIAL_SIZE and
  // MMC_PRODUCT_SIZE characters.
  copyText(list[index]->serial, serial, MMC_SERIAL_SIZE);
  copyText(list[index]->product, product, MMC_PRODUCT_SIZE);
  return TWS_OK;
}

int32_t MmCtrlFind(void* reserved1, void* reserved2) {
  MMC_ENTER(int32_t, reserved1, reserved2);
  // The new enumeration must come before the count, which would otherwise describe the old list.
  // The two reserved pointers are passed to MMC_ENTER and used nowhere else.
  w.reenumerate();
  return int32_t(w.monitors().size());
}

MmError MmCtrlRelease(void) {
  MMC_ENTER(MmError);
  w.releaseAllHeld();
  return TWS_OK;
}

MmError MmCtrlGetHIDHandle(char const* serial, char const* product, void** hid) {
  MMC_ENTER(MmError, serial, product, hid);
  MMC_MONITOR();
  if (!hid) return TWS_E_INVALID_BUFFER;
  *hid = m->hid;
  return TWS_OK;
}

// --- Exclusion ---------------------------------------------------------------

MmError MmCtrlLockMonitor(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  // This lock and the critical section below are separate members of the monitor, each with its
  // own wait result. Each must be released through its own counterpart.
  return w.acquire(m->lock, TWS_E_LONG_LOCK_WAIT);
}

MmError MmCtrlUnlockMonitor(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  return w.release(m->lock);
}

MmError MmCtrlEnterCriticalSection(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  // Support is tested only on entering. The exit function goes straight to release and passes on
  // its answer.
  if (!w.supported(*m, "CriticalSection")) return TWS_E_UNSUPPORTED;
  return w.acquire(m->criticalSection, TWS_E_SHORT_LOCK_WAIT);
}

MmError MmCtrlExitCriticalSection(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  return w.release(m->criticalSection);
}

// --- Colour modes and target selection -------------------------------------

uint32_t MmCtrlGetModeCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  // The return type is a count with no room for an error code, so an unknown monitor answers 0,
  // the same as a monitor without modes.
  Monitor* m = w.monitor(serial, product);
  return m ? uint32_t(m->modes.size()) : 0;
}

MmError MmCtrlGetMode(char const* serial, char const* product, uint32_t* index) {
  MMC_ENTER(MmError, serial, product, index);
  MMC_MONITOR();
  // A monitor without modes is reported as unsupported before the pointer is checked, as in the
  // setter below.
  if (m->modes.empty()) return TWS_E_UNSUPPORTED;
  if (!index) return TWS_E_INVALID_BUFFER;
  *index = w.currentMode(*m);
  return TWS_OK;
}

MmError MmCtrlSetMode(char const* serial, char const* product, uint32_t index) {
  MMC_ENTER(MmError, serial, product, index);
  MMC_MONITOR();
  if (m->modes.empty()) return TWS_E_UNSUPPORTED;
  if (index >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  // The selection is stored with World::kMonitor because the current mode belongs to the monitor
  // as a whole, not to any one mode's settings.
  w.setSetting(*m, "mode", {double(index)}, World::kMonitor);
  return TWS_OK;
}

uint32_t MmCtrlGetModeNameSize(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // Answers a fixed buffer size, not the length of a particular name, so one buffer serves every
  // index. It is 0 for an unknown monitor or one without modes.
  return m && !m->modes.empty() ? MMC_MODE_NAME_SIZE : 0;
}

MmError MmCtrlGetModeName(char const* serial, char const* product, uint32_t index, char* buffer, uint32_t size) {
  MMC_ENTER(MmError, serial, product, index, buffer, size);
  MMC_MONITOR();
  // A monitor without modes ends here too, since any index is past an empty list; the answer is
  // then out of range, not unsupported as in MmCtrlGetMode.
  if (index >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  return copyText(m->modes[index].name, buffer, size);
}

MmError MmCtrlSetModeName(char const* serial, char const* product, uint32_t index, char const* name) {
  MMC_ENTER(MmError, serial, product, index, name);
  MMC_MONITOR();
  if (index >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  if (!name) return TWS_E_INVALID_BUFFER;
  size_t n = std::strlen(name);
  // The name must leave room for its terminating zero, so that MmCtrlGetModeName can return it in
  // a buffer of MMC_MODE_NAME_SIZE. Empty names are refused, and nothing is cut short.
  if (n == 0 || n >= MMC_MODE_NAME_SIZE) return TWS_E_INVALID_ARGUMENT;
  m->modes[index].name = name;
  return TWS_OK;
}

MmError MmCtrlGetTargetSelectionMode(char const* serial, char const* product, int32_t* mode) {
  MMC_ENTER(MmError, serial, product, mode);
  MMC_MONITOR();
  // The value read back is a mode index, or -1 when no target is selected.
  if (!w.supported(*m, "TargetSelection")) return TWS_E_UNSUPPORTED;
  if (!mode) return TWS_E_INVALID_BUFFER;
  *mode = m->targetSelection;
  return TWS_OK;
}

MmError MmCtrlSetTargetSelectionMode(char const* serial, char const* product, uint32_t mode) {
  MMC_ENTER(MmError, serial, product, mode);
  MMC_MONITOR();
  if (!w.supported(*m, "TargetSelection")) return TWS_E_UNSUPPORTED;
  // Both the unsigned end marker and a signed -1 end the selection.
  if (mode == MMC_NO_TARGET_SELECTION) {
    m->targetSelection = -1;
    return TWS_OK;
  }
  // The end marker has to be handled before this check, which would otherwise refuse it as an
  // index past the last mode.
  if (mode >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  m->targetSelection = int32_t(mode);
  return TWS_OK;
}

// --- Brightness, contrast and luminance -------------------------------------

MmError MmCtrlGetRangeContrastForStep(char const* serial, char const* product, int32_t* maximum, int32_t* minimum,
                                      int32_t* defaultStep) {
  MMC_ENTER(MmError, serial, product, maximum, minimum, defaultStep);
  MMC_MONITOR();
  // Reads the range directly rather than through stepRange, as it may hold a third number, the
  // default step. Without one the maximum serves as default: [100, 0] answers 100, [100, 0, 50]
  // answers 50. Each output pointer may be null.
  Values* r = w.setting(*m, "contrastRange");
  if (!r || r->size() < 2) return TWS_E_UNSUPPORTED;
  if (maximum) *maximum = int32_t((*r)[0]);
  if (minimum) *minimum = int32_t((*r)[1]);
  if (defaultStep) *defaultStep = int32_t(r->size() > 2 ? (*r)[2] : (*r)[0]);
  return TWS_OK;
}

MmError MmCtrlGetBrightnessForPercentage(char const* serial, char const* product, double* percentage) {
  MMC_ENTER(MmError, serial, product, percentage);
  MMC_MONITOR();
  return getPercentage(w, *m, "brightness", percentage);
}

MmError MmCtrlSetBrightnessForPercentage(char const* serial, char const* product, double percentage) {
  MMC_ENTER(MmError, serial, product, percentage);
  MMC_MONITOR();
  return setPercentage(w, *m, "brightness", percentage);
}

MmError MmCtrlGetContrastForPercentage(char const* serial, char const* product, double* percentage) {
  MMC_ENTER(MmError, serial, product, percentage);
  MMC_MONITOR();
  return getPercentage(w, *m, "contrast", percentage);
}

MmError MmCtrlSetContrastForPercentage(char const* serial, char const* product, double percentage) {
  MMC_ENTER(MmError, serial, product, percentage);
  MMC_MONITOR();
  return setPercentage(w, *m, "contrast", percentage);
}

MmError MmCtrlGetCandela(char const* serial, char const* product, double* candela, int32_t* status) {
  MMC_ENTER(MmError, serial, product, candela, status);
  MMC_MONITOR();
  if (!w.supported(*m, "Candela")) return TWS_E_UNSUPPORTED;
  if (!candela) return TWS_E_INVALID_BUFFER;
  *candela = w.candela(*m);
  Values* readout = scalar(w, *m, "candelaReadoutStatus");  // what the monitor's read-out says, 0 by default
  // The detour through int64_t matters for codes with the top bit set. 0x80000007 is 2147483655 as
  // a double, beyond int32_t, and converting it directly would be undefined; through int64_t it
  // keeps its bit pattern. The read-out status goes only to this output, while the call itself
  // still answers TWS_OK.
  if (status) *status = readout ? int32_t(int64_t((*readout)[0])) : TWS_OK;
  return TWS_OK;
}

MmError MmCtrlSetCandela(char const* serial, char const* product, double candela) {
  MMC_ENTER(MmError, serial, product, candela);
  MMC_MONITOR();
  double max, min;
  Values* step = scalar(w, *m, "brightness");
  // Luminance is set by moving the brightness step, so the monitor needs a brightness setting with
  // a usable range as well as Candela support.
  if (!w.supported(*m, "Candela") || !step || !stepRange(w, *m, "brightnessRange", max, min))
    return TWS_E_UNSUPPORTED;
  // The factor that contrast and the colour settings apply to the panel's luminance. Dividing by
  // it below gives the luminance the backlight has to supply.
  double c = w.contrastLevel(*m) * whiteShare(w, *m);
  tws::Panel const& p = m->panel;
  // A factor of zero or less means that no brightness step can reach the target, and it must be
  // caught before the division.
  if (!std::isfinite(candela) || c <= 0) return TWS_E_OUT_OF_RANGE;
  // Solves candela = c * (minLuminance + level * (maxLuminance - minLuminance)) for level. With c
  // = 0.5, a panel from 0 to 400 and a target of 100, the panel has to give 200, so level is 0.5;
  // in a brightness range [100, 0] that is step 50.
  double level = (candela / c - p.minLuminance) / (p.maxLuminance - p.minLuminance);
  // Half a brightness step, expressed as a level: 0.005 for a range [100, 0]. Targets that miss an
  // end by no more than this are accepted, so small rounding differences at the limits do not
  // cause a refusal. A level of 1.004 is taken and stored as step 100.
  double halfStep = 0.5 / (max - min);
  if (level < -halfStep || level > 1 + halfStep) return TWS_E_OUT_OF_RANGE;
  (*step)[0] = std::clamp(std::round(min + level * (max - min)), min, max);
  return TWS_OK;
}

MmError MmCtrlGetCandelaParam(char const* serial, char const* product, double* maximum, double* minimum,
                              double* step) {
  MMC_ENTER(MmError, serial, product, maximum, minimum, step);
  MMC_MONITOR();
  double max, min;
  if (!w.supported(*m, "Candela") || !stepRange(w, *m, "brightnessRange", max, min)) return TWS_E_UNSUPPORTED;
  // The same factor as in MmCtrlSetCandela, so the limits answered here are the ones that setter
  // works with at the present contrast and colour settings. They shift when those settings change,
  // and callers should read them again afterwards.
  double c = w.contrastLevel(*m) * whiteShare(w, *m);
  tws::Panel const& p = m->panel;
  if (maximum) *maximum = p.maxLuminance * c;
  if (minimum) *minimum = p.minLuminance * c;
  // The luminance gained by one brightness step. A panel from 0 to 400 with c = 1 and a range
  // [100, 0] gives 4 cd/m2 per step.
  if (step) *step = (p.maxLuminance - p.minLuminance) * c / (max - min);
  return TWS_OK;
}

MmError MmCtrlGetRangeCandela(char const* serial, char const* product, double* upper, double* lower, double* step) {
  MMC_ENTER(MmError, serial, product, upper, lower, step);
  MMC_MONITOR();
  double max, min;
  if (!w.supported(*m, "Candela") || !stepRange(w, *m, "brightnessRange", max, min)) return TWS_E_UNSUPPORTED;
  // The arithmetic is the same as in MmCtrlGetCandelaParam; a change to one belongs in the other
  // and in MmCtrlSetCandela.
  double c = w.contrastLevel(*m) * whiteShare(w, *m);
  tws::Panel const& p = m->panel;
  if (upper) *upper = p.maxLuminance * c;
  if (lower) *lower = p.minLuminance * c;
  if (step) *step = (p.maxLuminance - p.minLuminance) * c / (max - min);
  return TWS_OK;
}

MmError MmCtrlGetMaxCandela(char const* serial, char const* product, double* candela) {
  MMC_ENTER(MmError, serial, product, candela);
  MMC_MONITOR();
  // Depends on MaxCandela alone, with no need for a brightness range. The value is computed from
  // the panel and the current settings and equals the upper limit of MmCtrlGetRangeCandela.
  if (!w.supported(*m, "MaxCandela")) return TWS_E_UNSUPPORTED;
  if (!candela) return TWS_E_INVALID_BUFFER;
  *candela = m->panel.maxLuminance * w.contrastLevel(*m) * whiteShare(w, *m);
  return TWS_OK;
}

// --- White point, gain definition and chromaticities ------------------------

MmError MmCtrlEnumColorTemperature(char const* serial, char const* product, uint32_t index, uint32_t* value) {
  MMC_ENTER(MmError, serial, product, index, value);
  MMC_MONITOR();
  return listEntry(w, *m, "colorTemperatures", index, value);
}

MmError MmCtrlGetColorTemperature(char const* serial, char const* product, uint32_t* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  return getTemperature(w, *m, value);
}

MmError MmCtrlSetColorTemperature(char const* serial, char const* product, uint32_t value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  return setTemperature(w, *m, value);
}

MmError MmCtrlEnumColorTemperatureIndex(char const* serial, char const* product, uint32_t index, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, index, code);
  MMC_MONITOR();
  MmError status = listEntry(w, *m, "colorTemperatures", index, code);
  // listEntry has already written the stored value, which is translated in place. This may happen
  // only on success, because code can be null otherwise.
  if (status == TWS_OK) *code = codeOfTemperature(*code);
  return status;
}

MmError MmCtrlGetColorTemperatureIndex(char const* serial, char const* product, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  MmError status = getTemperature(w, *m, code);
  if (status == TWS_OK) *code = codeOfTemperature(*code);
  return status;
}

MmError MmCtrlSetColorTemperatureIndex(char const* serial, char const* product, uint32_t code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  // Each special white has one spelling in this interface. Without this check the plain values
  // would pass through unchanged and be stored, since setTemperature accepts them.
  if (code == MMC_NATIVE_WHITE || code == MMC_STANDARD_WHITE) return TWS_E_INVALID_ARGUMENT;  // plain values
  // Undoes codeOfTemperature for the two named whites. Any other number, kelvin included, goes on
  // as it is and meets the range check in setTemperature.
  uint32_t value = code == MMC_NATIVE_WHITE_CODE     ? MMC_NATIVE_WHITE
                   : code == MMC_STANDARD_WHITE_CODE ? MMC_STANDARD_WHITE
                                                     : code;
  return setTemperature(w, *m, value);
}

MmError MmCtrlGetGainDefinition(char const* serial, char const* product, MmCtrlGainDefinition* table) {
  MMC_ENTER(MmError, serial, product, table);
  MMC_MONITOR();
  Values* v = w.setting(*m, "gainDefinition");  // [kelvin, red, green, blue] per entry
  // An empty list passes this check and gives a table of zeros.
  if (!v || v->size() % 4) return TWS_E_UNSUPPORTED;
  if (!table) return TWS_E_INVALID_BUFFER;
  // Always writes MMC_GAIN_DEFINITION_COUNT entries, so the caller's table must have that many.
  // Entries beyond the stored ones are zeroed, and stored ones beyond the count are not reported.
  for (size_t i = 0; i < MMC_GAIN_DEFINITION_COUNT; ++i) {
    MmCtrlGainDefinition e{};
    if (i * 4 < v->size()) {
      e.colorTemperature = uint32_t((*v)[i * 4]);
      e.red = uint8_t((*v)[i * 4 + 1]);
      e.green = uint8_t((*v)[i * 4 + 2]);
      e.blue = uint8_t((*v)[i * 4 + 3]);
    }
    table[i] = e;
  }
  return TWS_OK;
}

MmError MmCtrlGetChromaticity(char const* serial, char const* product, MMC_CHROM* chromaticity,
                              MmCtrlRGBParameter which) {
  MMC_ENTER(MmError, serial, product, chromaticity, which);
  MMC_MONITOR();
  Values* v = chromaticities(w, *m, "chromaticity");
  if (!v) return TWS_E_UNSUPPORTED;
  // The selector numbers the pairs in stored order, 0 red to 3 white. It is checked for a negative
  // value before the casts to size_t below.
  if (which < 0 || which > 3) return TWS_E_INVALID_ARGUMENT;
  if (!chromaticity) return TWS_E_INVALID_BUFFER;
  *chromaticity = {(*v)[size_t(which) * 2], (*v)[size_t(which) * 2 + 1]};
  return TWS_OK;
}

MmError MmCtrlSetChromaticity(char const* serial, char const* product, MMC_CHROM chromaticity,
                              MmCtrlRGBParameter which) {
  MMC_ENTER(MmError, serial, product, chromaticity.x, chromaticity.y, which);
  MMC_MONITOR();
  Values* v = chromaticities(w, *m, "chromaticity");
  if (!v) return TWS_E_UNSUPPORTED;
  if (which < 0 || which > 3) return TWS_E_INVALID_ARGUMENT;
  // inRange lets any number through when the monitor has no "chromaticityRange", so the finite
  // checks are needed as well. Both coordinates are tested before either is stored.
  if (!inRange(w, *m, "chromaticity", chromaticity.x) || !inRange(w, *m, "chromaticity", chromaticity.y) ||
      !std::isfinite(chromaticity.x) || !std::isfinite(chromaticity.y))
    return TWS_E_OUT_OF_RANGE;
  (*v)[size_t(which) * 2] = chromaticity.x;
  (*v)[size_t(which) * 2 + 1] = chromaticity.y;
  return TWS_OK;
}

MmError MmCtrlGetRGBWChromaticities(char const* serial, char const* product, MmCtrlPrimaryColours* colours) {
  MMC_ENTER(MmError, serial, product, colours);
  MMC_MONITOR();
  return getPrimaries(w, *m, "chromaticity", colours);
}

MmError MmCtrlGetSystemChromaticity(char const* serial, char const* product, MmCtrlPrimaryColours* colours) {
  MMC_ENTER(MmError, serial, product, colours);
  MMC_MONITOR();
  MmError const status = getPrimaries(w, *m, "systemChromaticity", colours);
  // The luminance is that of full white at the panel's maximum, scaled by contrast only; the
  // brightness step and the white share do not enter. It is set only on success, when colours is
  // known not to be null.
  if (status == TWS_OK) colours->white.Y = w.contrastLevel(*m) * m->panel.maxLuminance;
  return status;
}

MmError MmCtrlSetSystemChromaticity(char const* serial, char const* product, MmCtrlPrimaryColours colours) {
  MMC_ENTER(MmError, serial, product, colours.red.x, colours.red.y, colours.green.x, colours.green.y,
            colours.blue.x, colours.blue.y, colours.white.x, colours.white.y);
  MMC_MONITOR();
  Values* v = chromaticities(w, *m, "systemChromaticity");
  if (!v) return TWS_E_UNSUPPORTED;
  colour const* records[4] = {&colours.red, &colours.green, &colours.blue, &colours.white};
  // The new values are gathered here and moved into the setting at the end, so a bad coordinate in
  // a later record cannot leave the setting half changed.
  Values next(8);
  for (int i = 0; i < 4; ++i) {
    // The bounds are fixed at 0 and 1, both allowed, whereas MmCtrlSetChromaticity follows the
    // monitor's own range. Y is neither checked nor stored.
    for (double c : {records[i]->x, records[i]->y})
      if (!std::isfinite(c) || c < 0 || c > 1) return TWS_E_INVALID_ARGUMENT;
    next[size_t(i) * 2] = records[i]->x;
    next[size_t(i) * 2 + 1] = records[i]->y;
  }
  *v = std::move(next);
  return TWS_OK;
}

// --- Tone curve, gamut and flavour ---------------------------------------------

MmError MmCtrlEnumGammaIndex(char const* serial, char const* product, uint32_t index, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, index, code);
  MMC_MONITOR();
  return listEntry(w, *m, "gammaCodes", index, code);
}

MmError MmCtrlGetGammaIndex(char const* serial, char const* product, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  // Reads the single value as element 0 of a list, so a setting that exists but is empty answers
  // TWS_E_NO_MORE_DATA instead of unsupported.
  return listEntry(w, *m, "gammaIndex", 0, code);
}

MmError MmCtrlSetGammaIndex(char const* serial, char const* product, uint32_t code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  MmError const status = setListedCode(w, *m, "gammaIndex", "gammaCodes", code);
  // Runs only after the code was accepted and stored; a refused code leaves the tone curve as it
  // was.
  if (status == TWS_OK) w.rebuildToneCurve(*m, code);  // the monitor follows the new code with its front LUT
  return status;
}

MmError MmCtrlEnumGamutIndex(char const* serial, char const* product, uint32_t index, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, index, code);
  MMC_MONITOR();
  return listEntry(w, *m, "gamutCodes", index, code);
}

MmError MmCtrlGetGamutIndex(char const* serial, char const* product, uint32_t* code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  return listEntry(w, *m, "gamutIndex", 0, code);
}

MmError MmCtrlSetGamutIndex(char const* serial, char const* product, uint32_t code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  // Stores the code and nothing more; unlike the gamma setter, it triggers no rebuild.
  return setListedCode(w, *m, "gamutIndex", "gamutCodes", code);
}

MmError MmCtrlGetPresetFlavor(char const* serial, char const* product, int32_t mode, uint32_t* flavor) {
  MMC_ENTER(MmError, serial, product, mode, flavor);
  MMC_MONITOR();
  // The sign is tested first, because a negative mode cast to size_t would turn into a huge index.
  if (mode < 0 || size_t(mode) >= m->modes.size()) return TWS_E_OUT_OF_RANGE;
  // The mode is passed explicitly, so the flavour of any mode can be read without making it the
  // current one.
  Values* v = w.setting(*m, "presetFlavor", mode);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!flavor) return TWS_E_INVALID_BUFFER;
  *flavor = uint32_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlGetIFSCalibrationWindow(char const* serial, char const* product, MmCtrlIFSCalibrationWindow* window) {
  MMC_ENTER(MmError, serial, product, window);
  MMC_MONITOR();
  Values* v = w.setting(*m, "ifsCalibrationWindow");  // [state, red, green, blue]
  // Getter and setter both insist on exactly four numbers. The setter replaces the whole list, so
  // the layout stays intact for the next read.
  if (!v || v->size() != 4) return TWS_E_UNSUPPORTED;
  if (!window) return TWS_E_INVALID_BUFFER;
  *window = {uint32_t((*v)[0]), uint8_t((*v)[1]), uint8_t((*v)[2]), uint8_t((*v)[3]), 0};
  return TWS_OK;
}

MmError MmCtrlSetIFSCalibrationWindow(char const* serial, char const* product, MmCtrlIFSCalibrationWindow window) {
  MMC_ENTER(MmError, serial, product, window.state, uint32_t(window.red), uint32_t(window.green),
            uint32_t(window.blue));
  MMC_MONITOR();
  Values* v = w.setting(*m, "ifsCalibrationWindow");
  if (!v || v->size() != 4) return TWS_E_UNSUPPORTED;
  *v = {double(window.state), double(window.red), double(window.green), double(window.blue)};
  return TWS_OK;
}

// --- Self-calibration -----------------------------------------------------------

MmError MmCtrlEnumSupportedSelfCalibrationScheduleType(char const* serial, char const* product, uint32_t index,
                                                       int32_t* type) {
  MMC_ENTER(MmError, serial, product, index, type);
  MMC_MONITOR();
  uint32_t value = 0;
  // listEntry writes a uint32_t, so the result goes through a local value. Passing null when type
  // is null leaves it to listEntry to report the bad buffer, after its check for support.
  MmError status = listEntry(w, *m, "selfCalibrationScheduleTypes", index, type ? &value : nullptr);
  if (status == TWS_OK) *type = int32_t(value);
  return status;
}

// --- Colour matrices ---------------------------------------------------------

MmError MmCtrlGetColorMatrixCount(char const* serial, char const* product, uint16_t* count) {
  MMC_ENTER(MmError, serial, product, count);
  MMC_MONITOR();
  Values* v = matrices(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!count) return TWS_E_INVALID_BUFFER;
  *count = uint16_t(v->size() / 9);
  return TWS_OK;
}

MmError MmCtrlGetColorMatrix(char const* serial, char const* product, uint16_t index, double* matrix) {
  MMC_ENTER(MmError, serial, product, index, matrix);
  MMC_MONITOR();
  Values* v = matrices(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!matrix) return TWS_E_INVALID_BUFFER;
  // The length is known to be a multiple of nine, so an index below size / 9 guarantees nine
  // numbers to copy.
  if (index >= v->size() / 9) return TWS_E_OUT_OF_RANGE;
  std::copy_n(v->begin() + index * 9, 9, matrix);
  return TWS_OK;
}

MmError MmCtrlSetColorMatrix(char const* serial, char const* product, uint16_t index, double const* matrix) {
  MMC_ENTER(MmError, serial, product, index, matrix);
  MMC_MONITOR();
  return setMatrix(w, *m, index, matrix);
}

MmError MmCtrlSetColorMatrix32(char const* serial, char const* product, uint32_t index, double const* matrix) {
  MMC_ENTER(MmError, serial, product, index, matrix);
  MMC_MONITOR();
  // Differs from MmCtrlSetColorMatrix only in the width of the index; both end in setMatrix and
  // touch the same matrices.
  return setMatrix(w, *m, index, matrix);
}

// --- Front LUT ---------------------------------------------------------------

int32_t MmCtrlSupportedFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth) {
  MMC_ENTER(int32_t, serial, product, depth);
  Monitor* m = w.monitor(serial, product);
  // Needs both a supported depth and a stored "frontLUT" setting, while MmCtrlGetFrontLUTSize
  // looks at the depth alone.
  return m && depthSupported(*m, depth) && w.setting(*m, "frontLUT") ? 1 : 0;
}

uint32_t MmCtrlGetFrontLUTSize(char const* serial, char const* product, MmCtrlBitDepth depth) {
  MMC_ENTER(uint32_t, serial, product, depth);
  Monitor* m = w.monitor(serial, product);
  // The table has one entry per input level: depth 10 gives 1024. The depth check must come first,
  // as it bounds the shift; an unsupported depth answers 0.
  return m && depthSupported(*m, depth) ? 1u << depth : 0;
}

MmError MmCtrlGetFrontLUTMaxRawValue(char const* serial, char const* product, MmCtrlBitDepth depth,
                                     uint32_t* value) {
  MMC_ENTER(MmError, serial, product, depth, value);
  MMC_MONITOR();
  if (!depthSupported(*m, depth)) return TWS_E_INVALID_ARGUMENT;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = m->panel.lutRawMax;
  return TWS_OK;
}

MmError MmCtrlGetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double* red,
                          double* green, double* blue, uint32_t count) {
  MMC_ENTER(MmError, serial, product, depth, red, green, blue, count);
  MMC_MONITOR();
  // A monitor without a front LUT is reported before the depth is judged, so callers can tell a
  // missing table from a wrong depth.
  if (!mmc::frontLUT(w, *m)) return TWS_E_UNSUPPORTED;
  if (!depthSupported(*m, depth)) return TWS_E_INVALID_ARGUMENT;
  // The count must match the depth exactly: for depth 8 only 256 is accepted, and a larger buffer
  // is refused too.
  if (count != (1u << depth)) return TWS_E_INVALID_BUFFER_SIZE;
  double* const out[3] = {red, green, blue};
  return mmc::readFrontLUT(w, *m, count, out);
}

MmError MmCtrlSetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double const* red,
                          double const* green, double const* blue, uint32_t count) {
  MMC_ENTER(MmError, serial, product, depth, red, green, blue, count);
  MMC_MONITOR();
  if (!mmc::frontLUT(w, *m)) return TWS_E_UNSUPPORTED;
  if (!depthSupported(*m, depth)) return TWS_E_INVALID_ARGUMENT;
  if (count != (1u << depth)) return TWS_E_INVALID_BUFFER_SIZE;
  // The channels are passed in the order red, green, blue, the same order the getter uses, so a
  // table that was read can be written back without reordering.
  double const* const in[3] = {red, green, blue};
  return mmc::writeFrontLUT(w, *m, count, in);
}

// --- Plain getters and setters ---------------------------------------------

#define MMC_SUPPORTED(Feature)                                         \
  int32_t MmCtrlSupported##Feature(char const* serial, char const* product) { \
    MMC_ENTER(int32_t, serial, product);                               \
    Monitor* m = w.monitor(serial, product);                           \
    return m ? w.supported(*m, #Feature) : 0;                          \
  }
// Defines a getter and a setter for a setting with one number. The setter checks the value against
// key plus "Range" through inRange, so a setting without a range takes any value of type T. The
// key must be a string literal or char pointer, since scalar takes it as such.
#define MMC_VALUE(Name, key, T)                                                 \
  MmError MmCtrlGet##Name(char const* serial, char const* product, T* value) { \
    MMC_ENTER(MmError, serial, product, value);                                 \
    MMC_MONITOR();                                                              \
    Values* v = scalar(w, *m, key);                                             \
    if (!v) return TWS_E_UNSUPPORTED;                                           \
    if (!value) return TWS_E_INVALID_BUFFER;                                    \
    *value = static_cast<T>((*v)[0]);                                           \
    return TWS_OK;                                                              \
  }                                                                             \
  MmError MmCtrlSet##Name(char const* serial, char const* product, T value) {  \
    MMC_ENTER(MmError, serial, product, value);                                 \
    MMC_MONITOR();                                                              \
    Values* v = scalar(w, *m, key);                                             \
    if (!v) return TWS_E_UNSUPPORTED;                                           \
    if (!inRange(w, *m, key, double(value))) return TWS_E_OUT_OF_RANGE;         \
    (*v)[0] = double(value);                                                    \
    return TWS_OK;                                                              \
  }
// Like MMC_VALUE, but the setting is a list and the selector picks the element. One range, key
// plus "Range", applies to all elements. The selector is tested for a negative value before the
// cast, and an empty list refuses every selector.
#define MMC_SELECTED(Name, key, T, Selector)                                                    \
  MmError MmCtrlGet##Name(char const* serial, char const* product, T* value, Selector which) { \
    MMC_ENTER(MmError, serial, product, value, which);                                          \
    MMC_MONITOR();                                                                              \
    Values* v = w.setting(*m, key);                                                             \
    if (!v) return TWS_E_UNSUPPORTED;                                                           \
    if (which < 0 || size_t(which) >= v->size()) return TWS_E_INVALID_ARGUMENT;                 \
    if (!value) return TWS_E_INVALID_BUFFER;                                                    \
    *value = static_cast<T>((*v)[size_t(which)]);                                               \
    return TWS_OK;                                                                              \
  }                                                                                             \
  MmError MmCtrlSet##Name(char const* serial, char const* product, T value, Selector which) {  \
    MMC_ENTER(MmError, serial, product, value, which);                                          \
    MMC_MONITOR();                                                                              \
    Values* v = w.setting(*m, key);                                                             \
    if (!v) return TWS_E_UNSUPPORTED;                                                           \
    if (which < 0 || size_t(which) >= v->size()) return TWS_E_INVALID_ARGUMENT;                 \
    if (!inRange(w, *m, key, double(value))) return TWS_E_OUT_OF_RANGE;                         \
    (*v)[size_t(which)] = double(value);                                                        \
    return TWS_OK;                                                                              \
  }
// Here key is the name of the range setting itself, such as "wallLightBrightnessRange", and
// nothing is appended. Either output may be null. The include below expands its rows with these
// macros, so it must follow their definitions and stay inside the extern "C" block.
#define MMC_RANGE(Name, key, T)                                                                    \
  MmError MmCtrlGetRange##Name(char const* serial, char const* product, T* maximum, T* minimum) { \
    MMC_ENTER(MmError, serial, product, maximum, minimum);                                         \
    MMC_MONITOR();                                                                                 \
    Values* v = w.setting(*m, key);                                                                \
    if (!v || v->size() < 2) return TWS_E_UNSUPPORTED;                                             \
    if (maximum) *maximum = static_cast<T>((*v)[0]);                                               \
    if (minimum) *minimum = static_cast<T>((*v)[1]);                                               \
    return TWS_OK;                                                                                 \
  }
#include "libmmc_plain.def"

}  // extern "C"
