/* libgdcorrector stand-in, the identifiers under which a monitor's built-in
 * sensor was correlated with a reference sensor. Same conventions as
 * libgdcorrector.h.
 *
 * - GDGetCorrelationID looks for the newest correlation-data entry of that
 *   built-in sensor (device identifier and serial), reference sensor
 *   (identifier and serial) and monitor (product and serial) whose date is
 *   the one given, to the minute (an entry stored without a date matches any
 *   date). It answers that entry's identifier and the identifier of the
 *   newest matrix recorded for it (its correlation identifier), 0 when there
 *   is none; 0x80000005 when no entry matches.
 */
#ifndef TW_OUTSIDE_LIBGDCORRECTOR_CORRELATION_ID_H
#define TW_OUTSIDE_LIBGDCORRECTOR_CORRELATION_ID_H

#include <stdint.h>

#include "libgdcorrector.h"

#ifdef __cplusplus
extern "C" {
#endif

GDC_API MmError GDGetCorrelationID(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                   char const* referenceSerial, char const* monitorProduct,
                                   char const* monitorSerial, SwingProbe_Date date, uint32_t* correlationID,
                                   uint32_t* matrixID);

#ifdef __cplusplus
}
#endif

#endif
