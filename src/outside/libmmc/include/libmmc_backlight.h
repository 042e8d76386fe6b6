/* libmmc stand-in, backlight state, times and booster: whether the backlight
 * is lit, how long it has been lit, its replacement record, the dimmer
 * output, the instant backlight booster with its usage time and the
 * luminance warning. Same conventions as libmmc.h.
 *
 * The plain functions of this share are rows of libmmc_plain.def (settings
 * in brackets):
 *   MmCtrlSupported BackLight, BackLightLightingTime, BacklightReplaceInfo,
 *     DimmerOut, InstantBacklightBooster, LuminanceWarning;
 *   MmCtrlGet / MmCtrlSet BackLightState ("backlight", nonzero lit),
 *     LuminanceWarning ("luminanceWarning", a MmCtrlLuminanceWarningSetting
 *     carried as int32_t).
 * The functions below read settings the world gives the monitor; a monitor
 * without the setting answers 0x80000007. The times are counts the monitor
 * keeps: the stand-in stores them and lets no clock run them on. Warning
 * settings, booster modes, display-function codes and "exp" are the
 * monitor's numbers, stored unread.
 *
 * The display model does not follow the backlight: a monitor whose
 * backlight is off, or whose booster raises its luminance, still emits what
 * its picture settings give. A real panel would go dark or brighter.
 */
#ifndef TW_OUTSIDE_LIBMMC_BACKLIGHT_H
#define TW_OUTSIDE_LIBMMC_BACKLIGHT_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The luminance warning code of the plain functions above. */
typedef int32_t MmCtrlLuminanceWarningSetting;

/* An elapsed time (8 bytes). */
typedef struct MMC_USAGETIME {
  uint32_t hour;
  uint32_t minute;
} MMC_USAGETIME;

/* The backlight's replacement record (28 bytes): the time it has been used,
 * a deprecated time, the time of use at which it was replaced and the date
 * of that replacement. */
typedef struct MmCtrlBacklightReplaceInfo {
  MMC_USAGETIME usageTime;
  MMC_USAGETIME deprecatedTime;
  MMC_USAGETIME replacedTime;
  uint8_t day;
  uint8_t month;
  uint16_t year;
} MmCtrlBacklightReplaceInfo;

#define MMC_BOOSTER_OFF 0u
#define MMC_BOOSTER_TARGET 1u
#define MMC_BOOSTER_MODE 2u
#define MMC_BOOSTER_LMAX_HIGHEST 1000000.0 /* the highest luminance the monitor reaches */
#define MMC_BOOSTER_LMIN_LOWEST 0.0        /* the lowest */

/* The booster setting (40 bytes). The status says which form the record
 * holds: MMC_BOOSTER_TARGET a luminance target (Lmax, Lmin, colour
 * temperature, display function, exp), MMC_BOOSTER_MODE a mode in place of
 * Lmax, MMC_BOOSTER_OFF the booster off. */
typedef struct MmCtrlInstantBacklightBooster {
  uint32_t status;
  uint8_t reserved1[4];
  union {
    double Lmax;
    uint32_t mode;
  };
  double Lmin;
  uint32_t colorTemperature;
  uint32_t displayFunction;
  uint32_t exp;
  uint8_t reserved2[4];
} MmCtrlInstantBacklightBooster;

/* The booster's accumulated use (8 bytes). */
typedef struct MmCtrlInstantBacklightBoosterUsageTime {
  uint32_t hours;
  uint16_t minutes;
  uint16_t seconds;
} MmCtrlInstantBacklightBoosterUsageTime;

/* How long the backlight has been lit ("backlightLightingTime"). */
MMC_API MmError MmCtrlGetBackLightLightingTime(char const* serial, char const* product, uint32_t* count);

/* The dimmer output ("dimmerOut", 0..65535). */
MMC_API MmError MmCtrlGetDimmerOut(char const* serial, char const* product, uint16_t* value);

/* "backlightReplaceInfo": nine numbers, the hours and minutes of the usage,
 * deprecated and replaced times, then day, month and year. */
MMC_API MmError MmCtrlGetBacklightReplaceInfo(char const* serial, char const* product,
                                              MmCtrlBacklightReplaceInfo* info);

/* "instantBacklightBooster": status, Lmax, Lmin, colour temperature, display
 * function, exp, mode. Get writes the form the status names (the target form
 * while off, so the monitor's last target shows). Set with the target form
 * stores the target, with the mode form the mode, and switching off only
 * the status: the monitor keeps the rest for the next switch-on. A status
 * above 2 or a luminance that is not a finite number answers 0x80000001. */
MMC_API MmError MmCtrlGetInstantBacklightBooster(char const* serial, char const* product,
                                                 MmCtrlInstantBacklightBooster* booster);
MMC_API MmError MmCtrlSetInstantBacklightBooster(char const* serial, char const* product,
                                                 MmCtrlInstantBacklightBooster booster);

/* "instantBacklightBoosterUsageTime": hours, minutes, seconds. */
MMC_API MmError MmCtrlGetInstantBacklightBoosterUsageTime(char const* serial, char const* product,
                                                          MmCtrlInstantBacklightBoosterUsageTime* time);

#ifdef __cplusplus
}
#endif

#endif
