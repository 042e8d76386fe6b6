/* libmmc stand-in, self-calibration: the monitor's own calibration target and
 * result, the picture settings a run produced, its clock and schedule (each a
 * record the monitor keeps across power cycles), which stored target each
 * colour mode uses and which one is current. Same conventions as libmmc.h;
 * the switches and support questions are rows of libmmc_plain.def.
 *
 * - Records are fixed little-endian layouts; the getters fill the caller's
 *   record, the setters take it by value and keep its bytes as given (world
 *   records "selfCalibrationTarget", "selfCalibrationResult",
 *   "selfCalibrationResultSetting", "selfCalibrationClockTime",
 *   "selfCalibrationSchedule"). A record never written reads as zeros, the
 *   result as a run that never happened (error 0xFFFF), the schedule with
 *   every optional field at its unset value. Target, result and result
 *   setting belong to the selected self target (see "selfCalibrationSlots",
 *   mmc_records.h), the same records the V5 objects read and write.
 * - Target, result and clock need MmCtrlSupportedSelfCalibration, result
 *   setting and schedule MmCtrlSupportedSelfCalibrationScheduleV2; otherwise
 *   0x80000007. The clock refuses a date or time outside the calendar's
 *   ranges (month 1..12, day 1..31, hour 0..23, minute 0..59) with 0x8000000A.
 * - Targets paired with colour modes (MmCtrlSupportedMode): setting
 *   "selfTargetPairing", one stored target number per colour mode, and
 *   "selfTargetIndex", the current entry. Other monitors select a self index
 *   and a Claritone value: settings "selfIndex" [claritone, index] and
 *   "selfIndexCount".
 */
#ifndef TW_OUTSIDE_LIBMMC_SELF_CALIBRATION_H
#define TW_OUTSIDE_LIBMMC_SELF_CALIBRATION_H

#include <stddef.h>
#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The target of the monitor's own calibration (608 bytes). enable and
 * clipping hold 0 or 1; colours use x and y. */
typedef struct MmCtrlSelfCalibrationTargetV3 {
  int32_t enable;
  uint16_t id;
  uint16_t reserved;
  double luminance;
  struct colour white;
  uint32_t colorTemperature;
  uint32_t gamut;
  struct colour red, green, blue;
  uint32_t gamma;
  int32_t clipping;
} MmCtrlSelfCalibrationTargetV3;

/* What the last run measured (744 bytes). */
typedef struct MmCtrlSelfCalibrationResultV4 {
  uint16_t error;
  uint8_t reserved1[6];
  double luminance;
  struct colour white, red, green, blue, black;
  uint32_t gamma;
  uint32_t reserved2;
} MmCtrlSelfCalibrationResultV4;

/* The picture settings a run produced (152 bytes); matrices row by row. */
typedef struct MmCtrlSelfCalibrationResultSetting {
  uint32_t brightness;
  uint32_t contrast;
  double gainMatrix[9];
  double emulationMatrix[9];
} MmCtrlSelfCalibrationResultSetting;

/* The monitor's clock, to the minute, no time zone (6 bytes). */
typedef struct MmCtrlSelfCalibrationClockTime {
  uint16_t year;
  uint8_t month, day, hour, minute;
} MmCtrlSelfCalibrationClockTime;

/* When the monitor starts a run (28 bytes). Optional fields hold their unset
 * value (all bits set) when the schedule kind does not use them. */
typedef struct MmCtrlSelfCalibrationScheduleV2 {
  uint32_t timing;
  uint32_t type;
  uint16_t year;
  uint8_t month, day, week;
  uint8_t reserved1[3];
  int32_t dayOfWeek; /* 0 Sunday .. 6 Saturday */
  uint8_t hour, minute;
  uint8_t reserved2[2];
  uint32_t usageTime; /* interval in hours of use */
} MmCtrlSelfCalibrationScheduleV2;

#ifdef __cplusplus
static_assert(sizeof(MmCtrlSelfCalibrationTargetV3) == 608 && offsetof(MmCtrlSelfCalibrationTargetV3, gamut) == 164 &&
                  offsetof(MmCtrlSelfCalibrationTargetV3, gamma) == 600,
              "target layout is fixed by libmmc");
static_assert(sizeof(MmCtrlSelfCalibrationResultV4) == 744 && offsetof(MmCtrlSelfCalibrationResultV4, black) == 592,
              "result layout is fixed by libmmc");
static_assert(sizeof(MmCtrlSelfCalibrationResultSetting) == 152, "result-setting layout is fixed by libmmc");
static_assert(sizeof(MmCtrlSelfCalibrationClockTime) == 6, "clock layout is fixed by libmmc");
static_assert(sizeof(MmCtrlSelfCalibrationScheduleV2) == 28 && offsetof(MmCtrlSelfCalibrationScheduleV2, dayOfWeek) == 16 &&
                  offsetof(MmCtrlSelfCalibrationScheduleV2, usageTime) == 24,
              "schedule layout is fixed by libmmc");
#endif

MMC_API MmError MmCtrlGetSelfCalibrationTargetV3(char const* serial, char const* product,
                                                 MmCtrlSelfCalibrationTargetV3* target);
MMC_API MmError MmCtrlSetSelfCalibrationTargetV3(char const* serial, char const* product,
                                                 MmCtrlSelfCalibrationTargetV3 target);
MMC_API MmError MmCtrlGetSelfCalibrationResultV4(char const* serial, char const* product,
                                                 MmCtrlSelfCalibrationResultV4* result);
MMC_API MmError MmCtrlSetSelfCalibrationResultV4(char const* serial, char const* product,
                                                 MmCtrlSelfCalibrationResultV4 result);
MMC_API MmError MmCtrlGetSelfCalibrationResultSetting(char const* serial, char const* product,
                                                      MmCtrlSelfCalibrationResultSetting* setting);
MMC_API MmError MmCtrlSetSelfCalibrationResultSetting(char const* serial, char const* product,
                                                      MmCtrlSelfCalibrationResultSetting setting);
MMC_API MmError MmCtrlGetSelfCalibrationClockTime(char const* serial, char const* product,
                                                  MmCtrlSelfCalibrationClockTime* clock);
MMC_API MmError MmCtrlSetSelfCalibrationClockTime(char const* serial, char const* product,
                                                  MmCtrlSelfCalibrationClockTime clock);
MMC_API MmError MmCtrlGetSelfCalibrationScheduleV2(char const* serial, char const* product,
                                                   MmCtrlSelfCalibrationScheduleV2* schedule);
MMC_API MmError MmCtrlSetSelfCalibrationScheduleV2(char const* serial, char const* product,
                                                   MmCtrlSelfCalibrationScheduleV2 schedule);

/* Pairing: the number of entries (0 without pairing); get takes exactly
 * that many values, set replaces the list with at most one entry per colour
 * mode (0x80000003 otherwise). */
MMC_API uint32_t MmCtrlGetSelfTargetCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSelfTargetPairing(char const* serial, char const* product, uint32_t* list, uint32_t count);
MMC_API MmError MmCtrlSetSelfTargetPairing(char const* serial, char const* product, uint32_t const* list,
                                           uint32_t count);
/* The current entry of the pairing list; 0x8000000A past its end, except
 * 0xFFFFFFFF, the standard mode's slot. */
MMC_API MmError MmCtrlGetSelfTargetIndex(char const* serial, char const* product, uint32_t* index);
MMC_API MmError MmCtrlSetSelfTargetIndex(char const* serial, char const* product, uint32_t index);

/* Self index: 0..count-1 (0x8000000A otherwise) and a Claritone value, which
 * must be one of "claritones" when the monitor lists them (0x80000001);
 * 0xFFFFFFFF, the standard mode, is always accepted. */
MMC_API int32_t MmCtrlGetSelfIndexCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSelfIndex(char const* serial, char const* product, uint32_t* claritone, int32_t* index);
MMC_API MmError MmCtrlSetSelfIndex(char const* serial, char const* product, uint32_t claritone, int32_t index);

#ifdef __cplusplus
}
#endif

#endif
