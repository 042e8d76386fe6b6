// Conversions between the agent's data objects and the monitor library's
// codes and records. A text outside its table is reported like a failed
// monitor call with 0x80000001.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/measurement_data.h"
#include "monitorinfo/profile_data.h"
#include "monitorinfo/self_calibration_schedule.h"
#include "monitorinfo/sync_signal.h"
#include "monitorinfo/target_setting.h"

namespace tw::netagent::device {

inline constexpr uint32_t kNoIndex = 0x80000000u;

uint16_t ToTargetEnableFlags(std::vector<int32_t> const& flags);
uint32_t PercentCodeToIndex(uint32_t value);
std::vector<std::pair<int32_t, int32_t>> CollectEnabledEntries(tw::SyncSignalV2 const& sync);
MmCtrlPrimaryColours ComputeRgbToXyzMatrix(MmCtrlPrimaryColours record);

// White point of a parameter setting (MmCtrlSetColorTemperatureIndex).
uint32_t StandardNameToGamutCode(std::string const& name);
// Gamma of a parameter setting (MmCtrlSetGammaIndex); "PQ" needs the clipping.
uint32_t StandardNameToGamutCodeV5(std::string const& standard, std::string const& clipping);
uint32_t StandardNameToGamutIndex(std::string const& name);
uint32_t ParseTargetCode(std::string const& text);
double GammaValueOfIndex(uint32_t index);

tw::MeasurementDataObject MakeMeasurementDataObject(int32_t r, int32_t g, int32_t b, double X, double Y, double Z);
tw::MeasurementDataObject MakeFullLevelMeasurementDataObject(double a, double b, double c);

int32_t GammaChannelToCode(tw::TargetSetting::GammaChannel const& channel);
int32_t GammaChannelToCodeV5(tw::TargetSetting::GammaChannel const& channel, std::string const& clipping);
MmCtrlSelfCalibrationTargetV3 ToTargetRecord(tw::TargetSetting const& target);
// Writes the target into a fifth-generation target object; throws on the
// first failing call.
int32_t ApplySelfCalibrationTargetV5(tw::TargetSetting const& target, MmCtrlSelfCalHandle handle);
MmSelfCalibrationSchedule ToMonitorSchedule(tw::SelfCalibrationSchedule const& schedule);
MmCtrlSelfCalibrationScheduleV2 ToMonitorScheduleV2(tw::SelfCalibrationSchedule const& schedule);

void SetFormulaGamma(double gamma, tw::ProfileData& data);
void SetToneCurve256(double const* values, tw::ProfileData& data, std::string const& type);
void SetToneCurve1024(double const* values, tw::ProfileData& data, std::string const& type);

int32_t GetCurrentColorMode(std::string const& serial, std::string const& product, int32_t& index);
uint32_t ClaritoneToIndex(std::string const& serial, std::string const& product, int32_t value);

bool IsModeDataModel(std::string const& product);
bool IsMonitorInfoFlagModel(std::string const& product);

// A double in millionths, rounded half up; negative gives 0.
uint32_t ToMicro(double value);

}  // namespace tw::netagent::device
