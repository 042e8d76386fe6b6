// The monitor's own quality control (SelfQC: its lock, the colour modes it
// runs in, target select and pairing, the run states of calibration,
// grayscale check, colour scale check and LEA, targets, schedules, results,
// LEA data and the Photo AD aging log), its self-correction and its
// uniformity and tone-correction settings. The bridge only relays: all of it
// lives in the monitor and is read or written through libmmc per request,
// records zero-filled before each call; nothing is cached. Support questions
// ("supports" in the query) answer the library's boolean and call nothing
// else.
#pragma once

#include <libmmc_selfqc.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <pocketjson/pocketjson.h>

#include "monitor_bridge_template.h"

namespace brioche::bridge {

#define PEPPER_SELFQC_GET BridgeResult Get(char const* serial, char const* product, BridgeData const& request) override;
#define PEPPER_SELFQC_PUT BridgeResult Put(char const* serial, char const* product, BridgeData const& request) override;
#define PEPPER_SELFQC_DELETE \
  BridgeResult Delete(char const* serial, char const* product, BridgeData const& request) override;
#define PEPPER_SELFQC_RESOURCE(Class, ...)                  \
  class Class : public ::brioche::MonitorBridgeTemplate {   \
   public:                                                  \
    using MonitorBridgeTemplate::MonitorBridgeTemplate;     \
    __VA_ARGS__                                             \
  };

// Self-correction.
PEPPER_SELFQC_RESOURCE(SelfCorrection, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfCorrectionTarget, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfCorrectionResult, PEPPER_SELFQC_GET)

// Uniformity and tone correction.
PEPPER_SELFQC_RESOURCE(EVNTC, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(GammaTC, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(UniformityState, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(UX2CorrectParameter, PEPPER_SELFQC_GET)

// Control.
PEPPER_SELFQC_RESOURCE(SelfQCMutexOwner, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT PEPPER_SELFQC_DELETE)
PEPPER_SELFQC_RESOURCE(SelfQCEnable, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCIndex, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCPairing, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCCalibration, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheck, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheck, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCLEA, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCRecalibrationForGrayScaleCheckError, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCRecalibrationForColorScaleCheckError, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)

// Targets.
PEPPER_SELFQC_RESOURCE(SelfQCCalibrationTarget, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheckTarget, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheckTarget, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCCalibrationLastTarget, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheckLastTarget, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheckLastTarget, PEPPER_SELFQC_GET)

// Schedules.
PEPPER_SELFQC_RESOURCE(SelfQCCalibrationSchedule, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheckSchedule, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheckSchedule, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCCalibrationNextSchedule, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheckNextSchedule, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheckNextSchedule, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCLEANextSchedule, PEPPER_SELFQC_GET)

// Results.
PEPPER_SELFQC_RESOURCE(SelfQCCalibrationResult, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCGrayScaleCheckResult, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCColorScaleCheckResult, PEPPER_SELFQC_GET)

// LEA data and the aging log.
PEPPER_SELFQC_RESOURCE(SelfQCLEAData, PEPPER_SELFQC_GET)
PEPPER_SELFQC_RESOURCE(SelfQCLEAMeasurementTiming, PEPPER_SELFQC_GET PEPPER_SELFQC_PUT)
PEPPER_SELFQC_RESOURCE(SelfQCPhotoADAgingCorrectLog, PEPPER_SELFQC_GET)

#undef PEPPER_SELFQC_RESOURCE
#undef PEPPER_SELFQC_GET
#undef PEPPER_SELFQC_PUT
#undef PEPPER_SELFQC_DELETE

// The number of colour modes that carry a SelfQC enable flag: the mode count,
// or on a monitor without colour modes the Claritone values 11, 12, 13, 25,
// 26 and 27 it has.
uint32_t GetEnableModeCount(char const* serial, char const* product);
// The monitor's SelfQC error-code size as an answer.
BridgeResult SelfQCErrorCodeSize(char const* serial, char const* product);

// The whole GET of the next-schedule resources, for one function.
BridgeResult GetSelfQCNextSchedule(char const* serial, char const* product, BridgeData const& request,
                                   MmCtrlSelfQCFeature feature);

// Record converters.
pocketjson::Value ToJson(MmCtrlSelfQCCSCTarget const& target);
pocketjson::Value ToJson(MmCtrlSelfQCGSCLastTarget const& target);
pocketjson::Value ToJson(MmCtrlSelfQCSchedule const& schedule);
MmCtrlSelfQCSchedule ToMmCtrlSelfQCSchedule(pocketjson::Value const& data);
pocketjson::Value ToJson(MmCtrlSelfQCDate const& date);
pocketjson::Value ToJson(MmCtrlSelfQCCalSummary const& summary);
pocketjson::Value ToJson(MmCtrlSelfQCMeasValue const& value);
pocketjson::Value ToJson(MmCtrlSelfQCResultGSDF const& gsdf);
pocketjson::Value ToJsonRange(double start, double end);
pocketjson::Value ToJson(MmCtrlSelfQCGSCSummary const& summary);
pocketjson::Value ToJson(MmCtrlSelfQCGSCResultUnit const& unit);
pocketjson::Value ToJson(MmCtrlSelfQCCSCSummary const& summary);
pocketjson::Value ToJson(MmCtrlSelfQCCSCResultUnit const& unit);
// out[name]: the run's ranges and, when libmmc has any, its measured patches.
void AddCSCMeasurementsToJson(char const* serial, char const* product, MmCtrlSelfQCDataIndex index,
                              MmCtrlSelfQCCSCResultUnit const& unit, pocketjson::Value& out, char const* name);
pocketjson::Value ToJson(MmCtrlSelfQCLEADataColor const& data);
pocketjson::Value ToJson(MmCtrlSelfQCLEADataMono const& data);
pocketjson::Value ToJson(MmCtrlSelfQCLEADataAmb const& data);
pocketjson::Value ToJsonTemperature(unsigned short backlight, unsigned short frontSensor);
pocketjson::Value ToJsonXYZ(double X, double Y, double Z);
pocketjson::Value ToJson(MmCtrlFSPhotoADAgingCorrectLog const& log);

// Refuses a list length that libmmc or libfwflash reports beyond `bound`
// with 500 "UnknownError", before anything is allocated for it.
void CheckListLength(uint64_t length, uint64_t bound);

// A 17-byte text field: the bytes up to the first NUL within it.
std::string FieldText(char const* field, size_t size);
// Writes `text` into a 17-byte field: at most 16 bytes, cut at the last whole
// UTF-8 character that fits, NUL-filled.
void SetFieldText(char (&field)[MMC_SELFQC_TEXT_SIZE], std::string const& text);

}  // namespace brioche::bridge
