/* Stand-in of the maker's library for the swing sensor built into monitors
 * (libprobe_x64.so) over the simulated device world: colour-sensor RGB
 * counts, the infrared value and XYZ counts before correlation, read from
 * what the monitor shows. Safe from any thread; each call holds the world.
 *
 * Conventions of every function below:
 * - The built-in sensor is addressed by its monitor's HID handle (from
 *   libmmc); no handle of its own is opened.
 * - MmError results: 0 success; 0x80000001 a null HID handle, 0x80000002 a
 *   null output, 0x80000000 a HID handle of no connected monitor (also a
 *   monitor searched again since), 0x80000007 a monitor without a built-in
 *   sensor, 0x80000020 a reading below the sensor's floor (too dark), with
 *   the values filled all the same. 0x80000006 ("Unknown.") only comes from
 *   fault injection and writes nothing.
 * - Counts are the sensor's own units: linear in the light, not calibrated.
 */
#ifndef TW_OUTSIDE_LIBPROBE_H
#define TW_OUTSIDE_LIBPROBE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROBE_API __attribute__((visibility("default")))

typedef int32_t MmError;

/* --- Measuring ------------------------------------------------------------ */
/* Counts of the red, green and blue filtered channels. */
PROBE_API MmError SwingProbeH_MeasureRGB(void* hid, double* r, double* g, double* b);
/* The infrared channel and the sensor's temperature (degrees Celsius). */
PROBE_API MmError SwingProbeH_GetIRValue(void* hid, double* ir, double* temperature);
/* The X, Y and Z channels before the correlation with a reference is applied. */
PROBE_API MmError SwingProbeH_MeasureNotCorrelatedXYZCount(void* hid, double* x, double* y, double* z);

#ifdef __cplusplus
}
#endif

#endif
