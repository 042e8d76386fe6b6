/* Control interface of the world's USB identities, lighting equipment,
 * screens and change notifications (libtwsim_x64.so). Conventions as in
 * twsim.h: int32_t status results, monitors named by serial and product,
 * sensors by id, texts NUL-terminated UTF-8, any thread.
 *
 * USB identities: every monitor, external sensor and light of the world is a
 * USB device. Unless set otherwise a monitor answers the maker's vendor id
 * with product 0x4001, an external sensor the maker's vendor id with product
 * 0x8000, a light the maker's vendor id with product 0x8100. A monitor's
 * built-in sensor is reached through the monitor and has no identity of its
 * own. Identities are kept by name, so one may be set before the device is
 * added (and it is still known after the device is removed).
 *
 * Change notifications: listeners of this process hear every arrival and
 * removal of a monitor, external sensor or light, and every change of the
 * screen layout (a monitor added or removed, tws_notify_screen_layout). A
 * listener is called on the changing thread, possibly while the world's lock
 * is held: it must only record the change and return.
 */
#ifndef TW_OUTSIDE_TWSIM_DEVICES_H
#define TW_OUTSIDE_TWSIM_DEVICES_H

#include <stdint.h>

#include "twsim/status.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef TWS_C_API
#define TWS_C_API __attribute__((visibility("default")))
#endif

/* The USB vendor id of the maker's own devices. */
#define TWS_MAKER_USB_VENDOR 0x7A57

#define TWS_CHANGE_ARRIVAL 1
#define TWS_CHANGE_REMOVAL 2
#define TWS_CHANGE_SCREENS 3

typedef struct TwsDeviceChange {
  int32_t action;      /* TWS_CHANGE_* */
  uint16_t vendorID;   /* 0 for a screen layout change */
  uint16_t productID;
  char const* kind;    /* "monitor", "sensor", "light" or "screens" */
  char const* name;    /* serial/product, sensor id, light serial/product; "" for screens */
} TwsDeviceChange;

typedef void (*TwsChangeListener)(TwsDeviceChange const* change, void* user);

/* One entry per user pointer; adding a known one replaces its listener. */
TWS_C_API void tws_add_change_listener(TwsChangeListener listener, void* user);
TWS_C_API void tws_remove_change_listener(void* user);
/* Raises a screen layout change, as a display reconfiguration does. */
TWS_C_API void tws_notify_screen_layout(void);

TWS_C_API void tws_set_monitor_usb(char const* serial, char const* product, uint16_t vendorID, uint16_t productID);
TWS_C_API void tws_set_sensor_usb(char const* id, uint16_t vendorID, uint16_t productID);
TWS_C_API int32_t tws_sensor_usb(char const* id, uint16_t* vendorID, uint16_t* productID);

/* The USB devices attached now (monitors, external sensors, lights, in that
 * order) with their identities; fills at most `size` entries and returns how
 * many there are. */
typedef struct TwsUsbDevice {
  uint16_t vendorID;
  uint16_t productID;
} TwsUsbDevice;
TWS_C_API uint32_t tws_usb_devices(TwsUsbDevice* devices, uint32_t size);

/* The first event code of the X screen-configuration extension as the
 * display information library reports it; 0 (unknown) by default. */
TWS_C_API void tws_set_x11_screen_event_base(int32_t base);
TWS_C_API int32_t tws_x11_screen_event_base(void);

/* Lighting equipment: product (the model name) and serial texts as its
 * firmware reports them (trailing blanks are kept). */
TWS_C_API int32_t tws_add_light(char const* serial, char const* product);
TWS_C_API int32_t tws_remove_light(char const* serial, char const* product);

/* Screens. A monitor shows one screen, or two side by side (screen parts 0
 * and 1) when its per-monitor setting "screens" is 2. Values of a screen
 * that may be set (doubles): "x", "y", "width", "height" (bounds on the
 * desktop), "scaleX", "scaleY", "renderWidth", "renderHeight",
 * "refreshRate", "rotation", "colorDepth", "mirroring", "supportsProfile",
 * "supportsGamma", "edid" (0: the screen reports no EDID), "yearKind",
 * "year", "week" (the EDID's date), "advancedColor". Set values survive
 * screen searches; tws_clear_screens forgets them with every ramp and
 * profile association. */
TWS_C_API int32_t tws_set_screen_value(char const* serial, char const* product, int32_t part, char const* key,
                                       double value);
TWS_C_API void tws_clear_screens(void);
/* The profile path associated with a screen ("" when none). */
TWS_C_API int32_t tws_screen_profile(char const* serial, char const* product, int32_t part, char* buffer,
                                     uint32_t size);
/* One channel (0 red, 1 green, 2 blue) of a screen's graphics-card ramp,
 * 256 values 0..1. */
TWS_C_API int32_t tws_screen_ramp(char const* serial, char const* product, int32_t part, int32_t channel,
                                  double* values);

#ifdef __cplusplus
}
#endif

#endif
