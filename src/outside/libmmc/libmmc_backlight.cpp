// libmmc stand-in, backlight state, times and booster. Same entry discipline
// as libmmc.cpp: each export takes the world's lock, books the call and
// answers an injected result when a test asked for one.
#include "libmmc_backlight.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "mmc_entry.h"

static_assert(sizeof(MMC_USAGETIME) == 8);
static_assert(sizeof(MmCtrlBacklightReplaceInfo) == 28);
static_assert(offsetof(MmCtrlBacklightReplaceInfo, replacedTime) == 16 &&
              offsetof(MmCtrlBacklightReplaceInfo, day) == 24 && offsetof(MmCtrlBacklightReplaceInfo, year) == 26);
static_assert(sizeof(MmCtrlInstantBacklightBooster) == 40);
static_assert(offsetof(MmCtrlInstantBacklightBooster, Lmax) == 8 &&
              offsetof(MmCtrlInstantBacklightBooster, mode) == 8 &&
              offsetof(MmCtrlInstantBacklightBooster, Lmin) == 16 &&
              offsetof(MmCtrlInstantBacklightBooster, colorTemperature) == 24 &&
              offsetof(MmCtrlInstantBacklightBooster, exp) == 32);
static_assert(sizeof(MmCtrlInstantBacklightBoosterUsageTime) == 8);

namespace {

// The setting `key` when it holds at least `count` numbers.
Values* numbers(World& w, Monitor& m, char const* key, size_t count) {
  Values* v = w.setting(m, key);
  return v && v->size() >= count ? v : nullptr;
}

// Booster setting: status, Lmax, Lmin, colour temperature, display function, exp, mode.
enum Booster : size_t { kStatus, kLmax, kLmin, kTemperature, kFunction, kExp, kMode, kBoosterSize };

// The eight bytes at Lmax as the call book shows them: in the form the
// status names; while off, as the mode when they cannot be a luminance (an
// upper half of zero), so a record read in the mode form and sent back off
// books its mode.
double slot(MmCtrlInstantBacklightBooster const& booster) {
  if (booster.status == MMC_BOOSTER_MODE) return booster.mode;
  if (booster.status == MMC_BOOSTER_TARGET) return booster.Lmax;
  uint64_t bits = 0;
  std::memcpy(&bits, &booster.Lmax, sizeof bits);
  return bits >> 32 == 0 ? double(booster.mode) : booster.Lmax;
}

}  // namespace

extern "C" {

MmError MmCtrlGetBackLightLightingTime(char const* serial, char const* product, uint32_t* count) {
  MMC_ENTER(MmError, serial, product, count);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "backlightLightingTime", 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!count) return TWS_E_INVALID_BUFFER;
  *count = uint32_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlGetDimmerOut(char const* serial, char const* product, uint16_t* value) {
  MMC_ENTER(MmError, serial, product, value);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "dimmerOut", 1);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!value) return TWS_E_INVALID_BUFFER;
  *value = uint16_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlGetBacklightReplaceInfo(char const* serial, char const* product, MmCtrlBacklightReplaceInfo* info) {
  MMC_ENTER(MmError, serial, product, info);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "backlightReplaceInfo", 9);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!info) return TWS_E_INVALID_BUFFER;
  Values const& r = *v;
  MMC_USAGETIME* const times[3] = {&info->usageTime, &info->deprecatedTime, &info->replacedTime};
  for (size_t i = 0; i < 3; ++i) *times[i] = {uint32_t(r[i * 2]), uint32_t(r[i * 2 + 1])};
  info->day = uint8_t(r[6]);
  info->month = uint8_t(r[7]);
  info->year = uint16_t(r[8]);
  return TWS_OK;
}

MmError MmCtrlGetInstantBacklightBooster(char const* serial, char const* product,
                                         MmCtrlInstantBacklightBooster* booster) {
  MMC_ENTER(MmError, serial, product, booster);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "instantBacklightBooster", kBoosterSize);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!booster) return TWS_E_INVALID_BUFFER;
  Values const& b = *v;
  *booster = MmCtrlInstantBacklightBooster{};
  booster->status = uint32_t(b[kStatus]);
  if (booster->status == MMC_BOOSTER_MODE) {
    booster->mode = uint32_t(b[kMode]);
    return TWS_OK;
  }
  booster->Lmax = b[kLmax];
  booster->Lmin = b[kLmin];
  booster->colorTemperature = uint32_t(b[kTemperature]);
  booster->displayFunction = uint32_t(b[kFunction]);
  booster->exp = uint32_t(b[kExp]);
  return TWS_OK;
}

MmError MmCtrlSetInstantBacklightBooster(char const* serial, char const* product,
                                         MmCtrlInstantBacklightBooster booster) {
  bool const modeForm = booster.status == MMC_BOOSTER_MODE;
  MMC_ENTER(MmError, serial, product, booster.status, slot(booster), booster.Lmin, booster.colorTemperature,
            booster.displayFunction, booster.exp);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "instantBacklightBooster", kBoosterSize);
  if (!v) return TWS_E_UNSUPPORTED;
  if (booster.status > MMC_BOOSTER_MODE) return TWS_E_INVALID_ARGUMENT;
  Values& b = *v;
  if (booster.status == MMC_BOOSTER_TARGET) {
    if (!std::isfinite(booster.Lmax) || !std::isfinite(booster.Lmin)) return TWS_E_INVALID_ARGUMENT;
    b[kLmax] = booster.Lmax;
    b[kLmin] = booster.Lmin;
    b[kTemperature] = booster.colorTemperature;
    b[kFunction] = booster.displayFunction;
    b[kExp] = booster.exp;
  } else if (modeForm) {
    b[kMode] = booster.mode;
  }
  b[kStatus] = booster.status;
  return TWS_OK;
}

MmError MmCtrlGetInstantBacklightBoosterUsageTime(char const* serial, char const* product,
                                                  MmCtrlInstantBacklightBoosterUsageTime* time) {
  MMC_ENTER(MmError, serial, product, time);
  MMC_MONITOR();
  Values* v = numbers(w, *m, "instantBacklightBoosterUsageTime", 3);
  if (!v) return TWS_E_UNSUPPORTED;
  if (!time) return TWS_E_INVALID_BUFFER;
  time->hours = uint32_t((*v)[0]);
  time->minutes = uint16_t((*v)[1]);
  time->seconds = uint16_t((*v)[2]);
  return TWS_OK;
}

}  // extern "C"
