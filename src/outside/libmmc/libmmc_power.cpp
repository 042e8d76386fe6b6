// libmmc stand-in, power, power saving and presence sensing. Same entry
// discipline as libmmc.cpp: each export takes the world's lock, books the call
// and answers an injected result when a test asked for one.
#include "libmmc_power.h"

#include <cstddef>

#include "mmc_entry.h"

// The curve record's layout is fixed by the outside library.
static_assert(sizeof(MmCtrlAutoVerduraSettings) == 28);
// The brightness at offset 0 is followed by a gap up to 4, and likewise the ones at 8 and 20 up to
// 12 and 24. The offsets are pinned one by one because the total size alone would not catch two
// members swapped.
static_assert(offsetof(MmCtrlAutoVerduraSettings, maxAmbientLightLevel) == 4);
static_assert(offsetof(MmCtrlAutoVerduraSettings, minBrightness) == 8);
static_assert(offsetof(MmCtrlAutoVerduraSettings, minAmbientLightLevel) == 12);
// These two members sit side by side at 16 and 18, with no gap between them.
static_assert(offsetof(MmCtrlAutoVerduraSettings, inflectionBrightness) == 16);
static_assert(offsetof(MmCtrlAutoVerduraSettings, inflectionAmbientLight) == 18);
static_assert(offsetof(MmCtrlAutoVerduraSettings, adjustMarginBrightness) == 20);
// The flag takes the last four bytes, 24 to 27, which closes the record at 28.
static_assert(offsetof(MmCtrlAutoVerduraSettings, isAdjustableBrightness) == 24);

namespace {

// The one-number setting `key`, or null when the monitor has none.
Values* scalar(World& w, Monitor& m, char const* key) {
  Values* v = w.setting(m, key);
  return v && !v->empty() ? v : nullptr;
}

// Numbers in a stored curve, one for each of c[0] to c[7] below. Getter and setter both insist on
// exactly this size, so their fixed indexes stay in range.
constexpr size_t kCurveFields = 8;

// Shared body of the one-number getters. T follows from the caller's pointer, so the stored number
// is converted to whichever type the export hands out. A missing setting is reported before a null
// buffer, so a null pointer on a monitor without the function answers unsupported.
template <class T>
MmError readOnly(World& w, Monitor& m, char const* key, T* value) {
  Values* v = scalar(w, m, key);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = static_cast<T>((*v)[0]);
  return TWS_OK;
}

}  // namespace

extern "C" {

MmError MmCtrlGetVerduraOptimizerStatus(char const* serial, char const* product, int32_t* status) {
  MMC_ENTER(MmError, serial, product, status);
  MMC_MONITOR();
  return readOnly(w, *m, "verduraOptimizerStatus", status);
}

MmError MmCtrlGetUSBPowerDelivery(char const* serial, char const* product, MmCtrlUSBPowerDelivery* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  return readOnly(w, *m, "usbPowerDelivery", value);
}

MmError MmCtrlGetVerduraSensePowerState(char const* serial, char const* product,
                                        MmCtrlVerduraSensePowerState* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  return readOnly(w, *m, "verduraSensePowerState", value);
}

// The setting holds the maximum first, then the minimum. Either pointer may be null when the
// caller wants just the other, so no null buffer error exists here.
MmError MmCtrlGetAutoVerduraAmbientLightRange(char const* serial, char const* product, uint32_t* maximum,
                                              uint32_t* minimum) {
  MMC_ENTER(MmError, serial, product, maximum, minimum);
  MMC_MONITOR();
  Values* v = w.setting(*m, "autoVerduraAmbientLightRange");
  if (!v || v->size() < 2) return TWS_E_UNSUPPORTED;
  if (maximum) *maximum = uint32_t((*v)[0]);
  if (minimum) *minimum = uint32_t((*v)[1]);
  return TWS_OK;
}

// Unpacks the eight stored numbers in the same order the setter uses; a change to one order needs
// the same change in the other.
MmError MmCtrlGetAutoVerduraSettings(char const* serial, char const* product, MmCtrlAutoVerduraSettings* settings) {
  MMC_ENTER(MmError, serial, product, settings);
  MMC_MONITOR();
  Values* v = w.setting(*m, "autoVerduraSettings");
  if (!v || v->size() != kCurveFields) return TWS_E_UNSUPPORTED;
  if (!settings) return TWS_E_INVALID_BUFFER;
  Values const& c = *v;
  *settings = MmCtrlAutoVerduraSettings{};
  // The record has just been cleared, so its reserved members come back as 0 and not as whatever
  // the caller had there.
  settings->maxBrightness = uint16_t(c[0]);
  settings->maxAmbientLightLevel = uint32_t(c[1]);
  settings->minBrightness = uint16_t(c[2]);
  settings->minAmbientLightLevel = uint32_t(c[3]);
  settings->inflectionBrightness = uint16_t(c[4]);
  settings->inflectionAmbientLight = uint16_t(c[5]);
  settings->adjustMarginBrightness = uint16_t(c[6]);
  settings->isAdjustableBrightness = int32_t(c[7]);
  return TWS_OK;
}

// Writes through the pointer into the world's own setting, so the next get sees the new curve.
MmError MmCtrlSetAutoVerduraSettings(char const* serial, char const* product, MmCtrlAutoVerduraSettings settings) {
  // The record arrives by value, so its members are booked one by one, including the two that are
  // not stored.
  MMC_ENTER(MmError, serial, product, settings.maxBrightness, settings.maxAmbientLightLevel, settings.minBrightness,
            settings.minAmbientLightLevel, settings.inflectionBrightness, settings.inflectionAmbientLight,
            settings.adjustMarginBrightness, settings.isAdjustableBrightness);
  MMC_MONITOR();
  Values* v = w.setting(*m, "autoVerduraSettings");
  if (!v || v->size() != kCurveFields) return TWS_E_UNSUPPORTED;
  Values& c = *v;
  c[0] = settings.maxBrightness;
  c[1] = settings.maxAmbientLightLevel;
  c[2] = settings.minBrightness;
  c[3] = settings.minAmbientLightLevel;
  c[4] = settings.inflectionBrightness;
  c[5] = settings.inflectionAmbientLight;
  // c[6] and c[7], the margin and the adjustable flag, keep the monitor's values: a set carrying a
  // margin of 12 where the monitor has 5 still reads back 5.
  return TWS_OK;
}

}  // extern "C"
