/* Stand-in of the maker's device control library (libdisplayctl_x64.so) over
 * the simulated world: only its lighting equipment (device type 16).
 *
 * Conventions of every function below:
 * - MmError results: 0 success, negative failures (0x80000001 bad argument,
 *   0x80000005 unknown handle, 0x8000000B past the end of the list,
 *   0x80000007 unsupported type, page or usage).
 * - MmUpdateEx rescans the devices of a type; MmRetrieveEx reads that list.
 *   Handles are owned by the library and stay valid arguments for the life
 *   of the process; a device that left answers 0x80000005.
 * - Feature data of page 0xFF23: usage 1 the product name, usage 2 the
 *   serial, as text bytes without NUL (trailing blanks kept).
 *   MmGetFixedData gives the data's length in its last argument (its four
 *   other outputs describe the report and may be null); MmGetFeatureArray
 *   copies count bytes of it (a count beyond the data is padded with zeros).
 */
#ifndef TW_OUTSIDE_LIBDISPLAYCTL_H
#define TW_OUTSIDE_LIBDISPLAYCTL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DC_API __attribute__((visibility("default")))

typedef int32_t MmError;
typedef struct DcDevice* MmDeviceHandle;

#define DC_DEVICE_TYPE_LIGHT 16
#define DC_PAGE_DEVICE_TEXT 0xFF23
#define DC_USAGE_PRODUCT 1
#define DC_USAGE_SERIAL 2

DC_API MmError MmUpdateEx(uint32_t type);
DC_API MmError MmRetrieveEx(uint32_t type, uint32_t index, MmDeviceHandle* handle);
DC_API MmError MmGetFixedData(MmDeviceHandle handle, uint32_t page, uint32_t usage, uint32_t* reportId,
                              uint32_t* reportType, uint32_t* reportCount, uint32_t* bitSize, uint32_t* length);
DC_API MmError MmGetFeatureArray(MmDeviceHandle handle, uint32_t page, uint32_t usage, uint8_t* buffer,
                                 uint32_t count);

#ifdef __cplusplus
}
#endif

#endif
