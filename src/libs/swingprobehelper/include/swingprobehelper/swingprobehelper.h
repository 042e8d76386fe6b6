/* libSwingProbeHelper: the swing sensor's user-proof calibration data made
 * again for a new target white, through the correction library. Results are
 * 1 when new data was made, 0 otherwise. Stateless; any thread.
 * A measurement record is the shared colour record (X, Y in cd/m2, Z, x, y).
 */
#ifndef TW_SWINGPROBEHELPER_H
#define TW_SWINGPROBEHELPER_H

#include <stdint.h>

#include "libkmcorr.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SWINGPROBEHELPER_API __attribute__((visibility("default")))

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

/* primaries: five records, red, green, blue, white, black (only x, y of the
 * primaries and Y, x, y of the white are read). */
SWINGPROBEHELPER_API int32_t SwingProbeHELPER_RecalcCalibData(struct colour const* primaries,
                                                              KMCORR_CALDATA_USERPROOF const* current,
                                                              struct colour const* target,
                                                              KMCORR_CALDATA_USERPROOF* output);
/* Reads the sensor's stored data (selected by `selector`) first. */
SWINGPROBEHELPER_API int32_t SwingProbeHELPER_RecalcCalibDataFromFactoryData(void* sensor, struct colour const* target,
                                                                             KMCORR_CALDATA_USERPROOF* output,
                                                                             int32_t selector);

#ifdef __cplusplus
}
#endif

#endif
