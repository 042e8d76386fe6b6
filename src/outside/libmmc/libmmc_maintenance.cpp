// libmmc stand-in, test displays, factory data and maintenance. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the
// call and answers an injected result when a test asked for one.
#include "libmmc_maintenance.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "mmc_entry.h"

// Answers the marker, factory, profile, save and reset calls from the simulated monitor. Marker
// and factory colour calls work on monitor-level settings, while panel luminance and profile data
// are computed from the light the display model gives for chosen drives. For a profile, fill
// stores the light of single colours and toneTable samples each channel's curve. The size and
// offset checks here stop the build if a struct handed to callers changes its layout.
static_assert(sizeof(colour) == 144);
static_assert(sizeof(MmCtrlFactoryPanelLuminance) == 32);
static_assert(sizeof(IccProfExtTRC) == 2056);
static_assert(offsetof(IccProfExtTRC, gamma) == 8 && offsetof(IccProfExtTRC, parametric.gamma) == 16 &&
              offsetof(IccProfExtTRC, parametric.params) == 24);
static_assert(sizeof(MmCtrlProfData) == 6896);
// The offsets add up from the sizes above: 8 + 5 * 144 = 728 for the first curve, 728 + 2 * 2056 =
// 4840 for the third, and 4840 + 2056 = 6896 for the whole struct.
static_assert(offsetof(MmCtrlProfData, redTRC) == 728 && offsetof(MmCtrlProfData, blueTRC) == 4840);

namespace {

constexpr int kTableType = 2;

// X, Y, Z and the chromaticity of one light.
void fill(colour& c, tws::Xyz const& v) {
  c.X = v.X, c.Y = v.Y, c.Z = v.Z;
  double const sum = v.X + v.Y + v.Z;
  // Without any light the division is skipped and x and y keep their old values, which are the
  // zeros MmCtrlProfGetData wrote beforehand. Equal X, Y and Z give 1/3 for both.
  if (sum > 0) c.x = v.X / sum, c.y = v.Y / sum;
}

// One channel's light above the black over that of its full drive, at 256
// signal levels: the tone curve the display model gives that channel.
void toneTable(World& w, Monitor& m, int channel, double blackY, IccProfExtTRC& curve) {
  // The type tells a reader of the curve that the table is the part that holds data.
  curve.type = kTableType;
  std::array<double, 3> rgb{0, 0, 0};
  // The other two channels stay at 0, so the curve shows this channel alone.
  rgb[size_t(channel)] = 1;
  double const full = w.emitted(m, rgb).Y - blackY;
  for (int i = 0; i < 256; ++i) {
    // Dividing by 255 makes entry 0 the black and entry 255 exactly the full drive.
    rgb[size_t(channel)] = i / 255.0;
    // With a black of 0.2 and a full drive of 100.2, a level giving 50.2 becomes 50 / 100 = 0.5. A
    // channel that adds no light gets zeros, which also avoids dividing by zero.
    curve.table[i] = full > 0 ? std::clamp((w.emitted(m, rgb).Y - blackY) / full, 0.0, 1.0) : 0;
  }
}

}  // namespace

extern "C" {

MmError MmCtrlShowCenterCrossMarker(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!w.supported(*m, "CenterCrossMarker")) return TWS_E_UNSUPPORTED;
  // The marker state is kept at monitor level, not with a single mode, and hiding writes 0 to the
  // same key.
  w.setSetting(*m, "centerCrossMarker", Values{1}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlHideCenterCrossMarker(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!w.supported(*m, "CenterCrossMarker")) return TWS_E_UNSUPPORTED;
  w.setSetting(*m, "centerCrossMarker", Values{0}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlGetFactoryAdjustedColorSettings(char const* serial, char const* product, int32_t* brightness,
                                              double* matrix, int32_t* gamma) {
  MMC_ENTER(MmError, serial, product, brightness, matrix, gamma);
  MMC_MONITOR();
  Values* step = w.setting(*m, "factoryBrightness", World::kMonitor);
  Values* mat = w.setting(*m, "factoryColorMatrix", World::kMonitor);
  Values* code = w.setting(*m, "factoryGamma", World::kMonitor);
  // All three settings must be present and the matrix must have nine values before anything is
  // written, so a refusal leaves the caller's outputs untouched. This check precedes the pointer
  // check, so a monitor without the data answers unsupported even for null buffers.
  if (!step || step->empty() || !mat || mat->size() != 9 || !code || code->empty()) return TWS_E_UNSUPPORTED;
  if (!brightness || !matrix || !gamma) return TWS_E_INVALID_BUFFER;
  *brightness = int32_t((*step)[0]);
  // The caller must provide room for nine doubles, because no size is passed in.
  std::copy(mat->begin(), mat->end(), matrix);
  *gamma = int32_t((*code)[0]);
  return TWS_OK;
}

MmError MmCtrlGetFactoryPanelLuminance(char const* serial, char const* product,
                                       MmCtrlFactoryPanelLuminance* luminance) {
  MMC_ENTER(MmError, serial, product, luminance);
  MMC_MONITOR();
  if (!w.supported(*m, "FactoryPanelLuminance")) return TWS_E_UNSUPPORTED;
  if (!luminance) return TWS_E_INVALID_BUFFER;
  // The black level is taken off each reading below, so a white of 120.5 over a black of 0.5 is
  // reported as 120.
  double const black = w.panelEmitted(*m, {0, 0, 0}).Y;
  luminance->red = w.panelEmitted(*m, {1, 0, 0}).Y - black;
  luminance->green = w.panelEmitted(*m, {0, 1, 0}).Y - black;
  luminance->blue = w.panelEmitted(*m, {0, 0, 1}).Y - black;
  luminance->white = w.panelEmitted(*m, {1, 1, 1}).Y - black;
  return TWS_OK;
}

MmError MmCtrlProfGetData(char const* serial, char const* product, MmCtrlProfData* data) {
  MMC_ENTER(MmError, serial, product, data);
  MMC_MONITOR();
  if (!data) return TWS_E_INVALID_BUFFER;
  // Fields that nothing below sets, and the chromaticity of a black without light, are thus
  // returned as zero.
  std::memset(data, 0, sizeof *data);
  tws::Xyz const white = w.emitted(*m, {1, 1, 1});
  tws::Xyz const black = w.emitted(*m, {0, 0, 0});
  // Here the white keeps its black share, unlike the values of MmCtrlGetFactoryPanelLuminance.
  data->luminance = white.Y;
  fill(data->white, white);
  fill(data->black, black);
  fill(data->red, w.emitted(*m, {1, 0, 0}));
  fill(data->green, w.emitted(*m, {0, 1, 0}));
  fill(data->blue, w.emitted(*m, {0, 0, 1}));
  // The channel number is the position in the r, g, b drive, so it must match the curve it fills.
  toneTable(w, *m, 0, black.Y, data->redTRC);
  toneTable(w, *m, 1, black.Y, data->greenTRC);
  toneTable(w, *m, 2, black.Y, data->blueTRC);
  return TWS_OK;
}

MmError MmCtrlSaveAtIndex(char const* serial, char const* product, int32_t type, uint32_t index) {
  MMC_ENTER(MmError, serial, product, type, index);
  MMC_MONITOR();
  // Saving takes types 3 and 4, while MmCtrlResetAtIndex takes 4 and 5.
  if (type != 3 && type != 4) return TWS_E_INVALID_ARGUMENT;
  if (index >= m->modes.size()) return TWS_E_NO_MORE_DATA;
  Values* count = w.setting(*m, "saveCount", World::kMonitor);
  // A missing or empty counter counts as 0, so the first save stores 1. The counter is all that a
  // save changes here, whichever type and index were given.
  double const n = count && !count->empty() ? (*count)[0] : 0;
  w.setSetting(*m, "saveCount", Values{n + 1}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlResetAtIndex(char const* serial, char const* product, int32_t type, uint32_t index) {
  MMC_ENTER(MmError, serial, product, type, index);
  MMC_MONITOR();
  if (type != 4 && type != 5) return TWS_E_INVALID_ARGUMENT;
  if (index >= m->modes.size()) return TWS_E_NO_MORE_DATA;
  bool const restored =
      type == 4 ? w.restoreFactorySettings(*m, int(index)) : w.restoreFactoryModeName(*m, index);
  // The index was already checked above, so a failure at this point comes from the restore itself.
  return restored ? TWS_OK : TWS_E_NO_MORE_DATA;
}

}  // extern "C"
