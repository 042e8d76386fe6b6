/* Stand-in of the maker's measurement-device library (libgaugedevice_x64.so)
 * over the simulated device world: the list of USB sensors, opening by device
 * identifier, individual identifier or a monitor's HID handle (its built-in
 * front sensor), closing, and XYZ measurement of what the monitor under the
 * sensor shows. Safe from any thread; each call holds the world.
 *
 * Conventions of every function below:
 * - MmError results: 0 success, negative failures of the device status
 *   table: 0x80000001 a null, closed or foreign handle or a bad argument,
 *   0x80000002 a null output, 0x80000005 no such sensor connected,
 *   0x8000000B an index past the last sensor, 0x80000000 a sensor that is no
 *   longer reachable (unplugged, or its monitor searched again), 0x80000020 a
 *   reading below the sensor's floor: too dark, with the values filled all
 *   the same. 0x80000006 ("Unknown.") only comes from fault injection and
 *   writes nothing.
 * - Sensor handles are opaque; each open gives a new handle that the caller
 *   ends once with GDClose, which takes the address of the handle variable and
 *   nulls it. Handles are not shared between threads without the caller's lock.
 * - Texts returned belong to the library, stay valid for the life of the
 *   process, and are null where there is no text.
 * - Truth values are 32-bit integers, nonzero meaning yes.
 * - Measurements fill X, Y, Z (cd/m2) and x, y of the colour record and leave
 *   its other members as they were.
 */
#ifndef TW_OUTSIDE_LIBGAUGEDEVICE_H
#define TW_OUTSIDE_LIBGAUGEDEVICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GD_API __attribute__((visibility("default")))

#ifndef TW_COLOUR_RECORD_DEFINED
#define TW_COLOUR_RECORD_DEFINED
/* The shared colour record: 144 bytes, offsets fixed by the outside libraries. */
struct colour {
  double cyan, magenta, yellow, black;
  double R, G, B;
  double X, Y, Z;
  double x, y;
  uint32_t T;
  uint32_t reserved;
  double L, a, b;
  double C, h;
};
#endif
#ifdef __cplusplus
typedef ::colour GDColour;
#else
typedef struct colour GDColour;
#endif

typedef int32_t MmError;
typedef uint32_t GDDeviceID;         /* sensor model; 0 names none */
typedef struct GDSensor* GDHandle;   /* one open instrument */

/* --- Library entry ------------------------------------------------------ */
/* Nonzero when one of the models needs the 32-bit host; never here. */
GD_API int32_t GDSupportsSubprocess(GDDeviceID const* deviceIDs, uint32_t count);
GD_API MmError GDLaunchSubprocess(char const* hostPath, char const* applicationName);
GD_API MmError GDQuitSubprocess(void);
GD_API MmError GDInitDeviceLibrariesDirectoryPath(char const* folder);
GD_API MmError GDSetDeviceSettingsFilePath(char const* path);

/* --- Sensor list and opening --------------------------------------------- */
/* USB sensors in connection order; built-in sensors open through their monitor. */
GD_API MmError GDEnumConnectedDevices(uint32_t index, GDDeviceID* deviceID, uintptr_t* individualID);
/* Opens the first connected sensor of that model. */
GD_API MmError GDOpen(GDDeviceID deviceID, GDHandle* handle);
GD_API MmError GDOpenWithIndividualID(uintptr_t individualID, GDHandle* handle);
/* The built-in sensor of the monitor with that HID handle (from libmmc). */
GD_API MmError GDOpenWithHIDHandle(void* hid, GDHandle* handle);
GD_API MmError GDClose(GDHandle* handle);

/* --- Sensor information -------------------------------------------------- */
GD_API char const* GDGetName(GDHandle handle);
GD_API char const* GDGetNameFromDeviceID(GDDeviceID deviceID);
GD_API char const* GDGetSerialNumber(GDHandle handle);
GD_API GDDeviceID GDGetDeviceID(GDHandle handle);
/* The HID handle a built-in sensor was opened with; null for a USB sensor. */
GD_API void* GDGetHIDHandle(GDHandle handle);
GD_API int32_t GDIsValidConnection(GDHandle handle);
GD_API MmError GDSetMode(GDHandle handle, int32_t mode, int32_t observerKey);
GD_API MmError GDCalibrate(GDHandle handle);
GD_API int32_t GDIsCalibrationNecessary(GDHandle handle);
/* Built-in front sensors swing out on an arm to measure. */
GD_API int32_t GDHasArm(GDHandle handle);
GD_API MmError GDTakeOutArm(GDHandle handle);
GD_API MmError GDTakeInArm(GDHandle handle);

/* --- Measuring ------------------------------------------------------------ */
/* What the monitor under the sensor shows now. */
GD_API MmError GDMeasureXYZ(GDHandle handle, GDColour* result);
/* raw: the reading before the sensor's corrections; result: after them. */
GD_API MmError GDMeasureXYZ2(GDHandle handle, GDColour* raw, GDColour* result);
/* The patch (R, G, B drive levels 0..1) as that monitor would show it. */
GD_API MmError GDMeasureXYZWithPatch(GDHandle handle, GDColour const* patch, GDColour* result);

#ifdef __cplusplus
}
#endif

#endif
