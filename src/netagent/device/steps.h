// Small monitor steps the self-calibration operations share: each reports a
// failing call from its own line .
#pragma once

#include <cstring>
#include <exception>
#include <vector>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/data/records.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"

namespace tw::netagent::device {

// Wraps the library calls for self targets, results, pairing and enable flags so that callers work
// with values and exceptions instead of return codes. Each wrapper passes its code to TW_MM_CHECK,
// and CodeOf turns a raised error back into a code at the outer edge. Targets and results are read
// and written without an index, so selectTarget or selectSelfIndex must come before them.
constexpr uint32_t kStandardSlot = 0xFFFFFFFFu;  // self index or self target index -1
// Length of the enable flag array in both directions; a caller of setEnableFlags must supply this
// many values, as the bare pointer carries no length.
constexpr int32_t kFlagCount = 16;

// A count the library answers as a number; a failure code counts as none.
inline uint32_t countOf(uint32_t raw) { return int32_t(raw) < 0 ? 0 : raw; }
// Failure codes have the top bit set, so 0x80000006 is negative as int32_t and counts as 0, while
// 5 stays 5.
inline uint32_t countOf(int32_t raw) { return raw < 0 ? 0 : uint32_t(raw); }

inline MmCtrlSelfCalibrationTargetV3 readTarget(MonitorControl& c) {
  MmCtrlSelfCalibrationTargetV3 target;
  std::memset(&target, 0, sizeof target);
  TW_MM_CHECK(MmCtrlGetSelfCalibrationTargetV3(c.s(), c.p(), &target));
  return target;
}

// Goes to the currently selected target and replaces the whole structure, so start from readTarget
// to keep the other fields.
inline void writeTarget(MonitorControl& c, MmCtrlSelfCalibrationTargetV3 const& target) {
  TW_MM_CHECK(MmCtrlSetSelfCalibrationTargetV3(c.s(), c.p(), target));
}

inline MmCtrlSelfCalibrationResultV4 readResult(MonitorControl& c) {
  MmCtrlSelfCalibrationResultV4 result;
  std::memset(&result, 0, sizeof result);
  TW_MM_CHECK(MmCtrlGetSelfCalibrationResultV4(c.s(), c.p(), &result));
  return result;
}

inline void selectSelfIndex(MonitorControl& c, uint32_t claritone, int32_t sub) {
  TW_MM_CHECK(MmCtrlSetSelfIndex(c.s(), c.p(), claritone, sub));
}

inline void selectTarget(MonitorControl& c, uint32_t index) { TW_MM_CHECK(MmCtrlSetSelfTargetIndex(c.s(), c.p(), index)); }

inline void setPairing(MonitorControl& c, uint32_t targetCount, uint32_t modeCount) {
  std::vector<uint32_t> pairing(targetCount);
  // Targets beyond the mode count are left unpaired: five targets and three modes give 0, 1, 2 and
  // twice kStandardSlot.
  for (uint32_t i = 0; i < targetCount; ++i) pairing[i] = i < modeCount ? i : kStandardSlot;
  TW_MM_CHECK(MmCtrlSetSelfTargetPairing(c.s(), c.p(), pairing.data(), targetCount));
}

inline void setEnableFlags(MonitorControl& c, int32_t const* flags) {
  TW_MM_CHECK(MmCtrlSetEnableSelfCalibrationMode(c.s(), c.p(), flags, kFlagCount));
}

// Returns a reference into the record, which must outlive it. Presence is not checked.
inline std::vector<tw::ColorModeSettingsObject> const& entriesOf(data::RemoteCommand::Response const& record) {
  return record.MonitorConfiguration.value.colorModeSettings.value.entries;
}

inline tw::SelfCalibrationSchedule const& scheduleOf(data::RemoteCommand::Response const& record) {
  return record.MonitorConfiguration.value.selfCalibrationSchedule.value;
}

inline bool isCalibration(tw::ColorModeSettingsObject const& e) { return e.type.value == "Calibration"; }


// Runs monitor steps that report failures: the failing code (0x80000000 for
// any other exception), else the steps' result.
template <class Steps>
int32_t CodeOf(Steps steps) {
  // Only exceptions derived from std::exception or MmErrorException become codes; anything else
  // passes through to the caller.
  try {
    return steps();
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

inline MmSelfCalibrationResultTime readResultTime(MonitorControl& c) {
  MmSelfCalibrationResultTime time{};
  TW_MM_CHECK(MmCtrlGetSelfCalibrationResultTime(c.s(), c.p(), &time));
  return time;
}

inline std::vector<int32_t> readEnableFlags(MonitorControl& c) {
  std::vector<int32_t> flags(kFlagCount, 0);
  TW_MM_CHECK(MmCtrlGetEnableSelfCalibrationMode(c.s(), c.p(), flags.data(), kFlagCount));
  return flags;
}

inline MmCtrlSelfCorrectionTarget readCorrectionTarget(MonitorControl& c) {
  MmCtrlSelfCorrectionTarget target;
  std::memset(&target, 0, sizeof target);
  TW_MM_CHECK(MmCtrlGetSelfCorrectionTarget(c.s(), c.p(), &target));
  return target;
}

}  // namespace tw::netagent::device
