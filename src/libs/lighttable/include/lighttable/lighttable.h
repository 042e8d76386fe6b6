/* libLightTableCtl: light boxes on a USB serial chip behind a flat
 * interface. One process-wide list of detected boxes and at most one open
 * box; callers must not overlap calls. Results are LightTableError values:
 * 0 success, 1 failure, 2 no device. Brightness is 0..1 at the interface and
 * a percentage level inside. Nothing is thrown across the interface.
 */
#ifndef TW_LIGHTTABLE_H
#define TW_LIGHTTABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LIGHTTABLE_API __attribute__((visibility("default")))

typedef enum LightTableError { LightTableOK = 0, LightTableFailed = 1, LightTableNoDevice = 2 } LightTableError;

/* 0 no box open; 1 the boxes this library opens; 2 and 3 a second product
 * line that callers know but this library never answers. */
typedef enum LightTableProductName {
    LightTableProductNone = 0,
    LightTableProductColorCommunicator = 1,
    LightTableProductSoftView = 2,
    LightTableProductSoftView2 = 3
} LightTableProductName;

LIGHTTABLE_API uint32_t LightTableGetVersion(void);
LIGHTTABLE_API LightTableError LightTableGetNumDevice(int32_t* count);
LIGHTTABLE_API LightTableError LightTableSetDevice(int32_t index);
LIGHTTABLE_API LightTableError LightTableSetDeviceByProduct(LightTableProductName product, int32_t position);
LIGHTTABLE_API LightTableError LightTableReleaseDevice(void);
LIGHTTABLE_API LightTableError LightTableGetBrightness(double* brightness);
LIGHTTABLE_API LightTableError LightTableSetBrightness(double brightness);
LIGHTTABLE_API LightTableError LightTableUpBrightness(int32_t step);
LIGHTTABLE_API LightTableError LightTableDownBrightness(int32_t step);
LIGHTTABLE_API LightTableProductName LightTableGetProductName(void);
/* Valid until the box is closed; null when none is open. */
LIGHTTABLE_API char* LightTableGetSerialNumber(void);
LIGHTTABLE_API int32_t LightTableGetDeviceIndex(void);
LIGHTTABLE_API int32_t LightTableGetDeviceIndexInEachProduct(void);
/* The folder of the serial-chip driver library; null counts as empty (the
 * normal library search). A driver already loaded stays loaded. */
LIGHTTABLE_API void LightTableSetLibraryPath(char const* folder);

#ifdef __cplusplus
}
#endif

#endif
