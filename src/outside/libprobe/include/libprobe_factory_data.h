/* libprobe: the stored calibration data of the swing sensor as the
 * calibration-data helper reads it. Conventions as in libprobe.h.
 * - SwingProbeH_SelectStoredCalibData (hid, 0, 0, selector): chooses the
 *   stored data that the next read gives; the stand-in keeps one set, so it
 *   answers as the read would (0, or the read's failure) and records the call.
 * - SwingProbeH_ReadUserProofCalibData: reads what
 *   SwingProbeH_GetColorSensorCalibData reads.
 */
#ifndef TW_OUTSIDE_LIBPROBE_FACTORY_DATA_H
#define TW_OUTSIDE_LIBPROBE_FACTORY_DATA_H

#include "libprobe.h"

#ifdef __cplusplus
extern "C" {
#endif

PROBE_API MmError SwingProbeH_SelectStoredCalibData(void* hid, int32_t first, int32_t second, int32_t selector);
PROBE_API MmError SwingProbeH_ReadUserProofCalibData(void* hid, double* brightness, double* temperature,
                                                     SwingProbe_COLORSENSOR_COEFFICIENTTYPE* type,
                                                     KMCORR_CALDATA_USERPROOF* calibration,
                                                     KMCORR_MEASDATA_USERPROOF* measurement);

#ifdef __cplusplus
}
#endif

#endif
