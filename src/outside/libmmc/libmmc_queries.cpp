// The queries share of libmmc over the simulated world (choices in
// include/libmmc_queries.h). Same entry discipline as libmmc.cpp.
#include "libmmc_queries.h"

#include <algorithm>
#include <cstring>

#include "mmc_entry.h"

namespace {

// The setting under key when it holds exactly size numbers, else null. Callers can index up to
// size without further checks, and a wrong length counts as missing.
Values* sized(World& w, Monitor& m, char const* key, size_t size) {
  Values* v = w.setting(m, key);
  return v && v->size() == size ? v : nullptr;
}

// Points along one edge of the 3D table. 0 covers a missing setting, a list of more than one
// number and a value outside 0 to 64, so 65 reads as 0. The limit also bounds the table the direct
// getter writes.
uint16_t gridCountOf(World& w, Monitor& m) {
  Values* v = w.setting(m, "mediaEmu3dLutGridCount");
  return v && v->size() == 1 && (*v)[0] >= 0 && (*v)[0] <= 64 ? uint16_t((*v)[0]) : 0;
}

// The settings as a flat list of kind and mode pairs: {kind0, mode0, kind1, mode1}. An empty list
// or an odd length gives null, so callers can halve the size without losing a number.
Values* syncSettings(World& w, Monitor& m) {
  Values* v = w.setting(m, "syncSignalV2");
  return v && !v->empty() && v->size() % 2 == 0 ? v : nullptr;
}

}  // namespace

extern "C" {

// There is no error code in this return type, so an unknown monitor answers 0, the same as one
// without the function.
int32_t MmCtrlSupportedXYZFormat(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "XYZFormat") : 0;
}

MmError MmCtrlGetXYZFormat(char const* serial, char const* product, int32_t* format) {
  MMC_ENTER(MmError, serial, product, format);
  MMC_MONITOR();
  if (!w.supported(*m, "XYZFormat")) return TWS_E_UNSUPPORTED;
  // Support is decided by the feature above, so a missing value here is no error and reads as
  // format 0.
  Values* v = sized(w, *m, "xyzFormat", 1);
  if (!format) return TWS_E_INVALID_BUFFER;
  *format = v ? int32_t((*v)[0]) : 0;
  return TWS_OK;
}

// The five numbers are stored as X, Y, Z and then x, y.
MmError MmCtrlGetD65CRTColor(char const* serial, char const* product, colour* out) {
  MMC_ENTER(MmError, serial, product, out);
  MMC_MONITOR();
  Values* v = sized(w, *m, "d65CrtColor", 5);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  out->X = (*v)[0];
  out->Y = (*v)[1];
  out->Z = (*v)[2];
  out->x = (*v)[3];
  out->y = (*v)[4];
  return TWS_OK;
}

MmError MmCtrlGetMediaEmu1DLUT(char const* serial, char const* product, double* red, double* green, double* blue) {
  MMC_ENTER(MmError, serial, product, red, green, blue);
  MMC_MONITOR();
  // The channels lie one after the other, all of red, then green, then blue, so entry i of channel
  // c is at c * MMC_MEDIA_EMU_1DLUT_SIZE + i.
  Values* v = sized(w, *m, "mediaEmu1dLut", 3 * MMC_MEDIA_EMU_1DLUT_SIZE);
  if (!v) return TWS_E_UNSUPPORTED;
  // All three channels are required, and the check comes before the first write, so a refused call
  // leaves every buffer untouched.
  if (!red || !green || !blue) return TWS_E_INVALID_BUFFER;
  double* channels[3] = {red, green, blue};
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < MMC_MEDIA_EMU_1DLUT_SIZE; ++i) channels[c][i] = (*v)[c * MMC_MEDIA_EMU_1DLUT_SIZE + i];
  return TWS_OK;
}

uint16_t MmCtrlGetMediaEmu3DLUTGridCount(char const* serial, char const* product) {
  MMC_ENTER(uint16_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? gridCountOf(w, *m) : 0;
}

// The count is the grid count, not a byte count, and must equal what the grid count export
// answers. The buffer needs six bytes per point, two for each of three channels: a grid of 17 has
// 4913 points and takes 29478 bytes.
MmError MmCtrlGetMediaEmu3DLUTDirect(char const* serial, char const* product, uint8_t* bytes, uint16_t count) {
  MMC_ENTER(MmError, serial, product, bytes, count);
  MMC_MONITOR();
  uint16_t const n = gridCountOf(w, *m);
  if (n == 0) return TWS_E_UNSUPPORTED;
  if (count != n) return TWS_E_INVALID_ARGUMENT;
  if (!bytes) return TWS_E_INVALID_BUFFER;
  // Widened to size_t before multiplying. At the largest grid, 64, this is 262144 points.
  size_t const points = size_t(n) * n * n;
  // A stored table is used just when its length fits the grid; otherwise the identity below is
  // answered, so a monitor with a grid count but no table still succeeds.
  if (Values* v = sized(w, *m, "mediaEmu3dLut", points * 6)) {
    for (size_t i = 0; i < points * 6; ++i) bytes[i] = uint8_t((*v)[i]);
    return TWS_OK;
  }
  // Identity: red fastest, each channel 0 .. 65535 over the grid.
  size_t at = 0;
  for (size_t b = 0; b < n; ++b)
    for (size_t g = 0; g < n; ++g)
      for (size_t r = 0; r < n; ++r)
        for (size_t level : {r, g, b}) {
          // Whole-number scaling that reaches both ends: for a grid of 17, level 1 gives 65535 /
          // 16 = 4095 and level 16 gives 65535. A grid of one point would divide by zero, hence
          // the test.
          uint16_t const value = n > 1 ? uint16_t(level * 65535 / (n - 1)) : 0;
          // Low byte first, so 4095 is written as 0xFF, 0x0F.
          bytes[at++] = uint8_t(value & 0xFF);
          bytes[at++] = uint8_t(value >> 8);
        }
  return TWS_OK;
}

// Each record is eight numbers, an x and a y for red, green, blue and white. A length that is no
// multiple of eight answers 0, as does an unknown monitor.
uint32_t MmCtrlGetSystemChromaticityAllCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  if (!m) return 0;
  Values* v = w.setting(*m, "systemChromaticityAll");
  return v && v->size() % 8 == 0 ? uint32_t(v->size() / 8) : 0;
}

MmError MmCtrlGetSystemChromaticityAll(char const* serial, char const* product, MmCtrlPrimaryColours* records,
                                       uint32_t count) {
  MMC_ENTER(MmError, serial, product, records, count);
  MMC_MONITOR();
  Values* v = w.setting(*m, "systemChromaticityAll");
  if (!v || v->empty() || v->size() % 8 != 0) return TWS_E_UNSUPPORTED;
  // The count must match exactly; a larger buffer is refused too, so callers ask for the count
  // first.
  if (count != v->size() / 8) return TWS_E_INVALID_ARGUMENT;
  if (!records) return TWS_E_INVALID_BUFFER;
  for (uint32_t e = 0; e < count; ++e) {
    colour* out[4] = {&records[e].red, &records[e].green, &records[e].blue, &records[e].white};
    for (size_t i = 0; i < 4; ++i) {
      // Record e starts at e * 8 and each colour takes two numbers: blue of record 1 has its x at
      // 8 + 4 = 12 and its y at 13. The other members of the colour keep what the caller had in
      // them.
      out[i]->x = (*v)[e * 8 + i * 2];
      out[i]->y = (*v)[e * 8 + i * 2 + 1];
    }
  }
  return TWS_OK;
}

// Meant for two calls: with null settings it answers the number of pairs in count, and with a
// buffer it fills it. The second call must pass that same number.
MmError MmCtrlGetSyncSignalV2Settings(char const* serial, char const* product, SyncSignalV2Setting* settings,
                                      uint32_t* count) {
  // The booking happens before the null check below, so the count is read here just when the
  // pointer is there.
  MMC_ENTER(MmError, serial, product, settings, count ? *count : 0u);
  MMC_MONITOR();
  if (!count) return TWS_E_INVALID_BUFFER;
  Values* v = syncSettings(w, *m);
  // A monitor without usable settings counts as having 0 pairs, not as unsupported: the size query
  // answers 0 and a fill with a count of 0 succeeds.
  uint32_t const n = v ? uint32_t(v->size() / 2) : 0;
  if (!settings) {
    *count = n;
    return TWS_OK;
  }
  if (*count != n) return TWS_E_INVALID_BUFFER_SIZE;
  for (uint32_t i = 0; i < n; ++i) {
    settings[i].kind = int32_t((*v)[2 * i]);
    settings[i].mode = int32_t((*v)[2 * i + 1]);
  }
  return TWS_OK;
}

// Changes modes alone. The caller passes back the complete list with the kinds in their stored
// order.
MmError MmCtrlSetSyncSignalV2Settings(char const* serial, char const* product, SyncSignalV2Setting const* settings,
                                      uint32_t count) {
  MMC_ENTER(MmError, serial, product, settings, count);
  MMC_MONITOR();
  Values* v = syncSettings(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!settings) return TWS_E_INVALID_BUFFER;
  if (count != v->size() / 2) return TWS_E_INVALID_BUFFER_SIZE;
  // All kinds are checked before the first mode is written, so a mismatch in the last entry leaves
  // the earlier ones unchanged.
  for (uint32_t i = 0; i < count; ++i)
    if (settings[i].kind != int32_t((*v)[2 * i])) return TWS_E_INVALID_ARGUMENT;
  for (uint32_t i = 0; i < count; ++i) (*v)[2 * i + 1] = settings[i].mode;
  return TWS_OK;
}

MmError MmCtrlGetBlackLevel(char const* serial, char const* product, int32_t* value, int32_t channel) {
  MMC_ENTER(MmError, serial, product, value, channel);
  MMC_MONITOR();
  Values* v = w.setting(*m, "blackLevel");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  // Channel 3 stands for the single value of a monitor that has no separate channels, which is
  // stored at position 0.
  size_t const at = channel == 3 ? 0 : size_t(channel);
  // The last condition ties channel 3 to a one-value setting. With three values, 0 to 2 are
  // accepted and 3 is refused; with one value, 3 is accepted and 0 is refused. A negative channel
  // turns into a huge position above, but is caught by the first condition.
  if (channel < 0 || channel > 3 || at >= v->size() || (channel == 3) != (v->size() == 1))
    return TWS_E_INVALID_ARGUMENT;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = int32_t((*v)[at]);
  return TWS_OK;
}

MmError MmCtrlGetRangeBlackLevel(char const* serial, char const* product, int32_t channel, int32_t* maximum,
                                 int32_t* minimum) {
  MMC_ENTER(MmError, serial, product, channel, maximum, minimum);
  MMC_MONITOR();
  // The channel is checked but does not select anything: one range serves all channels. A bad
  // channel is reported even where the monitor has no range.
  if (channel < 0 || channel > 3) return TWS_E_INVALID_ARGUMENT;
  Values* r = w.setting(*m, "blackLevelRange");
  if (!r || r->size() < 2) return TWS_E_UNSUPPORTED;
  // Stored as maximum, then minimum. Either pointer may be null.
  if (maximum) *maximum = int32_t((*r)[0]);
  if (minimum) *minimum = int32_t((*r)[1]);
  return TWS_OK;
}

MmError MmCtrlGetAsicMatrix32(char const* serial, char const* product, double* matrix) {
  MMC_ENTER(MmError, serial, product, matrix);
  MMC_MONITOR();
  if (!matrix) return TWS_E_INVALID_BUFFER;
  Values* v = w.setting(*m, "colorMatrix");
  // The setting is a row of matrices of nine numbers each. Without a usable one the answer is the
  // identity and success, so this export does not answer unsupported for a missing setting.
  if (!v || v->empty() || v->size() % 9 != 0) {
    double const identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(matrix, identity, sizeof identity);
    return TWS_OK;
  }
  // The slot the picture uses: "colorMatrixInUse" as the world applies it,
  // else the middle one.
  size_t const count = v->size() / 9;
  // The middle slot, the lower one for an even count: three matrices give slot 1, and four give
  // slot 1 as well.
  size_t slot = (count - 1) / 2;
  // A negative slot in use is passed over and the middle one stays.
  if (Values* in = w.setting(*m, "colorMatrixInUse"); in && !in->empty() && (*in)[0] >= 0) slot = size_t((*in)[0]);
  // A slot past the end falls back to the last matrix, which keeps the copy below inside the
  // setting.
  if (slot >= count) slot = count - 1;
  for (size_t i = 0; i < 9; ++i) matrix[i] = (*v)[slot * 9 + i];
  return TWS_OK;
}

int32_t MmCtrlSupportedCandelaOSDRangeHDR(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "CandelaOSDRangeHDR") : 0;
}

uint32_t MmCtrlGetCandelaOSDRangeHDRCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // The null test on the monitor must come first, since the support check dereferences it.
  Values* v = m && w.supported(*m, "CandelaOSDRangeHDR") ? w.setting(*m, "candelaOSDRangeHDR") : nullptr;
  return v ? uint32_t(v->size()) : 0;
}

MmError MmCtrlGetCandelaOSDRangeHDR(char const* serial, char const* product, double* values, uint32_t count) {
  MMC_ENTER(MmError, serial, product, values, count);
  MMC_MONITOR();
  if (!w.supported(*m, "CandelaOSDRangeHDR")) return TWS_E_UNSUPPORTED;
  Values* v = w.setting(*m, "candelaOSDRangeHDR");
  // An empty list is unsupported here, while the count export answers 0 for it.
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  // The size is checked before the pointer, so a wrong count with a null buffer answers the size
  // error.
  if (count != v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  if (!values) return TWS_E_INVALID_BUFFER;
  std::copy(v->begin(), v->end(), values);
  return TWS_OK;
}

int32_t MmCtrlSupportedCustomContrastRatio(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "CustomContrastRatio") : 0;
}

MmError MmCtrlGetCustomContrastRatio(char const* serial, char const* product, int32_t* code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  if (!w.supported(*m, "CustomContrastRatio")) return TWS_E_UNSUPPORTED;
  if (!code) return TWS_E_INVALID_BUFFER;
  // As with the XYZ format, a supported monitor without a stored value reads as 0.
  Values* v = sized(w, *m, "customContrastRatio", 1);
  *code = v ? int32_t((*v)[0]) : 0;
  return TWS_OK;
}

MmError MmCtrlSetCustomContrastRatio(char const* serial, char const* product, int32_t code) {
  MMC_ENTER(MmError, serial, product, code);
  MMC_MONITOR();
  if (!w.supported(*m, "CustomContrastRatio")) return TWS_E_UNSUPPORTED;
  // Codes run from 0 to 16, both included.
  if (code < 0 || code > 16) return TWS_E_OUT_OF_RANGE;
  // Set through the world and not through a pointer, because the setting may not exist yet: the
  // getter treats a missing one as 0. It is stored as a single number, the length the getter asks
  // for.
  w.setSetting(*m, "customContrastRatio", Values{double(code)});
  return TWS_OK;
}

// Support follows from the setting itself here, with no separate feature check.
MmError MmCtrlGetFrontLUTPrecision(char const* serial, char const* product, int32_t* precision) {
  MMC_ENTER(MmError, serial, product, precision);
  MMC_MONITOR();
  Values* v = sized(w, *m, "frontLutPrecision", 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!precision) return TWS_E_INVALID_BUFFER;
  *precision = int32_t((*v)[0]);
  return TWS_OK;
}

}  // extern "C"
