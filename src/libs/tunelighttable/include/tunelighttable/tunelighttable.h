/* libTuneLightTable: brings the open light box (libLightTableCtl) to a
 * target luminance by bisection of its brightness over measurements that the
 * caller's callback takes. One adjustment at a time, process-wide; it runs on
 * the thread that calls TuneLightTableStart, and TuneLightTableEnd from
 * another thread cancels it. Device status codes: 0 success, 0x80000000
 * failure, 0x80000001 invalid argument, 0x8000000A out of range, 0x8000000C
 * canceled. Nothing is thrown across the interface.
 */
#ifndef TW_TUNELIGHTTABLE_H
#define TW_TUNELIGHTTABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TUNELIGHTTABLE_API __attribute__((visibility("default")))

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

/* Fills the zeroed record (Y in cd/m2); nonzero on success. */
typedef int32_t (*TuneLightTableMeasure)(struct colour* record);
/* The adjustment's result code, once per started adjustment, before Start returns. */
typedef void (*TuneLightTableDone)(int32_t result);

TUNELIGHTTABLE_API uint32_t TuneLightTableVersion(void);
/* Milliseconds after each brightness change (5000 at load); below 0 counts as 0. */
TUNELIGHTTABLE_API void TuneLightTableSetWaitingTime(int32_t milliseconds);
TUNELIGHTTABLE_API int32_t TuneLightTableGetWaitingTime(void);
/* cd/m2 (10 at load). */
TUNELIGHTTABLE_API void TuneLightTableSetTolerance(double tolerance);
TUNELIGHTTABLE_API double TuneLightTableGetTolerance(void);
/* 0 ended with success, -1 with a failure code, -2 refused (a null callback,
 * or a target outside -0.0001..2500, which done hears as 0x80000000). */
TUNELIGHTTABLE_API int32_t TuneLightTableStart(double target, TuneLightTableMeasure measure, TuneLightTableDone done);
TUNELIGHTTABLE_API int32_t TuneLightTableEnd(void);
/* 0x80000001 for null; else the last measurement, and 2 while an adjustment runs, 0 otherwise. */
TUNELIGHTTABLE_API int32_t TuneLightTableGetLastXYZ(struct colour* record);
TUNELIGHTTABLE_API void TuneLightTableSetGTIFineAdjustment(int32_t ignored);
TUNELIGHTTABLE_API int32_t TuneLightTableGetGTIFineAdjustment(void);

#ifdef __cplusplus
}
#endif

#endif
