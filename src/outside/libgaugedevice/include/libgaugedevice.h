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
 * - Sensor models: the device identifier tells the kind. Built-in front
 *   sensors swing out on an arm (positions 0 in, 1 out) and have no ambient
 *   mode; USB models measure ambient light too; models 100 to 199 are
 *   spectral instruments (380 to 780 nm in 10 nm bands) with reflectance, a
 *   target marker and an exterior light. Nothing else has those.
 * - Correction model: a corrected reading (GDMeasureXYZ, the result of
 *   GDMeasureXYZ2) is the raw one with the sensor's ambient reading taken
 *   off after GDAmbientLightCancel, times the factors of the correction kind
 *   (plain and plain-for-2-degree 1, 1, 1; emission 1.02, 1, 0.97; paper white
 *   0.98, 1, 1.04; 10-degree-for-2-degree 1.01, 1, 0.99), times 1 - 0.01 k
 *   for extended correction k (0 none), then through the applied correlation
 *   matrix. Kept per handle; a new handle starts plain.
 * - Extended corrections and device options of a sensor come from the world's
 *   correlation side (twsim_correlation.h); correlation corrections are the
 *   database entries of the sensor (device identifier and serial), correlation
 *   matrices those of its model for a monitor product and panel revision.
 * - IFS sensors are built-in models 304 and 305; only they have the
 *   temperature and brightness correction parameters (0x80000007 elsewhere).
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
typedef uint32_t GDExteriorLightingState;
typedef uint32_t GDTargetMarkerStatus;

/* Three values of one raw reading, in the sensor's own channel order. */
typedef struct GDMeasurementData {
  double value[3];
} GDMeasurementData;

/* The reference the sensor was matched against: 48 bytes, machine byte order.
 * A sensor that was never given one holds 0xFF in every serial byte. */
typedef struct GDParameterDescription {
  uint16_t year;
  uint8_t month, day, hour, minute;
  uint8_t reserved1[2];
  GDDeviceID deviceID;   /* of the reference sensor */
  char serial[32];       /* NUL-padded, not always NUL-terminated */
  char terminator;
  uint8_t reserved2[3];
} GDParameterDescription;

/* The correlation a built-in sensor holds now: 48 bytes, machine byte order. */
typedef struct GDCorrelationDataDescription {
  uint16_t year;
  uint8_t month, day, hour, minute;
  uint8_t reserved[2];
  int32_t referenceDeviceID;
  char referenceSerial[36];  /* NUL-padded, not always NUL-terminated */
} GDCorrelationDataDescription;

/* --- Library entry ------------------------------------------------------ */
/* Nonzero when one of the models needs the 32-bit host; never here. */
GD_API int32_t GDSupportsSubprocess(GDDeviceID const* deviceIDs, uint32_t count);
GD_API MmError GDLaunchSubprocess(char const* hostPath, char const* applicationName);
GD_API MmError GDQuitSubprocess(void);
GD_API MmError GDInitDeviceLibrariesDirectoryPath(char const* folder);
GD_API MmError GDSetDeviceSettingsFilePath(char const* path);
/* Opens the control panel of one maker's instruments; here it only answers 0. */
GD_API MmError GDOpenXRiteControlPanel(void);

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
/* Built-in sensors: take the dark reading again after the monitor changed. */
GD_API MmError GDUpdateBlackCancelParam(GDHandle handle);
/* Built-in front sensors swing out on an arm to measure. */
GD_API int32_t GDHasArm(GDHandle handle);
GD_API MmError GDTakeOutArm(GDHandle handle);
GD_API MmError GDTakeInArm(GDHandle handle);
GD_API int32_t GDHasMultipleSensorPosition(GDHandle handle);
GD_API MmError GDGetSensorPosition(GDHandle handle, int32_t* position);
GD_API int32_t GDSupportsAmbient(GDHandle handle);
GD_API int32_t GDSupportsReflectance(GDHandle handle);
GD_API int32_t GDHasTargetMarker(GDHandle handle);
/* Wavelength range and band width (nm) and band count; all 0 and
 * 0x80000007 for an instrument that is not spectral. */
GD_API MmError GDSpectralRadianceFixedData(GDHandle handle, uint32_t* min, uint32_t* max, uint32_t* bandWidth,
                                           uint32_t* count);
GD_API int32_t GDHasExteriorLight(GDHandle handle);
/* 0x80000007 without an exterior light; the state stays with the handle. */
GD_API MmError GDGetExteriorLightingState(GDHandle handle, GDExteriorLightingState* state);
GD_API MmError GDSetExteriorLightingState(GDHandle handle, GDExteriorLightingState state);
/* Kept per sensor for the life of the process. */
GD_API MmError GDGetParameterDescription(GDHandle handle, GDParameterDescription* description);
GD_API MmError GDSetParameterDescription(GDHandle handle, GDParameterDescription description);

/* --- Measuring ------------------------------------------------------------ */
/* What the monitor under the sensor shows now. */
GD_API MmError GDMeasureXYZ(GDHandle handle, GDColour* result);
/* raw: the reading before the sensor's corrections; result: after them. */
GD_API MmError GDMeasureXYZ2(GDHandle handle, GDColour* raw, GDColour* result);
/* The patch (R, G, B drive levels 0..1) as that monitor would show it. */
GD_API MmError GDMeasureXYZWithPatch(GDHandle handle, GDColour const* patch, GDColour* result);
/* The reading before the sensor's corrections: X, Y, Z in that order. */
GD_API MmError GDMeasureRaw(GDHandle handle, GDMeasurementData* data);

/* --- Corrections ------------------------------------------------------------ */
GD_API MmError GDApplyPlainCorrection(GDHandle handle);
GD_API MmError GDApplyEmissionCorrection(GDHandle handle, uint32_t observerKey, char const* product,
                                         uint16_t panelRevision);
GD_API MmError GDApplyPaperWhiteCorrection(GDHandle handle, uint32_t observerKey);
GD_API MmError GDApply10DegCorrectionFor2DegCorrelatedMeasurement(GDHandle handle);
GD_API MmError GDApplyPlainCorrectionFor2DegCorrelatedMeasurement(GDHandle handle);
GD_API MmError GDReleaseCorrection(GDHandle handle);
GD_API uint32_t GDGetExCorrectionCount(GDHandle handle);
/* buffer null: *length becomes the size the name needs with its NUL. Else
 * *length is the buffer's size: a longer name is cut to fit, NUL-terminated. */
GD_API MmError GDGetExCorrectionName(GDHandle handle, uint32_t index, char* buffer, uint32_t* length);
GD_API MmError GDGetExCorrectionIndex(GDHandle handle, uint32_t* index);
/* An index of the list (0 also when the list is empty); 0x8000000A past it. */
GD_API MmError GDSetExCorrectionIndex(GDHandle handle, uint32_t index);
/* Built-in sensors; GDUpdateBlackCancelParam is above. */
GD_API int32_t GDSupportsBlackCancelParam(GDHandle handle);
/* USB sensors: the ambient reading is taken off corrected readings until cleared. */
GD_API int32_t GDSupportsAmbientLightCancel(GDHandle handle);
GD_API MmError GDAmbientLightCancel(GDHandle handle);
GD_API MmError GDClearAmbientLightCancelResult(GDHandle handle);
GD_API MmError GDCalcIFSTempCorrectParam(GDHandle handle);
GD_API MmError GDGetIFSBrightCorrectParamUpdateEnabled(GDHandle handle, uint8_t* enabled);
GD_API MmError GDSetIFSBrightCorrectParamUpdateEnabled(GDHandle handle, uint8_t enabled);

/* --- Target marker and device options ------------------------------------------ */
/* Spectral models only; kept per handle. */
GD_API MmError GDGetTargetMarker(GDHandle handle, GDTargetMarkerStatus* status);
GD_API MmError GDSetTargetMarker(GDHandle handle, GDTargetMarkerStatus status);
/* Any option name; one never set reads 0. Kept per world sensor. */
GD_API MmError GDGetDeviceOptionValue(GDHandle handle, char const* name, int32_t* value);
GD_API MmError GDSetDeviceOptionValue(GDHandle handle, char const* name, int32_t value);

/* --- Correlation ------------------------------------------------------------ */
GD_API MmError GDEnumCorrelationCorrection(GDHandle handle, uint32_t index, GDDeviceID* referenceDeviceID,
                                           char* referenceSerial /* 33 */, char* monitorProduct /* 33 */,
                                           char* monitorSerial /* 17 */, uint32_t* identifier);
GD_API MmError GDApplyCorrelationCorrection(GDHandle handle, uint32_t identifier);
/* targetWhite: the caller's target-white record, passed by address. */
GD_API MmError GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(GDHandle handle, uint32_t identifier,
                                                                              void const* targetWhite);
GD_API MmError GDReleaseCorrelationCorrection(GDHandle handle);
GD_API MmError GDClear9PointsCorrelationCorrection(GDHandle handle);
GD_API MmError GDEnumCorrelationMatrix(GDHandle handle, char const* monitorProduct, uint16_t panelRevision,
                                       uint32_t index, GDDeviceID* referenceDeviceID,
                                       char* referenceSerial /* 33 */, uint32_t* identifier);
GD_API MmError GDApplyCorrelationMatrix(GDHandle handle, uint32_t identifier);
GD_API MmError GDReleaseCorrelationMatrix(GDHandle handle);
/* Built-in sensors: the description of the correlation in use and the ids of
 * its correlation data and matrix; 0x8000000B when the sensor holds none,
 * 0x80000007 for a USB sensor. */
GD_API MmError GDGetCurrentCorrelationDataDescAndID(GDHandle handle, GDCorrelationDataDescription* description,
                                                    int32_t* correlationID, int32_t* matrixID);

#ifdef __cplusplus
}
#endif

#endif
