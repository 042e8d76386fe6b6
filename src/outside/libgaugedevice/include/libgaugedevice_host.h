/* libgaugedevice stand-in, host share: the entry of the measurement-device
 * host program (gdsubprocess). Same conventions as libgaugedevice.h.
 *
 * The host hands its whole command line here and ends with the result. No
 * model of this build needs a host of its own (GDSupportsSubprocess answers
 * 0), so there is nothing to serve: the call answers at once.
 */
#ifndef TW_OUTSIDE_LIBGAUGEDEVICE_HOST_H
#define TW_OUTSIDE_LIBGAUGEDEVICE_HOST_H

#include <stdint.h>

#include "libgaugedevice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* argc, argv: the host's own, unchanged. 0 when done; 0x80000001 for no
 * arguments (a program always has its own name as the first). */
GD_API MmError GDExecSubprocess(int32_t argc, char** argv);

#ifdef __cplusplus
}
#endif

#endif
