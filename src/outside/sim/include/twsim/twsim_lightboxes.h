/* Control interface of the world's light boxes (libtwsim_x64.so): viewing
 * boxes with a dimmable lamp behind a USB serial chip, as the serial-chip
 * stand-in enumerates them. Conventions as in twsim.h; boxes are named by
 * serial. Any thread.
 *
 * A box (JSON): {"serial": "LB000001", "level": 50, "luminance": {"min": 0,
 * "max": 2000, "gamma": 1}, "fault": "none", "chipSerial": "LB000001"}; the
 * serial names the box here, the chip serial (the serial unless given) is
 * what its serial chip reports, so two boxes may report one. Its lamp emits
 * Y = min + (max - min) * (level / 100)^gamma cd/m2 at D50 chromaticity.
 *
 * The protocol a box speaks (bytes in one write, no terminator): "<T>"
 * answers "<!>"; "<R>" remote mode; "<N>" normal mode; "<S>" answers 22
 * bytes: "<S", the level as three digits, 16 "0" and ">"; "<Hddd1>" sets the
 * level ddd (0..100). Anything else is kept in the command log and ignored.
 *
 * Faults: "silent" (writes are taken, reads answer no byte at once),
 * "wrongReply" (the test command answers "<?>"), "shortWrite" (a write
 * takes one byte fewer than given), "shortRead" (a read answers half the
 * bytes ready), "failOpen" (the chip does not open), "refuseRemote" (a
 * write of "<R>" takes one byte fewer, so the box is found but not opened).
 */
#ifndef TW_OUTSIDE_TWSIM_LIGHTBOXES_H
#define TW_OUTSIDE_TWSIM_LIGHTBOXES_H

#include <stdint.h>

#include "twsim/status.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef TWS_C_API
#define TWS_C_API __attribute__((visibility("default")))
#endif

/* Adds a box at the end of the enumeration order; 0x80000001 for a bad
 * object or a serial already present (error says why). */
TWS_C_API int32_t tws_lightbox_add(char const* json, char* error, uint32_t size);
TWS_C_API int32_t tws_lightbox_remove(char const* serial);
/* Forgets every box. */
TWS_C_API void tws_lightbox_clear(void);
/* Moves a box to `position` of the enumeration order (clamped to the end). */
TWS_C_API int32_t tws_lightbox_move(char const* serial, uint32_t position);
TWS_C_API int32_t tws_lightbox_set_fault(char const* serial, char const* fault);
TWS_C_API int32_t tws_lightbox_level(char const* serial, int32_t* level);
/* 'R' remote, 'N' normal, 0 neither yet. */
TWS_C_API int32_t tws_lightbox_mode(char const* serial, char* mode);
/* What the lamp emits now, cd/m2. */
TWS_C_API int32_t tws_lightbox_luminance(char const* serial, double* luminance);
/* The commands written to the box since it was added or the log cleared,
 * as a JSON array of texts, oldest first. */
TWS_C_API int32_t tws_lightbox_commands(char const* serial, char* buffer, uint32_t size);
TWS_C_API int32_t tws_lightbox_clear_commands(char const* serial);

/* Puts a world sensor on a box, where it reads the lamp (D50 at the box's
 * luminance); a null serial takes it off again. */
TWS_C_API int32_t tws_place_sensor_on_lightbox(char const* sensorId, char const* serial);

/* The wire, for the serial-chip stand-in. */
TWS_C_API uint32_t tws_lightbox_wire_count(void);
/* The serial of the box at `index` of the enumeration order, or 0x80000005
 * (none there), 0x80000000 (the box does not open). */
TWS_C_API int32_t tws_lightbox_wire_open(uint32_t index, char* serial, uint32_t size);
/* What the box's chip reports as its serial. */
TWS_C_API int32_t tws_lightbox_wire_chip_serial(char const* serial, char* buffer, uint32_t size);
/* Writes and reads bytes; 0x80000005 when the box is gone. */
TWS_C_API int32_t tws_lightbox_wire_write(char const* serial, uint8_t const* bytes, uint32_t count,
                                          uint32_t* written);
TWS_C_API int32_t tws_lightbox_wire_read(char const* serial, uint8_t* bytes, uint32_t count, uint32_t* got);

#ifdef __cplusplus
}
#endif

#endif
