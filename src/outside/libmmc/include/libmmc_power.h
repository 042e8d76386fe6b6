/* libmmc stand-in, power, power saving and presence sensing: the power switch,
 * the power lamp, the power-save setting, USB power saving and delivery, the
 * brightness regulator (AutoVerdura) with its curve, the Verdura optimizer and
 * the VerduraSense presence sensor. Same conventions as libmmc.h.
 *
 * The plain functions of this share are rows of libmmc_plain.def (settings
 * in brackets, per mode where the mode holds them, else per monitor):
 *   MmCtrlSupported Power, USBPowerSave, BrightRegulator, PowerLED,
 *     PowerSaveSetting, PowerSaveSettingV2, USBPowerDelivery,
 *     AutoVerduraSettings, VerduraOptimizer, VerduraSense, VerduraSenseV2,
 *     VerduraSenseLevel, VerduraSenseSensitivity, VerduraSenseControl,
 *     VerduraSenseTimeIndex, VerduraSensePowerState;
 *   MmCtrlGet / MmCtrlSet Power ("power"), USBPowerSave ("usbPowerSave"),
 *     BrightRegulator ("brightRegulator"), VerduraOptimizerEnable
 *     ("verduraOptimizerEnable"), PowerLED ("powerLED", bounded by
 *     "powerLEDRange"), PowerSaveSettingV2 ("powerSaveSetting"),
 *     VerduraSenseV2 ("verduraSense", bounded by "verduraSenseRange": a
 *     monitor without the V2 setting holds [1, 0]), VerduraSenseLevel
 *     ("verduraSenseLevel"), VerduraSenseSensitivity
 *     ("verduraSenseSensitivity"), VerduraSenseControl ("verduraSenseControl"),
 *     VerduraSenseTimeIndex ("verduraSenseTimeIndex");
 *   MmCtrlGetRangePowerLED ("powerLEDRange" [max, min]).
 * Switches are 32-bit flags (nonzero on). Lamp steps, power-save settings,
 * delivery modes and the VerduraSense codes are the monitor's numbers; the
 * stand-in stores them without reading them. Only the first-generation
 * support functions and the V2 get/set pairs exist here: the bridge reads and
 * writes these settings through the V2 functions alone.
 */
#ifndef TW_OUTSIDE_LIBMMC_POWER_H
#define TW_OUTSIDE_LIBMMC_POWER_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The codes the plain functions above carry as uint32_t. */
typedef uint32_t MmCtrlPowerSaveSettingV2;
typedef uint32_t MmCtrlUSBPowerDelivery;
typedef uint32_t MmCtrlVerduraSenseV2Type; /* 0 off, 1 on, 2 the V2 setting */
typedef uint32_t MmCtrlVerduraSenseLevel;
typedef uint32_t MmCtrlVerduraSenseSensitivity;
typedef uint32_t MmCtrlVerduraSenseControlType;
typedef uint32_t MmCtrlVerduraSenseTimeIndex; /* an index into the monitor's list of times */
typedef uint32_t MmCtrlVerduraSensePowerState;

/* The AutoVerdura curve (28 bytes, little-endian): brightness over ambient
 * light at a maximum, a minimum and an inflection point. The margin and the
 * adjustable flag are the monitor's to report; a set ignores them. */
typedef struct MmCtrlAutoVerduraSettings {
  uint16_t maxBrightness;
  uint16_t reserved0;
  uint32_t maxAmbientLightLevel;
  uint16_t minBrightness;
  uint16_t reserved1;
  uint32_t minAmbientLightLevel;
  uint16_t inflectionBrightness;
  uint16_t inflectionAmbientLight;
  uint16_t adjustMarginBrightness; /* read only */
  uint16_t reserved2;
  int32_t isAdjustableBrightness; /* read only, nonzero = adjustable */
} MmCtrlAutoVerduraSettings;

/* Whether the optimizer can adjust the picture now ("verduraOptimizerStatus",
 * nonzero yes); read only. */
MMC_API MmError MmCtrlGetVerduraOptimizerStatus(char const* serial, char const* product, int32_t* status);

/* Read-only states: the USB power delivery mode ("usbPowerDelivery") and the
 * power state VerduraSense has put the monitor in ("verduraSensePowerState"). */
MMC_API MmError MmCtrlGetUSBPowerDelivery(char const* serial, char const* product, MmCtrlUSBPowerDelivery* value);
MMC_API MmError MmCtrlGetVerduraSensePowerState(char const* serial, char const* product,
                                                MmCtrlVerduraSensePowerState* value);

/* The ambient light levels the curve may use ("autoVerduraAmbientLightRange"
 * [max, min]); either pointer may be null. */
MMC_API MmError MmCtrlGetAutoVerduraAmbientLightRange(char const* serial, char const* product, uint32_t* maximum,
                                                      uint32_t* minimum);

/* The curve, kept in "autoVerduraSettings" as [max brightness, max ambient,
 * min brightness, min ambient, inflection brightness, inflection ambient,
 * margin, adjustable]. A set books the record's eight fields in that order,
 * stores the first six and keeps the monitor's margin and flag; 0x80000007
 * without the setting. */
MMC_API MmError MmCtrlGetAutoVerduraSettings(char const* serial, char const* product,
                                             MmCtrlAutoVerduraSettings* settings);
MMC_API MmError MmCtrlSetAutoVerduraSettings(char const* serial, char const* product,
                                             MmCtrlAutoVerduraSettings settings);

#ifdef __cplusplus
}
#endif

#endif
