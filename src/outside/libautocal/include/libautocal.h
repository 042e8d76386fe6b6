/* Stand-in of the maker's sensor-correlation library (libautocal_x64.so)
 * over the simulated device world: a correlator aligns a target sensor (the
 * monitor's built-in front sensor) with a reference instrument placed on the
 * same monitor. A run shows red, green, blue and white on the monitor, reads
 * both sensors through libgaugedevice, works out a 3 x 3 correction of the
 * target's readings, and verifies it on red, green, blue, white and grey.
 *
 * Conventions of every function below:
 * - MmError results: 0 success, negative failures of the device status
 *   table: 0x80000001 a null, released or foreign correlator handle or a bad
 *   argument, 0x80000002 a null output, 0x80000015 a call that does not fit
 *   the correlator's state (a second run at once, a resume with nothing
 *   suspended, a suspend outside the progress callback, a cancel after the
 *   run has returned), 0x8000000C a cancelled run, 0x80010001 the monitor is
 *   not reachable, 0x80010002 a sensor failed to measure. 0x80000006
 *   ("Unknown.") only comes from fault injection and writes nothing.
 * - Handles are opaque; each create gives a new correlator that the caller
 *   ends once with AUTOCALReleaseCorrelator. Sensor handles are lent by the
 *   caller for the correlator's life and never closed here.
 * - A run (AUTOCALExecute*) blocks the calling thread until it has finished,
 *   was cancelled or failed; the callbacks arrive on that thread. Cancel,
 *   resume, AUTOCALIsRunning and AUTOCALGetErrorReason may come from any
 *   thread. A cancel that arrives before the run has started keeps it from
 *   starting: the run then answers 0x8000000C at once.
 * - Progress: every report passes a status, the report's number (from 1) and
 *   the number of reports of the run. An ordinary correlation's statuses are
 *   the finished stages as bits: 1 sensors ready, 3 luminance set, 7 white,
 *   15 red, 31 green, 63 blue (its check point), then 64 + i for the i-th
 *   verification patch and 127 at the end. A matrix correlation: 1, 3 red,
 *   7 green, 15 blue (its check point), 16 + i, 31 at the end. From inside
 *   the progress callback AUTOCALSuspendCorrelationInProgressCallback holds
 *   the run after the callback returns, until AUTOCALResumeCorrelation or a
 *   cancel.
 * - Truth values are 32-bit integers, nonzero meaning yes.
 */
#ifndef TW_OUTSIDE_LIBAUTOCAL_H
#define TW_OUTSIDE_LIBAUTOCAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AUTOCAL_API __attribute__((visibility("default")))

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
typedef ::colour AUTOCALColour;
#else
typedef struct colour AUTOCALColour;
#endif

typedef int32_t MmError;
typedef int32_t MmBool;
typedef struct AUTOCALCorrelator* AUTOCALHandle;

/* One verified patch: 440 bytes. ok: the corrected target reading agrees
 * with the reference (luminance within 2 %, chromaticity within 0.005). */
typedef struct AUTOCALVerifyInfo {
  AUTOCALColour patch;      /* R, G, B drive levels 0..1 */
  AUTOCALColour reference;  /* X, Y, Z, x, y */
  AUTOCALColour target;     /* corrected, X, Y, Z, x, y */
  int32_t ok;
  int32_t padding;
} AUTOCALVerifyInfo;

/* Verification records of a run, in this order. */
enum { AUTOCAL_VERIFY_RED, AUTOCAL_VERIFY_GREEN, AUTOCAL_VERIFY_BLUE, AUTOCAL_VERIFY_WHITE, AUTOCAL_VERIFY_GRAY,
       AUTOCAL_VERIFY_COUNT };

/* What a measurement-value callback reports: the patch first, then the value. */
typedef uint32_t AUTOCALSensorValueType;
#define AUTOCAL_VALUE_REFERENCE_XYZ 0u
#define AUTOCAL_VALUE_TARGET_XYZ 1u
#define AUTOCAL_VALUE_XYZ_COUNT 16u
#define AUTOCAL_VALUE_RGB_EMISSION 17u
#define AUTOCAL_VALUE_RGB_RAW 32u
#define AUTOCAL_VALUE_BLACK_CANCEL 33u

/* Why the last run of a correlator failed (AUTOCALGetErrorReason). */
#define AUTOCAL_REASON_NONE 0u
#define AUTOCAL_REASON_CANCELED 1u
#define AUTOCAL_REASON_MONITOR 2u
#define AUTOCAL_REASON_TARGET_SENSOR 3u
#define AUTOCAL_REASON_REFERENCE_SENSOR 4u

/* Display mode argument of the runs: the monitor's user mode. */
#define AUTOCAL_USER_MODE 255u

/* Callbacks; `user` is the pointer given to AUTOCALSetCallback. The measure
 * callback may take over the target sensor's reading: nonzero means it
 * filled X, Y, Z of `result` for the patch on screen. The results of the
 * other two are not used. Any of them may be null. */
typedef int32_t (*AUTOCALProgressCallback)(uint32_t status, int32_t progress, int32_t total, void* user);
typedef MmBool (*AUTOCALMeasureCallback)(AUTOCALColour* result, void* user);
typedef int32_t (*AUTOCALMeasurementValueCallback)(AUTOCALSensorValueType kind, AUTOCALColour first,
                                                   AUTOCALColour second, void* user);

/* Null when a text or a sensor handle is null. */
AUTOCAL_API AUTOCALHandle AUTOCALCreateCorrelator(char const* serial, char const* product, void* targetSensor,
                                                  void* referenceSensor);
AUTOCAL_API AUTOCALHandle AUTOCALCreateMatrixCorrelator(char const* serial, char const* product,
                                                        void* targetSensor, void* referenceSensor);
/* Cancels a run that is still going and waits for it to return first. */
AUTOCAL_API MmError AUTOCALReleaseCorrelator(AUTOCALHandle handle);

AUTOCAL_API MmError AUTOCALSetCallback(AUTOCALHandle handle, AUTOCALProgressCallback progress,
                                       AUTOCALMeasureCallback measure, AUTOCALMeasurementValueCallback value,
                                       void* user);
/* Kept with the correlator; the simulated front sensor measures alike either way. */
AUTOCAL_API MmError AUTOCALSetSwingProbeQuickMode(AUTOCALHandle handle, int32_t quick);
/* Nine grey drive steps (0..255); the verification's grey is the middle one. */
AUTOCAL_API MmError AUTOCALSetSwingProbeGrayStep(AUTOCALHandle handle, int32_t const* steps);

/* The whole run; verify receives AUTOCAL_VERIFY_COUNT records. */
AUTOCAL_API MmError AUTOCALExecuteAutomaticCorrelationForUserMode(AUTOCALHandle handle, uint32_t mode,
                                                                  double luminance, AUTOCALVerifyInfo* verify);
AUTOCAL_API MmError AUTOCALExecuteAutomaticCorrelationForUserModeWithBrightness(AUTOCALHandle handle, uint32_t mode,
                                                                                int32_t brightness,
                                                                                AUTOCALVerifyInfo* verify);

/* Nonzero while a run is in progress, suspended included. */
AUTOCAL_API int32_t AUTOCALIsRunning(AUTOCALHandle handle);
/* flags: 0 (no other value is defined). */
AUTOCAL_API MmError AUTOCALCancelCorrelation(AUTOCALHandle handle, int32_t flags);
AUTOCAL_API MmError AUTOCALSuspendCorrelationInProgressCallback(AUTOCALHandle handle);
AUTOCAL_API MmError AUTOCALResumeCorrelation(AUTOCALHandle handle);
/* AUTOCAL_REASON_* of the last run; 0 for an unknown handle. */
AUTOCAL_API uint32_t AUTOCALGetErrorReason(AUTOCALHandle handle);

#ifdef __cplusplus
}  /* extern "C" */
#include "libautocal_correlator.h"
#endif

#endif
