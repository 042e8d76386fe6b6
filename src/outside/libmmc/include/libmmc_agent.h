/* libmmc stand-in, what the network agent's monitor work needs beyond the
 * other shares: the calibration alert time and the first-form
 * self-calibration schedule writer (the remote PIN-lock timer is a plain
 * value of libmmc_plain.def). Same conventions as
 * libmmc.h; the support questions are rows of libmmc_plain.def.
 *
 * - MmCtrlSetCalibrationAlertTime keeps the setting "calibrationAlertTime"
 *   (0x80000007 without it).
 * - MmCtrlSetSelfCalibrationSchedule writes the record
 *   "selfCalibrationScheduleV1" that MmCtrlGetSelfCalibrationSchedule reads
 *   (needs MmCtrlSupportedSelfCalibrationSchedule).
 */
#ifndef TW_OUTSIDE_LIBMMC_AGENT_H
#define TW_OUTSIDE_LIBMMC_AGENT_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_selfcal_v5.h"

#ifdef __cplusplus
extern "C" {
#endif

MMC_API MmError MmCtrlSetCalibrationAlertTime(char const* serial, char const* product, uint32_t hours);
MMC_API MmError MmCtrlSetSelfCalibrationSchedule(char const* serial, char const* product,
                                                 MmSelfCalibrationSchedule const* schedule);

#ifdef __cplusplus
}
#endif

#endif
