/* libmmc stand-in, device-resource share: the sync-signal V2 switch, its off
 * timer and the EVN priority write; the 3D LUT's factory data; input-port
 * lists and the USB selection rule; the native resolution; pixel inspection
 * (single, burst with a progress callback, marker); pixel cleaning. Same
 * conventions as libmmc.h. The plain functions of this share (support
 * questions, the off timers of the panel savers, the panel correction
 * limit, the HDCP status, the pixel-cleaning state, the current input port,
 * the suppressor's switches) are rows of libmmc_plain.def. Stand-in choices:
 *   - EVN priority write: codes 1 and 2 only, else 0x8000000A; Unsupported
 *     where the monitor has no EVN priority.
 *   - Factory 3D LUT: setting "lut3dFactory" of the size of "lut3d"; a
 *     monitor without it reads its current table as the factory one.
 *   - Supported input ports: "inputPortCodes" (the codes the monitor offers);
 *     the buffer must hold exactly MmCtrlGetSupportedInputPortCount codes,
 *     filled from that list and zero past its end.
 *   - "All ports have the same USB selection": offered when the monitor
 *     lists "AllPortsHaveSameUSBSelection"; the flag is the setting
 *     "allPortsHaveSameUSBSelection" (1 when absent).
 *   - Native resolution: setting "nativeResolution" [width, height].
 *   - Pixel inspection: the pixel at (x, y) reads as the setting
 *     "pixelValue" [format, c1, c2, c3, r, g, b, depth] (RGB 0,0,0 at 8 bits
 *     when absent); a coordinate outside the native resolution is
 *     0x8000000A. The marker is "pixelInspectionMarker" [shown, x, y]. The
 *     burst calls its progress callback once per position from a thread of
 *     its own and waits for it before it returns.
 *   - Pixel cleaning: "pixelCleaningLastUsage" [low, high] is the last
 *     executed usage time (0, 0 when absent); scheduling sets
 *     "pixelCleaningScheduled" [1].
 */
#ifndef TW_OUTSIDE_LIBMMC_DEVICE_RESOURCES_H
#define TW_OUTSIDE_LIBMMC_DEVICE_RESOURCES_H

#include <stdint.h>

#include "libmmc.h"
#include "libmmc_picture.h" /* MMC_3DLUT_VALUE_DIRECT */

#ifdef __cplusplus
extern "C" {
#endif

/* 2 brightness, 1 uniformity. */
MMC_API MmError MmCtrlSetEVNPriority(char const* serial, char const* product, int32_t priority);

/* grid x grid x grid entries; grid must be the current grid count. */
MMC_API MmError MmCtrlGet3DLUTFactory(char const* serial, char const* product, MMC_3DLUT_VALUE_DIRECT* entries,
                                      uint16_t grid);

/* count must be MmCtrlGetSupportedInputPortCount's answer. */
MMC_API MmError MmCtrlGetSupportedInputPort(char const* serial, char const* product, int32_t* ports, uint32_t count);
MMC_API int32_t MmCtrlFSSupportedAllPortsHaveSameUSBSelection(char const* serial, char const* product);
MMC_API MmError MmCtrlFSGetAllPortsHaveSameUSBSelection(char const* serial, char const* product, int32_t* same);

MMC_API MmError MmCtrlGetNativeResolution(char const* serial, char const* product, uint32_t* width, uint32_t* height);

/* One pixel of the panel (40 bytes). */
typedef struct MmCtrlPixelInspectionValue {
  uint32_t x, y;
  uint32_t colorFormat; /* 0 RGB, 1 YCbCr */
  uint32_t value1, value2, value3;
  uint32_t convertedRed, convertedGreen, convertedBlue;
  uint32_t bitDepth; /* 1 8 bits, 2 10 bits, 3 12 bits */
} MmCtrlPixelInspectionValue;

typedef struct MmCtrlPixelPosition {
  uint32_t x, y;
} MmCtrlPixelPosition;

/* Called during a burst with (user data, reserved, current, total). */
typedef void (*MmCtrlPixelInspectionProgress)(void* user, void* reserved, uint32_t current, uint32_t total);

/* bitDepth: 0 automatic, 1 8 bits, 2 10 bits, 3 12 bits. */
MMC_API MmError MmCtrlExecutePixelInspectionWithBitDepth(char const* serial, char const* product, uint32_t x,
                                                         uint32_t y, int32_t showMarker, int32_t bitDepth,
                                                         MmCtrlPixelInspectionValue* value);
/* count positions in, count values out; count 0 is allowed. */
MMC_API MmError MmCtrlExecutePixelInspectionBurstMode(char const* serial, char const* product, int32_t bitDepth,
                                                      MmCtrlPixelPosition const* positions,
                                                      MmCtrlPixelInspectionValue* values, uint32_t count,
                                                      MmCtrlPixelInspectionProgress progress, void* user);
MMC_API MmError MmCtrlShowPixelInspectionMarker(char const* serial, char const* product, uint32_t x, uint32_t y);
MMC_API MmError MmCtrlHidePixelInspectionMarker(char const* serial, char const* product);

/* Two 32-bit halves, low first. */
typedef struct MmCtrlUsageTime64 {
  uint32_t low, high;
} MmCtrlUsageTime64;
MMC_API MmError MmCtrlFSGetPixelCleaningLastExecutedUsageTime(char const* serial, char const* product,
                                                              MmCtrlUsageTime64* time);
MMC_API MmError MmCtrlSchedulePixelCleaning(char const* serial, char const* product);

#ifdef __cplusplus
}
#endif

#endif
