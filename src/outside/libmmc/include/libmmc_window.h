/* libmmc stand-in, window layout and operation: the Quorv picture-by-picture
 * windows, the wall light, the quick check, the lock of the monitor's keys,
 * virtual keys and the on-screen indicator. Same conventions as libmmc.h.
 *
 * The plain functions of this share are rows of libmmc_plain.def (settings
 * in brackets, per mode where the mode holds them, else per monitor):
 *   MmCtrlSupported QuorvPbyPLayout, QuorvActiveWindow,
 *     EnableWholeWindowColorSetting, WallLightStatus, WallLightBrightness,
 *     QuickCheck, KeyLockSetting, AllKeyLock, VirtualKey;
 *   MmCtrlGet / MmCtrlSet QuorvPbyPLayout ("quorvPbyPLayout"),
 *     QuorvActiveWindow ("quorvActiveWindow"), EnableWholeWindowColorSetting
 *     ("enableWholeWindowColorSetting"), WallLightStatus ("wallLightStatus"),
 *     WallLightBrightness ("wallLightBrightness", bounded by
 *     "wallLightBrightnessRange"), QuickCheck ("quickCheck"), KeyLockState
 *     ("keyLockState");
 *   MmCtrlGetRangeWallLightBrightness ("wallLightBrightnessRange" [max, min]).
 * Layouts, window codes, wall-light states, key-lock states and key codes are
 * the monitor's numbers; the stand-in stores them without reading them.
 */
#ifndef TW_OUTSIDE_LIBMMC_WINDOW_H
#define TW_OUTSIDE_LIBMMC_WINDOW_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The codes the plain functions above carry as int32_t. */
typedef int32_t MmCtrlQuorvPbyPLayout;   /* layout of the picture-by-picture windows */
typedef int32_t MmCtrlQuorvActiveWindow; /* which window is active */
typedef int32_t MmCtrlWallLightStatus;   /* state of the wall light */

/* Locks the keys for `timeout` seconds; the monitor keeps the last timeout
 * in "keyLockTimeout" (0x80000007 without that setting). */
MMC_API MmError MmCtrlSetTimeoutKeyLock(char const* serial, char const* product, uint16_t timeout);

/* The virtual keys the monitor offers ("virtualKeys"), one per index;
 * 0x8000000B past the last one. */
MMC_API MmError MmCtrlEnumVirtualKey(char const* serial, char const* product, uint32_t index, int32_t* key);
/* Sends one of the offered keys (0x80000001 for any other); the monitor keeps
 * the last key sent in "virtualKeySent". */
MMC_API MmError MmCtrlSetVirtualKey(char const* serial, char const* product, int32_t key);

/* The indicator on the on-screen display ("osdIndicator", 1 while shown).
 * Showing it answers the key-lock state it found ("keyLockState"); hiding it
 * sets the key-lock state to the one given, so a caller restores what the
 * show reported. Both need both settings (0x80000007). */
MMC_API MmError MmCtrlShowIndicatorOSD(char const* serial, char const* product, int32_t* keyLockState);
MMC_API MmError MmCtrlHideIndicatorOSD(char const* serial, char const* product, int32_t keyLockState);

#ifdef __cplusplus
}
#endif

#endif
