/* CA410Link: a flat, handle-based interface to a colour analyser through
 * its SDK's classes. Device status codes: 0 success, 0x80000000 failure (a
 * null or unopened handle, an SDK error, an SDK object missing), 0x80000001
 * invalid argument. A handle is used by one thread at a time; nothing is
 * thrown across the interface. Measurement records are the shared colour
 * record: Measure writes X, Y, Z, x and y only.
 */
#ifndef TW_CA410LINK_H
#define TW_CA410LINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CA410_API __attribute__((visibility("default")))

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

typedef struct CA410Device* CA410Handle;

CA410_API CA410Handle CA410_CreateDevice(void);
CA410_API int32_t CA410_SetBaudRate(CA410Handle handle, int32_t baudRate);
CA410_API int32_t CA410_SetCOMPort(CA410Handle handle, int32_t port);
CA410_API int32_t CA410_SetConnectionType(CA410Handle handle, int32_t type);
CA410_API int32_t CA410_SetDPPort(CA410Handle handle, char const* port);
CA410_API int32_t CA410_Open(CA410Handle handle);
/* Disconnects and frees the handle, which is invalid afterwards in any case. */
CA410_API int32_t CA410_Close(CA410Handle handle);
/* Frees the handle without disconnecting. */
CA410_API int32_t CA410_Release(CA410Handle handle);
CA410_API int32_t CA410_Measure(CA410Handle handle, struct colour* record);
CA410_API int32_t CA410_MeasureFlickerFMA(CA410Handle handle, double* flicker);
CA410_API int32_t CA410_Calibration(CA410Handle handle);
/* Text getters: a null buffer asks the size (length + 1 written back). */
CA410_API int32_t CA410_GetName(CA410Handle handle, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetSerial(CA410Handle handle, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetProbeName(CA410Handle handle, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetProbeSerial(CA410Handle handle, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetFirmwareVersion(CA410Handle handle, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetCorrectionTableIndex(CA410Handle handle, int32_t* index);
CA410_API int32_t CA410_SetCorrectionTableIndex(CA410Handle handle, int32_t index);
CA410_API int32_t CA410_GetCorrectionTableName(CA410Handle handle, int32_t channel, char* buffer, uint32_t* length);
CA410_API int32_t CA410_GetMeasurementSpeed(CA410Handle handle, int32_t* speed);
CA410_API int32_t CA410_SetMeasurementSpeed(CA410Handle handle, int32_t speed);
CA410_API int32_t CA410_GetSyncMode(CA410Handle handle, int32_t* mode, double* frequency);
CA410_API int32_t CA410_SetSyncMode(CA410Handle handle, int32_t mode, double frequency);
CA410_API int32_t CA410_GetFlickerMode(CA410Handle handle, int32_t* mode);
CA410_API int32_t CA410_SetFlickerMode(CA410Handle handle, int32_t mode);

#ifdef __cplusplus
}
#endif

#endif
