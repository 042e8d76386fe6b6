/* Stand-in of the maker's monitor-information library (libdispinfo2_x64.so)
 * over the simulated world: the screens the monitors show, their EDIDs,
 * profile associations and graphics-card ramps.
 *
 * Conventions of every function below:
 * - Truth results are int32_t: non-zero true, 0 false.
 * - Screens: MiFindScreens builds the screen list anew from the world;
 *   MiGetScreenCount and MiGetScreenAtIndex read that list (0 and null until
 *   the first search and after MiReleaseScreens). The per-monitor and
 *   per-point look-ups search once themselves when no search was made yet.
 *   A screen handle names one screen of one monitor and stays a valid
 *   argument for the life of the process; a screen that is no longer shown
 *   answers 0, false, null or "" to everything.
 * - EDID handles belong to their screen and live as long as it.
 * - Texts returned as const char* are owned by the library, NUL-terminated
 *   UTF-8, valid until the next search.
 * - Sizes cross packed in one 64-bit value: width in the low 32 bits, height
 *   in the high 32 bits, both signed.
 * - Profile paths are UTF-8 file paths. MiGetScreenProfile with a null buffer
 *   sets *length to the path's byte length (without NUL); with a buffer of
 *   *length bytes it writes the path cut to fit, NUL-terminated.
 * - Ramps are three tables of 256 doubles 0..1.
 * - Installing a profile: with the colour manager on the system bus, the
 *   screen's device (named from its EDID) gets the profile as its default;
 *   otherwise the association is kept in the world and the X root window
 *   property _ICC_PROFILE (_ICC_PROFILE_n for screen n of the list) holds
 *   the file's bytes when a display is reachable. A file that cannot be read
 *   is refused; a null path removes the association.
 */
#ifndef TW_OUTSIDE_LIBDISPINFO2_H
#define TW_OUTSIDE_LIBDISPINFO2_H

#include <stdint.h>

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
/* The shared colour record: 144 bytes, offsets fixed by the outside libraries. */
struct colour {
  double cyan, magenta, yellow, black;
  double R, G, B;
  double X, Y, Z;
  double x, y;
  uint32_t T;
  uint32_t reserved;
  double L, a, b;
  double C, h;
};
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define MI_API __attribute__((visibility("default")))

typedef struct MiScreenObject* MiScreen;
typedef struct MiEdidObject* MiEdid;

typedef struct MiRect {
  int32_t x, y, width, height;
} MiRect;

typedef struct MiScale {
  double x, y;
} MiScale;

typedef struct MiPoint {
  int32_t x, y;
} MiPoint;

typedef uint64_t MiSize; /* packed: width low, height high */

/* kind: 1 manufacture year, 2 model year, anything else no date. */
typedef struct MiManufactureYear {
  int32_t kind, year, week;
} MiManufactureYear;

#ifndef TW_PRIMARY_COLOURS_DEFINED
#define TW_PRIMARY_COLOURS_DEFINED
typedef struct PrimaryColours {
  struct colour red, green, blue, white, black;
} PrimaryColours;
#endif

MI_API void MiFindScreens(void);
MI_API void MiReleaseScreens(void);
MI_API int32_t MiGetScreenCount(void);
MI_API MiScreen MiGetScreenAtIndex(int32_t index);
MI_API int32_t MiGetScreenCountForMonitor(char const* serial, char const* product);
MI_API MiScreen MiGetScreenForMonitorAtIndex(char const* serial, char const* product, int32_t index);
/* The first screen of the monitor (index 0); null when it shows on none. */
MI_API MiScreen MiGetScreenForMonitor(char const* serial, char const* product);
MI_API MiPoint MiPointMake(int32_t x, int32_t y);
MI_API int32_t MiGetScreenCountForPoint(MiPoint point);
MI_API MiScreen MiGetScreenForPointAtIndex(MiPoint point, int32_t index);
/* The first screen that holds the point; null when none does. */
MI_API MiScreen MiGetScreenForPoint(MiPoint point);

MI_API MiRect MiGetScreenBounds(MiScreen screen);
MI_API int32_t MiGetScreenColorDepth(MiScreen screen);
MI_API double MiGetScreenRefreshRate(MiScreen screen);
MI_API int32_t MiGetScreenRotation(MiScreen screen);
MI_API MiScale MiGetScreenScale(MiScreen screen);
MI_API int32_t MiScaleEqual(MiScale a, MiScale b);
MI_API MiSize MiGetScreenRenderingSize(MiScreen screen);
MI_API MiSize MiSizeMake(int32_t width, int32_t height);
MI_API int32_t MiIsScreenPrimary(MiScreen screen);
MI_API int32_t MiIsScreenMirroring(MiScreen screen);
MI_API int32_t MiSupportsScreenProfile(MiScreen screen);
MI_API int32_t MiSupportsScreenGraphicsCardGamma(MiScreen screen);
/* Optional: device pixels per point (the scale, at least 1). */
MI_API MiScale MiGetScreenPixelRatio(MiScreen screen);
/* The name under which the display-adapter library knows the screen:
 * "twsim-<serial>-<part>", followed by "@" and the display connector it
 * takes (the machine's DRM connectors, connected ones first, handed to the
 * screens in layout order; TINTWISE_SYSFS_ROOT replaces "/sys" in tests)
 * when there is one left for it. */
MI_API char const* MiGetWindowsScreenDeviceId(MiScreen screen);
MI_API int32_t MiGetWindowsScreenAdvancedColorEnabled(MiScreen screen);

MI_API int32_t MiGetScreenProfile(MiScreen screen, char* buffer, uint32_t* length);
MI_API int32_t MiSetScreenProfile(MiScreen screen, char const* path);
MI_API int32_t MiGetScreenGraphicsCardGamma(MiScreen screen, double* red, double* green, double* blue);
MI_API int32_t MiSetScreenGraphicsCardGamma(MiScreen screen, double const* red, double const* green,
                                            double const* blue);

/* Null when the screen reports no EDID. */
MI_API MiEdid MiGetScreenEdid(MiScreen screen);
/* The 128 bytes of the base block; returns the count copied. */
MI_API int32_t MiGetEdidBytes(MiEdid edid, uint8_t* buffer, int32_t size);
MI_API int32_t MiIsEdidMireloMonitor(MiEdid edid);
MI_API char const* MiGetEdidManufacturer(MiEdid edid);
MI_API char const* MiGetEdidProductName(MiEdid edid);
MI_API char const* MiGetEdidSerialNumber(MiEdid edid);
MI_API MiSize MiGetEdidPreferredResolution(MiEdid edid);
MI_API int32_t MiGetEdidChromaticity(MiEdid edid, PrimaryColours* primaries);
/* Optional. */
MI_API MiManufactureYear MiGetEdidManufactureYear(MiEdid edid);

/* The first event code of the X screen-configuration extension (the world's
 * value), or 0 when it cannot tell. */
MI_API int32_t MiGetX11ScreenEventBase(void);

#ifdef __cplusplus
}
#endif

#endif
