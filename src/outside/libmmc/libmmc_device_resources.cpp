// libmmc stand-in, device-resource share, over the simulated world. Same
// entry discipline as libmmc.cpp: each export takes the world's lock, books
// the call and answers an injected result when a test asked for one.
#include "libmmc_device_resources.h"

#include <thread>

#include "libmmc_colour_mode.h"
#include "mmc_entry.h"
#include "twsim/correlation.hpp"

namespace {

// Covers a missing setting and one that ends before `at` alike, so callers can read optional
// trailing numbers without checks of their own.
double valueOr(Values* v, size_t at, double fallback) { return v && v->size() > at ? (*v)[at] : fallback; }

// Answers the edge length of the grid, or 0 when there is no usable table. The table must hold
// three numbers for each grid point: 17 levels need 17 * 17 * 17 * 3 = 14739.
uint16_t lut3dGrid(World& w, Monitor& m) {
  Values* levels = w.setting(m, "lut3dGridLevels");
  Values* data = w.setting(m, "lut3d");
  if (!levels || !data) return 0;
  size_t const g = levels->size();
  // The bound on `g` comes first, so the product is only formed for small edges and the cast to 16
  // bits loses nothing.
  return g <= 0xFFFF && data->size() == g * g * g * 3 ? uint16_t(g) : 0;
}

// Coordinates count from 0, so a width of 2560 admits x up to 2559. Without a known resolution no
// pixel lies in the panel.
bool inPanel(World& w, Monitor& m, uint32_t x, uint32_t y) {
  Values* r = w.setting(m, "nativeResolution");
  return r && r->size() >= 2 && x < (*r)[0] && y < (*r)[1];
}

// The colour numbers come from one setting and are the same for every position; x and y are only
// echoed. Callers check the position with inPanel first.
void readPixel(World& w, Monitor& m, uint32_t x, uint32_t y, int32_t bitDepth, MmCtrlPixelInspectionValue& out) {
  Values* p = w.setting(m, "pixelValue");
  // Resets the caller's record, so nothing from an earlier read survives in it.
  out = MmCtrlPixelInspectionValue{};
  out.x = x;
  out.y = y;
  out.colorFormat = uint32_t(valueOr(p, 0, 0));
  out.value1 = uint32_t(valueOr(p, 1, 0));
  out.value2 = uint32_t(valueOr(p, 2, 0));
  out.value3 = uint32_t(valueOr(p, 3, 0));
  out.convertedRed = uint32_t(valueOr(p, 4, 0));
  out.convertedGreen = uint32_t(valueOr(p, 5, 0));
  out.convertedBlue = uint32_t(valueOr(p, 6, 0));
  // A requested depth other than 0 is echoed. With 0 the stored eighth number decides, or 1 when
  // the setting does not reach that far.
  out.bitDepth = bitDepth ? uint32_t(bitDepth) : uint32_t(valueOr(p, 7, 1));
}

}  // namespace

extern "C" {

MmError MmCtrlSetEVNPriority(char const* serial, char const* product, int32_t priority) {
  MMC_ENTER(MmError, serial, product, priority);
  MMC_MONITOR();
  // The support flag and the priority live in the extras that the correlation state holds for this
  // monitor, not among its settings.
  auto& x = tws::corr::State::get().extrasOf(*m);
  if (!x.evnSupported) return TWS_E_UNSUPPORTED;
  if (priority != 1 && priority != 2) return TWS_E_OUT_OF_RANGE;
  x.evnPriority = priority;
  return TWS_OK;
}

MmError MmCtrlGet3DLUTFactory(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT* entries,
                              uint16_t grid) {
  MMC_ENTER(MmError, serial, product, entries, grid);
  MMC_MONITOR();
  uint16_t const g = lut3dGrid(w, *m);
  if (!g) return TWS_E_UNSUPPORTED;
  if (!entries) return TWS_E_INVALID_BUFFER;
  // `grid` is the edge length and not the number of entries, so the caller's array must have room
  // for grid * grid * grid of them.
  if (grid != g) return TWS_E_INVALID_BUFFER_SIZE;
  // A non-zero answer from lut3dGrid means that "lut3d" exists, so `v` is not null here.
  Values const* v = w.setting(*m, "lut3d");
  // The factory table is used only when it is as long as the current one; otherwise the current
  // table is answered. Either way the loop stays within the size checked above.
  if (Values* factory = w.setting(*m, "lut3dFactory"); factory && factory->size() == v->size()) v = factory;
  // Each entry takes three numbers in a row: number 5 goes to entries[1].value[2].
  for (size_t i = 0; i < v->size(); ++i) entries[i / 3].value[i % 3] = uint16_t((*v)[i]);
  return TWS_OK;
}

MmError MmCtrlGetSupportedInputPort(char const* serial, char const* product, int32_t* ports, uint32_t count) {
  // The count export is called before this call's own entry, so the two entries run one after the
  // other and are not nested.
  uint32_t const expected = MmCtrlGetSupportedInputPortCount(serial, product);
  MMC_ENTER(MmError, serial, product, ports, count);
  MMC_MONITOR();
  if (count != expected) return TWS_E_INVALID_BUFFER_SIZE;
  if (count && !ports) return TWS_E_INVALID_BUFFER;
  Values* codes = w.setting(*m, "inputPortCodes");
  // A port beyond the end of the codes, or all of them without the setting, reads as 0.
  for (uint32_t i = 0; i < count; ++i) ports[i] = int32_t(valueOr(codes, i, 0));
  return TWS_OK;
}

int32_t MmCtrlFSSupportedAllPortsHaveSameUSBSelection(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? w.supported(*m, "AllPortsHaveSameUSBSelection") : 0;
}

MmError MmCtrlFSGetAllPortsHaveSameUSBSelection(char const* serial, char const* product, int32_t* same) {
  MMC_ENTER(MmError, serial, product, same);
  MMC_MONITOR();
  // Support and value are separate: a supported monitor without the setting still succeeds and
  // answers 1.
  if (!w.supported(*m, "AllPortsHaveSameUSBSelection")) return TWS_E_UNSUPPORTED;
  if (!same) return TWS_E_INVALID_BUFFER;
  *same = int32_t(valueOr(w.setting(*m, "allPortsHaveSameUSBSelection"), 0, 1));
  return TWS_OK;
}

MmError MmCtrlGetNativeResolution(char const* serial, char const* product, uint32_t* width, uint32_t* height) {
  MMC_ENTER(MmError, serial, product, width, height);
  MMC_MONITOR();
  Values* r = w.setting(*m, "nativeResolution");
  // Width comes first and height second, the same order in which inPanel compares x and y.
  if (!r || r->size() < 2) return TWS_E_UNSUPPORTED;
  if (!width || !height) return TWS_E_INVALID_BUFFER;
  *width = uint32_t((*r)[0]);
  *height = uint32_t((*r)[1]);
  return TWS_OK;
}

MmError MmCtrlExecutePixelInspectionWithBitDepth(char const* serial, char const* product, uint32_t x, uint32_t y,
                                                 int32_t showMarker, int32_t bitDepth,
                                                 MmCtrlPixelInspectionValue* value) {
  MMC_ENTER(MmError, serial, product, x, y, showMarker, bitDepth, value);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelInspection")) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  // A depth of 0 is valid and leaves the choice to readPixel.
  if (!inPanel(w, *m, x, y) || bitDepth < 0 || bitDepth > 3) return TWS_E_OUT_OF_RANGE;
  readPixel(w, *m, x, y, bitDepth, *value);
  // The marker is stored as an on flag followed by its position. Without `showMarker` an existing
  // marker stays as it was.
  if (showMarker) w.setSetting(*m, "pixelInspectionMarker", Values{1, double(x), double(y)}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlExecutePixelInspectionBurstMode(char const* serial, char const* product, int32_t bitDepth,
                                              MmCtrlPixelPosition const* positions,
                                              MmCtrlPixelInspectionValue* values, uint32_t count,
                                              MmCtrlPixelInspectionProgress progress, void* user) {
  MMC_ENTER(MmError, serial, product, bitDepth, positions, values, count);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelInspectionBurstMode")) return TWS_E_UNSUPPORTED;
  if (count && (!positions || !values)) return TWS_E_INVALID_BUFFER;
  if (bitDepth < 0 || bitDepth > 3) return TWS_E_OUT_OF_RANGE;
  // Every position is checked before the first value is written, so one bad position leaves the
  // whole output untouched.
  for (uint32_t i = 0; i < count; ++i)
    if (!inPanel(w, *m, positions[i].x, positions[i].y)) return TWS_E_OUT_OF_RANGE;
  for (uint32_t i = 0; i < count; ++i) readPixel(w, *m, positions[i].x, positions[i].y, bitDepth, values[i]);
  // The device reports its progress from its own thread.
  if (progress) {
    // The thread uses this call's locals by reference, which is sound because it is joined before
    // the return. The callback must therefore finish before the call can. Progress counts from
    // one: 3 positions report 1, 2 and 3 of 3, and none report nothing.
    std::thread reporter([&] {
      for (uint32_t i = 1; i <= count; ++i) progress(user, nullptr, i, count);
    });
    reporter.join();
  }
  return TWS_OK;
}

MmError MmCtrlShowPixelInspectionMarker(char const* serial, char const* product, uint32_t x, uint32_t y) {
  MMC_ENTER(MmError, serial, product, x, y);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelInspection")) return TWS_E_UNSUPPORTED;
  if (!inPanel(w, *m, x, y)) return TWS_E_OUT_OF_RANGE;
  w.setSetting(*m, "pixelInspectionMarker", Values{1, double(x), double(y)}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlHidePixelInspectionMarker(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelInspection")) return TWS_E_UNSUPPORTED;
  // Keeps the three-number shape that showing a marker writes, with the flag off and the position
  // cleared.
  w.setSetting(*m, "pixelInspectionMarker", Values{0, 0, 0}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlFSGetPixelCleaningLastExecutedUsageTime(char const* serial, char const* product,
                                                      MmCtrlUsageTime64* time) {
  MMC_ENTER(MmError, serial, product, time);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelCleaning")) return TWS_E_UNSUPPORTED;
  if (!time) return TWS_E_INVALID_BUFFER;
  // The low half is stored first. A half that is missing reads as 0, so a monitor without the
  // setting succeeds with a time of 0.
  Values* v = w.setting(*m, "pixelCleaningLastUsage");
  time->low = uint32_t(valueOr(v, 0, 0));
  time->high = uint32_t(valueOr(v, 1, 0));
  return TWS_OK;
}

MmError MmCtrlSchedulePixelCleaning(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!w.supported(*m, "PixelCleaning")) return TWS_E_UNSUPPORTED;
  // Only records the request; the last usage time read above does not change here.
  w.setSetting(*m, "pixelCleaningScheduled", Values{1}, World::kMonitor);
  return TWS_OK;
}

}  // extern "C"
