// The colour-mode share of libmmc over the simulated world: reads of a named
// colour mode, the 32-bit matrix reads, the native LUT depth and the skip
// table per input signal. Same entry discipline as libmmc.cpp.
#include "libmmc_colour_mode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "front_lut.h"
#include "mmc_entry.h"

namespace {

// A mode is an index into m.modes: with four modes, 0 to 3 pass, while -1 and 4 fail.
bool validMode(Monitor const& m, int32_t mode) { return mode >= 0 && size_t(mode) < m.modes.size(); }

// Reads the first value of a per-mode setting and casts it to the caller's type. The order of the
// checks decides which error wins: a bad mode, then a missing setting, then a null out. Nothing is
// written unless all three pass.
template <class T>
MmError scalarAt(World& w, Monitor& m, int32_t mode, char const* key, T* out) {
  if (!validMode(m, mode)) return TWS_E_OUT_OF_RANGE;
  Values* v = w.setting(m, key, mode);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  *out = static_cast<T>((*v)[0]);
  return TWS_OK;
}

// One matrix of the "colorMatrix" store (nine doubles per matrix).
MmError matrixAt(World& w, Monitor& m, int mode, uint32_t index, double* matrix) {
  // The mode is not range-checked here, because MmCtrlGetColorMatrix32 passes World::kSelected
  // instead of a caller's index. An export that takes a mode must check it first.
  Values* v = w.setting(m, "colorMatrix", mode);
  // A store that is not made of whole matrices is refused outright, so the division below is
  // exact: 27 values hold three matrices, with index 0 to 2.
  if (!v || v->empty() || v->size() % 9) return TWS_E_UNSUPPORTED;
  if (!matrix) return TWS_E_INVALID_BUFFER;
  if (index >= v->size() / 9) return TWS_E_OUT_OF_RANGE;
  // Matrices lie back to back, so index 1 copies elements 9 to 17.
  std::copy_n(v->begin() + ptrdiff_t(index) * 9, 9, matrix);
  return TWS_OK;
}

// Reads a setting that must hold exactly six values, in the order red, green, blue, cyan, magenta,
// yellow. Any other length counts as unsupported, so a partial set never reaches the caller.
MmError sixAt(World& w, Monitor& m, int32_t mode, char const* key, MMC_6COLORS_VALUE* values) {
  if (!validMode(m, mode)) return TWS_E_OUT_OF_RANGE;
  Values* v = w.setting(m, key, mode);
  if (!v || v->size() != 6) return TWS_E_UNSUPPORTED;
  if (!values) return TWS_E_INVALID_BUFFER;
  // Pairing each stored position with a named field keeps the copy independent of the field order
  // in the struct.
  int32_t* out[6] = {&values->red, &values->green, &values->blue, &values->cyan, &values->magenta, &values->yellow};
  for (size_t i = 0; i < 6; ++i) *out[i] = int32_t((*v)[i]);
  return TWS_OK;
}

// Columns of the skip table: the colour modes, on a Claritone monitor its values.
size_t skipColumns(World& w, Monitor& m) {
  // The claritone count applies only while "Mode" is unsupported. A monitor with both still gets
  // one column per colour mode.
  if (Values* c = w.setting(m, "claritones", World::kMonitor); c && !w.supported(m, "Mode")) return c->size();
  return m.modes.size();
}

// The table is stored flat, one row after another, with one row per input signal. It is usable
// only if it divides into whole rows: with four columns, 8 values make two rows and 7 give
// nullptr. Testing columns first also keeps the remainder from dividing by zero.
Values* skipTable(World& w, Monitor& m) {
  Values* v = w.setting(m, "modeSkipAll", World::kMonitor);
  size_t const columns = skipColumns(w, m);
  return v && columns && v->size() % columns == 0 ? v : nullptr;
}

uint32_t skipRows(World& w, Monitor& m) {
  Values* v = skipTable(w, m);
  // A table returned by skipTable implies a nonzero column count, so this division is defined.
  return v ? uint32_t(v->size() / skipColumns(w, m)) : 0;
}

// The current signal is a row index into the skip table; without a stored signal, row 0 is used.
uint32_t currentSignal(World& w, Monitor& m) {
  Values* s = w.setting(m, "signal", World::kMonitor);
  return s && !s->empty() ? uint32_t((*s)[0]) : 0;
}

}  // namespace

extern "C" {

int32_t MmCtrlSupportedSyncSignalEnable(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "SyncSignalEnable") : 0;
}

int32_t MmCtrlSupportedModeSkipAll(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "ModeSkipAll") : 0;
}

MmError MmCtrlGetFlavorAtMode(char const* serial, char const* product, int32_t mode, int32_t* flavor) {
  MMC_ENTER(MmError, serial, product, mode, flavor);
  MMC_MONITOR();
  return scalarAt(w, *m, mode, "flavor", flavor);
}

MmError MmCtrlGetBrightnessForStepAtMode(char const* serial, char const* product, int32_t mode,
                                         uint32_t* brightness) {
  MMC_ENTER(MmError, serial, product, mode, brightness);
  MMC_MONITOR();
  return scalarAt(w, *m, mode, "brightness", brightness);
}

MmError MmCtrlGetContrastForStepAtMode(char const* serial, char const* product, int32_t mode, uint32_t* contrast) {
  MMC_ENTER(MmError, serial, product, mode, contrast);
  MMC_MONITOR();
  return scalarAt(w, *m, mode, "contrast", contrast);
}

MmError MmCtrlGetColorMatrix32(char const* serial, char const* product, uint32_t index, double* matrix) {
  MMC_ENTER(MmError, serial, product, index, matrix);
  MMC_MONITOR();
  return matrixAt(w, *m, World::kSelected, index, matrix);
}

MmError MmCtrlGetColorMatrix32AtMode(char const* serial, char const* product, int32_t mode, uint32_t index,
                                     double* matrix) {
  MMC_ENTER(MmError, serial, product, mode, index, matrix);
  MMC_MONITOR();
  // matrixAt leaves the mode unchecked, so a bad one has to be stopped here.
  if (!validMode(*m, mode)) return TWS_E_OUT_OF_RANGE;
  return matrixAt(w, *m, mode, index, matrix);
}

MmError MmCtrlGet6ColorsAllHueAtMode(char const* serial, char const* product, int32_t mode,
                                     MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, mode, values);
  MMC_MONITOR();
  return sixAt(w, *m, mode, "sixColorsHue2", values);
}

MmError MmCtrlGet6ColorsAllSaturationAtMode(char const* serial, char const* product, int32_t mode,
                                            MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, mode, values);
  MMC_MONITOR();
  return sixAt(w, *m, mode, "sixColorsSaturation2", values);
}

MmError MmCtrlGet6ColorsAllLightnessAtMode(char const* serial, char const* product, int32_t mode,
                                           MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, mode, values);
  MMC_MONITOR();
  return sixAt(w, *m, mode, "sixColorsLightness", values);
}

// Picks the depth in three steps: the stored "nativeLUTBitDepth" if there is one, else the panel
// depth whose entry count fits the stored table, else the largest depth the panel lists.
MmError MmCtrlGetNativeLUTBitDepth(char const* serial, char const* product, MmCtrlBitDepth* depth) {
  MMC_ENTER(MmError, serial, product, depth);
  MMC_MONITOR();
  auto const& depths = m->panel.lutDepths;
  Values* lut = mmc::frontLUT(w, *m);
  // Both a front LUT and a list of panel depths are required, even when an explicit native depth
  // is stored.
  if (!lut || depths.empty()) return TWS_E_UNSUPPORTED;
  if (!depth) return TWS_E_INVALID_BUFFER;
  if (Values* native = w.setting(*m, "nativeLUTBitDepth"); native && !native->empty()) {
    *depth = MmCtrlBitDepth((*native)[0]);
    return TWS_OK;
  }
  // The table holds three channels of equal length, so 3072 values mean 1024 entries, which
  // matches a depth of 10.
  size_t const entries = lut->size() / 3;
  // The d < 32 test runs before the shift, which would be undefined for a count as wide as size_t.
  for (uint32_t d : depths)
    if (d < 32 && (size_t{1} << d) == entries) {
      *depth = d;
      return TWS_OK;
    }
  *depth = *std::max_element(depths.begin(), depths.end());
  return TWS_OK;
}

MmError MmCtrlGetFrontLUTAtMode(char const* serial, char const* product, int32_t mode, MmCtrlBitDepth depth,
                                double* red, double* green, double* blue, uint32_t count) {
  MMC_ENTER(MmError, serial, product, mode, depth, red, green, blue, count);
  MMC_MONITOR();
  if (!validMode(*m, mode)) return TWS_E_OUT_OF_RANGE;
  // The upper bound on depth also keeps the shift in the next check within range.
  if (depth > 16 || !mmc::hasLutDepth(*m, depth)) return TWS_E_INVALID_ARGUMENT;
  // The count must be exactly one entry per input level: depth 10 takes 1024 and nothing else.
  if (count != (1u << depth)) return TWS_E_INVALID_BUFFER_SIZE;
  double* const out[3] = {red, green, blue};
  return mmc::readFrontLUTAt(w, *m, mode, count, out);
}

// The stored double passes through int64_t, so a value above the int32_t range keeps its low 32
// bits: 4294967295 comes out as -1. A direct cast from double would be undefined there.
MmError MmCtrlGetCurrentCalibrationClaritone(char const* serial, char const* product, int32_t* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  Values* v = w.setting(*m, "currentCalibrationClaritone", World::kMonitor);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = int32_t(int64_t((*v)[0]));
  return TWS_OK;
}

uint32_t MmCtrlGetSignalCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // Each input signal has one row in the skip table, so the row count is the signal count; without
  // a usable table it is 0.
  return m ? skipRows(w, *m) : 0;
}

MmError MmCtrlGetSignal(char const* serial, char const* product, uint32_t* signal) {
  MMC_ENTER(MmError, serial, product, signal);
  MMC_MONITOR();
  if (!skipTable(w, *m)) return TWS_E_UNSUPPORTED;
  if (!signal) return TWS_E_INVALID_BUFFER;
  *signal = currentSignal(w, *m);
  return TWS_OK;
}

uint32_t MmCtrlGetSupportedInputPortCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  if (!m) return 0;
  Values* n = w.setting(*m, "supportedInputPortCount", World::kMonitor);
  // An explicit port count wins; otherwise the number of skip table rows stands in for it.
  return n && !n->empty() ? uint32_t((*n)[0]) : skipRows(w, *m);
}

MmError MmCtrlGetModeSkipAll(char const* serial, char const* product, int32_t* const* rows, uint32_t rowCount,
                             uint32_t columnCount) {
  MMC_ENTER(MmError, serial, product, rows, rowCount, columnCount);
  MMC_MONITOR();
  Values* v = skipTable(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!rows) return TWS_E_INVALID_BUFFER;
  size_t const columns = skipColumns(w, *m);
  // Both dimensions must match the stored table exactly. MmCtrlGetSignalCount gives the row count
  // to allocate for.
  if (rowCount != skipRows(w, *m) || columnCount != columns) return TWS_E_INVALID_BUFFER_SIZE;
  for (uint32_t r = 0; r < rowCount; ++r) {
    if (!rows[r]) return TWS_E_INVALID_BUFFER;
    // Row r starts at r * columns, so with four columns, row 1 column 1 is element 5.
    for (size_t c = 0; c < columns; ++c) rows[r][c] = int32_t((*v)[r * columns + c]);
  }
  return TWS_OK;
}

MmError MmCtrlSetModeSkipAll(char const* serial, char const* product, int32_t const* const* rows, uint32_t rowCount,
                             uint32_t columnCount) {
  MMC_ENTER(MmError, serial, product, rows, rowCount, columnCount);
  MMC_MONITOR();
  // Either the support flag or an existing table is enough, so a monitor with the flag can receive
  // its first table here.
  if (!w.supported(*m, "ModeSkipAll") && !w.setting(*m, "modeSkipAll", World::kMonitor)) return TWS_E_UNSUPPORTED;
  if (!rows) return TWS_E_INVALID_BUFFER;
  size_t const columns = skipColumns(w, *m);
  // At least one row is required, since rowCount - 1 below would wrap around at zero. A wrong
  // shape is an invalid argument here, while the getter reports a buffer size error.
  if (rowCount == 0 || rowCount > MMC_SKIP_TABLE_MAX_ROWS || columnCount != columns) return TWS_E_INVALID_ARGUMENT;
  // The new table is built apart from the stored one, so a null row or a bad flag found halfway
  // leaves the monitor unchanged.
  Values next;
  next.reserve(size_t(rowCount) * columns);
  for (uint32_t r = 0; r < rowCount; ++r) {
    if (!rows[r]) return TWS_E_INVALID_BUFFER;
    for (size_t c = 0; c < columns; ++c) {
      if (rows[r][c] != 0 && rows[r][c] != 1) return TWS_E_INVALID_ARGUMENT;
      next.push_back(rows[r][c]);
    }
  }
  // The signal is clamped to the last row, because the new table may have fewer rows than the old
  // one: signal 3 with two rows uses row 1.
  uint32_t const signal = std::min(currentSignal(w, *m), rowCount - 1);
  // The shown row must be copied before next is moved into the store. Signal 1 with four columns
  // takes elements 4 to 7.
  Values shown(next.begin() + ptrdiff_t(signal * columns), next.begin() + ptrdiff_t((signal + 1) * columns));
  w.setSetting(*m, "modeSkipAll", std::move(next), World::kMonitor);
  // This is the same choice skipColumns makes, so the copied row has the width of the setting it
  // goes to. Writing it keeps the single-row setting in step with the table.
  bool const claritone = !w.supported(*m, "Mode") && w.setting(*m, "claritones", World::kMonitor);
  w.setSetting(*m, claritone ? "claritoneSkip" : "modeSkip", std::move(shown), World::kMonitor);
  return TWS_OK;
}

}  // extern "C"
