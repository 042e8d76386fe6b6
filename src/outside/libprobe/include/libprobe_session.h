/* The session functions of the built-in sensor library: telling the sensor
 * what it is, opening and closing it, and asking whether it keeps a
 * correlation matrix. The maker exports them by ordinal only (101, 102, 103
 * and 407); this stand-in gives them the names below. Conventions are those
 * of libprobe.h (the sensor addressed by its monitor's HID handle, the same
 * MmError codes).
 *
 * - SwingProbeH_SetSensorKind (101): records the kind byte for the handle;
 *   any byte is accepted. 0x80000007 for a monitor without a built-in sensor.
 * - SwingProbeH_Open (102): opens the sensor; `reserved` must be 0
 *   (0x80000001 otherwise). Opening an open sensor succeeds.
 * - SwingProbeH_Close (103): closes it; 0x80000000 when it was not open.
 * - SwingProbeH_HasCorrelationMatrix (407): 1 when the monitor's setting
 *   "sensorCorrelationMatrix" is [1], else 0; 0 also when the sensor is not
 *   open or the handle is of no monitor with a built-in sensor.
 */
#ifndef TW_OUTSIDE_LIBPROBE_SESSION_H
#define TW_OUTSIDE_LIBPROBE_SESSION_H

#include <stdint.h>

#include "libprobe.h"

#ifdef __cplusplus
extern "C" {
#endif

PROBE_API MmError SwingProbeH_SetSensorKind(void* hid, uint8_t kind);
PROBE_API MmError SwingProbeH_Open(void* hid, uint32_t reserved);
PROBE_API MmError SwingProbeH_Close(void* hid);
PROBE_API int32_t SwingProbeH_HasCorrelationMatrix(void* hid);

#ifdef __cplusplus
}
#endif

#endif
