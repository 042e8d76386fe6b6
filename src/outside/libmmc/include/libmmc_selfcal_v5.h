/* libmmc stand-in, the fifth-generation self-calibration objects and the
 * self-calibration times. Same conventions as libmmc.h.
 *
 * - Target, result and result setting are objects reached through a
 *   pointer-sized handle: Create gives an empty one (every field zero),
 *   GetCurrent one filled from what the monitor keeps, SetCurrent stores the
 *   whole object as the monitor's current one (fields never set store as
 *   zero) and Release frees it. Create and GetCurrent answer 0 (no handle)
 *   without MmCtrlSupportedSelfCalibration or for an unknown monitor. The
 *   monitor keeps each field as the world record "<object>.<Field>" with
 *   <object> "selfCalTargetV5", "selfCalResultV5" or
 *   "selfCalResultSettingV5" and the LUT as "<object>.LUT" (doubles); a
 *   field never stored reads as zero.
 * - The older fixed records of libmmc_self_calibration.h are a second view
 *   of the same three: a store also writes the fields they carry into
 *   "selfCalibrationTarget", "selfCalibrationResult" and
 *   "selfCalibrationResultSetting" (unset ones as zero), and GetCurrent
 *   reads those fields from there, so what either form writes the other
 *   reads. The target's gamma is the record's gamma index; its GammaType 1
 *   holds only while the record keeps the index the object was stored with
 *   (0 after a gamma value). The result's 32-bit Error keeps its low 16 bits
 *   in the record; a record error that differs from them wins, 0xFFFF read
 *   as 0xFFFFFFFF on a fifth-generation monitor. A result never stored has
 *   the error of a run that never happened (0xFFFF, fifth generation
 *   0xFFFFFFFF). All three belong to the selected self target.
 * - Field getters and setters answer 0x80000002 for a handle that is not a
 *   live object and fill or keep the value otherwise. The target's
 *   GammaType is read only: 1 after SetGammaValue, 0 after SetGammaIndex.
 * - LUT getters and setters pass `count` doubles per channel; a getter
 *   fills the first min(count, stored) values and leaves the rest. The
 *   monitor's LUT size is the setting "selfCalLUTSize" (0 when absent).
 * - Schedule and clock records (each zero-filled by the caller):
 *   MmCtrlGetSelfCalibrationSchedule reads the record "selfCalibrationScheduleV1"
 *   (needs MmCtrlSupportedSelfCalibrationSchedule); MmCtrlGetSelfNextSchedule
 *   the record "selfNextSchedule" (needs MmCtrlSupportedSelfNextSchedule);
 *   the result time the record "selfCalibrationResultTime" (needs
 *   MmCtrlSupportedSelfCalibration; never written reads as six 0xFF bytes).
 *   Records never written read as zeros unless said otherwise.
 * - Calibration execution time: setting "calibrationExecutionTime" (hours);
 *   the G5 form the setting "calibrationExecutionTimeG5" [value 28, 29, 30],
 *   any other Claritone value answering 0x80000001.
 */
#ifndef TW_OUTSIDE_LIBMMC_SELFCAL_V5_H
#define TW_OUTSIDE_LIBMMC_SELFCAL_V5_H

#include <stddef.h>
#include <stdint.h>

#include "libmmc.h"
#include "libmmc_selfqc.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* MmCtrlSelfCalHandle;

/* Fields: (Object, Field, type). Colours and matrices pass by address. */
#define MMC_V5_TARGET_FIELDS(F)                                                                    \
  F(SelfCalTargetV5, Enable, int32_t) F(SelfCalTargetV5, IDInt16, uint16_t)                        \
  F(SelfCalTargetV5, Luminance, double) F(SelfCalTargetV5, ColorTemperature, uint32_t)             \
  F(SelfCalTargetV5, ColorGamut, uint32_t) F(SelfCalTargetV5, GammaIndex, uint32_t)                \
  F(SelfCalTargetV5, GammaValue, double) F(SelfCalTargetV5, GamutClipping, int32_t)                \
  F(SelfCalTargetV5, BlackLuminance, double) F(SelfCalTargetV5, CalPriority, uint32_t)             \
  F(SelfCalTargetV5, HLGSystemGamma, uint32_t) F(SelfCalTargetV5, HLGClipping, int32_t)            \
  F(SelfCalTargetV5, Limited109Optimization, int32_t)
#define MMC_V5_TARGET_COLOURS(F) \
  F(SelfCalTargetV5, White) F(SelfCalTargetV5, Red) F(SelfCalTargetV5, Green) F(SelfCalTargetV5, Blue)

#define MMC_V5_RESULT_FIELDS(F)                                                                    \
  F(SelfCalResultV5, Error, uint32_t) F(SelfCalResultV5, Luminance, double)                        \
  F(SelfCalResultV5, TargetGammaIndex, uint32_t) F(SelfCalResultV5, HasMeasuredBlack, int32_t)
#define MMC_V5_RESULT_COLOURS(F)                                                                   \
  F(SelfCalResultV5, White) F(SelfCalResultV5, Red) F(SelfCalResultV5, Green) F(SelfCalResultV5, Blue) \
  F(SelfCalResultV5, Black) F(SelfCalResultV5, Limited109White) F(SelfCalResultV5, Limited109Red)   \
  F(SelfCalResultV5, Limited109Green) F(SelfCalResultV5, Limited109Blue)

#define MMC_V5_SETTING_FIELDS(F)                                                                   \
  F(SelfCalResultSettingV5, Brightness, uint32_t) F(SelfCalResultSettingV5, Contrast, uint32_t)    \
  F(SelfCalResultSettingV5, GammaArea, uint32_t) F(SelfCalResultSettingV5, TargetGammaIndex, uint32_t) \
  F(SelfCalResultSettingV5, TargetGammaValue, double) F(SelfCalResultSettingV5, HLGSystemGamma, uint32_t) \
  F(SelfCalResultSettingV5, HLGClipping, int32_t) F(SelfCalResultSettingV5, PQClippingLuminance, double) \
  F(SelfCalResultSettingV5, Limited109Setting, int32_t)
#define MMC_V5_SETTING_MATRICES(F) F(SelfCalResultSettingV5, GainMatrix) F(SelfCalResultSettingV5, EmulationMatrix)

#define MMC_V5_DECLARE_FIELD(Object, Field, T)                                \
  MMC_API MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, T* value); \
  MMC_API MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, T value);
#define MMC_V5_DECLARE_COLOUR(Object, Field)                                               \
  MMC_API MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, struct colour* value); \
  MMC_API MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, struct colour const* value);
#define MMC_V5_DECLARE_MATRIX(Object, Field)                                         \
  MMC_API MmError MmCtrl##Object##Get##Field(MmCtrlSelfCalHandle handle, double* nine); \
  MMC_API MmError MmCtrl##Object##Set##Field(MmCtrlSelfCalHandle handle, double const* nine);

#define MMC_V5_DECLARE_OBJECT(Object)                                                                \
  MMC_API MmCtrlSelfCalHandle MmCtrlCreate##Object(char const* serial, char const* product);         \
  MMC_API MmCtrlSelfCalHandle MmCtrlGetCurrent##Object(char const* serial, char const* product);     \
  MMC_API MmError MmCtrlSetCurrent##Object(char const* serial, char const* product, MmCtrlSelfCalHandle handle); \
  MMC_API MmError MmCtrlRelease##Object(MmCtrlSelfCalHandle handle);

/* Stand-in control: the objects created and not yet released. */
MMC_API uint32_t tws_mmc_live_selfcal_objects(void);

MMC_V5_DECLARE_OBJECT(SelfCalTargetV5)
MMC_V5_DECLARE_OBJECT(SelfCalResultV5)
MMC_V5_DECLARE_OBJECT(SelfCalResultSettingV5)
/* The current target of the selected self target's first category. */
MMC_API MmCtrlSelfCalHandle MmCtrlGetCurrentSelfCalTargetV5Category0(char const* serial, char const* product);
MMC_V5_TARGET_FIELDS(MMC_V5_DECLARE_FIELD)
MMC_V5_TARGET_COLOURS(MMC_V5_DECLARE_COLOUR)
MMC_V5_RESULT_FIELDS(MMC_V5_DECLARE_FIELD)
MMC_V5_RESULT_COLOURS(MMC_V5_DECLARE_COLOUR)
MMC_V5_SETTING_FIELDS(MMC_V5_DECLARE_FIELD)
MMC_V5_SETTING_MATRICES(MMC_V5_DECLARE_MATRIX)

MMC_API MmError MmCtrlSelfCalTargetV5GetGammaType(MmCtrlSelfCalHandle handle, int32_t* type);
MMC_API MmError MmCtrlSelfCalTargetV5GetLUTValue(MmCtrlSelfCalHandle handle, double* values, uint32_t count);
MMC_API MmError MmCtrlSelfCalTargetV5SetLUTValue(MmCtrlSelfCalHandle handle, double const* values, uint32_t count);
MMC_API MmError MmCtrlSelfCalResultSettingV5GetLUT(MmCtrlSelfCalHandle handle, double* red, double* green,
                                                   double* blue, uint32_t count);
MMC_API MmError MmCtrlSelfCalResultSettingV5SetLUT(MmCtrlSelfCalHandle handle, double const* red,
                                                   double const* green, double const* blue, uint32_t count);
MMC_API uint32_t MmCtrlGetSelfCalLUTSize(char const* serial, char const* product);

/* Enable word of the self targets (V5): bit j for target j; setting
 * "selfTargetEnable". */
MMC_API MmError MmCtrlGetSelfTargetEnable(char const* serial, char const* product, uint16_t* word);
MMC_API MmError MmCtrlSetSelfTargetEnable(char const* serial, char const* product, uint16_t word);

/* Self-correction result written back (record "selfCorrectionResult"). */
MMC_API MmError MmCtrlSetSelfCorrectionResult(char const* serial, char const* product,
                                              MmCtrlSelfCorrectionResult const* result);

/* First-form schedule (16 bytes): the fields at 8, 9 and 10 are hour and
 * minute of a weekly kind, or (9, 10) of a monthly one. */
typedef struct MmSelfCalibrationSchedule {
  uint8_t reserved1[4];
  uint8_t kind; /* 0 monthly, 1 weekly, 2 or more by usage time */
  uint8_t reserved2;
  uint16_t usageInterval; /* hours */
  uint8_t at8, at9, at10;
  uint8_t reserved3;
  uint16_t year;
  uint8_t month, day;
} MmSelfCalibrationSchedule;

/* The time of the last self-calibration result (6 bytes); all bytes 0xFF:
 * none. */
typedef struct MmSelfCalibrationResultTime {
  uint16_t year;
  uint8_t month, day, hour, minute;
} MmSelfCalibrationResultTime;

#ifdef __cplusplus
static_assert(sizeof(MmSelfCalibrationSchedule) == 16 && offsetof(MmSelfCalibrationSchedule, usageInterval) == 6 &&
                  offsetof(MmSelfCalibrationSchedule, year) == 12,
              "first-form schedule layout is fixed by libmmc");
static_assert(sizeof(MmSelfCalibrationResultTime) == 6, "result-time layout is fixed by libmmc");
#endif

/* The next schedule is libmmc_selfqc.h's MmCtrlSelfNextSchedule. */
MMC_API MmError MmCtrlGetSelfCalibrationSchedule(char const* serial, char const* product,
                                                 MmSelfCalibrationSchedule* schedule);
MMC_API MmError MmCtrlGetSelfNextSchedule(char const* serial, char const* product, int32_t type,
                                          MmCtrlSelfNextSchedule* next);
MMC_API MmError MmCtrlGetSelfCalibrationResultTime(char const* serial, char const* product,
                                                   MmSelfCalibrationResultTime* time);
MMC_API MmError MmCtrlSetSelfCalibrationResultTime(char const* serial, char const* product,
                                                   MmSelfCalibrationResultTime const* time);

MMC_API MmError MmCtrlGetCalibrationExecutionTime(char const* serial, char const* product, uint32_t* hours);
MMC_API MmError MmCtrlSetCalibrationExecutionTime(char const* serial, char const* product, uint32_t hours);
MMC_API MmError MmCtrlGetCalibrationExecutionTimeForG5(char const* serial, char const* product, int32_t claritone,
                                                       uint32_t* hours);
MMC_API MmError MmCtrlSetCalibrationExecutionTimeForG5(char const* serial, char const* product, int32_t claritone,
                                                       uint32_t hours);

#ifdef __cplusplus
}
#endif

#endif
