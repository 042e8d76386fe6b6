/* libmmc stand-in, test displays, factory data and maintenance: the centre
 * cross marker, the factory-adjusted colour settings and panel luminance,
 * the profile data of the display model, the signal-range settings, and the
 * saves and resets that address an index. Same conventions as libmmc.h.
 *
 * The colour patch itself (MmCtrlShowColorPatch, MmCtrlHideColorPatch), the
 * plain save (MmCtrlSave) and the plain reset (MmCtrlReset) belong to the
 * calibration and standard-mode shares (libmmc_calibration.h,
 * libmmc_standard_mode.h); a patch shown there is what a sensor on the
 * monitor measures.
 *
 * The plain functions of this share are rows of libmmc_plain.def:
 *   MmCtrlSupported ColorPatch, CenterCrossMarker,
 *     FactoryAdjustedColorSettings, FactoryPanelLuminance, RangeExtension,
 *     RangeExtensionSetting (and Limited109Setting of the standard-mode rows);
 *   MmCtrlGet / MmCtrlSet RangeExtension ("rangeExtension"),
 *     RangeExtensionSetting ("rangeExtensionSetting"), Limited109Setting
 *     ("limited109Setting"), each bounded by its "<key>Range" [max, min].
 * The signal-range codes are the monitor's numbers, stored unread.
 */
#ifndef TW_OUTSIDE_LIBMMC_MAINTENANCE_H
#define TW_OUTSIDE_LIBMMC_MAINTENANCE_H

#include <stdint.h>

#include "libmmc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The signal-range codes the plain functions above carry. */
typedef uint32_t MmCtrlRangeExtension;
typedef uint32_t MmCtrlRangeExtensionSetting;

/* --- Centre cross marker ("centerCrossMarker", 1 while shown); a monitor
 * without CenterCrossMarker support answers 0x80000007. ----------------- */
MMC_API MmError MmCtrlShowCenterCrossMarker(char const* serial, char const* product);
MMC_API MmError MmCtrlHideCenterCrossMarker(char const* serial, char const* product);

/* --- Factory data -------------------------------------------------------- */
/* The brightness step ("factoryBrightness"), the colour matrix (nine doubles,
 * row by row, "factoryColorMatrix") and the gamma code ("factoryGamma") set
 * at the factory; 0x80000007 unless the monitor has all three. */
MMC_API MmError MmCtrlGetFactoryAdjustedColorSettings(char const* serial, char const* product, int32_t* brightness,
                                                      double* matrix, int32_t* gamma);

/* Luminance in cd/m2 above the black of the bare panel's primaries and white
 * at its top luminance, none of the picture settings applied (32 bytes). */
typedef struct MmCtrlFactoryPanelLuminance {
  double red, green, blue, white;
} MmCtrlFactoryPanelLuminance;
/* 0x80000007 without FactoryPanelLuminance support. */
MMC_API MmError MmCtrlGetFactoryPanelLuminance(char const* serial, char const* product,
                                               MmCtrlFactoryPanelLuminance* luminance);

/* --- Profile data -------------------------------------------------------- */
/* One tone curve (2056 bytes): type 1 a gamma, 2 a table of 256 values
 * (signal i / 255 to linear light 0..1), 3 a parametric curve of the ICC
 * parametric curve type; other types hold no curve. */
typedef struct IccProfExtTRC {
  int32_t type;
  uint8_t reserved[4];
  union {
    double gamma;
    double table[256];
    struct {
      uint32_t function; /* the ICC parametric function type */
      uint8_t reserved[4];
      double gamma;
      double params[6]; /* a, b, c, d, e, f */
    } parametric;
  };
} IccProfExtTRC;

/* What a display profile of the monitor is built from (6896 bytes): the
 * white's luminance (cd/m2), the XYZ (and x, y) of full white, black and
 * the three primaries, and a tone curve per channel. */
typedef struct MmCtrlProfData {
  double luminance;
  struct colour white, black, red, green, blue;
  IccProfExtTRC redTRC, greenTRC, blueTRC;
} MmCtrlProfData;

/* The profile data of what the screen shows now: the display model for the
 * current colour mode. The curves are tables (type 2), each channel's light
 * above the black over that of its full drive. */
MMC_API MmError MmCtrlProfGetData(char const* serial, char const* product, MmCtrlProfData* data);

/* --- Saves and resets at an index --------------------------------------- */
/* Types 3 and 4 save colour mode `index`; like MmCtrlSave they count the
 * saves in "saveCount". 0x8000000B past the last mode, 0x80000001 for any
 * other type. */
MMC_API MmError MmCtrlSaveAtIndex(char const* serial, char const* product, int32_t type, uint32_t index);
/* Back to the factory state (the monitor as the world was loaded): type 4
 * the settings of colour mode `index`, type 5 its name. 0x8000000B past the
 * last mode, 0x80000001 for any other type. */
MMC_API MmError MmCtrlResetAtIndex(char const* serial, char const* product, int32_t type, uint32_t index);

#ifdef __cplusplus
}
#endif

#endif
