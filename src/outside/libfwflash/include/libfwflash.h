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
 *
 * Package file format of this stand-in (a text header, then optional data):
 *   line 1:  "package"                       (required; the whole file may be just this word)
 *   then lines of "<key> <value>", each ended by "\n", in any order, each key at most once:
 *     product <text>                         target monitor product, 1..16 printable ASCII characters
 *     version <system> <controller> <frontEnd> <osd> <fpga>   decimal unsigned 32-bit numbers
 *     json none | json broken                the library's own description text is missing / not JSON
 *     data <n>                               last header line: exactly n bytes of firmware data follow
 *                                            and end the file
 * Anything else (an empty file, another first line, an unknown or repeated key,
 * a bad number, a header over 4096 bytes, data shorter or longer than declared,
 * a file that is not a regular file) is not a package: the Create functions
 * answer null. The data is never read, only its size checked.
 * A package without "version" holds version 0.0.0.0.0; one without "product"
 * answers a null product. A package can update a monitor whose version is
 * older than its own (compared field by field, system first).
 */
#ifndef TW_OUTSIDE_LIBFWFLASH_H
#define TW_OUTSIDE_LIBFWFLASH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FWFLASH_API __attribute__((visibility("default")))

typedef struct FWMfwFile FWMfwFile;
typedef struct FWUtf8String FWUtf8String;

/* 32 bytes; the last 12 are reserved and zero. */
typedef struct FWFirmwareVersion {
  uint32_t system;
  uint32_t controller;
  uint32_t frontEnd;
  uint32_t osd;
  uint32_t fpga;
  uint32_t reserved[3];
} FWFirmwareVersion;

/* A new package handle for the file, or null when it can't be opened as one. */
FWFLASH_API FWMfwFile* FWMfwFileCreateWithPath(char const* path);
FWFLASH_API FWMfwFile* FWMfwFileCreateWithUtf8Path(char const* path);
FWFLASH_API void FWMfwFileRelease(FWMfwFile* file);

/* The target product, owned by the handle; null when the package names none. */
FWFLASH_API char const* FWMfwFileGetTargetMonitorProduct(FWMfwFile* file);
FWFLASH_API FWFirmwareVersion FWMfwFileGetTargetFirmwareVersion(FWMfwFile* file);
/* Nonzero when the package can update a monitor running `version`. */
FWFLASH_API int32_t FWMfwFileSupportsMonitorFirmwareVersion(FWMfwFile* file, FWFirmwareVersion version);

/* A new JSON text describing the package ({"monitorProduct", "version",
 * "dataBytes"}), or null; release it with FWUtf8StringRelease. */
FWFLASH_API FWUtf8String* FWUtf8StringCreateMfwFileJsonString(FWMfwFile* file);
FWFLASH_API char const* FWUtf8StringGetCString(FWUtf8String* text);
FWFLASH_API void FWUtf8StringRelease(FWUtf8String* text);

/* Stand-in inspection: the package handles and texts not yet released. */
FWFLASH_API int32_t FWStandInOpenFileCount(void);
FWFLASH_API int32_t FWStandInOpenStringCount(void);

#ifdef __cplusplus
}
#endif

#endif
