/* Stand-in of the outside firmware-update library (libfwflash_x64.so).
 *
 * Conventions of every function below:
 * - Plain C linkage; nothing is thrown across the interface.
 * - Handles are opaque pointers owned by the library; a caller releases each
 *   handle it was given exactly once with the matching Release function, and
 *   every function accepts a null handle and then does nothing (or answers 0).
 * - Texts are NUL-terminated; "Utf8" functions take UTF-8, the others the
 *   platform's narrow encoding (UTF-8 here too).
 * - Safe from any thread; package handles may be used from one thread at a time.
 * This first stand-in opens any readable regular file as a package; it grows as
 * the firmware resources call on it.
 */
#ifndef TW_OUTSIDE_LIBFWFLASH_H
#define TW_OUTSIDE_LIBFWFLASH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FWFLASH_API __attribute__((visibility("default")))

typedef struct FWMfwFile FWMfwFile;

/* A new package handle for the file, or null when it can't be opened as one. */
FWFLASH_API FWMfwFile* FWMfwFileCreateWithPath(char const* path);
FWFLASH_API FWMfwFile* FWMfwFileCreateWithUtf8Path(char const* path);
FWFLASH_API void FWMfwFileRelease(FWMfwFile* file);

/* Stand-in inspection: the number of package handles not yet released. */
FWFLASH_API int32_t FWStandInOpenFileCount(void);

#ifdef __cplusplus
}
#endif

#endif
