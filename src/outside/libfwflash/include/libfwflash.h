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
 *     device <id> <major> <minor>            the version a device gets from the package (repeatable, one
 *                                            line per device identifier, at most 64)
 *     data <n>                               last header line: exactly n bytes of firmware data follow
 *                                            and end the file
 * Anything else (an empty file, another first line, an unknown or repeated key,
 * a bad number, a header over 4096 bytes, data shorter or longer than declared,
 * a file that is not a regular file) is not a package: the Create functions
 * answer null. The data is never read, only its size checked.
 * A package without "version" holds version 0.0.0.0.0; one without "product"
 * answers a null product. A package can update a monitor whose version is
 * older than its own (compared field by field, system first).
 *
 * Monitors are those of the simulated world, named by their libmmc HID
 * handle. A monitor's firmware version is its firmware text read as up to
 * five dot-separated numbers (system, controller, front end, OSD, FPGA; the
 * first three are what libmmc reports), its updatable devices the setting
 * "firmwareDevices" ([id, major, minor] per device), its support answers
 * "FirmwareUpdate" and "FirmwareUpdateV4". A transfer sends the package's
 * data in blocks of the setting "firmwareBlockSize" (default 4096 bytes; at
 * least one block) and calls the progress callback once per block, on the
 * caller's thread, without holding the world's lock; it needs the monitor's
 * product and a newer version than the monitor runs. The trigger makes the
 * monitor run the last transferred version (firmware text and device
 * versions) and kept across power cycles like the firmware text.
 * Statuses are MmError codes: 0x80000001 a null or unfit package,
 * 0x80000007 no update support, 0x80000015 no transfer to trigger,
 * 0x80010001 a HID handle of no connected monitor.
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

/* --- Monitors ------------------------------------------------------------ */
typedef struct FWDeviceProfile FWDeviceProfile;
typedef uint32_t FWMfwFileCheckResult; /* 0 fits, 1 another product, 2 not newer than the monitor's */
typedef uint32_t FWTransferState;      /* 0 idle, 1 transferring, 2 transferred, awaiting the trigger */
typedef uint32_t FWDeviceVersionKind;  /* 1: the updatable devices */

/* A device's version (8 bytes); its text is "<major>.<minor>". */
typedef struct FWDeviceVersion {
  uint32_t major;
  uint32_t minor;
} FWDeviceVersion;

typedef struct FWTransferProgress {
  uint32_t transferredBlock;
  uint32_t blockCount;
  uint32_t transferredBytes;
  uint32_t totalBytes;
} FWTransferProgress;

/* Called once per block sent; the answer is not looked at. */
typedef int32_t (*FWTransferProgressCallback)(FWTransferProgress progress, void* user);

FWFLASH_API FWMfwFileCheckResult FWMfwFileCheckMonitor(FWMfwFile* file, void* hid);
FWFLASH_API int32_t FWMfwFileSupportsMonitor(FWMfwFile* file, void* hid);
FWFLASH_API int32_t FWMonitorSupportsFirmwareUpdate(void* hid);
FWFLASH_API int32_t FWMonitorSupportsFirmwareUpdateV4(void* hid);
FWFLASH_API int32_t FWMonitorGetTransferState(void* hid, FWTransferState* state);
FWFLASH_API int32_t FWMonitorGetFirmwareVersion(void* hid, FWFirmwareVersion* version);
FWFLASH_API int32_t FWMonitorGetDeviceVersion(void* hid, uint32_t device, FWDeviceVersion* version);
/* The package's version for the device, else the device's current one. */
FWFLASH_API int32_t FWMonitorGetDeviceVersionAfterUpdate(void* hid, FWMfwFile* file, uint32_t device,
                                                        FWDeviceVersion* version);
FWFLASH_API int32_t FWMonitorTransferFirmwareData(void* hid, FWMfwFile* file, FWTransferProgressCallback progress,
                                                 void* user);
FWFLASH_API int32_t FWMonitorTriggerFirmwareUpdate(void* hid);

/* A new profile of the monitor's devices; release it with FWDeviceProfileRelease. */
FWFLASH_API int32_t FWDeviceProfileCreateFromMonitor(void* hid, FWDeviceProfile** profile);
FWFLASH_API void FWDeviceProfileRelease(FWDeviceProfile* profile);
/* Nonzero on success. Null ids: *count becomes the number of devices; else
 * at most *count identifiers are written and *count says how many. */
FWFLASH_API int32_t FWDeviceProfileGetDeviceID(FWDeviceProfile* profile, FWDeviceVersionKind kind, uint32_t* ids,
                                               uint32_t* count);
/* Nonzero on success. Null buffer: *length becomes the text's length
 * without the NUL; else the buffer (at least *length + 1 bytes) gets the
 * NUL-terminated text, refused (0) when it is longer than *length. */
FWFLASH_API int32_t FWDeviceProfileGetVersionString(FWDeviceProfile* profile, FWDeviceVersion version, char* buffer,
                                                    uint32_t* length);

/* Stand-in inspection: the package handles, texts and profiles not yet released. */
FWFLASH_API int32_t FWStandInOpenFileCount(void);
FWFLASH_API int32_t FWStandInOpenStringCount(void);
FWFLASH_API int32_t FWStandInOpenProfileCount(void);

#ifdef __cplusplus
}
#endif

#endif
