/* libmmc stand-in, calibration share: the monitor functions of a calibration
 * run that do more than read or write one setting (patches, the raw colour
 * matrix, LUT comparison, resets, six-colour controls, the black level by
 * channel, usage time and feature records). Same conventions as libmmc.h;
 * the plain ones these steps use are rows of libmmc_plain.def.
 */
#ifndef TW_OUTSIDE_LIBMMC_CALIBRATION_H
#define TW_OUTSIDE_LIBMMC_CALIBRATION_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A patch in a window of the screen: drive levels 0..1, the coordinate kind
 * (1 the window below, 0 the whole panel), the background code (0 black
 * around the window) and the window in native pixels (48 bytes). */
typedef struct MmCtrlColorPatch {
  double R, G, B;
  int32_t coordinate;
  int32_t background;
  uint32_t x, y, width, height;
} MmCtrlColorPatch;

/* A patch over the whole measuring area: kind 5 (32 bytes). */
typedef struct MmCtrlColorPatchFixed {
  double R, G, B;
  int32_t kind;
  int32_t reserved;
} MmCtrlColorPatchFixed;

typedef struct MmCtrlUsageTime {
  uint32_t hours, minutes;
} MmCtrlUsageTime;

/* Six values of the six-colour controls: red, green, blue, cyan, magenta, yellow. */
typedef struct MMC_6COLORS_VALUE {
  int32_t red, green, blue, cyan, magenta, yellow;
} MMC_6COLORS_VALUE;

/* --- Patches ------------------------------------------------------------ */
MMC_API MmError MmCtrlShowColorPatch(char const* serial, char const* product, MmCtrlColorPatch const* patch);
MMC_API MmError MmCtrlShowColorPatchFixed(char const* serial, char const* product,
                                          MmCtrlColorPatchFixed const* patch);
/* Back to the picture: the screen shows black here. */
MMC_API MmError MmCtrlHideColorPatch(char const* serial, char const* product);

/* --- Colour matrix as the monitor holds it: nine 16-bit words, row by row,
 * each a signed 4.12 fixed-point number (0x1000 is 1.0). --------------- */
MMC_API MmError MmCtrlGetColorMatrixDirect(char const* serial, char const* product, uint16_t index,
                                           uint16_t* words);
MMC_API MmError MmCtrlSetColorMatrixDirect(char const* serial, char const* product, uint16_t index,
                                           uint16_t const* words);

/* Nonzero when the two curves of count values differ by no more than
 * tolerance steps of the depth's grid anywhere (0: exactly equal); 0 for
 * null curves. Depth, tolerance and the 32768 marker: libmmc_checks.h. */
MMC_API int32_t MmCtrlIsEqualLUT(char const* serial, char const* product, MmCtrlBitDepth depth, double const* a,
                                 double const* b, uint32_t count, double tolerance);

/* Back to the factory state: kind 0 the whole monitor (its own settings and
 * every colour mode's settings and name), kind 1 the addressed colour mode,
 * kind 3 the 3D LUT to identity. Other kinds are accepted and do nothing. */
MMC_API MmError MmCtrlReset(char const* serial, char const* product, int32_t kind);

MMC_API MmError MmCtrlGetMediaEmuSelection(char const* serial, char const* product, int32_t* first,
                                           int32_t* second);
MMC_API MmError MmCtrlSetMediaEmuSelection(char const* serial, char const* product, int32_t first, int32_t second);

/* Switches the SDR luminance limit off for that many seconds. */
MMC_API MmError MmCtrlSetSDRLuminanceLimitStateOffTimer(char const* serial, char const* product, uint32_t seconds);
MMC_API MmError MmCtrlSetEVNBrightImproveSettingDefault(char const* serial, char const* product);

MMC_API MmError MmCtrlGetUsageTime(char const* serial, char const* product, MmCtrlUsageTime* time);
/* A 48-byte record of ten-odd 32-bit fields for a Claritone value. */
MMC_API MmError MmCtrlGetClaritoneInformation(char const* serial, char const* product, int32_t value, void* record);
MMC_API int32_t MmCtrlSupportedClaritoneFunction(char const* serial, char const* product, int32_t value,
                                                 int32_t function);
/* A 128-byte record of 32-bit feature flags of a colour mode. */
MMC_API MmError MmCtrlGetSupportedFeature(char const* serial, char const* product, uint32_t mode, void* record);

/* Black level: channels 0..2 red, green, blue; 3 all at once. */
MMC_API int32_t MmCtrlSupportedBlackLevel(char const* serial, char const* product, int32_t channel);
MMC_API MmError MmCtrlSetBlackLevel(char const* serial, char const* product, int32_t value, int32_t channel);

/* Six-colour controls, first generation: one colour (0..5) or all six (6). */
MMC_API MmError MmCtrlGetRange6ColorsHue(char const* serial, char const* product, int32_t* maximum,
                                         int32_t* minimum, int32_t selector);
MMC_API MmError MmCtrlSet6ColorsHue(char const* serial, char const* product, int32_t value, int32_t colour);
MMC_API MmError MmCtrlGetRange6ColorsSaturation(char const* serial, char const* product, int32_t* maximum,
                                                int32_t* minimum, int32_t selector);
MMC_API MmError MmCtrlSet6ColorsSaturation(char const* serial, char const* product, int32_t value, int32_t colour);
/* Second generation: all six values at once. */
MMC_API MmError MmCtrlGetRange6ColorsHue2(char const* serial, char const* product, int32_t* maximum,
                                          int32_t* minimum);
MMC_API MmError MmCtrlSet6ColorsAllHue2(char const* serial, char const* product, MMC_6COLORS_VALUE const* values);
MMC_API MmError MmCtrlGetRange6ColorsSaturation2(char const* serial, char const* product, int32_t* maximum,
                                                 int32_t* minimum);
MMC_API MmError MmCtrlSet6ColorsAllSaturation2(char const* serial, char const* product,
                                               MMC_6COLORS_VALUE const* values);
MMC_API MmError MmCtrlGetRange6ColorsLightness(char const* serial, char const* product, int32_t* maximum,
                                               int32_t* minimum);
MMC_API MmError MmCtrlSet6ColorsAllLightness(char const* serial, char const* product,
                                             MMC_6COLORS_VALUE const* values);

#ifdef __cplusplus
}
#endif

#endif
