/* Stand-in of the maker's library for the swing sensor built into monitors
 * (libprobe_x64.so) over the simulated device world: colour-sensor RGB
 * counts, the infrared value and XYZ counts before correlation, read from
 * what the monitor shows. Safe from any thread; each call holds the world.
 *
 * Conventions of every function below:
 * - The built-in sensor is addressed by its monitor's HID handle (from
 *   libmmc); no handle of its own is opened.
 * - MmError results: 0 success; 0x80000001 a null HID handle, 0x80000002 a
 *   null output, 0x80000000 a HID handle of no connected monitor (also a
 *   monitor searched again since), 0x80000007 a monitor without a built-in
 *   sensor, 0x80000020 a reading below the sensor's floor (too dark), with
 *   the values filled all the same. 0x80000006 ("Unknown.") only comes from
 *   fault injection and writes nothing.
 * - Counts are the sensor's own units: linear in the light, not calibrated.
 * - Correlation data lives in data sets of the built-in sensor (the set in use
 *   and factory sets); the data index chooses the set that every later read
 *   and write of correlation data, description and matrix reaches. A set
 *   never written reads as zeros. Records are passed by address, whole.
 * - Presence sensing (human detect) is kept per monitor: off, mode 0 at first.
 */
#ifndef TW_OUTSIDE_LIBPROBE_H
#define TW_OUTSIDE_LIBPROBE_H

#include <stdint.h>

#include "libkmcorr.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PROBE_API __attribute__((visibility("default")))

typedef int32_t MmError;

/* --- Measuring ------------------------------------------------------------ */
/* Counts of the red, green and blue filtered channels. */
PROBE_API MmError SwingProbeH_MeasureRGB(void* hid, double* r, double* g, double* b);
/* The infrared channel and the sensor's temperature (degrees Celsius). */
PROBE_API MmError SwingProbeH_GetIRValue(void* hid, double* ir, double* temperature);
/* The X, Y and Z channels before the correlation with a reference is applied. */
PROBE_API MmError SwingProbeH_MeasureNotCorrelatedXYZCount(void* hid, double* x, double* y, double* z);

/* --- Presence sensing ----------------------------------------------------- */
typedef uint32_t SwingProbe_HUMANDETECT_MODE;
PROBE_API MmError SwingProbeH_GetHumanDetectOnOff(void* hid, uint8_t* on);
PROBE_API MmError SwingProbeH_SetHumanDetectOnOff(void* hid, uint8_t on);
PROBE_API MmError SwingProbeH_GetHumanDetectMode(void* hid, SwingProbe_HUMANDETECT_MODE* mode);
PROBE_API MmError SwingProbeH_SetHumanDetectMode(void* hid, SwingProbe_HUMANDETECT_MODE mode);

/* --- Correlation data --------------------------------------------------------- */
/* 6 bytes: year, month, day, hour, minute. */
typedef struct SwingProbe_Date {
  uint16_t year;
  uint8_t month, day, hour, minute;
} SwingProbe_Date;

/* Data sets: 3 the set in use, 0 the factory set, 1 the factory set of the
 * brightness priority. The second form: page 1 the set in use, page 0 the
 * factory sets (index 1 the brightness priority's). Some sensors refuse the
 * first form with 0x80000007. */
typedef uint32_t SwingProbe_COLORSENSOR_DATA;
typedef uint32_t SwingProbe_COLORSENSOR_DATA_PAGE;
typedef uint32_t SwingProbe_COLORSENSOR_DATA_INDEX;
typedef uint32_t SwingProbe_COLORSENSOR_COEFFICIENTTYPE;
PROBE_API MmError SwingProbeH_SetColorSensorDataIndex(void* hid, SwingProbe_COLORSENSOR_DATA data, uint32_t reserved);
PROBE_API MmError SwingProbeH_SetColorSensorDataIndex2(void* hid, SwingProbe_COLORSENSOR_DATA_PAGE page,
                                                       SwingProbe_COLORSENSOR_DATA_INDEX index);

/* The reference sensor of the correlation: serial 33 bytes, NUL-terminated. */
PROBE_API MmError SwingProbeH_GetCriterionSensorDescription(void* hid, SwingProbe_Date* date, int32_t* deviceID,
                                                            char* serial);
PROBE_API MmError SwingProbeH_SetCriterionSensorDescription(void* hid, SwingProbe_Date date, int32_t deviceID,
                                                            char const* serial);

/* RGB-to-XYZ conversion records of the IFS sensors. */
typedef struct R2XC_Value { double X, Y, Z, R, G, B; } R2XC_Value;                 /* 48 bytes */
typedef struct R2XC_ValueRGB { R2XC_Value red, green, blue; } R2XC_ValueRGB;       /* 144 bytes */
typedef struct R2XC_ValueRGBK { R2XC_Value red, green, blue, black; } R2XC_ValueRGBK; /* 192 bytes */
typedef R2XC_ValueRGBK R2XC_NormalizedMeasurementValue;
typedef struct R2XC_ToneCorrectionParam { R2XC_ValueRGB entry[7]; } R2XC_ToneCorrectionParam; /* 1008 bytes */
typedef struct R2XC_RefToneParam { double tone[7]; double gamma[8]; } R2XC_RefToneParam;   /* 120 bytes */
typedef struct R2XC_RefParam {                                                       /* 48 bytes */
  double ambientTemperature, setTemperature;
  int32_t dimmerOut;
  double toneRed, toneGreen, toneBlue;
} R2XC_RefParam;
PROBE_API MmError SwingProbeH_R2XCGetRefParam(void* hid, R2XC_RefParam* value);
PROBE_API MmError SwingProbeH_R2XCSetRefParam(void* hid, R2XC_RefParam value);
PROBE_API MmError SwingProbeH_R2XCGetNormalizedMeasurementValue(void* hid, R2XC_NormalizedMeasurementValue* value);
PROBE_API MmError SwingProbeH_R2XCSetNormalizedMeasurementValue(void* hid, R2XC_NormalizedMeasurementValue value);
PROBE_API MmError SwingProbeH_R2XCGetToneCorrectionParam(void* hid, R2XC_ToneCorrectionParam* value);
PROBE_API MmError SwingProbeH_R2XCSetToneCorrectionParam(void* hid, R2XC_ToneCorrectionParam value);
PROBE_API MmError SwingProbeH_R2XCGetRefToneParam(void* hid, R2XC_RefToneParam* value);
PROBE_API MmError SwingProbeH_R2XCSetRefToneParam(void* hid, R2XC_RefToneParam value);

/* Swing-sensor calibration and correction data. Set writes the sensor's
 * working copy; Send makes it take effect. */
PROBE_API MmError SwingProbeH_GetColorSensorCalibData(void* hid, double* brightness, double* temperature,
                                                     SwingProbe_COLORSENSOR_COEFFICIENTTYPE* type,
                                                     KMCORR_CALDATA_USERPROOF* calibration,
                                                     KMCORR_MEASDATA_USERPROOF* measurement);
PROBE_API MmError SwingProbeH_SetColorSensorCalibData(void* hid, double brightness, double temperature,
                                                     SwingProbe_COLORSENSOR_COEFFICIENTTYPE type,
                                                     KMCORR_CALDATA_USERPROOF const* calibration,
                                                     KMCORR_MEASDATA_USERPROOF const* measurement);
PROBE_API MmError SwingProbeH_SendColorSensorCalibData(void* hid);
PROBE_API MmError SwingProbeH_GetColorSensorCorrectionData(void* hid, KMCORR_CALDATA_CORRECT* correction,
                                                          double* step /* 9 */,
                                                          KMCORR_MEASDATA_CORRECT_GRAY* measurement, double* gamma,
                                                          double* threshold);
PROBE_API MmError SwingProbeH_SetColorSensorCorrectionData(void* hid, KMCORR_CALDATA_CORRECT const* correction,
                                                          double const* step,
                                                          KMCORR_MEASDATA_CORRECT_GRAY const* measurement,
                                                          double gamma, double threshold);
PROBE_API MmError SwingProbeH_SendColorSensorCorrectionData(void* hid);
/* Luminance-level parameters, kept per sensor mode (0 in use, 1 factory) and
 * brightness priority; 0x80000007 on a sensor without them. */
PROBE_API int32_t SwingProbeH_SupportedLuminanceLevelCorrectionParams(void* hid);
PROBE_API MmError SwingProbeH_GetLuminanceLevelCorrectionParams(void* hid, int32_t mode, int32_t brightnessPriority,
                                                               double* brightness, uint16_t* dimmerOut);
PROBE_API MmError SwingProbeH_SetLuminanceLevelCorrectionParams(void* hid, int32_t mode, int32_t brightnessPriority,
                                                               double brightness, uint16_t dimmerOut);

/* XYZ correction matrix: 3x3 row after row, or 8 rows of 3 on sensors that
 * keep that form (0x80000007 elsewhere). */
PROBE_API int32_t SwingProbeH_SupportedXYZCorrectionMatrix8DXT(void* hid);
PROBE_API MmError SwingProbeH_GetXYZCorrectionMatrix8DXT(void* hid, double (*matrix)[3] /* 8 rows */);
PROBE_API MmError SwingProbeH_SetXYZCorrectionMatrix8DXT(void* hid, double const (*matrix)[3]);
PROBE_API MmError SwingProbeH_GetXYZCorrectionMatrix(void* hid, double* matrix /* 9 */);
PROBE_API MmError SwingProbeH_SetXYZCorrectionMatrix(void* hid, double const* matrix);

#ifdef __cplusplus
}

static_assert(sizeof(SwingProbe_Date) == 6);
static_assert(sizeof(R2XC_ToneCorrectionParam) == 1008);
static_assert(sizeof(R2XC_RefToneParam) == 120);
static_assert(sizeof(R2XC_RefParam) == 48);
#endif

#endif
