/* What the core plug-in's capability answer asks of the monitor beyond the
 * other shares. Conventions are those of libmmc.h (serial first, product
 * second; a negative MmError is a failure; out-pointers are written only on
 * success). Every getter reads one monitor setting and answers
 * TWS_E_UNSUPPORTED when the monitor lacks it:
 *
 * - MmCtrlSupportedCalibrationAlertTime, MmCtrlSupportedSignalInfoFrame:
 *   the world's answer for "CalibrationAlertTime" and "SignalInfoFrame".
 * - MmCtrlGetMediaEmuCount (libmmc_checks.h): the setting "mediaEmuCount".
 * - MmCtrlGetNativeResolution (libmmc_device_resources.h): "nativeResolution" [width, height].
 * - MmCtrlGetSensorMeasurementPosition: "sensorMeasurementPosition" [x, y];
 *   `which` 1 is the measuring position (the only one kept).
 * - MmCtrlGetSelfCalibrationAgingTime: "selfCalibrationAgingTime" (minutes);
 *   MmCtrlGetSelfCalibrationAgingTimeForBrightnessChange:
 *   "selfCalibrationAgingTimeForBrightnessChange".
 * - MmCtrlGetSDRLuminanceLimit: "sdrLuminanceLimit" (cd/m2).
 */
#ifndef TW_OUTSIDE_LIBMMC_CORE2_H
#define TW_OUTSIDE_LIBMMC_CORE2_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_checks.h"
#include "libmmc_device_resources.h"

#ifdef __cplusplus
extern "C" {
#endif

MMC_API int32_t MmCtrlSupportedCalibrationAlertTime(char const* serial, char const* product);
MMC_API int32_t MmCtrlSupportedSignalInfoFrame(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSensorMeasurementPosition(char const* serial, char const* product, uint32_t* x, uint32_t* y,
                                                   int32_t which);
MMC_API MmError MmCtrlGetSelfCalibrationAgingTime(char const* serial, char const* product, uint32_t* minutes);
MMC_API MmError MmCtrlGetSelfCalibrationAgingTimeForBrightnessChange(char const* serial, char const* product,
                                                                     uint32_t* minutes);
MMC_API MmError MmCtrlGetSDRLuminanceLimit(char const* serial, char const* product, double* candela);

#ifdef __cplusplus
}
#endif

#endif
