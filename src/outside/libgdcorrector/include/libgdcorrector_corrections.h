/* Stand-in of the correction library's measurement correctors: observer and
 * emission corrections of a colour measured by a sensor on a monitor
 * product. Safe from any thread; no world state is read or changed.
 *
 * - A corrector exists for every sensor identifier 1 to 299 on any product
 *   named by a non-empty text; other identifiers (0, the built-in sensors'
 *   300 and above) and a null or empty product give a null corrector. The
 *   panel revision is accepted and not used. Handles are owned by the
 *   library, live for the process and are never released.
 * - Each corrector is a fixed scale of X, Y and Z, the same for every sensor
 *   and product that has one:
 *     10-degree from 2-degree corrected    X x 1.02,  Y x 1, Z x 0.96
 *     2-degree from 10-degree referred     X / 1.02,  Y x 1, Z / 0.96
 *     plain from 2-degree corrected        X x 0.99,  Y x 0.98, Z x 1.03
 *     emission (2-degree) from plain       X / 0.99,  Y / 0.98, Z / 1.03
 * - GDCorrectMeasuredValue copies the input record into the output, applies
 *   the scale to X, Y, Z and sets x = X / (X + Y + Z), y = Y / (X + Y + Z)
 *   (both 0 when the sum is 0). 0x80000001 for a handle this library did not
 *   give, 0x80000002 for a null record. Fault injection answers before
 *   anything is written.
 */
#ifndef TW_OUTSIDE_LIBGDCORRECTOR_CORRECTIONS_H
#define TW_OUTSIDE_LIBGDCORRECTOR_CORRECTIONS_H

#include <stdint.h>

#include "libmmc.h" /* struct colour */

#ifdef __cplusplus
extern "C" {
#endif

#ifndef GDC_API
#define GDC_API __attribute__((visibility("default")))
#endif

typedef int32_t MmError;
typedef struct GDCorrector const* GDCorrectorHandle;

GDC_API GDCorrectorHandle GDGet10DegCorrectorFor2DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                         uint16_t panelRevision);
GDC_API GDCorrectorHandle GDGet2DegCorrectorFor10DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                         uint16_t panelRevision);
GDC_API GDCorrectorHandle GDGetPlainCorrectorFor2DegCorrectedMeasurement(int32_t sensorID, char const* product,
                                                                         uint16_t panelRevision);
/* kind: 0 is the only kind the callers ask for; any kind gets the same. */
GDC_API GDCorrectorHandle GDGetEmissionCorrector(int32_t sensorID, int32_t kind, char const* product,
                                                 uint16_t panelRevision);

GDC_API MmError GDCorrectMeasuredValue(GDCorrectorHandle corrector, struct colour const* in, struct colour* out);

#ifdef __cplusplus
}
#endif

#endif
