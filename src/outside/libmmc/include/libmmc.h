/* Stand-in of the maker's monitor-communication library (libmmc_x64.so) over
 * the simulated device world: the monitor list, HID handles, the monitor lock
 * and critical section, target selection, colour modes and the picture
 * settings of the display model. Safe from any thread; each call holds the
 * world for its whole length.
 *
 * Conventions of every function below:
 * - Per-monitor functions take the monitor's serial (at most 8 characters)
 *   and product name (at most 16) first, NUL-terminated UTF-8, in that order;
 *   an unknown or null pair answers 0x80000000 ("Failed.").
 * - MmError results: 0 success, 1..4 success with a remark, negative failures
 *   of the device status table: 0x80000001 a bad argument, 0x80000002 a null
 *   buffer, 0x80000003 a buffer size that does not fit, 0x80000007 a control
 *   this monitor does not have, 0x8000000A a value outside its range,
 *   0x8000000B an index past the end of a list, 0x8000000E / 0x8000000F the
 *   monitor lock / critical section held by another client. 0x80000006
 *   ("Unknown.") only comes from fault injection and writes nothing.
 * - Outputs are written only on success, through pointers that the caller
 *   owns; a function never keeps a caller's pointer. Buffers carry their size
 *   in bytes (texts include the NUL) or their element count, as each says.
 * - MmCtrlSupported* answer a 32-bit yes/no (nonzero yes), never a status;
 *   counts and sizes answer the number itself (0 for an unknown monitor).
 * - Per-mode settings address the target-selection mode while one is set
 *   (MmCtrlSetTargetSelectionMode), else the current colour mode.
 * - HID handles are opaque, owned by the library and never released by the
 *   caller; a new search (MmCtrlFind) gives every monitor a new one.
 */
#ifndef TW_OUTSIDE_LIBMMC_H
#define TW_OUTSIDE_LIBMMC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MMC_API __attribute__((visibility("default")))

typedef int32_t MmError;
typedef int32_t MmCtrlRGBParameter; /* 0 red, 1 green, 2 blue, 3 white */
typedef int32_t MmCtrlLUTKind;      /* 1 red, 2 green, 3 blue, 4 all */
typedef uint32_t MmCtrlBitDepth;    /* bits of a LUT index: 8, 10, 12 */

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
/* The shared colour record: 144 bytes, offsets fixed by the outside libraries. */
struct colour {
  double cyan, magenta, yellow, black; /* process colours */
  double R, G, B;
  double X, Y, Z; /* CIE XYZ */
  double x, y;    /* chromaticity */
  uint32_t T;     /* correlated colour temperature */
  uint32_t reserved;
  double L, a, b; /* CIELAB */
  double C, h;    /* chroma and hue angle */
};
#endif
#ifndef __cplusplus
typedef struct colour colour;
#endif

/* One chromaticity (16 bytes). */
typedef struct MMC_CHROM {
  double x, y;
} MMC_CHROM;

/* The red, green and blue primaries, the white and the black (720 bytes). */
typedef struct MmCtrlPrimaryColours {
  struct colour red, green, blue, white, black;
} MmCtrlPrimaryColours;

/* One entry of the gain-definition table (8 bytes); the table has
 * MMC_GAIN_DEFINITION_COUNT entries. */
typedef struct MmCtrlGainDefinition {
  uint8_t red, green, blue, reserved;
  uint32_t colorTemperature;
} MmCtrlGainDefinition;
#define MMC_GAIN_DEFINITION_COUNT 25

/* The IFS calibration window: a state code and a colour (8 bytes). */
typedef struct MmCtrlIFSCalibrationWindow {
  uint32_t state;
  uint8_t red, green, blue, reserved;
} MmCtrlIFSCalibrationWindow;

typedef uint32_t MmCtrlHLGSystemGamma;

/* Colour temperatures of the plain interface are kelvin, MMC_NATIVE_WHITE for
 * the panel's own white and MMC_STANDARD_WHITE for D65; the index interface
 * names those two MMC_NATIVE_WHITE_CODE and MMC_STANDARD_WHITE_CODE. */
#define MMC_NATIVE_WHITE 0u
#define MMC_STANDARD_WHITE 0xFFFEu
#define MMC_NATIVE_WHITE_CODE 0x10000000u
#define MMC_STANDARD_WHITE_CODE 0x1000FFFEu

#define MMC_SERIAL_SIZE 9       /* serial buffer of MmCtrlGetSerialProduct */
#define MMC_PRODUCT_SIZE 17     /* product buffer of MmCtrlGetSerialProduct */
#define MMC_MODE_NAME_SIZE 33   /* what MmCtrlGetModeNameSize answers */
#define MMC_NO_TARGET_SELECTION 0xFFFFFFFFu

/* --- Monitor list ------------------------------------------------------- */
MMC_API uint32_t MmCtrlGetNumMonitors(void);
/* serial: MMC_SERIAL_SIZE bytes, product: MMC_PRODUCT_SIZE bytes;
 * 0x8000000B past the last monitor. */
MMC_API MmError MmCtrlGetSerialProduct(uint32_t index, char* serial, char* product);
/* Searches the connections again (both arguments are unused; pass null) and
 * answers the number of monitors found. */
MMC_API int32_t MmCtrlFind(void* reserved1, void* reserved2);
/* Lets go of every lock and critical section this process holds. */
MMC_API MmError MmCtrlRelease(void);
MMC_API MmError MmCtrlGetHIDHandle(char const* serial, char const* product, void** hid);

/* --- Exclusion ---------------------------------------------------------- */
/* Both nest per thread; a holder's second call counts, its release undoes one. */
MMC_API MmError MmCtrlLockMonitor(char const* serial, char const* product);
MMC_API MmError MmCtrlUnlockMonitor(char const* serial, char const* product);
MMC_API MmError MmCtrlEnterCriticalSection(char const* serial, char const* product);
MMC_API MmError MmCtrlExitCriticalSection(char const* serial, char const* product);

/* --- Colour modes and target selection --------------------------------- */
MMC_API uint32_t MmCtrlGetModeCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetMode(char const* serial, char const* product, uint32_t* index);
MMC_API MmError MmCtrlSetMode(char const* serial, char const* product, uint32_t index);
MMC_API uint32_t MmCtrlGetModeNameSize(char const* serial, char const* product);
MMC_API MmError MmCtrlGetModeName(char const* serial, char const* product, uint32_t index, char* buffer,
                                  uint32_t size);
MMC_API MmError MmCtrlSetModeName(char const* serial, char const* product, uint32_t index, char const* name);
/* -1 while no target selection is set. */
MMC_API MmError MmCtrlGetTargetSelectionMode(char const* serial, char const* product, int32_t* mode);
/* A mode index, or MMC_NO_TARGET_SELECTION to end the selection. */
MMC_API MmError MmCtrlSetTargetSelectionMode(char const* serial, char const* product, uint32_t mode);

/* --- Brightness, contrast and luminance -------------------------------- */
MMC_API MmError MmCtrlGetRangeContrastForStep(char const* serial, char const* product, int32_t* maximum,
                                              int32_t* minimum, int32_t* defaultStep);
/* Percentages are fractions 0..1 of the step range. */
MMC_API MmError MmCtrlGetBrightnessForPercentage(char const* serial, char const* product, double* percentage);
MMC_API MmError MmCtrlSetBrightnessForPercentage(char const* serial, char const* product, double percentage);
MMC_API MmError MmCtrlGetContrastForPercentage(char const* serial, char const* product, double* percentage);
MMC_API MmError MmCtrlSetContrastForPercentage(char const* serial, char const* product, double percentage);
/* Full-white luminance above the black in cd/m2, as the picture settings
 * leave it; the measurement status is that of the monitor's own read-out
 * (the setting candelaReadoutStatus, else 0). Setting it moves the
 * brightness step. */
MMC_API MmError MmCtrlGetCandela(char const* serial, char const* product, double* candela, int32_t* status);
MMC_API MmError MmCtrlSetCandela(char const* serial, char const* product, double candela);
MMC_API MmError MmCtrlGetCandelaParam(char const* serial, char const* product, double* maximum, double* minimum,
                                      double* step);
MMC_API MmError MmCtrlGetRangeCandela(char const* serial, char const* product, double* upper, double* lower,
                                      double* step);
MMC_API MmError MmCtrlGetMaxCandela(char const* serial, char const* product, double* candela);

/* --- White point, gain definition and chromaticities ------------------- */
/* Enumerations answer 0x8000000B past the last entry. Colour temperatures
 * other than the two special values lie in colorTemperatureRange. */
MMC_API MmError MmCtrlEnumColorTemperature(char const* serial, char const* product, uint32_t index, uint32_t* value);
MMC_API MmError MmCtrlGetColorTemperature(char const* serial, char const* product, uint32_t* value);
MMC_API MmError MmCtrlSetColorTemperature(char const* serial, char const* product, uint32_t value);
MMC_API MmError MmCtrlEnumColorTemperatureIndex(char const* serial, char const* product, uint32_t index,
                                                uint32_t* code);
MMC_API MmError MmCtrlGetColorTemperatureIndex(char const* serial, char const* product, uint32_t* code);
MMC_API MmError MmCtrlSetColorTemperatureIndex(char const* serial, char const* product, uint32_t code);
/* Writes all MMC_GAIN_DEFINITION_COUNT entries, zero past the defined ones. */
MMC_API MmError MmCtrlGetGainDefinition(char const* serial, char const* product, MmCtrlGainDefinition* table);
/* which: MmCtrlRGBParameter 0..3; x and y lie in chromaticityRange. */
MMC_API MmError MmCtrlGetChromaticity(char const* serial, char const* product, MMC_CHROM* chromaticity,
                                      MmCtrlRGBParameter which);
MMC_API MmError MmCtrlSetChromaticity(char const* serial, char const* product, MMC_CHROM chromaticity,
                                      MmCtrlRGBParameter which);
/* Fill only x and y of the red, green, blue and white records; the set call
 * keeps only those and refuses values outside 0..1. */
MMC_API MmError MmCtrlGetRGBWChromaticities(char const* serial, char const* product, MmCtrlPrimaryColours* colours);
/* As above; the system white's Y is also filled: the luminance (cd/m2) of
 * full white at the highest brightness step, before the colour matrix. */
MMC_API MmError MmCtrlGetSystemChromaticity(char const* serial, char const* product, MmCtrlPrimaryColours* colours);
MMC_API MmError MmCtrlSetSystemChromaticity(char const* serial, char const* product, MmCtrlPrimaryColours colours);

/* --- Tone curve, gamut and flavour --------------------------------------- */
/* Codes the monitor offers (gammaCodes, gamutCodes); setting another code
 * answers 0x80000001. Setting a gamma code rewrites the addressed mode's
 * front LUT with that code's tone curve where the display model knows one. */
MMC_API MmError MmCtrlEnumGammaIndex(char const* serial, char const* product, uint32_t index, uint32_t* code);
MMC_API MmError MmCtrlGetGammaIndex(char const* serial, char const* product, uint32_t* code);
MMC_API MmError MmCtrlSetGammaIndex(char const* serial, char const* product, uint32_t code);
MMC_API MmError MmCtrlEnumGamutIndex(char const* serial, char const* product, uint32_t index, uint32_t* code);
MMC_API MmError MmCtrlGetGamutIndex(char const* serial, char const* product, uint32_t* code);
MMC_API MmError MmCtrlSetGamutIndex(char const* serial, char const* product, uint32_t code);
/* The preset flavour of a colour mode (presetFlavor of that mode). */
MMC_API MmError MmCtrlGetPresetFlavor(char const* serial, char const* product, int32_t mode, uint32_t* flavor);
MMC_API MmError MmCtrlGetIFSCalibrationWindow(char const* serial, char const* product,
                                              MmCtrlIFSCalibrationWindow* window);
MMC_API MmError MmCtrlSetIFSCalibrationWindow(char const* serial, char const* product,
                                              MmCtrlIFSCalibrationWindow window);

/* --- Self-calibration ---------------------------------------------------- */
/* The schedule types the monitor supports (selfCalibrationScheduleTypes). */
MMC_API MmError MmCtrlEnumSupportedSelfCalibrationScheduleType(char const* serial, char const* product,
                                                               uint32_t index, int32_t* type);

/* --- Colour matrices (nine doubles, row by row) ------------------------- */
MMC_API MmError MmCtrlGetColorMatrixCount(char const* serial, char const* product, uint16_t* count);
MMC_API MmError MmCtrlGetColorMatrix(char const* serial, char const* product, uint16_t index, double* matrix);
MMC_API MmError MmCtrlSetColorMatrix(char const* serial, char const* product, uint16_t index, double const* matrix);
MMC_API MmError MmCtrlSetColorMatrix32(char const* serial, char const* product, uint32_t index,
                                       double const* matrix);

/* --- Front LUT: per channel 2^depth doubles, linear light 0..1 out ------ */
MMC_API int32_t MmCtrlSupportedFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth);
/* 2^depth for a supported depth, else 0. */
MMC_API uint32_t MmCtrlGetFrontLUTSize(char const* serial, char const* product, MmCtrlBitDepth depth);
MMC_API MmError MmCtrlGetFrontLUTMaxRawValue(char const* serial, char const* product, MmCtrlBitDepth depth,
                                             uint32_t* value);
/* Null channels are left alone; count must be 2^depth. */
MMC_API MmError MmCtrlGetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double* red,
                                  double* green, double* blue, uint32_t count);
MMC_API MmError MmCtrlSetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double const* red,
                                  double const* green, double const* blue, uint32_t count);

/* --- Plain getters and setters (libmmc_plain.def) ---------------------- */
#define MMC_SUPPORTED(Feature) MMC_API int32_t MmCtrlSupported##Feature(char const* serial, char const* product);
#define MMC_VALUE(Name, key, T)                                                            \
  MMC_API MmError MmCtrlGet##Name(char const* serial, char const* product, T* value); \
  MMC_API MmError MmCtrlSet##Name(char const* serial, char const* product, T value);
#define MMC_SELECTED(Name, key, T, Selector)                                                         \
  MMC_API MmError MmCtrlGet##Name(char const* serial, char const* product, T* value, Selector which); \
  MMC_API MmError MmCtrlSet##Name(char const* serial, char const* product, T value, Selector which);
#define MMC_RANGE(Name, key, T) \
  MMC_API MmError MmCtrlGetRange##Name(char const* serial, char const* product, T* maximum, T* minimum);
#include "libmmc_plain.def"
#undef MMC_SUPPORTED
#undef MMC_VALUE
#undef MMC_SELECTED
#undef MMC_RANGE

#ifdef __cplusplus
}
#endif

#endif
