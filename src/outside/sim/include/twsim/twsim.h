/* Control interface of the simulated device world (libtwsim_x64.so), for tests
 * and tools: change the world under the stand-in libraries and watch what
 * they were asked. Every function may be called from any thread.
 *
 * Conventions of every function below:
 * - Results are int32_t device status codes: 0 success, 0x80000001 for a
 *   null or malformed argument, 0x80000005 when the named monitor or sensor
 *   is not in the world.
 * - A monitor is named by serial and product (NUL-terminated UTF-8), a sensor
 *   by its id; JSON arguments take one object of the world file's format
 *   (src/outside/README.md).
 * - Text outputs: the caller's buffer of `size` bytes receives a NUL-
 *   terminated text cut to fit; a null buffer or size 0 writes nothing.
 * - Function names for fault injection and the call book are the stand-ins'
 *   exported names ("MmCtrlGetGain", "GDMeasureXYZ").
 */
#ifndef TW_OUTSIDE_TWSIM_H
#define TW_OUTSIDE_TWSIM_H

#include <stdint.h>

#include "twsim/status.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TWS_C_API __attribute__((visibility("default")))

/* Colour-mode argument of the setting functions: the mode that calls address
 * now (target selection, else the current mode), or the per-monitor store. */
#define TWS_MODE_SELECTED (-2)
#define TWS_MODE_MONITOR (-1)

/* Replace the whole world. On failure the world stays as it was and `error`
 * receives the reason, naming the member at fault. */
TWS_C_API int32_t tws_load_file(char const* path, char* error, uint32_t size);
TWS_C_API int32_t tws_load_text(char const* json, char* error, uint32_t size);
/* Back to the built-in default world (no state file). */
TWS_C_API int32_t tws_load_default(void);
/* Why the world named by TINTWISE_DEVICE_WORLD could not be loaded; empty when it was. */
TWS_C_API int32_t tws_load_error(char* buffer, uint32_t size);

TWS_C_API int32_t tws_add_monitor(char const* json, char* error, uint32_t size);
TWS_C_API int32_t tws_remove_monitor(char const* serial, char const* product);
TWS_C_API int32_t tws_add_sensor(char const* json, char* error, uint32_t size);
TWS_C_API int32_t tws_remove_sensor(char const* id);
/* Put a sensor on a monitor, or on none with null serial and product. */
TWS_C_API int32_t tws_place_sensor(char const* id, char const* serial, char const* product);
/* New HID handles for every monitor, as after a new search of the bus. */
TWS_C_API void tws_reenumerate(void);
TWS_C_API void* tws_hid_handle(char const* serial, char const* product);

/* Define or replace a setting of `count` numbers. */
TWS_C_API int32_t tws_set_setting(char const* serial, char const* product, char const* key, int32_t mode,
                                  double const* values, uint32_t count);
/* Copies up to `capacity` numbers and sets *count to the setting's length;
 * 0x80000007 when the monitor has no such setting. */
TWS_C_API int32_t tws_get_setting(char const* serial, char const* product, char const* key, int32_t mode,
                                  double* values, uint32_t capacity, uint32_t* count);
/* What a MmCtrlSupported<feature> function answers ("CriticalSection"). */
TWS_C_API int32_t tws_set_supported(char const* serial, char const* product, char const* feature, int32_t value);

/* Show a patch (RGB 0..1) on the monitor; the XYZ that the display model
 * gives for an RGB on the monitor as it is set now (xyz: 3 doubles). */
TWS_C_API int32_t tws_show_patch(char const* serial, char const* product, double r, double g, double b);
TWS_C_API int32_t tws_model_xyz(char const* serial, char const* product, double r, double g, double b, double* xyz);

/* Sensor reading error: seeded, repeatable, off until switched on. */
TWS_C_API int32_t tws_set_sensor_error(char const* id, int32_t enabled, uint64_t seed, double relative,
                                       double absolute);

/* Let another client hold (1) or let go of (0) the monitor's lock or
 * critical section; the depth counts the current holder's nesting. */
TWS_C_API int32_t tws_hold_lock(char const* serial, char const* product, int32_t hold);
TWS_C_API int32_t tws_hold_critical_section(char const* serial, char const* product, int32_t hold);
TWS_C_API int32_t tws_lock_depth(char const* serial, char const* product);
TWS_C_API int32_t tws_critical_section_depth(char const* serial, char const* product);
TWS_C_API int32_t tws_target_selection(char const* serial, char const* product);

/* Stored records and firmware: kept in the state file next to the world file. */
TWS_C_API int32_t tws_set_record(char const* serial, char const* product, char const* name, uint8_t const* bytes,
                                 uint32_t count);
TWS_C_API int32_t tws_get_record(char const* serial, char const* product, char const* name, uint8_t* bytes,
                                 uint32_t capacity, uint32_t* count);
TWS_C_API int32_t tws_set_firmware(char const* serial, char const* product, char const* version);

/* The next `times` calls of `function` (every call for times < 0, none for 0)
 * answer `result` at once and write nothing; 0x80000006 so injected is the
 * "Unknown." success that leaves outputs as the caller preset them. For
 * functions that answer a yes/no, count or pointer, `result` is the answer
 * (a pointer answer becomes null). */
TWS_C_API void tws_inject(char const* function, int64_t result, int32_t times);
/* Forget every injection and the call book. */
TWS_C_API void tws_clear_faults(void);
TWS_C_API uint64_t tws_call_count(char const* function);
/* The arguments of the last call as a JSON array text ("[]" before any call):
 * texts quoted, numbers as numbers, pointers as "ptr" or null. */
TWS_C_API int32_t tws_last_args(char const* function, char* buffer, uint32_t size);
/* The names of the stand-ins' calls since tws_clear_faults, oldest first, as
 * a JSON array text (the last 4096 calls). */
TWS_C_API int32_t tws_call_sequence(char* buffer, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
