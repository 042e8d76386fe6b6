/* Control interface of the correlation side of the simulated world (see
 * twsim/correlation.hpp), for tests: add database entries, shape the
 * built-in sensors, give monitors a uniformity priority and a panel
 * revision, give USB sensors extended corrections and device options.
 * Conventions as twsim.h: status results, monitors by serial and product,
 * sensors by id. The correlation side is not part of the world file: it
 * starts empty and tws_correlation_reset() empties it again. */
#ifndef TW_OUTSIDE_TWSIM_CORRELATION_H
#define TW_OUTSIDE_TWSIM_CORRELATION_H

#include <stdint.h>

#include "twsim/twsim.h"

#ifdef __cplusplus
extern "C" {
#endif

TWS_C_API void tws_correlation_reset(void);

/* A correlation-data entry. owner: {"deviceID", "serial", "referenceSensor":
 * {"deviceID", "serial"}, "monitor": {"product", "serial", "panelRevision"},
 * "ifs": bool, "date": {"year", "month", "day", "hour", "minute"}} ("date"
 * left out: an entry without a date). record: the library's whole record. */
TWS_C_API int32_t tws_correlation_add_data(char const* owner, uint8_t const* record, uint32_t size, uint32_t* id);
/* A matrix entry, owner as above plus "brightnessPriority" and "correlationID";
 * matrix: 9 doubles, row after row. */
TWS_C_API int32_t tws_correlation_add_matrix(char const* owner, double const* matrix, uint32_t* id);
/* The number of entries and the owner of one as JSON text (index in order of adding). */
TWS_C_API uint32_t tws_correlation_data_count(void);
TWS_C_API uint32_t tws_correlation_matrix_count(void);
TWS_C_API int32_t tws_correlation_matrix_at(uint32_t index, char* owner, uint32_t size, double* matrix);

/* Built-in sensor features: "DataIndexFirstForm" (1 by default),
 * "LuminanceLevelCorrection" (1), "XYZCorrectionMatrix8DXT" (0). */
TWS_C_API int32_t tws_builtin_set_supported(char const* serial, char const* product, char const* feature,
                                            int32_t value);
/* Copies one data set over another (3 the set in use, 0 and 1 factory). */
TWS_C_API int32_t tws_builtin_copy_set(char const* serial, char const* product, int32_t from, int32_t to);
/* The correlation held by the set in use (3): {"date": {"year", "month", "day",
 * "hour", "minute"}, "referenceSensor": {"deviceID", "serial"},
 * "correlationID", "matrixID"}; it also becomes the set's description. A
 * null text leaves the set without correlation. */
TWS_C_API int32_t tws_builtin_set_correlation(char const* serial, char const* product, char const* correlation);
/* The data set that reads and writes reach now, or -1 for no such monitor. */
TWS_C_API int32_t tws_builtin_selected_set(char const* serial, char const* product);

/* The monitor's uniformity priority (supported 0 or 1, value) and panel revision. */
TWS_C_API int32_t tws_set_evn_priority(char const* serial, char const* product, int32_t supported, int32_t value);
TWS_C_API int32_t tws_set_panel_revision(char const* serial, char const* product, uint16_t revision);

/* A sensor's extended corrections, by name in index order. */
TWS_C_API int32_t tws_set_ex_corrections(char const* id, char const* const* names, uint32_t count);
/* A sensor's device option (any name); unset options read 0. */
TWS_C_API int32_t tws_set_device_option(char const* id, char const* name, int32_t value);
TWS_C_API int32_t tws_get_device_option(char const* id, char const* name, int32_t* value);

#ifdef __cplusplus
}
#endif

#endif
