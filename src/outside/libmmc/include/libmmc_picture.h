/* libmmc stand-in, picture share: six-colour readings and per-colour writes,
 * the support questions that take a selector, and the monochrome model's
 * table code. Same conventions as libmmc.h; plain ones are rows of
 * libmmc_plain.def.
 */
#ifndef TW_OUTSIDE_LIBMMC_PICTURE_H
#define TW_OUTSIDE_LIBMMC_PICTURE_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_calibration.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A Claritone value: a colour mode's code, passed unchanged. */
typedef uint32_t MmCtrlClaritone;

/* The monitor's Claritone values ("claritones"): their number, and the one
 * at a position (0x8000000B past the end). */
MMC_API uint32_t MmCtrlGetClaritoneCount(char const* serial, char const* product);
MMC_API MmError MmCtrlEnumClaritone(char const* serial, char const* product, uint32_t position,
                                    MmCtrlClaritone* value);

/* Skip flags: of a mode index ("modeSkip", one per mode) and of a
 * Claritone value ("claritoneSkip", one per entry of "claritones"). */
MMC_API MmError MmCtrlGetModeSkip(char const* serial, char const* product, uint32_t index, int32_t* flag);
MMC_API MmError MmCtrlSetModeSkip(char const* serial, char const* product, uint32_t index, int32_t flag);
MMC_API MmError MmCtrlGetClaritoneSkip(char const* serial, char const* product, MmCtrlClaritone value,
                                       int32_t* flag);
MMC_API MmError MmCtrlSetClaritoneSkip(char const* serial, char const* product, MmCtrlClaritone value,
                                       int32_t flag);

/* Names of Claritone values: entry i of "claritones" carries the name of
 * colour mode i; a value not listed (or past the modes) is 0x80000001. */
MMC_API uint32_t MmCtrlGetClaritoneNameSize(char const* serial, char const* product);
MMC_API MmError MmCtrlGetClaritoneName(char const* serial, char const* product, MmCtrlClaritone value, char* buffer,
                                       uint32_t size);
MMC_API MmError MmCtrlSetClaritoneName(char const* serial, char const* product, MmCtrlClaritone value,
                                       char const* name);

/* A code of the monochrome model's table choice, passed unchanged. */
typedef uint32_t MmCtrlMonoModelLUT;

/* selector 1: the whole-picture control ("Hue", "Saturation");
 * 0: the six-colour one ("6ColorsHue", "6ColorsSaturation"). */
MMC_API int32_t MmCtrlSupported6ColorsHue(char const* serial, char const* product, int32_t selector);
MMC_API int32_t MmCtrlSupported6ColorsSaturation(char const* serial, char const* product, int32_t selector);

/* First generation: one colour (0..5); 6 reads the whole-picture value, the
 * one every colour holds after a set with 6 (red's value). */
MMC_API MmError MmCtrlGet6ColorsHue(char const* serial, char const* product, int32_t* value, int32_t colour);
MMC_API MmError MmCtrlGet6ColorsSaturation(char const* serial, char const* product, int32_t* value,
                                           int32_t colour);

/* Second generation: all six at once, or one colour. */
MMC_API MmError MmCtrlGet6ColorsAllHue2(char const* serial, char const* product, MMC_6COLORS_VALUE* values);
MMC_API MmError MmCtrlGet6ColorsAllSaturation2(char const* serial, char const* product, MMC_6COLORS_VALUE* values);
MMC_API MmError MmCtrlGet6ColorsAllLightness(char const* serial, char const* product, MMC_6COLORS_VALUE* values);

#define MMC_PICTURE_COLOUR_SETTERS(Colour)                                                           \
  MMC_API MmError MmCtrlSet##Colour##Hue2(char const* serial, char const* product, int32_t value); \
  MMC_API MmError MmCtrlSet##Colour##Saturation2(char const* serial, char const* product, int32_t value);
MMC_PICTURE_COLOUR_SETTERS(Red)
MMC_PICTURE_COLOUR_SETTERS(Green)
MMC_PICTURE_COLOUR_SETTERS(Blue)
MMC_PICTURE_COLOUR_SETTERS(Cyan)
MMC_PICTURE_COLOUR_SETTERS(Magenta)
MMC_PICTURE_COLOUR_SETTERS(Yellow)
#undef MMC_PICTURE_COLOUR_SETTERS

/* --- Tone tables of the earlier generations, over the mode's front LUT:
 * 8-bit ones by channel (kind 1..3; eep accepted and unused), 10-bit ones
 * with null channels left alone. thirdArgument unused. ------------------- */
MMC_API int32_t MmCtrlSupportedLUT(char const* serial, char const* product, int32_t thirdArgument);
MMC_API int32_t MmCtrlSupportedLUT10bit(char const* serial, char const* product);
MMC_API MmError MmCtrlGetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, double* table,
                             int8_t eep);
MMC_API MmError MmCtrlSetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, double const* table,
                             int8_t eep);
MMC_API MmError MmCtrlGetLUT10bit(char const* serial, char const* product, double* red, double* green,
                                  double* blue);
MMC_API MmError MmCtrlSetLUT10bit(char const* serial, char const* product, double const* red,
                                  double const* green, double const* blue);

/* The additional tables: three of 256 entries (setting "lutA"). */
MMC_API MmError MmCtrlGetLUTAData(char const* serial, char const* product, double* red, double* green,
                                  double* blue);
MMC_API MmError MmCtrlSetLUTAData(char const* serial, char const* product, double const* red,
                                  double const* green, double const* blue);

/* --- 3D LUT: g levels per axis ("lut3dGridLevels"), g*g*g entries of three
 * 16-bit values ("lut3d"), the stored tables' count and the one in use. -- */
typedef struct MMC_3DLUT_VALUE_DIRECT {
  uint16_t value[3];
} MMC_3DLUT_VALUE_DIRECT;

MMC_API uint16_t MmCtrlGet3DLUTSelectionCount(char const* serial, char const* product);
MMC_API uint16_t MmCtrlGet3DLUTGridCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGet3DLUTGridLevels(char const* serial, char const* product, uint16_t* levels, uint16_t count);
MMC_API MmError MmCtrlGet3DLUTSelection(char const* serial, char const* product, uint16_t* selection);
MMC_API MmError MmCtrlSet3DLUTSelection(char const* serial, char const* product, uint16_t selection);
MMC_API MmError MmCtrlEnable3DLUT(char const* serial, char const* product, int32_t enable);
MMC_API MmError MmCtrlGet3DLUTDirect(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT* entries,
                                     uint16_t grid);
MMC_API MmError MmCtrlSet3DLUTDirect(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT const* entries,
                                     uint16_t grid);

#ifdef __cplusplus
}
#endif

#endif
