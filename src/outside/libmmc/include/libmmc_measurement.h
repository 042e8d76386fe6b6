/* libmmc stand-in, the patch calls of the validation and adjustment runs:
 * masked dimming, the recommended luminance rate it takes, and the sensor's
 * measuring rectangle. Same conventions as libmmc.h.
 *
 * - MmCtrlSupportedMaskedDimming, MmCtrlSupportedColorPatchFixed and
 *   MmCtrlSupportedSensorMeasurementRect are rows of libmmc_plain.def.
 * - MmCtrlGetMaskedDimmingRecommendedLuminanceRate reads the setting
 *   "maskedDimmingRate" (a fraction); 0x80000007 without it.
 * - The two WithMaskedDimming shows show the patch as their plain twins do
 *   and keep the rate in the setting "maskedDimmingActive" (created on
 *   first use); MmCtrlClearMaskedDimming sets it back to 0. Both need
 *   MmCtrlSupportedMaskedDimming (0x80000007 otherwise).
 * - MmCtrlGetSensorMeasurementRect reads "sensorMeasurementRect"
 *   [x, y, width, height] in native pixels; 0x80000007 without it.
 */
#ifndef TW_OUTSIDE_LIBMMC_MEASUREMENT_H
#define TW_OUTSIDE_LIBMMC_MEASUREMENT_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_calibration.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MmCtrlSensorMeasurementRect {
  uint16_t x, y, width, height;
} MmCtrlSensorMeasurementRect;

MMC_API MmError MmCtrlGetMaskedDimmingRecommendedLuminanceRate(char const* serial, char const* product,
                                                               double* rate);
MMC_API MmError MmCtrlShowColorPatchWithMaskedDimming(char const* serial, char const* product,
                                                      MmCtrlColorPatch const* patch, double rate);
MMC_API MmError MmCtrlShowColorPatchFixedWithMaskedDimming(char const* serial, char const* product,
                                                           MmCtrlColorPatchFixed const* patch, double rate);
MMC_API MmError MmCtrlClearMaskedDimming(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSensorMeasurementRect(char const* serial, char const* product,
                                               MmCtrlSensorMeasurementRect* rect);

#ifdef __cplusplus
}
#endif
#endif
