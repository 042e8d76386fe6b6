/* libmmc stand-in, the monitor's self quality control (SelfQC: calibration,
 * grayscale check GSC, colour scale check CSC, LEA), its self-correction and
 * its uniformity settings. Same conventions as libmmc.h.
 *
 * Support questions and plain switches are rows of libmmc_plain.def:
 *   MmCtrlSupported SelfCalibrationMutex, SelfTargetPairing, SelfQCGSC,
 *     SelfQCCSC, SelfQCLEA, SelfQCRecalibrationForGSCErrorEnable,
 *     SelfQCRecalibrationForCSCErrorEnable, SelfQCCalTargetGamut,
 *     SelfQCCalTargetExecuteCSC, SelfQCLEAMeasTiming, UniformityEnable,
 *     UX2ColorCorrectParam (SelfQCCal and SelfCorrection were there before);
 *   MmCtrlGet / MmCtrlSet SelfQCRecalibrationFor{GSC,CSC}ErrorEnable
 *     ("selfQCRecalibrationForGSCError", "...CSCError"), SelfQCTargetSelect
 *     ("selfQCTargetSelect"), SelfQCLEAMeasTiming ("selfQCLEAMeasTiming"),
 *     UniformityEnable ("uniformityEnable").
 *
 * Where the monitor keeps the rest:
 * - The SelfQC lock: setting "selfQCMutexOwner", the owning application's
 *   identifier, 0 while nobody holds it. A lock by another application than
 *   the owner, and an unlock by anyone but the owner, answer 0x8001000A; an
 *   unlock of a free lock 0x80000005; application 0 is refused (0x80000001).
 * - The enable list: setting "selfQCEnable", one flag per colour mode (or
 *   per Claritone value SelfQC knows, on a monitor without colour modes); get
 *   and set need the count to be its length (0x80000003). MmCtrlHasClaritone
 *   (serial, product, value) answers whether "claritones" holds the value.
 * - Run states: settings "selfQCCalState", "selfQCGSCState",
 *   "selfQCCSCState", "selfQCLEAState". Setting a state to 1 (run) runs the
 *   function at once: it stores a new result dated by the monitor's clock
 *   (record "selfCalibrationClockTime"), keeps the target it ran with as the
 *   latest last target, and leaves the state at 0. Any other value is kept.
 *   The error-code size is the setting "selfQCErrorCodeSize".
 * - Records (world records, the bytes as passed; a record never written
 *   reads as zeros): "selfQCCalTarget", "selfQCCalTargetGamut",
 *   "selfQCCalTargetExecuteCSC" (a flag), "selfQCGSCTarget",
 *   "selfQCCSCTarget", "selfQCCalLastTarget", "selfQCCalLastTargetGamut",
 *   "selfQCCalLastTargetExecuteCSC", "selfQCCalLastTargetCSCTarget",
 *   "selfQCGSCLastTarget" and "selfQCCSCLastTarget" (latest then before
 *   last), "selfQCCalSchedule", "selfQCGSCSchedule", "selfQCCSCSchedule",
 *   "selfQCNextSchedule.<feature>" (one MmCtrlSelfNextSchedule),
 *   "selfQCCalResult", "selfQCCalResultMatrix" (9 doubles),
 *   "selfQCCalResultRGBMeasurements" (MmCtrlPrimaryColours),
 *   "selfQCCalResultCSCResult", "selfQCCalResultCSCMeasurements" (a list of
 *   MmCtrlSelfQCCSCResultColorMeasurement), "selfQCGSCResult",
 *   "selfQCCSCResult", "selfQCCSCResultMeasurements.<0|1>",
 *   "selfQCLEAData.<index>", "photoADAgingCorrectLog.<index>",
 *   "selfCorrectionTarget", "selfCorrectionResult", "ux2ColorCorrectParam".
 *   Indexed records missing answer 0x8000000B. The supported counts of last
 *   targets and results are the settings "selfQCGSCLastTargetCount" and
 *   "selfQCGSCResultCount" (0 when absent).
 * - Functions need their support answer (SelfQCCal for calibration records,
 *   SelfQCGSC, SelfQCCSC, SelfQCLEA, SelfCorrection, UX2ColorCorrectParam,
 *   the FS answer "PhotoADAgingCorrectLog"); otherwise 0x80000007.
 */
#ifndef TW_OUTSIDE_LIBMMC_SELFQC_H
#define TW_OUTSIDE_LIBMMC_SELFQC_H

#include <stddef.h>
#include <stdint.h>

#include "libmmc.h"
#include "libmmc_picture.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags are 32-bit truth values (0 or 1 when the bridge writes them); texts
 * of 17 bytes hold at most 16 bytes and a NUL. */
#define MMC_SELFQC_TEXT_SIZE 17

typedef uint32_t MmCtrlSelfQCState;       /* 1: running */
typedef uint32_t MmCtrlSelfQCFeature;     /* 0 calibration, 1 GSC, 2 LEA, 3 CSC */
typedef uint32_t MmCtrlSelfNextScheduleType;
typedef uint32_t MmCtrlSelfQCDataIndex;   /* 0 latest, 1 before latest */
typedef uint32_t MmCtrlSelfQCLEAIndex;
typedef uint32_t MmCtrlSelfQCMeasTiming;

/* --- Self-correction --------------------------------------------------- */
typedef struct MmCtrlSelfCorrectionTarget {
  int32_t enable;
  uint16_t id;
  double P, Q, R;
} MmCtrlSelfCorrectionTarget;

typedef struct MmCtrlSelfCorrectionResult {
  uint16_t error;
  double P, Q, R;
} MmCtrlSelfCorrectionResult;

/* --- Targets ------------------------------------------------------------ */
typedef struct MmCtrlSelfQCCalTarget {
  uint32_t accuracy;
  double Lmax;
  int32_t LminEnable;
  double Lmin;
  uint32_t colorTemperature;
  struct colour whitePoint; /* x and y only */
  uint32_t displayFunction;
  uint32_t exp;
  char userFileName[MMC_SELFQC_TEXT_SIZE];
  int32_t LambEnable;
  double Lamb;
  double ambient;
  char ambientSensorName[MMC_SELFQC_TEXT_SIZE];
  char ambientSensorSerial[MMC_SELFQC_TEXT_SIZE];
  double lut[256];
} MmCtrlSelfQCCalTarget;

/* The calibration target a run used: the target's fields, 18 LUT entries. */
typedef struct MmCtrlSelfQCCalLastTarget {
  uint32_t accuracy;
  double Lmax;
  int32_t LminEnable;
  double Lmin;
  uint32_t colorTemperature;
  struct colour whitePoint;
  uint32_t displayFunction;
  uint32_t exp;
  char userFileName[MMC_SELFQC_TEXT_SIZE];
  int32_t LambEnable;
  double Lamb;
  double ambient;
  char ambientSensorName[MMC_SELFQC_TEXT_SIZE];
  char ambientSensorSerial[MMC_SELFQC_TEXT_SIZE];
  double lut[18];
} MmCtrlSelfQCCalLastTarget;

typedef struct MmCtrlSelfQCGamutSetting {
  uint32_t gamut;
  int32_t gamutClipping;
  struct colour red, green, blue; /* x and y of the primaries */
  uint8_t reserved[288];
} MmCtrlSelfQCGamutSetting;

typedef struct MmCtrlSelfQCGSCTarget {
  int32_t judgeEnable;
  uint32_t judgeCondition;
  double absoluteErrorRate;
  double GSDFErrorRate;
} MmCtrlSelfQCGSCTarget;

typedef struct MmCtrlSelfQCCSCTarget {
  uint32_t patchSelection;
  int32_t judgeDeltaEAvgEnable;
  int32_t judgeDeltaEMaxEnable;
  double deltaEAvg;
  double deltaEMax;
  double Lmax;
  double Lmin;
} MmCtrlSelfQCCSCTarget;

typedef struct MmCtrlSelfQCGSCLastTarget {
  double Lmax;
  double Lmin;
  uint32_t displayFunction;
  uint32_t exp;
  char userFileName[MMC_SELFQC_TEXT_SIZE];
  int32_t useAbsoluteCondition;
  int32_t useGSDFCondition;
} MmCtrlSelfQCGSCLastTarget;

/* --- Schedules ---------------------------------------------------------- */
/* What follows timing and type depends on the type code (16 and 31 usage
 * hours, 17 a date, 32 daily, 33 weekly, 34 monthly, 35 quarterly, 36 half
 * yearly, 37 yearly); other types carry nothing. */
typedef struct MmCtrlSelfQCSchedule {
  uint32_t timing;
  uint32_t type;
  union {
    uint32_t usageHour;
    struct { uint16_t year; uint8_t month, day, hour, minute; } date;
    struct { uint8_t hour, minute; } daily;
    struct { uint32_t dayOfWeek; uint8_t hour, minute; } weekly;
    struct { uint8_t day, hour, minute; } monthly;
    struct { uint32_t period; uint8_t day, hour, minute; } periodic; /* quarter or half year */
    struct { uint8_t month, day, hour, minute; } yearly;
    uint8_t bytes[8];
  } at;
} MmCtrlSelfQCSchedule;

/* Type 1: after a usage time; type 2: at a calendar time. */
typedef struct MmCtrlSelfNextSchedule {
  uint32_t type;
  union {
    struct { uint32_t hour; uint8_t minute; } usage;
    struct { uint16_t year; uint8_t month, day, hour, minute; } date;
  } at;
} MmCtrlSelfNextSchedule;

/* --- Results ------------------------------------------------------------ */
typedef struct MmCtrlSelfQCDate {
  uint16_t year;
  uint8_t month, day, hour, minute;
} MmCtrlSelfQCDate;

typedef struct MmCtrlSelfQCRange {
  double start, end;
} MmCtrlSelfQCRange;

typedef struct MmCtrlSelfQCXYZ {
  double X, Y, Z, x, y;
} MmCtrlSelfQCXYZ;

typedef struct MmCtrlSelfQCCalSummary {
  MmCtrlSelfQCDate executionDate;
  double maxErrorRate;
  uint32_t errorCode;
} MmCtrlSelfQCCalSummary;

typedef struct MmCtrlSelfQCMeasValue {
  uint32_t index;
  struct colour value;
  double errorRate;
} MmCtrlSelfQCMeasValue;

typedef struct MmCtrlSelfQCResultGSDF {
  double JND, AAPM, AAPMErrorRate, JNDIdeal, AAPMIdeal;
} MmCtrlSelfQCResultGSDF;

typedef struct MmCtrlSelfQCCalResult {
  MmCtrlSelfQCCalSummary summary[5];
  MmCtrlSelfQCMeasValue measurementValue[18];
  MmCtrlSelfQCResultGSDF GSDF[17];
  uint8_t reserved1[80];
  double whitePointX, whitePointY;
  uint8_t reserved2[48];
  uint32_t brightness;
  double gain[3];
  uint32_t judge;
  uint32_t judgeCondition;
  double judgeThreshold;
  MmCtrlSelfQCRange ambientLight, ambientTemperature, monitorTemperature, IFSTemperature;
  double lut[3][256];
} MmCtrlSelfQCCalResult;

typedef struct MmCtrlSelfQCCalCSCResult {
  uint32_t judge;
  double deltaEMax;
  double deltaEAvg;
} MmCtrlSelfQCCalCSCResult;

typedef struct MmCtrlSelfQCCSCResultColorMeasurement {
  MmCtrlSelfQCXYZ measured;
  MmCtrlSelfQCXYZ target;
  double deltaE;
} MmCtrlSelfQCCSCResultColorMeasurement;

typedef struct MmCtrlSelfQCGSCSummary {
  MmCtrlSelfQCDate executionDate;
  uint32_t judge;
  uint32_t errorCode;
} MmCtrlSelfQCGSCSummary;

typedef struct MmCtrlSelfQCGSCResultUnit {
  MmCtrlSelfQCMeasValue measurementValue[18];
  double idealValue[18];
  MmCtrlSelfQCResultGSDF GSDF[17];
  double judgeThreshold;
  double maxErrorRate;
  double Lmax;
  double Lmin;
  uint32_t LambEnable;
  double Lamb;
  char ambientSensorName[MMC_SELFQC_TEXT_SIZE];
  char ambientSensorSerial[MMC_SELFQC_TEXT_SIZE];
  MmCtrlSelfQCRange ambientLight, ambientTemperature, monitorTemperature, IFSTemperature;
} MmCtrlSelfQCGSCResultUnit;

typedef struct MmCtrlSelfQCGSCResult {
  MmCtrlSelfQCGSCSummary summary[5];
  MmCtrlSelfQCGSCResultUnit latest, beforeLast;
} MmCtrlSelfQCGSCResult;

typedef struct MmCtrlSelfQCCSCSummary {
  MmCtrlSelfQCDate executionDate;
  uint32_t judge;
  double deltaEMax;
  double deltaEAvg;
  uint32_t errorCode;
} MmCtrlSelfQCCSCSummary;

typedef struct MmCtrlSelfQCCSCResultUnit {
  MmCtrlSelfQCRange ambientLight, ambientTemperature, monitorTemperature, IFSTemperature;
} MmCtrlSelfQCCSCResultUnit;

typedef struct MmCtrlSelfQCCSCResult {
  MmCtrlSelfQCCSCSummary summary[5];
  MmCtrlSelfQCCSCResultUnit latest, beforeLast;
} MmCtrlSelfQCCSCResult;

/* --- LEA data and the Photo AD aging log ------------------------------- */
typedef struct MmCtrlSelfQCLEADataColor {
  uint16_t PWM;
  char GLsSensorName[22]; /* not always NUL-terminated */
  struct colour white, red, green, blue;
  double RGBToXYZMatrix[9];
  double correlationCoefficient[3];
  double temperatureCoefficient;
  double gain[3];
  double maxLUTValue[3];
  uint16_t AD, ADTarget;
  struct colour nativeWhite, nativeRed, nativeGreen, nativeBlue;
  uint32_t usageTime;
  uint16_t lightingTime;
  MmCtrlSelfQCDate date;
  uint16_t measurementTemperatureBacklight, measurementTemperatureFrontSensor;
  double constantA, constantB;
  uint16_t correlationTemperatureBacklight, correlationTemperatureFrontSensor;
  uint32_t isPortrait;
} MmCtrlSelfQCLEADataColor;

typedef struct MmCtrlSelfQCLEADataMono {
  uint16_t PWM;
  char GLsSensorName[22];
  struct colour white;
  double RGBToXYZMatrix[9];
  double correlationCoefficient[3];
  double brightnessCoefficient[3];
  double temperatureCoefficient;
  double maxLUTValue;
  uint16_t muraCorrectData;
  uint16_t AD, ADTarget;
  struct colour nativeWhite;
  uint32_t usageTime;
  uint16_t lightingTime;
  MmCtrlSelfQCDate date;
  uint16_t measurementTemperatureBacklight, measurementTemperatureFrontSensor;
  double constantA, constantB;
  uint16_t correlationTemperatureBacklight, correlationTemperatureFrontSensor;
  uint32_t isPortrait;
} MmCtrlSelfQCLEADataMono;

typedef struct MmCtrlSelfQCLEADataAmb {
  double luminance;
  double ambientTemperatureStart, ambientTemperatureMin, ambientTemperatureMax;
} MmCtrlSelfQCLEADataAmb;

/* Type 0 colour, 1 monochrome, 2 colour with ambient, 3 monochrome with
 * ambient; the ambient record follows the one before it. */
typedef struct MmCtrlSelfQCLEAData {
  uint32_t type;
  union {
    struct { MmCtrlSelfQCLEADataColor data; MmCtrlSelfQCLEADataAmb ambient; } color;
    struct { MmCtrlSelfQCLEADataMono data; MmCtrlSelfQCLEADataAmb ambient; } mono;
  } as;
} MmCtrlSelfQCLEAData;

typedef struct MmCtrlFSPhotoADAgingCorrectLog {
  uint32_t mode;
  int32_t isReflected;
  double coefficient;
  double targetLmax;
  double measuredY;
} MmCtrlFSPhotoADAgingCorrectLog;

#ifdef __cplusplus
#define MMC_LAYOUT(T, size) static_assert(sizeof(T) == (size), #T " layout is fixed by libmmc")
#define MMC_AT(T, field, offset) static_assert(offsetof(T, field) == (offset), #T "." #field " is fixed by libmmc")
MMC_LAYOUT(MmCtrlSelfCorrectionTarget, 32);
MMC_AT(MmCtrlSelfCorrectionTarget, id, 4);
MMC_AT(MmCtrlSelfCorrectionTarget, P, 8);
MMC_LAYOUT(MmCtrlSelfCorrectionResult, 32);
MMC_AT(MmCtrlSelfCorrectionResult, P, 8);
MMC_LAYOUT(MmCtrlSelfQCCalTarget, 2320);
MMC_AT(MmCtrlSelfQCCalTarget, Lmax, 8);
MMC_AT(MmCtrlSelfQCCalTarget, LminEnable, 16);
MMC_AT(MmCtrlSelfQCCalTarget, Lmin, 24);
MMC_AT(MmCtrlSelfQCCalTarget, colorTemperature, 32);
MMC_AT(MmCtrlSelfQCCalTarget, whitePoint, 40);
MMC_AT(MmCtrlSelfQCCalTarget, displayFunction, 184);
MMC_AT(MmCtrlSelfQCCalTarget, exp, 188);
MMC_AT(MmCtrlSelfQCCalTarget, userFileName, 192);
MMC_AT(MmCtrlSelfQCCalTarget, LambEnable, 212);
MMC_AT(MmCtrlSelfQCCalTarget, Lamb, 216);
MMC_AT(MmCtrlSelfQCCalTarget, ambient, 224);
MMC_AT(MmCtrlSelfQCCalTarget, ambientSensorName, 232);
MMC_AT(MmCtrlSelfQCCalTarget, ambientSensorSerial, 249);
MMC_AT(MmCtrlSelfQCCalTarget, lut, 272);
MMC_LAYOUT(MmCtrlSelfQCCalLastTarget, 416);
MMC_AT(MmCtrlSelfQCCalLastTarget, ambientSensorSerial, 249);
MMC_AT(MmCtrlSelfQCCalLastTarget, lut, 272);
MMC_LAYOUT(MmCtrlSelfQCGamutSetting, 728);
MMC_AT(MmCtrlSelfQCGamutSetting, red, 8);
MMC_AT(MmCtrlSelfQCGamutSetting, green, 152);
MMC_AT(MmCtrlSelfQCGamutSetting, blue, 296);
MMC_AT(MmCtrlSelfQCGamutSetting, reserved, 440);
MMC_LAYOUT(MmCtrlSelfQCGSCTarget, 24);
MMC_AT(MmCtrlSelfQCGSCTarget, GSDFErrorRate, 16);
MMC_LAYOUT(MmCtrlSelfQCCSCTarget, 48);
MMC_AT(MmCtrlSelfQCCSCTarget, deltaEAvg, 16);
MMC_AT(MmCtrlSelfQCCSCTarget, Lmin, 40);
MMC_LAYOUT(MmCtrlSelfQCGSCLastTarget, 56);
MMC_AT(MmCtrlSelfQCGSCLastTarget, userFileName, 24);
MMC_AT(MmCtrlSelfQCGSCLastTarget, useAbsoluteCondition, 44);
MMC_AT(MmCtrlSelfQCGSCLastTarget, useGSDFCondition, 48);
MMC_LAYOUT(MmCtrlSelfQCSchedule, 16);
MMC_AT(MmCtrlSelfQCSchedule, at, 8);
MMC_AT(MmCtrlSelfQCSchedule, at.periodic.day, 12);
MMC_AT(MmCtrlSelfQCSchedule, at.weekly.hour, 12);
MMC_LAYOUT(MmCtrlSelfNextSchedule, 12);
MMC_AT(MmCtrlSelfNextSchedule, at.usage.minute, 8);
MMC_AT(MmCtrlSelfNextSchedule, at.date.hour, 8);
MMC_LAYOUT(MmCtrlSelfQCDate, 6);
MMC_LAYOUT(MmCtrlSelfQCCalSummary, 24);
MMC_AT(MmCtrlSelfQCCalSummary, errorCode, 16);
MMC_LAYOUT(MmCtrlSelfQCMeasValue, 160);
MMC_AT(MmCtrlSelfQCMeasValue, errorRate, 152);
MMC_LAYOUT(MmCtrlSelfQCResultGSDF, 40);
MMC_LAYOUT(MmCtrlSelfQCCalResult, 10080);
MMC_AT(MmCtrlSelfQCCalResult, measurementValue, 120);
MMC_AT(MmCtrlSelfQCCalResult, GSDF, 3000);
MMC_AT(MmCtrlSelfQCCalResult, whitePointX, 3760);
MMC_AT(MmCtrlSelfQCCalResult, brightness, 3824);
MMC_AT(MmCtrlSelfQCCalResult, gain, 3832);
MMC_AT(MmCtrlSelfQCCalResult, judge, 3856);
MMC_AT(MmCtrlSelfQCCalResult, judgeThreshold, 3864);
MMC_AT(MmCtrlSelfQCCalResult, ambientLight, 3872);
MMC_AT(MmCtrlSelfQCCalResult, IFSTemperature, 3920);
MMC_AT(MmCtrlSelfQCCalResult, lut, 3936);
MMC_LAYOUT(MmCtrlSelfQCCalCSCResult, 24);
MMC_AT(MmCtrlSelfQCCalCSCResult, deltaEMax, 8);
MMC_LAYOUT(MmCtrlSelfQCCSCResultColorMeasurement, 88);
MMC_AT(MmCtrlSelfQCCSCResultColorMeasurement, deltaE, 80);
MMC_LAYOUT(MmCtrlSelfQCGSCSummary, 16);
MMC_AT(MmCtrlSelfQCGSCSummary, judge, 8);
MMC_LAYOUT(MmCtrlSelfQCGSCResultUnit, 3856);
MMC_AT(MmCtrlSelfQCGSCResultUnit, idealValue, 2880);
MMC_AT(MmCtrlSelfQCGSCResultUnit, GSDF, 3024);
MMC_AT(MmCtrlSelfQCGSCResultUnit, judgeThreshold, 3704);
MMC_AT(MmCtrlSelfQCGSCResultUnit, LambEnable, 3736);
MMC_AT(MmCtrlSelfQCGSCResultUnit, Lamb, 3744);
MMC_AT(MmCtrlSelfQCGSCResultUnit, ambientSensorName, 3752);
MMC_AT(MmCtrlSelfQCGSCResultUnit, ambientSensorSerial, 3769);
MMC_AT(MmCtrlSelfQCGSCResultUnit, ambientLight, 3792);
MMC_AT(MmCtrlSelfQCGSCResultUnit, IFSTemperature, 3840);
MMC_LAYOUT(MmCtrlSelfQCGSCResult, 7792);
MMC_AT(MmCtrlSelfQCGSCResult, latest, 80);
MMC_AT(MmCtrlSelfQCGSCResult, beforeLast, 3936);
MMC_LAYOUT(MmCtrlSelfQCCSCSummary, 40);
MMC_AT(MmCtrlSelfQCCSCSummary, deltaEMax, 16);
MMC_AT(MmCtrlSelfQCCSCSummary, errorCode, 32);
MMC_LAYOUT(MmCtrlSelfQCCSCResultUnit, 64);
MMC_LAYOUT(MmCtrlSelfQCCSCResult, 328);
MMC_AT(MmCtrlSelfQCCSCResult, latest, 200);
MMC_AT(MmCtrlSelfQCCSCResult, beforeLast, 264);
MMC_LAYOUT(MmCtrlSelfQCLEADataColor, 1376);
MMC_AT(MmCtrlSelfQCLEADataColor, white, 24);
MMC_AT(MmCtrlSelfQCLEADataColor, RGBToXYZMatrix, 600);
MMC_AT(MmCtrlSelfQCLEADataColor, correlationCoefficient, 672);
MMC_AT(MmCtrlSelfQCLEADataColor, temperatureCoefficient, 696);
MMC_AT(MmCtrlSelfQCLEADataColor, gain, 704);
MMC_AT(MmCtrlSelfQCLEADataColor, maxLUTValue, 728);
MMC_AT(MmCtrlSelfQCLEADataColor, AD, 752);
MMC_AT(MmCtrlSelfQCLEADataColor, nativeWhite, 760);
MMC_AT(MmCtrlSelfQCLEADataColor, nativeBlue, 1192);
MMC_AT(MmCtrlSelfQCLEADataColor, usageTime, 1336);
MMC_AT(MmCtrlSelfQCLEADataColor, lightingTime, 1340);
MMC_AT(MmCtrlSelfQCLEADataColor, date, 1342);
MMC_AT(MmCtrlSelfQCLEADataColor, measurementTemperatureBacklight, 1348);
MMC_AT(MmCtrlSelfQCLEADataColor, constantA, 1352);
MMC_AT(MmCtrlSelfQCLEADataColor, correlationTemperatureBacklight, 1368);
MMC_AT(MmCtrlSelfQCLEADataColor, isPortrait, 1372);
MMC_LAYOUT(MmCtrlSelfQCLEADataMono, 496);
MMC_AT(MmCtrlSelfQCLEADataMono, RGBToXYZMatrix, 168);
MMC_AT(MmCtrlSelfQCLEADataMono, brightnessCoefficient, 264);
MMC_AT(MmCtrlSelfQCLEADataMono, temperatureCoefficient, 288);
MMC_AT(MmCtrlSelfQCLEADataMono, maxLUTValue, 296);
MMC_AT(MmCtrlSelfQCLEADataMono, muraCorrectData, 304);
MMC_AT(MmCtrlSelfQCLEADataMono, nativeWhite, 312);
MMC_AT(MmCtrlSelfQCLEADataMono, usageTime, 456);
MMC_AT(MmCtrlSelfQCLEADataMono, date, 462);
MMC_AT(MmCtrlSelfQCLEADataMono, constantA, 472);
MMC_AT(MmCtrlSelfQCLEADataMono, isPortrait, 492);
MMC_LAYOUT(MmCtrlSelfQCLEADataAmb, 32);
MMC_LAYOUT(MmCtrlSelfQCLEAData, 1416);
MMC_AT(MmCtrlSelfQCLEAData, as.color.data, 8);
MMC_AT(MmCtrlSelfQCLEAData, as.color.ambient, 1384);
MMC_AT(MmCtrlSelfQCLEAData, as.mono.ambient, 504);
MMC_LAYOUT(MmCtrlFSPhotoADAgingCorrectLog, 32);
#undef MMC_LAYOUT
#undef MMC_AT
#endif

/* --- Self-correction ----------------------------------------------------- */
MMC_API MmError MmCtrlGetSelfCorrectionTarget(char const* serial, char const* product,
                                              MmCtrlSelfCorrectionTarget* target);
MMC_API MmError MmCtrlSetSelfCorrectionTarget(char const* serial, char const* product,
                                              MmCtrlSelfCorrectionTarget const* target);
MMC_API MmError MmCtrlGetSelfCorrectionResult(char const* serial, char const* product,
                                              MmCtrlSelfCorrectionResult* result);

/* --- Uniformity and tone correction ------------------------------------ */
MMC_API MmError MmCtrlGetUX2ColorCorrectParam(char const* serial, char const* product, MmCtrlPrimaryColours* colours);

/* --- SelfQC control ------------------------------------------------------- */
MMC_API int32_t MmCtrlHasClaritone(char const* serial, char const* product, MmCtrlClaritone value);
MMC_API MmError MmCtrlGetSelfCalibrationMutexOwner(char const* serial, char const* product, uint8_t* owner);
MMC_API MmError MmCtrlLockSelfCalibration(char const* serial, char const* product, uint8_t application,
                                          uint8_t timeout);
MMC_API MmError MmCtrlUnlockSelfCalibration(char const* serial, char const* product, uint8_t application);
MMC_API MmError MmCtrlGetEnableSelfCalibrationMode(char const* serial, char const* product, int32_t* flags,
                                                   uint32_t count);
MMC_API MmError MmCtrlSetEnableSelfCalibrationMode(char const* serial, char const* product, int32_t const* flags,
                                                   uint32_t count);
MMC_API MmError MmCtrlGetSelfQCCalState(char const* serial, char const* product, MmCtrlSelfQCState* state);
MMC_API MmError MmCtrlSetSelfQCCalState(char const* serial, char const* product, MmCtrlSelfQCState state);
MMC_API MmError MmCtrlGetSelfQCGSCState(char const* serial, char const* product, MmCtrlSelfQCState* state);
MMC_API MmError MmCtrlSetSelfQCGSCState(char const* serial, char const* product, MmCtrlSelfQCState state);
MMC_API MmError MmCtrlGetSelfQCCSCState(char const* serial, char const* product, MmCtrlSelfQCState* state);
MMC_API MmError MmCtrlSetSelfQCCSCState(char const* serial, char const* product, MmCtrlSelfQCState state);
MMC_API MmError MmCtrlGetSelfQCLEAState(char const* serial, char const* product, MmCtrlSelfQCState* state);
MMC_API MmError MmCtrlSetSelfQCLEAStateToStop(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSelfQCErrorCodeSize(char const* serial, char const* product, uint32_t* size);

/* --- Targets ------------------------------------------------------------ */
MMC_API MmError MmCtrlGetSelfQCCalTarget(char const* serial, char const* product, MmCtrlSelfQCCalTarget* target);
MMC_API MmError MmCtrlSetSelfQCCalTarget(char const* serial, char const* product, MmCtrlSelfQCCalTarget target);
MMC_API MmError MmCtrlGetSelfQCCalTargetGamut(char const* serial, char const* product,
                                              MmCtrlSelfQCGamutSetting* gamut);
MMC_API MmError MmCtrlSetSelfQCCalTargetGamut(char const* serial, char const* product, MmCtrlSelfQCGamutSetting gamut);
MMC_API MmError MmCtrlGetSelfQCCalTargetExecuteCSC(char const* serial, char const* product, int32_t* flag);
MMC_API MmError MmCtrlSetSelfQCCalTargetExecuteCSC(char const* serial, char const* product, int32_t flag);
MMC_API MmError MmCtrlGetSelfQCGSCTarget(char const* serial, char const* product, MmCtrlSelfQCGSCTarget* target);
MMC_API MmError MmCtrlSetSelfQCGSCTarget(char const* serial, char const* product, MmCtrlSelfQCGSCTarget target);
MMC_API MmError MmCtrlGetSelfQCCSCTarget(char const* serial, char const* product, MmCtrlSelfQCCSCTarget* target);
MMC_API MmError MmCtrlSetSelfQCCSCTarget(char const* serial, char const* product, MmCtrlSelfQCCSCTarget target);
MMC_API MmError MmCtrlGetSelfQCCalLastTarget(char const* serial, char const* product,
                                             MmCtrlSelfQCCalLastTarget* target);
MMC_API MmError MmCtrlGetSelfQCCalLastTargetGamut(char const* serial, char const* product,
                                                  MmCtrlSelfQCGamutSetting* gamut);
MMC_API MmError MmCtrlGetSelfQCCalLastTargetExecuteCSC(char const* serial, char const* product, int32_t* flag);
MMC_API MmError MmCtrlGetSelfQCCalLastTargetCSCTarget(char const* serial, char const* product,
                                                      MmCtrlSelfQCCSCTarget* target);
MMC_API MmError MmCtrlGetSelfQCGSCLastTarget(char const* serial, char const* product, MmCtrlSelfQCGSCLastTarget* latest,
                                             MmCtrlSelfQCGSCLastTarget* beforeLast);
MMC_API uint32_t MmCtrlGetSupportedSelfQCGSCLastTargetCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSelfQCCSCLastTarget(char const* serial, char const* product, MmCtrlSelfQCCSCTarget* latest,
                                             MmCtrlSelfQCCSCTarget* beforeLast);

/* --- Schedules ---------------------------------------------------------- */
MMC_API MmError MmCtrlGetSelfQCCalSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule* schedule);
MMC_API MmError MmCtrlSetSelfQCCalSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule schedule);
MMC_API MmError MmCtrlGetSelfQCGSCSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule* schedule);
MMC_API MmError MmCtrlSetSelfQCGSCSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule schedule);
MMC_API MmError MmCtrlGetSelfQCCSCSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule* schedule);
MMC_API MmError MmCtrlSetSelfQCCSCSchedule(char const* serial, char const* product, MmCtrlSelfQCSchedule schedule);
/* The record "selfQCNextSchedule.<feature>"; the asked type is not looked at. */
MMC_API MmError MmCtrlGetSelfQCNextSchedule(char const* serial, char const* product, MmCtrlSelfQCFeature feature,
                                            MmCtrlSelfNextScheduleType type, MmCtrlSelfNextSchedule* next);

/* --- Results ------------------------------------------------------------ */
/* count must be 5. */
MMC_API MmError MmCtrlGetSelfQCCalResultSummary(char const* serial, char const* product,
                                                MmCtrlSelfQCCalSummary* summaries, int32_t count);
MMC_API MmError MmCtrlGetSelfQCCalResult(char const* serial, char const* product, MmCtrlSelfQCCalResult* result);
MMC_API MmError MmCtrlGetSelfQCCalResultMatrix(char const* serial, char const* product, double* matrix);
MMC_API MmError MmCtrlGetSelfQCCalResultRGBMeasurements(char const* serial, char const* product,
                                                        MmCtrlPrimaryColours* colours);
MMC_API MmError MmCtrlGetSelfQCCalResultCSCResult(char const* serial, char const* product,
                                                  MmCtrlSelfQCCalCSCResult* result);
/* Null records: *count is set to the number stored. Otherwise at most
 * *count records are written and *count says how many. */
MMC_API MmError MmCtrlGetSelfQCCalResultCSCMeasurements(char const* serial, char const* product,
                                                        MmCtrlSelfQCCSCResultColorMeasurement* records,
                                                        uint32_t* count);
MMC_API MmError MmCtrlGetSelfQCGSCResultSummary(char const* serial, char const* product,
                                                MmCtrlSelfQCGSCSummary* summaries, int32_t count);
MMC_API MmError MmCtrlGetSelfQCGSCResult(char const* serial, char const* product, MmCtrlSelfQCGSCResult* result);
MMC_API int32_t MmCtrlGetSupportedSelfQCGSCResultCount(char const* serial, char const* product);
MMC_API MmError MmCtrlGetSelfQCCSCResultSummary(char const* serial, char const* product,
                                                MmCtrlSelfQCCSCSummary* summaries, int32_t count);
MMC_API MmError MmCtrlGetSelfQCCSCResult(char const* serial, char const* product, MmCtrlSelfQCCSCResult* result);
MMC_API MmError MmCtrlGetSelfQCCSCResultMeasurements(char const* serial, char const* product,
                                                     MmCtrlSelfQCDataIndex index,
                                                     MmCtrlSelfQCCSCResultColorMeasurement* records, uint32_t* count);

/* --- LEA and the Photo AD aging log ------------------------------------ */
MMC_API MmError MmCtrlGetSelfQCLEAData(char const* serial, char const* product, MmCtrlSelfQCLEAIndex index,
                                       MmCtrlSelfQCLEAData* data);
MMC_API int32_t MmCtrlFSSupportedPhotoADAgingCorrectLog(char const* serial, char const* product);
MMC_API MmError MmCtrlFSGetPhotoADAgingCorrectLog(char const* serial, char const* product, MmCtrlSelfQCLEAIndex index,
                                                  MmCtrlFSPhotoADAgingCorrectLog* log);

#ifdef __cplusplus
}
#endif

#endif
