/* Stand-in of the maker's correction library (libgdcorrector_x64.so): the
 * database of correlation data and XYZ correction matrices of the sensors
 * built into monitors, kept in the simulated world (twsim/correlation.hpp),
 * where tests add entries too. Safe from any thread; each call holds the world.
 *
 * Conventions of every function below:
 * - MmError results: 0 success; 0x80000001 a null text or bad argument,
 *   0x80000002 a null output, 0x80000005 no entry with that identifier (also
 *   a date asked of an entry stored without one, or no latest matrix),
 *   0x8000000B an index past the last entry. 0x80000006 only comes from
 *   fault injection and writes nothing.
 * - Enumerations walk the entries in the order they were added, delivering
 *   the ones that belong to the given owner; identifiers are unsigned and
 *   never reused while the world lives.
 * - Texts are NUL-terminated; fixed fields are cut to fit and NUL-padded.
 */
#ifndef TW_OUTSIDE_LIBGDCORRECTOR_H
#define TW_OUTSIDE_LIBGDCORRECTOR_H

#include <stdint.h>

#include "libkmcorr.h"
#include "libprobe.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GDC_API __attribute__((visibility("default")))

typedef int32_t MmError;

/* The correlation data of an IFS sensor (1368 bytes). */
typedef struct GDIFSv3CorrelationData {
  R2XC_RefParam reference;
  R2XC_RefToneParam referenceTone;
  R2XC_NormalizedMeasurementValue normalizedMeasurement;
  R2XC_ToneCorrectionParam toneCorrection;
} GDIFSv3CorrelationData;

/* The correlation data of a swing sensor (1424 bytes). */
typedef struct GDSwingProbeCalibrationData {
  double criterionBrightness, criterionTemperature;
  SwingProbe_COLORSENSOR_COEFFICIENTTYPE coefficientType;
  KMCORR_CALDATA_USERPROOF calibration;
  KMCORR_MEASDATA_USERPROOF measurement;
} GDSwingProbeCalibrationData;
typedef struct GDSwingProbeCorrectionData {
  KMCORR_CALDATA_CORRECT correction;
  double step[9];
  KMCORR_MEASDATA_CORRECT_GRAY measurement;
  double gamma, threshold;
} GDSwingProbeCorrectionData;
typedef struct GDSwingProbeLuminanceLevelCorrectionParams {
  double brightness;
  uint16_t dimmerOut;
} GDSwingProbeLuminanceLevelCorrectionParams;
typedef struct GDSwingProbeCorrelationDataEx {
  GDSwingProbeCalibrationData calibrationData;
  GDSwingProbeCorrectionData correctionData;
  GDSwingProbeLuminanceLevelCorrectionParams luminanceLevelCorrection;
} GDSwingProbeCorrelationDataEx;

/* A correlation-data entry as the enumeration delivers it (132 bytes). */
typedef struct GDCorrelationInfo {
  uint32_t deviceID;                /* of the built-in sensor */
  char serial[33];                  /* of the built-in sensor */
  uint8_t reserved[3];
  uint32_t referenceDeviceID;       /* offset 40 */
  char referenceSerial[33];         /* 44 */
  char monitorProduct[33];          /* 77 */
  char monitorSerial[17];           /* 110 */
  uint8_t reserved2;
  uint16_t panelRevision;           /* 128 */
  uint16_t reserved3;
} GDCorrelationInfo;

/* A matrix entry as the enumeration delivers it (76 bytes). */
typedef struct GDCorrelationMatrixInfo {
  int32_t brightnessPriority;
  uint32_t referenceDeviceID;       /* offset 4 */
  char referenceSerial[33];         /* 8 */
  char monitorProduct[33];          /* 41 */
  uint16_t panelRevision;           /* 74 */
} GDCorrelationMatrixInfo;

/* Correlation data of the sensor (device identifier and serial). */
GDC_API MmError GDEnumCorrelationInfo(uint32_t deviceID, char const* serial, uint32_t index, GDCorrelationInfo* info,
                                      uint32_t* identifier);
GDC_API MmError GDGetCorrelationDataDate(uint32_t identifier, SwingProbe_Date* date);
GDC_API MmError GDGetSwingProbeCorrelationDataEx(uint32_t identifier, GDSwingProbeCorrelationDataEx* data);
GDC_API MmError GDGetIFSv3CorrelationData(uint32_t identifier, GDIFSv3CorrelationData* data);
GDC_API MmError GDAddSwingProbeCorrelationDataEx(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                                 char const* referenceSerial, char const* monitorProduct,
                                                 char const* monitorSerial, uint16_t panelRevision,
                                                 GDSwingProbeCorrelationDataEx data, uint32_t* identifier);
GDC_API MmError GDAddSwingProbeCorrelationDataWithDateEx(uint32_t deviceID, char const* serial,
                                                         uint32_t referenceDeviceID, char const* referenceSerial,
                                                         char const* monitorProduct, char const* monitorSerial,
                                                         uint16_t panelRevision, GDSwingProbeCorrelationDataEx data,
                                                         SwingProbe_Date date, uint32_t* identifier);
/* date: null for an entry without a date. */
GDC_API MmError GDAddIFSv3CorrelationData(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                          char const* referenceSerial, char const* monitorProduct,
                                          char const* monitorSerial, uint16_t panelRevision,
                                          GDIFSv3CorrelationData data, SwingProbe_Date const* date,
                                          uint32_t* identifier);

/* Matrices of the sensor model for a monitor product and panel revision. */
GDC_API MmError GDEnumCorrelationMatrixInfo(uint32_t deviceID, char const* monitorProduct, uint16_t panelRevision,
                                            uint32_t index, GDCorrelationMatrixInfo* info, uint32_t* identifier);
GDC_API MmError GDGetCorrelationMatrixDate(uint32_t identifier, SwingProbe_Date* date);
/* The newest matrix of that sensor model, reference sensor, product and panel
 * revision: the one added last; 0x80000005 when there is none. */
GDC_API MmError GDGetLatestCorrelationMatrixID(uint32_t deviceID, uint32_t referenceDeviceID,
                                               char const* referenceSerial, char const* monitorProduct,
                                               uint16_t panelRevision, uint32_t* identifier);
/* matrix: 9 doubles, row after row; date: null for a matrix without a date. */
GDC_API MmError GDAddCorrelationMatrix(uint32_t deviceID, char const* serial, uint32_t referenceDeviceID,
                                       char const* referenceSerial, char const* monitorProduct,
                                       char const* monitorSerial, uint16_t panelRevision, int32_t brightnessPriority,
                                       uint32_t correlationID, double const* matrix, SwingProbe_Date const* date,
                                       uint32_t* identifier);

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(GDIFSv3CorrelationData) == 1368);
static_assert(sizeof(GDSwingProbeCalibrationData) == 456);
static_assert(sizeof(GDSwingProbeCorrectionData) == 952);
static_assert(sizeof(GDSwingProbeCorrelationDataEx) == 1424);
static_assert(sizeof(GDCorrelationInfo) == 132 && offsetof(GDCorrelationInfo, panelRevision) == 128);
static_assert(offsetof(GDCorrelationInfo, monitorSerial) == 110);
static_assert(sizeof(GDCorrelationMatrixInfo) == 76 && offsetof(GDCorrelationMatrixInfo, panelRevision) == 74);
#endif

#endif
