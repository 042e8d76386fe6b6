/* Stand-in of a USB serial-chip driver (libserialchip_x64.so) over the
 * world's light boxes (twsim_lightboxes.h): the driver functions the light
 * box library calls, under their exported names, with plain C types.
 * - Status results: 0 success; 1 an invalid handle (never opened, closed, or
 *   its box gone), 2 no device at the number, 3 the device did not open,
 *   4 an I/O error, 6 an invalid parameter. A test's tws_inject on a function
 *   makes it answer that status and do nothing.
 * - A device number is the position in the world's enumeration order at the
 *   time of the call. FT_ListDevices knows only the count form (flag
 *   0x80000000, the count into *arg1).
 * - Reads answer at once with what the box has ready (a silent box answers no
 *   byte), never waiting out the time-out; the settings calls are recorded and
 *   checked, nothing more.
 * - FT_W32_CloseHandle answers nonzero on success.
 */
#ifndef TW_OUTSIDE_SERIALCHIP_H
#define TW_OUTSIDE_SERIALCHIP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FTSC_API __attribute__((visibility("default")))

typedef void* FT_HANDLE;
typedef uint32_t FT_STATUS;

#define FT_LIST_NUMBER_ONLY 0x80000000u

FTSC_API FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
FTSC_API FT_STATUS FT_Open(int32_t deviceNumber, FT_HANDLE* handle);
FTSC_API FT_STATUS FT_SetBaudRate(FT_HANDLE handle, uint32_t baud);
FTSC_API FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, uint8_t wordLength, uint8_t stopBits, uint8_t parity);
FTSC_API FT_STATUS FT_Purge(FT_HANDLE handle, uint32_t mask);
FTSC_API FT_STATUS FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeout, uint32_t writeTimeout);
/* Every output but the serial (16 bytes at least) may be null. */
FTSC_API FT_STATUS FT_GetDeviceInfo(FT_HANDLE handle, uint32_t* type, uint32_t* id, char* serial, char* description,
                                    void* reserved);
FTSC_API FT_STATUS FT_Write(FT_HANDLE handle, void const* buffer, uint32_t size, uint32_t* written);
FTSC_API FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, uint32_t size, uint32_t* got);
FTSC_API int32_t FT_W32_CloseHandle(FT_HANDLE handle);

#ifdef __cplusplus
}
#endif

#endif
