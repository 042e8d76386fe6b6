/* libgaugedevice: a sensor's correlation data as a value the caller keeps
 * and gives back, and the plain correction chosen for a monitor model.
 * Conventions as in libgaugedevice.h.
 * - GDCopyCurrentCorrelationData hands out a copy of what the handle applies
 *   now (correlation correction, correction kind, extended correction); the
 *   caller ends it once with GDCorrelationDataRelease. A released or foreign
 *   data handle answers 0x80000001.
 * - GDSetCorrelationData applies such a copy; the target white (may be null)
 *   is only recorded in the call log.
 */
#ifndef TW_OUTSIDE_LIBGAUGEDEVICE_CORRELATION_DATA_H
#define TW_OUTSIDE_LIBGAUGEDEVICE_CORRELATION_DATA_H
#include "libgaugedevice.h"
#ifdef __cplusplus
extern "C" {
#endif

typedef struct GDCorrelationData* GDCorrelationDataHandle;

/* Plain correction (factors 1, 1, 1) for the monitor model and panel revision. */
GD_API MmError GDApplyPlainCorrectionForMonitor(GDHandle handle, char const* product, uint16_t panelRevision);
GD_API MmError GDCopyCurrentCorrelationData(GDHandle handle, GDCorrelationDataHandle* data);
GD_API MmError GDSetCorrelationData(GDHandle handle, GDCorrelationDataHandle data, GDColour const* targetWhite);
GD_API MmError GDCorrelationDataRelease(GDCorrelationDataHandle data);

#ifdef __cplusplus
}
#endif
#endif
