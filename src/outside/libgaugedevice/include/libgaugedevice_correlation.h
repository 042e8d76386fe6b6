/* Stand-in of the measurement-device library, the correlation in use of an
 * open sensor. Same conventions as libgaugedevice.h.
 *
 * GDGetCurrentCorrelationDataDescAndID fills, for a sensor built into a
 * monitor, the description of the data set in use (its date, reference
 * sensor identifier and serial, as the world's built-in store keeps them;
 * zeros when the store has no such set) and, as the identifiers, the last
 * correlation-data entry added for that sensor (device identifier and
 * serial) on that monitor and the last matrix entry made from it (0 when
 * none). The description is filled before the result is decided: 0 with a
 * data entry, 0x80000005 without one (identifiers left as they were).
 * 0x80000001 for a handle that is not open or not a built-in sensor,
 * 0x80000002 for a null output.
 */
#ifndef TW_OUTSIDE_LIBGAUGEDEVICE_CORRELATION_H
#define TW_OUTSIDE_LIBGAUGEDEVICE_CORRELATION_H

#include <stdint.h>

#include "libgaugedevice.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 48 bytes. */
typedef struct GDCorrelationDataDesc {
  uint16_t year;
  uint8_t month, day, hour, minute;
  uint8_t reserved[2];
  int32_t referenceDeviceID;
  char referenceSerial[36]; /* NUL-terminated when shorter */
} GDCorrelationDataDesc;

GD_API MmError GDGetCurrentCorrelationDataDescAndID(GDHandle handle, GDCorrelationDataDesc* desc,
                                                    uint32_t* correlationID, uint32_t* matrixID);

#ifdef __cplusplus
}
#include <cstddef>
static_assert(sizeof(GDCorrelationDataDesc) == 48 && offsetof(GDCorrelationDataDesc, referenceDeviceID) == 8 &&
              offsetof(GDCorrelationDataDesc, referenceSerial) == 12);
#endif

#endif
