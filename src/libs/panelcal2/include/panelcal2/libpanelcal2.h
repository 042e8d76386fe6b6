/* libpanelcal2: calibrates one monitor with one measurement sensor behind
 * opaque calibrator handles. The library never draws or measures by itself:
 * it asks its caller through callbacks to show a patch and to measure it, and
 * talks to the monitor directly through libmmc.
 *
 * Conventions of every function below:
 * - Plain C linkage. A handle comes from MCCreate*Calibrator and is given back
 *   once with MCReleaseCalibrator. Exports that belong to one calibrator kind
 *   treat a handle of the other kind like a null handle. A null handle is
 *   ignored: setters do nothing, getters answer MC_E_HANDLE unless stated.
 * - Result codes are 32-bit device status codes (MC_* below); 0 is success.
 * - Monitor texts are the serial, then the product name, NUL-terminated UTF-8;
 *   a null text counts as empty. The sensor handle is lent, never closed.
 * - Records are copied in and out; pointers are not kept. MCLUT handles in a
 *   result stay valid until that result is replaced or the calibrator released.
 * - Threads: MCExecuteCalibration runs the whole calibration on the calling
 *   thread and calls every callback there; MCCancelCalibration and
 *   MCIsCalibrationRunning may be called from any thread meanwhile. Anything
 *   else belongs to the thread that owns the calibrator while it is not running.
 */
#ifndef TW_LIBPANELCAL2_H
#define TW_LIBPANELCAL2_H

#include <stdint.h>

#include "pigment/pigment.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MC_API __attribute__((visibility("default")))

#define MC_OK 0
#define MC_RUNNING 2
#define MC_E_UNEXPECTED ((int32_t)0x80000000)
#define MC_E_HANDLE ((int32_t)0x80000001)
#define MC_E_COUNT ((int32_t)0x80000003)
#define MC_E_OUT_OF_RANGE ((int32_t)0x8000000A)
#define MC_E_CANCELED ((int32_t)0x8000000C)
#define MC_E_PRECONDITION ((int32_t)0x80000015)
#define MC_E_LOW_LUMINANCE ((int32_t)0x80000020)
#define MC_E_MONITOR ((int32_t)0x80010001)
#define MC_E_SENSOR ((int32_t)0x80010002)
#define MC_E_SENSOR_POSITION ((int32_t)0x80010004)
#define MC_E_CALCULATION ((int32_t)0x80010005)

/* Creation flags. */
#define MC_FLAG_PQR 0x1u
#define MC_FLAG_10BIT 0x2u
#define MC_FLAG_KEEP_SETTINGS 0x4u
#define MC_FLAG_NO_WRITE 0x8u
#define MC_FLAG_LIMITED_109 0x10u
#define MC_FLAG_SKIP_MAX_CANDELA 0x20u
#define MC_FLAG_MEASURE_TWICE 0x40u

/* Error reason. */
#define MC_REASON_ABL_ACTIVE 0xA0000000u

typedef int32_t MmBool;
typedef uint32_t MCProgress;
typedef uint32_t MCErrorReason;
typedef int32_t MCColorType; /* 1 red, 2 green, 3 blue, other all three */
typedef struct MCCalibrator* MCCalibratorHandle;
typedef struct MCLUT MCLUT;

typedef struct MCBrightness {
  int32_t type; /* 0 maximum, 1 minimum, 2 value */
  double value; /* cd/m2 */
} MCBrightness;

typedef struct MCBlackLevel {
  int32_t type; /* 0 minimum, 1 luminance, 2 luminance and colour */
  double value;
  colour target;
} MCBlackLevel;

typedef struct MCGamut {
  colour red, green, blue;
} MCGamut;

typedef struct PrimaryColours {
  colour red, green, blue, white, black;
} PrimaryColours;

typedef struct MC6ColorValue {
  int32_t red, green, blue, cyan, magenta, yellow;
} MC6ColorValue;

typedef struct MCRGBValue {
  int32_t red, green, blue;
} MCRGBValue;

typedef struct MCCalibrationResult {
  uint32_t usageHours, usageMinutes;
  int32_t brightness;
  int32_t contrast; /* -1 when contrast does not extend the brightness */
  MCLUT* red;
  MCLUT* green;
  MCLUT* blue;
  double redGain, greenGain, blueGain;
  double emulationMatrix[9];
  PrimaryColours colours;
} MCCalibrationResult;

typedef struct MCStandardModeCalibrationResult {
  uint32_t usageHours, usageMinutes;
  colour red, green, blue, white, unused, maxCandelaWhite;
} MCStandardModeCalibrationResult;

typedef struct MCCandelaMapResult {
  double ratio;
  colour white;
} MCCandelaMapResult;

typedef int32_t (*MCColorPatchCallback)(MmBool show, char const* serial, char const* product, void* sensor,
                                        colour const* patch, void* user);
typedef int32_t (*MCMeasureCallback)(void* sensor, colour patch, colour* result, void* user);
typedef int32_t (*MCProgressCallback)(MCProgress code, colour const* patch, colour const* measured, void* user);
typedef int32_t (*MCCheckDoublePrecisionCallback)(uint32_t kind, double target, double measured, void* user);
typedef int32_t (*MCCheckColourPrecisionCallback)(uint32_t kind, colour target, colour measured, void* user);
typedef int32_t (*MCSwingSensorCallback)(void* sensor, MmBool phase, colour const* measured, void* user);

/* --- Creation and release --- */
MC_API uint32_t MCGetLibraryVersion(void);
MC_API MCCalibratorHandle MCCreateCalibrator(char const* serial, char const* product, void* sensor, uint32_t flags);
MC_API MCCalibratorHandle MCCreateStandardModeCalibrator(char const* serial, char const* product, void* sensor,
                                                         uint32_t flags);
/* Not while the calibrator runs. */
MC_API void MCReleaseCalibrator(MCCalibratorHandle handle);

/* --- Target: copies, not checked here --- */
MC_API void MCSetTargetPolicy(MCCalibratorHandle handle, int32_t policy);
MC_API void MCSetTargetBrightness(MCCalibratorHandle handle, MCBrightness const* brightness);
MC_API void MCSetTargetBlackLevel(MCCalibratorHandle handle, MCBlackLevel const* black);
MC_API void MCSetTargetWhite(MCCalibratorHandle handle, colour const* white);
MC_API void MCSetTargetGamma(MCCalibratorHandle handle, MCColorType channel, int32_t type, double value,
                             double const* curve, uint32_t count);
MC_API void MCSetTargetGamut(MCCalibratorHandle handle, MCGamut const* gamut, int32_t clipping);
MC_API void MCSetTargetHLGSystemGamma(MCCalibratorHandle handle, int32_t const* gamma);
MC_API void MCSetTargetHLGSystemGammaClipping(MCCalibratorHandle handle, int32_t const* clipping);
MC_API void MCSetAdvancedSettingsHue(MCCalibratorHandle handle, int32_t hue);
MC_API void MCSetAdvancedSettingsSaturation(MCCalibratorHandle handle, int32_t saturation);
MC_API void MCSetAdvancedSettingsBlackLevel(MCCalibratorHandle handle, MCRGBValue const* black);
MC_API void MCSetAdvancedSettings6ColorHue(MCCalibratorHandle handle, MC6ColorValue const* values);
MC_API void MCSetAdvancedSettings6ColorSaturation(MCCalibratorHandle handle, MC6ColorValue const* values);
MC_API void MCSetAdvancedSettings6ColorLightness(MCCalibratorHandle handle, MC6ColorValue const* values);
MC_API void MCSetGrayBalanceTones(MCCalibratorHandle handle, uint32_t const* tones, uint32_t count);
MC_API void MCSetMinimumAdjustBrightnessForPolicyStandard(MCCalibratorHandle handle, double value);
MC_API void MCSetBrightnessForStandardModeCalibration(MCCalibratorHandle handle, MCBrightness const* brightness);
MC_API void MCSetCandelaMapTargetForStandardModeCalibration(MCCalibratorHandle handle, double const* ratios,
                                                            uint32_t count);

/* --- Callbacks: patch and measure are required for a run --- */
MC_API void MCSetBaseCallback(MCCalibratorHandle handle, MCColorPatchCallback patch, MCMeasureCallback measure,
                              MCProgressCallback progress, void* user);
MC_API void MCSetCheckPrecisionCallback(MCCalibratorHandle handle, MCCheckDoublePrecisionCallback number,
                                        MCCheckColourPrecisionCallback colour, void* user);
MC_API void MCSetSwingSensorCallback(MCCalibratorHandle handle, MCSwingSensorCallback swing, void* user);

/* --- Run control --- */
MC_API int32_t MCExecuteCalibration(MCCalibratorHandle handle);
MC_API int32_t MCCancelCalibration(MCCalibratorHandle handle);
MC_API int32_t MCIsCalibrationRunning(MCCalibratorHandle handle); /* 0 for null */
MC_API MCErrorReason MCGetErrorReason(MCCalibratorHandle handle);  /* 0 for null */

/* --- Results: MC_E_PRECONDITION until they exist --- */
MC_API int32_t MCGetCalibrationResult(MCCalibratorHandle handle, MCCalibrationResult* out);
MC_API int32_t MCGetLimited109PercentCalibrationResult(MCCalibratorHandle handle, PrimaryColours* out);
MC_API int32_t MCGetLimited109PercentSettings(MCCalibratorHandle handle, int32_t* out);
MC_API int32_t MCGetWhiteXYZAfterWhiteAdjustment(MCCalibratorHandle handle, colour* out);
MC_API int32_t MCGetCalibrationResultSecond(MCCalibratorHandle handle, PrimaryColours* out);
MC_API int32_t MCGetLimited109PercentCalibrationResultSecond(MCCalibratorHandle handle, PrimaryColours* out);
MC_API int32_t MCGetStandardModeCalibrationResult(MCCalibratorHandle handle, MCStandardModeCalibrationResult* out);
MC_API int32_t MCGetPQRResult(MCCalibratorHandle handle, double* out);
/* Null out: *count gets the number of points. */
MC_API int32_t MCGetCandelaMapResultForStandardModeCalibration(MCCalibratorHandle handle, MCCandelaMapResult* out,
                                                               uint32_t* count);
MC_API double const* MCLUTGetData(MCLUT const* lut);
MC_API uint32_t MCLUTGetSize(MCLUT const* lut);

/* --- Gamut conversions --- */
MC_API PrimaryColours MCGamutToPrimaryColours(MCGamut gamut);
MC_API MCGamut PrimaryColoursToMCGamut(PrimaryColours colours);
MC_API colour MCRecalcGamutTargetPoint(colour target, MCGamut primaries);

#ifdef __cplusplus
}
#endif

#endif
