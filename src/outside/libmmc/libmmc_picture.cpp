// The picture share of libmmc over the simulated world. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the
// call and answers an injected result when a test asked for one.
#include "libmmc_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "front_lut.h"
#include "mmc_entry.h"

namespace {

// Serves the picture settings of the simulated monitor: six-colour adjustments, Claritone names
// and skip flags, and the lookup tables. The exports find the monitor and leave the work to small
// helpers that return a pointer into the stored setting, or null when its size is wrong, so a
// write through that pointer changes the monitor at once. A missing or misshapen setting is mostly
// answered as unsupported, before the arguments are checked. Claritone calls first turn the value
// into a position, which then indexes the modes or the skip list.
Values* six(World& w, Monitor& m, char const* key) {
  Values* v = w.setting(m, key);
  return v && v->size() == 6 ? v : nullptr;
}

bool inRange(World& w, Monitor& m, std::string const& key, double v) {
  // The range is a setting of its own, named after the key, such as "sixColorsHue2Range".
  Values* r = w.setting(m, key + "Range");
  // The upper bound comes first: with {100, -100}, 50 passes and 101 does not. Without a complete
  // range any value passes.
  return !r || r->size() < 2 || (v >= (*r)[1] && v <= (*r)[0]);
}

MmError getOne(World& w, Monitor& m, char const* key, int32_t* value, int32_t colour) {
  Values* v = six(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  // Colours 0 to 5 are positions in the setting, and 6 is accepted too and reads the first entry.
  if (colour < 0 || colour > 6) return TWS_E_INVALID_ARGUMENT;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = int32_t((*v)[colour == 6 ? 0 : size_t(colour)]);
  return TWS_OK;
}

MmError getAll(World& w, Monitor& m, char const* key, MMC_6COLORS_VALUE* values) {
  Values* v = six(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!values) return TWS_E_INVALID_BUFFER;
  // This order is the order of the stored values, and the indexes given to
  // MMC_PICTURE_COLOUR_SETTERS must follow it.
  int32_t* out[6] = {&values->red, &values->green, &values->blue, &values->cyan, &values->magenta, &values->yellow};
  for (size_t i = 0; i < 6; ++i) *out[i] = int32_t((*v)[i]);
  return TWS_OK;
}

// The colour is not checked here, so callers must pass 0 to 5, as the setters made by the macro
// do.
MmError setColour(World& w, Monitor& m, char const* key, size_t colour, int32_t value) {
  Values* v = six(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!inRange(w, m, key, value)) return TWS_E_OUT_OF_RANGE;
  (*v)[colour] = value;
  return TWS_OK;
}

// The table is three channels of 256 values one after another, and any other length counts as no
// table.
Values* lutA(World& w, Monitor& m) {
  Values* v = w.setting(m, "lutA");
  return v && v->size() == 768 ? v : nullptr;
}

// The grid count, 0 without a consistent table.
uint16_t gridCount(World& w, Monitor& m) {
  Values* levels = w.setting(m, "lut3dGridLevels");
  Values* data = w.setting(m, "lut3d");
  if (!levels || !data) return 0;
  size_t const g = levels->size();
  // The table needs three values for each grid point: 17 levels need 17 * 17 * 17 * 3 = 14739. The
  // limit is tested first, so the count fits the return type and the product stays small enough
  // for 64 bits.
  return g <= 0xFFFF && data->size() == g * g * g * 3 ? uint16_t(g) : 0;
}

// The skip flag of entry `at` of a list setting: Unsupported on a monitor
// without the list, Invalid argument past its end.
struct SkipCell {
  // Anything but TWS_OK comes with a null cell, so the status must be looked at before the cell is
  // used.
  MmError status;
  // Points into the monitor's own list, so it is good only while the calling export holds the lock
  // and the list is not resized.
  double* cell;
};

SkipCell skipFlag(World& w, Monitor& m, char const* key, size_t at) {
  Values* v = w.setting(m, key);
  if (!v) return {TWS_E_UNSUPPORTED, nullptr};
  // The SIZE_MAX of claritonePosition also lands here, so an unknown Claritone value is an invalid
  // argument.
  if (at >= v->size()) return {TWS_E_INVALID_ARGUMENT, nullptr};
  return {TWS_OK, &(*v)[at]};
}

// The position of a Claritone value in "claritones", or SIZE_MAX.
size_t claritonePosition(World& w, Monitor& m, MmCtrlClaritone value) {
  Values* v = w.setting(m, "claritones");
  if (!v) return SIZE_MAX;
  // If a value is listed twice, the first position is used.
  auto it = std::find(v->begin(), v->end(), double(value));
  return it == v->end() ? SIZE_MAX : size_t(it - v->begin());
}

// An error from the lookup is passed on before the pointer check, so it takes priority over a null
// flag.
MmError getSkip(SkipCell at, int32_t* flag) {
  if (at.status != TWS_OK) return at.status;
  if (!flag) return TWS_E_INVALID_BUFFER;
  *flag = int32_t(*at.cell);
  return TWS_OK;
}

MmError setSkip(SkipCell at, int32_t flag) {
  if (at.status != TWS_OK) return at.status;
  // The cell is written only after this check, so a refused flag leaves the old one in place.
  if (flag != 0 && flag != 1) return TWS_E_INVALID_ARGUMENT;
  *at.cell = flag;
  return TWS_OK;
}

}  // namespace

extern "C" {

uint32_t MmCtrlGetClaritoneNameSize(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  // This export returns a size and not an error code, so an unknown monitor simply gives 0.
  Monitor* m = w.monitor(serial, product);
  // The size is the fixed upper limit for names, not the length of a particular one.
  // MmCtrlSetClaritoneName keeps to the same limit.
  return m && w.setting(*m, "claritones") && !m->modes.empty() ? MMC_MODE_NAME_SIZE : 0;
}

MmError MmCtrlGetClaritoneName(char const* serial, char const* product, MmCtrlClaritone value, char* buffer,
                               uint32_t size) {
  MMC_ENTER(MmError, serial, product, value, buffer, size);
  MMC_MONITOR();
  // The position in "claritones" is also the mode's index: with {4, 7}, the value 7 names
  // modes[1].
  size_t const at = claritonePosition(w, *m, value);
  // Catches an unknown value, whose position is SIZE_MAX, as well as a list longer than the modes.
  if (at >= m->modes.size()) return TWS_E_INVALID_ARGUMENT;
  if (!buffer) return TWS_E_INVALID_BUFFER;
  std::string const& name = m->modes[at].name;
  // The ending zero needs room too, so "Photo" takes a buffer of 6. Nothing is copied when the
  // buffer is too small.
  if (name.size() + 1 > size) return TWS_E_INVALID_BUFFER_SIZE;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return TWS_OK;
}

MmError MmCtrlSetClaritoneName(char const* serial, char const* product, MmCtrlClaritone value, char const* name) {
  MMC_ENTER(MmError, serial, product, value, name);
  MMC_MONITOR();
  size_t const at = claritonePosition(w, *m, value);
  if (at >= m->modes.size()) return TWS_E_INVALID_ARGUMENT;
  if (!name) return TWS_E_INVALID_BUFFER;
  size_t const n = std::strlen(name);
  // Refusing a length equal to the limit leaves space for the ending zero, so a name set here fits
  // a buffer of the size that MmCtrlGetClaritoneNameSize reports.
  if (n == 0 || n >= MMC_MODE_NAME_SIZE) return TWS_E_INVALID_ARGUMENT;
  m->modes[at].name = name;
  return TWS_OK;
}

MmError MmCtrlGetModeSkip(char const* serial, char const* product, uint32_t index, int32_t* flag) {
  MMC_ENTER(MmError, serial, product, index, flag);
  MMC_MONITOR();
  // The index goes straight into the list, and its length, not the number of modes, sets the
  // bound.
  return getSkip(skipFlag(w, *m, "modeSkip", index), flag);
}

MmError MmCtrlSetModeSkip(char const* serial, char const* product, uint32_t index, int32_t flag) {
  MMC_ENTER(MmError, serial, product, index, flag);
  MMC_MONITOR();
  return setSkip(skipFlag(w, *m, "modeSkip", index), flag);
}

MmError MmCtrlGetClaritoneSkip(char const* serial, char const* product, MmCtrlClaritone value, int32_t* flag) {
  MMC_ENTER(MmError, serial, product, value, flag);
  MMC_MONITOR();
  // The value is looked up in one list and its position used in another, so "claritoneSkip" must
  // keep the order of "claritones". If the skip list is missing, the answer is unsupported even
  // for an unknown value.
  return getSkip(skipFlag(w, *m, "claritoneSkip", claritonePosition(w, *m, value)), flag);
}

MmError MmCtrlSetClaritoneSkip(char const* serial, char const* product, MmCtrlClaritone value, int32_t flag) {
  MMC_ENTER(MmError, serial, product, value, flag);
  MMC_MONITOR();
  return setSkip(skipFlag(w, *m, "claritoneSkip", claritonePosition(w, *m, value)), flag);
}

int32_t MmCtrlSupported6ColorsHue(char const* serial, char const* product, int32_t selector) {
  MMC_ENTER(int32_t, serial, product, selector);
  Monitor* m = w.monitor(serial, product);
  // An unknown monitor or selector reads as not supported, because the return value has no place
  // for an error.
  if (!m || (selector != 0 && selector != 1)) return 0;
  // The selector chooses which support entry is asked: 1 for "Hue" and 0 for "6ColorsHue".
  return w.supported(*m, selector == 1 ? "Hue" : "6ColorsHue");
}

int32_t MmCtrlSupported6ColorsSaturation(char const* serial, char const* product, int32_t selector) {
  MMC_ENTER(int32_t, serial, product, selector);
  Monitor* m = w.monitor(serial, product);
  if (!m || (selector != 0 && selector != 1)) return 0;
  return w.supported(*m, selector == 1 ? "Saturation" : "6ColorsSaturation");
}

MmError MmCtrlGet6ColorsHue(char const* serial, char const* product, int32_t* value, int32_t colour) {
  MMC_ENTER(MmError, serial, product, value, colour);
  MMC_MONITOR();
  return getOne(w, *m, "sixColorsHue", value, colour);
}

MmError MmCtrlGet6ColorsSaturation(char const* serial, char const* product, int32_t* value, int32_t colour) {
  MMC_ENTER(MmError, serial, product, value, colour);
  MMC_MONITOR();
  return getOne(w, *m, "sixColorsSaturation", value, colour);
}

MmError MmCtrlGet6ColorsAllHue2(char const* serial, char const* product, MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  // This is a setting apart from the "sixColorsHue" that MmCtrlGet6ColorsHue reads, so the two can
  // differ.
  return getAll(w, *m, "sixColorsHue2", values);
}

MmError MmCtrlGet6ColorsAllSaturation2(char const* serial, char const* product, MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  return getAll(w, *m, "sixColorsSaturation2", values);
}

MmError MmCtrlGet6ColorsAllLightness(char const* serial, char const* product, MMC_6COLORS_VALUE* values) {
  MMC_ENTER(MmError, serial, product, values);
  MMC_MONITOR();
  return getAll(w, *m, "sixColorsLightness", values);
}

// Makes two exports for each colour, one for hue and one for saturation. Both go through
// setColour, so a value outside the setting's range is refused and the other five colours stay as
// they are.
#define MMC_PICTURE_COLOUR_SETTERS(Colour, index)                                          \
  MmError MmCtrlSet##Colour##Hue2(char const* serial, char const* product, int32_t value) { \
    MMC_ENTER(MmError, serial, product, value);                                            \
    MMC_MONITOR();                                                                         \
    return setColour(w, *m, "sixColorsHue2", index, value);                                \
  }                                                                                        \
  MmError MmCtrlSet##Colour##Saturation2(char const* serial, char const* product, int32_t value) { \
    MMC_ENTER(MmError, serial, product, value);                                                   \
    MMC_MONITOR();                                                                                \
    return setColour(w, *m, "sixColorsSaturation2", index, value);                                \
  }
// Gives MmCtrlSetRedHue2 and MmCtrlSetRedSaturation2, which write entry 0.
MMC_PICTURE_COLOUR_SETTERS(Red, 0)
MMC_PICTURE_COLOUR_SETTERS(Green, 1)
MMC_PICTURE_COLOUR_SETTERS(Blue, 2)
MMC_PICTURE_COLOUR_SETTERS(Cyan, 3)
MMC_PICTURE_COLOUR_SETTERS(Magenta, 4)
MMC_PICTURE_COLOUR_SETTERS(Yellow, 5)
#undef MMC_PICTURE_COLOUR_SETTERS

uint32_t MmCtrlGetClaritoneCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? w.setting(*m, "claritones") : nullptr;
  return v ? uint32_t(v->size()) : 0;
}

MmError MmCtrlEnumClaritone(char const* serial, char const* product, uint32_t position, MmCtrlClaritone* value) {
  MMC_ENTER(MmError, serial, product, position, value);
  MMC_MONITOR();
  Values* v = w.setting(*m, "claritones");
  if (!v) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  // A caller can count up from 0 until this answer ends the list. A null pointer is reported
  // first, even for a position past the end.
  if (position >= v->size()) return TWS_E_NO_MORE_DATA;
  *value = MmCtrlClaritone((*v)[position]);
  return TWS_OK;
}

int32_t MmCtrlSupportedLUT(char const* serial, char const* product, int32_t thirdArgument) {
  MMC_ENTER(int32_t, serial, product, thirdArgument);
  Monitor* m = w.monitor(serial, product);
  // Both the depth and the table itself must be there, so a monitor that lists the depth but has
  // no front table answers 0.
  return m && mmc::hasLutDepth(*m, 8) && mmc::frontLUT(w, *m) ? 1 : 0;
}

int32_t MmCtrlSupportedLUT10bit(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m && mmc::hasLutDepth(*m, 10) && mmc::frontLUT(w, *m) ? 1 : 0;
}

MmError MmCtrlGetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, double* table, int8_t eep) {
  MMC_ENTER(MmError, serial, product, kind, table, eep);
  MMC_MONITOR();
  if (!mmc::hasLutDepth(*m, 8)) return TWS_E_UNSUPPORTED;
  // Kinds 1 to 3 stand for the channels at positions 0 to 2.
  if (kind < 1 || kind > 3) return TWS_E_INVALID_ARGUMENT;
  if (!table) return TWS_E_INVALID_BUFFER;
  double* out[3] = {};
  // The other two entries stay null, so only the chosen channel has a destination.
  out[kind - 1] = table;
  // An 8-bit table has 2^8 = 256 entries, so the caller's buffer must hold that many doubles.
  return mmc::readFrontLUT(w, *m, 256, out);
}

MmError MmCtrlSetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, double const* table, int8_t eep) {
  MMC_ENTER(MmError, serial, product, kind, table, eep);
  MMC_MONITOR();
  if (!mmc::hasLutDepth(*m, 8)) return TWS_E_UNSUPPORTED;
  if (kind < 1 || kind > 3) return TWS_E_INVALID_ARGUMENT;
  if (!table) return TWS_E_INVALID_BUFFER;
  double const* in[3] = {};
  // Only the chosen channel has a source, and the other two are passed on as null.
  in[kind - 1] = table;
  return mmc::writeFrontLUT(w, *m, 256, in);
}

MmError MmCtrlGetLUT10bit(char const* serial, char const* product, double* red, double* green, double* blue) {
  MMC_ENTER(MmError, serial, product, red, green, blue);
  MMC_MONITOR();
  if (!mmc::hasLutDepth(*m, 10)) return TWS_E_UNSUPPORTED;
  double* const out[3] = {red, green, blue};
  // A 10-bit table has 2^10 = 1024 entries for each channel. The pointers are handed on unchecked,
  // so readFrontLUT decides what a null one means.
  return mmc::readFrontLUT(w, *m, 1024, out);
}

MmError MmCtrlSetLUT10bit(char const* serial, char const* product, double const* red, double const* green,
                          double const* blue) {
  MMC_ENTER(MmError, serial, product, red, green, blue);
  MMC_MONITOR();
  if (!mmc::hasLutDepth(*m, 10)) return TWS_E_UNSUPPORTED;
  double const* const in[3] = {red, green, blue};
  return mmc::writeFrontLUT(w, *m, 1024, in);
}

MmError MmCtrlGetLUTAData(char const* serial, char const* product, double* red, double* green, double* blue) {
  MMC_ENTER(MmError, serial, product, red, green, blue);
  MMC_MONITOR();
  Values* v = lutA(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  // All three channels are required here, and the check comes before the first copy, so a refusal
  // never leaves a partly filled result.
  if (!red || !green || !blue) return TWS_E_INVALID_BUFFER;
  double* const out[3] = {red, green, blue};
  // Channel c starts at c * 256: red at 0, green at 256 and blue at 512.
  for (int c = 0; c < 3; ++c) std::copy_n(v->begin() + c * 256, 256, out[c]);
  return TWS_OK;
}

MmError MmCtrlSetLUTAData(char const* serial, char const* product, double const* red, double const* green,
                          double const* blue) {
  MMC_ENTER(MmError, serial, product, red, green, blue);
  MMC_MONITOR();
  Values* v = lutA(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!red || !green || !blue) return TWS_E_INVALID_BUFFER;
  double const* const in[3] = {red, green, blue};
  // The list keeps its 768 values, so lutA still accepts it afterwards.
  for (int c = 0; c < 3; ++c) std::copy_n(in[c], 256, v->begin() + c * 256);
  return TWS_OK;
}

uint16_t MmCtrlGet3DLUTSelectionCount(char const* serial, char const* product) {
  MMC_ENTER(uint16_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? w.setting(*m, "lut3dSelectionCount") : nullptr;
  // The count is read from its own setting, and a missing or empty one gives 0, as an unknown
  // monitor does.
  return v && !v->empty() ? uint16_t((*v)[0]) : 0;
}

uint16_t MmCtrlGet3DLUTGridCount(char const* serial, char const* product) {
  MMC_ENTER(uint16_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? gridCount(w, *m) : 0;
}

MmError MmCtrlGet3DLUTGridLevels(char const* serial, char const* product, uint16_t* levels, uint16_t count) {
  MMC_ENTER(MmError, serial, product, levels, count);
  MMC_MONITOR();
  uint16_t const g = gridCount(w, *m);
  if (!g) return TWS_E_UNSUPPORTED;
  if (!levels) return TWS_E_INVALID_BUFFER;
  // The count must match exactly, and a larger buffer is refused too.
  if (count != g) return TWS_E_INVALID_BUFFER_SIZE;
  // The setting can be used without a null check because a grid count above 0 proves that it
  // exists.
  Values const& v = *w.setting(*m, "lut3dGridLevels");
  for (uint16_t i = 0; i < g; ++i) levels[i] = uint16_t(v[i]);
  return TWS_OK;
}

MmError MmCtrlGet3DLUTSelection(char const* serial, char const* product, uint16_t* selection) {
  MMC_ENTER(MmError, serial, product, selection);
  MMC_MONITOR();
  Values* v = w.setting(*m, "lut3dSelection");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!selection) return TWS_E_INVALID_BUFFER;
  *selection = uint16_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlSet3DLUTSelection(char const* serial, char const* product, uint16_t selection) {
  MMC_ENTER(MmError, serial, product, selection);
  MMC_MONITOR();
  Values* v = w.setting(*m, "lut3dSelection");
  Values* n = w.setting(*m, "lut3dSelectionCount");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  // Selections start at 0, so a count of 3 allows 0 to 2. Without a count setting there is no
  // upper limit.
  if (n && !n->empty() && selection >= (*n)[0]) return TWS_E_OUT_OF_RANGE;
  (*v)[0] = selection;
  return TWS_OK;
}

MmError MmCtrlEnable3DLUT(char const* serial, char const* product, int32_t enable) {
  MMC_ENTER(MmError, serial, product, enable);
  MMC_MONITOR();
  Values* v = w.setting(*m, "lut3dEnable");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  // The support check comes first, so a monitor without the setting answers unsupported whatever
  // flag is given.
  if (enable != 0 && enable != 1) return TWS_E_INVALID_ARGUMENT;
  (*v)[0] = enable;
  return TWS_OK;
}

MmError MmCtrlGet3DLUTDirect(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT* entries,
                             uint16_t grid) {
  MMC_ENTER(MmError, serial, product, entries, grid);
  MMC_MONITOR();
  uint16_t const g = gridCount(w, *m);
  if (!g) return TWS_E_UNSUPPORTED;
  if (!entries) return TWS_E_INVALID_BUFFER;
  // The grid is the number of levels along one side, while the buffer must hold grid * grid * grid
  // entries.
  if (grid != g) return TWS_E_INVALID_BUFFER_SIZE;
  Values const& v = *w.setting(*m, "lut3d");
  // Three values in a row make one entry: value 7 goes to entries[7 / 3 = 2].value[7 % 3 = 1].
  for (size_t i = 0; i < v.size(); ++i) entries[i / 3].value[i % 3] = uint16_t(v[i]);
  return TWS_OK;
}

MmError MmCtrlSet3DLUTDirect(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT const* entries,
                             uint16_t grid) {
  MMC_ENTER(MmError, serial, product, entries, grid);
  MMC_MONITOR();
  uint16_t const g = gridCount(w, *m);
  if (!g) return TWS_E_UNSUPPORTED;
  if (!entries) return TWS_E_INVALID_BUFFER;
  // A table can only be replaced by one of the same grid, which keeps it in step with
  // "lut3dGridLevels".
  if (grid != g) return TWS_E_INVALID_BUFFER_SIZE;
  Values& v = *w.setting(*m, "lut3d");
  // The loop follows the stored length and never resizes the list, so gridCount gives the same
  // answer afterwards.
  for (size_t i = 0; i < v.size(); ++i) v[i] = entries[i / 3].value[i % 3];
  return TWS_OK;
}

}  // extern "C"
