/* Other devices' displays in the simulated world (a tablet, a phone, a second
 * computer): a panel that shows one colour, which a browser on that device
 * sets, and on which a sensor can lie. No monitor library reaches them.
 * Results and texts follow twsim.h. */
#ifndef TW_OUTSIDE_TWSIM_DEVICE_DISPLAY_H
#define TW_OUTSIDE_TWSIM_DEVICE_DISPLAY_H

#include <stdint.h>

#include "twsim/twsim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* {"name": text, "panel": a monitor's panel object, "whiteLuminance": cd/m2}.
 * A display of the same name is replaced. It shows white until told. */
TWS_C_API int32_t tws_add_device_display(char const* json, char* error, uint32_t size);
TWS_C_API int32_t tws_remove_device_display(char const* name);
/* The colour the device shows now (RGB 0..1; rgb: 3 doubles). */
TWS_C_API int32_t tws_show_device_patch(char const* name, double r, double g, double b);
TWS_C_API int32_t tws_device_shown(char const* name, double* rgb);
/* The XYZ the display's model gives for an RGB (xyz: 3 doubles). */
TWS_C_API int32_t tws_device_xyz(char const* name, double r, double g, double b, double* xyz);
/* Put a sensor on a device's display; tws_place_sensor moves it back. */
TWS_C_API int32_t tws_place_sensor_on_device(char const* id, char const* name);

#ifdef __cplusplus
}
#endif

#endif
