/* libabx (libabx_x64.so): drives a PDF viewer through its automation objects
 * and an image editor through a control script, so that a caller can show a
 * document or an image of colour patches while they are measured.
 *
 * Conventions:
 * - Status results are MmError (int32_t): ABX_OK, ABX_E_FAIL (no controller,
 *   the application refused or could not be reached, or the operation did
 *   not succeed), ABX_E_INVALIDARG, ABX_E_NOTIMPL. Any negative value is a
 *   failure. Boolean results are 1 or 0. Nothing is thrown across the
 *   interface.
 * - Version codes: major version in bits 24..31, minor in 16..23, bits 0..7
 *   1 for the PDF viewer and 0 for the image editor (0x0C010000 is editor
 *   12.1, 0x0B000001 viewer 11).
 * - Texts are NUL-terminated UTF-8; the control-script folder is UTF-16.
 * - Call order: ABXInitialize (or the caller's own apartment set-up) and
 *   ABXInitializeForThread on each calling thread, a launch before any
 *   document operation, ABXRelease at the end. One call at a time in the
 *   whole process; no export locks.
 * - The image editor's operations run the control script under the script
 *   host that the build names (an absolute path) and block until it ends,
 *   at most the build's time limit (TINTWISE_ABX_SCRIPT_TIME_LIMIT_MS, in
 *   milliseconds, overrides it); a run past it is killed and fails.
 * - ABXInitialize, ABXRelease and ABXPhotoshopCreateDocEx are C++ functions
 *   (their names carry their argument types); the others are plain C.
 */
#ifndef TW_LIBABX_H
#define TW_LIBABX_H

#include <stdint.h>

#define ABX_API __attribute__((visibility("default")))

typedef int32_t MmError;

#define ABX_OK 0
#define ABX_E_FAIL ((MmError)0x80000000)
#define ABX_E_INVALIDARG ((MmError)0x80000001)
#define ABX_E_NOTIMPL ((MmError)0x80000009)

#define ABX_LIBRARY_VERSION 0x01001F00u

#ifdef __cplusplus
extern "C" {
#endif

ABX_API uint32_t ABXVersion(void);
ABX_API int32_t ABXInitializeForThread(void);
ABX_API void ABXReleaseForThread(int32_t token);
ABX_API int32_t ABXAcrobatActivate(void);
ABX_API int32_t ABXPhotoshopActivate(void);

/* The PDF viewer. */
ABX_API int32_t ABXAcrobatIsInstalled(void);
ABX_API int32_t ABXAcrobatIsExisting(int32_t* version);
ABX_API int32_t ABXAcrobatLaunch(int32_t unused);
ABX_API int32_t ABXAcrobatLaunchWithVersion(int32_t version);
ABX_API int32_t ABXAcrobatExit(void);
ABX_API int32_t ABXAcrobatOpenDoc(char const* path);
ABX_API int32_t ABXAcrobatCloseDoc(void);
ABX_API int32_t ABXAcrobatGetDocsCount(void);
ABX_API int32_t ABXAcrobatGotoNextPage(void);
ABX_API int32_t ABXAcrobatGotoPreviousPage(void);
ABX_API int32_t ABXAcrobatGotoPage(int32_t page);
ABX_API int32_t ABXAcrobatBringToFront(void);
ABX_API int32_t ABXAcrobatMaximize(int32_t flag);
ABX_API int32_t ABXAcrobatMaximizeDoc(int32_t flag);
ABX_API int32_t ABXAcrobatZoomFitPage(void);
ABX_API int32_t ABXAcrobatSetFrame(int32_t x, int32_t y, int32_t width, int32_t height);
ABX_API int32_t ABXAcrobatSetFrameDoc(int32_t x, int32_t y, int32_t width, int32_t height);
/* Inches. */
ABX_API int32_t ABXAcrobatCropPage(double x, double y, double width, double height);

/* The image editor. */
ABX_API int32_t ABXPhotoshopIsInstalled(void);
ABX_API int32_t ABXPhotoshopIsExisting(int32_t* version);
ABX_API void ABXPhotoshopSetControlScriptDirectory(char16_t const* folder);
ABX_API int32_t ABXPhotoshopLaunch(int32_t unused);
ABX_API int32_t ABXPhotoshopLaunchWithVersion(int32_t version);
ABX_API int32_t ABXPhotoshopExit(void);
/* mode: ABXPhotoshopColorMode. */
ABX_API int32_t ABXPhotoshopCreateDoc(double width, double height, char const* name, int32_t mode);
ABX_API int32_t ABXPhotoshopCloseDoc(void);
ABX_API int32_t ABXPhotoshopCloseDocWithIndex(int32_t index);
ABX_API int32_t ABXPhotoshopCloseDocsWithName(char const* name);
ABX_API int32_t ABXPhotoshopGetDocsCount(void);
ABX_API int32_t ABXPhotoshopFillColorWithCMYK(double cyan, double magenta, double yellow, double black);
ABX_API int32_t ABXPhotoshopFillColorWithRGB(double red, double green, double blue);
/* colour: at least seven doubles 0..1: cyan, magenta, yellow, black, red,
 * green, blue (the colour record of the colour-science library). kind 2 RGB,
 * 3 CMYK. */
ABX_API int32_t ABXPhotoshopFillColorWithColour(void const* colour, int32_t kind);
/* intent 0 perceptual, 1 saturation, 2 relative, 3 absolute colorimetric. */
ABX_API int32_t ABXPhotoshopApplySoftProof(char const* profile, int32_t preserve, int32_t intent,
                                           int32_t blackPoint, int32_t paperWhite, int32_t inkBlack);
/* anchor 1..9: top left .. bottom right. */
ABX_API int32_t ABXPhotoshopResizeCanvas(double width, double height, int32_t anchor);

#ifdef __cplusplus
}

enum ABXPhotoshopColorMode : int32_t {
    ABXPhotoshopColorModeGray = 1,
    ABXPhotoshopColorModeRGB = 2,
    ABXPhotoshopColorModeCMYK = 3,
    ABXPhotoshopColorModeLab = 4,
    ABXPhotoshopColorModeBitmap = 5,
};

enum ABXPhotoshopInitialFill : int32_t {
    ABXPhotoshopInitialFillWhite = 1,
    ABXPhotoshopInitialFillBackgroundColor = 2,
    ABXPhotoshopInitialFillTransparent = 3,
};

/* Accepted and not passed on. */
enum ABXPhotoshopBitPerChannel : int32_t {
    ABXPhotoshopBitPerChannel1 = 1,
    ABXPhotoshopBitPerChannel8 = 8,
    ABXPhotoshopBitPerChannel16 = 16,
    ABXPhotoshopBitPerChannel32 = 32,
};

ABX_API MmError ABXInitialize();
ABX_API MmError ABXRelease();
ABX_API MmError ABXPhotoshopCreateDocEx(double width, double height, double resolution, char const* name,
                                        ABXPhotoshopColorMode mode, ABXPhotoshopInitialFill fill,
                                        double pixelAspectRatio, ABXPhotoshopBitPerChannel bits,
                                        char const* profile);
#endif

#endif
