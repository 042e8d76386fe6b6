// Status, target checks, pre-process and cancel of the monitor's own self
// calibration, by monitor generation.
#include <cmath>
#include <cstring>
#include <exception>

#include <Poco/Format.h>

#include "libmmc.h"
#include "libmmc_agent.h"
#include "libmmc_calibration.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/date_time.h"
#include "netagent/device/conversions.h"
#include "netagent/device/generations.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "steps.h"
#include "v5_handle.h"

namespace tw::netagent::device {

namespace {

// Prepares, reports on and cancels the calibration a monitor carries out by itself, in one variant
// per generation. The targets' identifiers carry the state: pre-process tags them as requested,
// cancel as cancelled, and a post-process tag makes cancel refuse. The standard slot's result
// holds the outcome, with -1 for not executed, 0 for done and other values for an error. Reads and
// writes act on the selected target, so each step must select before it touches anything. Older
// generations select by index and sub-index, the flat and V5 ones by a single target index.
void writeClearedResult(MonitorControl& c) {
  MmCtrlSelfCalibrationResultV4 cleared;
  std::memset(&cleared, 0, sizeof cleared);
  cleared.error = 0xFFFF;  // -1: not executed yet
  TW_MM_CHECK(MmCtrlSetSelfCalibrationResultV4(c.s(), c.p(), cleared));
}

// The result time goes down to the minute, so seconds are dropped in both overloads.
MmSelfCalibrationResultTime timeOf(MinuteDateTime const& t) { return {t.year, t.month, t.day, t.hour, t.minute}; }

// The casts are needed because Poco returns int for these parts, and brace initialisation does not
// accept an unchecked narrowing.
MmSelfCalibrationResultTime timeOf(Poco::DateTime const& t) {
  return {uint16_t(t.year()), uint8_t(t.month()), uint8_t(t.day()), uint8_t(t.hour()), uint8_t(t.minute())};
}

// The time goes to the target selected at the moment, so callers select first.
void writeResultTime(MonitorControl& c, MmSelfCalibrationResultTime const& time) {
  TW_MM_CHECK(MmCtrlSetSelfCalibrationResultTime(c.s(), c.p(), &time));
}

// With create set, a fresh result replaces the stored one and carries nothing over from the last
// run, as pre-process needs. Without it the stored result is fetched and only its error changes,
// which is how cancel uses it.
void writeV5Result(MonitorControl& c, uint32_t error, bool create) {
  V5Handle result(V5Handle::Result,
                  create ? MmCtrlCreateSelfCalResultV5(c.s(), c.p()) : MmCtrlGetCurrentSelfCalResultV5(c.s(), c.p()),
                  __LINE__);
  TW_MM_CHECK(MmCtrlSelfCalResultV5SetError(result.get(), error));
  TW_MM_CHECK(MmCtrlSetCurrentSelfCalResultV5(c.s(), c.p(), result.get()));
  result.release();
}

// The schedule is read, changed and written back, so the fields other than the timing survive. The
// two forms keep the timing in different places, and the caller picks the form its generation
// uses.
void resetScheduleTiming(MonitorControl& c, bool secondForm) {
  if (secondForm) {
    MmCtrlSelfCalibrationScheduleV2 schedule;
    std::memset(&schedule, 0, sizeof schedule);
    TW_MM_CHECK(MmCtrlGetSelfCalibrationScheduleV2(c.s(), c.p(), &schedule));
    schedule.timing = 0;
    TW_MM_CHECK(MmCtrlSetSelfCalibrationScheduleV2(c.s(), c.p(), schedule));
  } else {
    MmSelfCalibrationSchedule schedule;
    std::memset(&schedule, 0, sizeof schedule);
    TW_MM_CHECK(MmCtrlGetSelfCalibrationSchedule(c.s(), c.p(), &schedule));
    std::memset(schedule.reserved1, 0, sizeof schedule.reserved1);  // the execution timing
    TW_MM_CHECK(MmCtrlSetSelfCalibrationSchedule(c.s(), c.p(), &schedule));
  }
}

// Enabled for the generations that also need the target element.
bool enabledWithTarget(tw::ColorModeSettingsObject const& e) {
  return e.targetSetting.present && e.availability.value != 0;
}

// Switches to the calibration mode, waits, and resets the picture when the
// mode's colour matrix carries no gains.
void resetWhenNeutral(MonitorControl& c, int32_t value) {
  TW_MM_CHECK(MmCtrlSetClaritone(c.s(), c.p(), value));
  // The gains read next must belong to the new mode, so the switch is given time to take effect
  // first.
  WaitAfterModeSwitch();
  double gains[3] = {};
  TW_MM_CHECK(c.readColorMatrixGains(&gains[0], &gains[1], &gains[2], nullptr));
  // All three gains must lie within a millionth of 1 for the reset to happen. Gains of 1, 1 and
  // 0.98 leave the picture as it is.
  if (std::fabs(gains[0] - 1.0) < 1e-6 && std::fabs(gains[1] - 1.0) < 1e-6 && std::fabs(gains[2] - 1.0) < 1e-6)
    TW_MM_CHECK(MmCtrlReset(c.s(), c.p(), 3));
}

// The frame of every pre-process: the error line and code of a failure.
template <class Steps>
int32_t runPreProcess(MonitorControl& c, Steps steps) {
  try {
    steps();
    return 0;
  } catch (MmErrorException const& e) {
    GetLogStream().error() << Poco::format("%s(%s) Failed to execute pre process %?i.", c.product(), c.serial(),
                                           e.code())
                           << std::endl;
    return e.code();
  } catch (std::exception const&) {  // Poco::Exception included
    return kMmFailed;
  }
}

template <class Steps>
int32_t runCancel(MonitorControl& c, int32_t& warning, Steps steps) {
  warning = 0;
  // Asks whether at least one target is already post-processed. The check moves the monitor's
  // selection, so the steps cannot rely on what was selected before.
  if (c.checkSelfCalibrationTarget(kIdPostProcess, false)) {
    warning = kWarningPostProcessed;
    return 0;
  }
  try {
    steps();
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

// Status of the G5 family from the standard mode's result.
int32_t g5Status(MonitorControl& c, bool flat, int32_t& status, int32_t& selfError, int32_t& agentError) {
  status = selfError = agentError = 0;
  uint16_t id = 0;
  // A first target that cannot be read is not an error here, and the status is then taken from the
  // standard slot's result.
  if (IsMmSuccess(c.readFirstSelfTargetId(id)) && id == kIdPostProcess) {
    status = kStatusCancelled;
    agentError = kWarningPostProcessed;
    return 0;
  }
  try {
    // The standard slot is selected only when it is not selected already. In the form with a
    // sub-index, the right index with another sub-index also counts as not selected.
    if (flat) {
      uint32_t index = 0;
      TW_MM_CHECK(MmCtrlGetSelfTargetIndex(c.s(), c.p(), &index));
      if (index != kStandardSlot) selectTarget(c, kStandardSlot);
    } else {
      uint32_t index = kStandardSlot;
      int32_t sub = 0;
      TW_MM_CHECK(MmCtrlGetSelfIndex(c.s(), c.p(), &index, &sub));
      if (index != kStandardSlot || sub != 0) selectSelfIndex(c, kStandardSlot, 0);
    }
    // The error is a 16-bit field, so the -1 that pre-process writes reads back as 0xFFFF. Any
    // other non-zero value is passed on, so 12 gives an error status with selfError 12.
    uint16_t const code = readResult(c).error;
    if (code == 0) status = kStatusExecuted;
    else if (code == 0xFFFF) status = kStatusNotExecuted;
    else {
      status = kStatusError;
      selfError = int32_t(code);
    }
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

// Visits targets by `select`, reading each identifier with `readId`; any
// failure answers false.
template <class Select, class ReadId>
bool checkTargets(uint32_t count, int32_t id, bool all, Select select, ReadId readId) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!IsMmSuccess(select(i))) return false;
    int32_t v = 0;
    if (!readId(v)) return false;
    if (v == id && !all) return true;
    if (v != id && all) return false;
  }
  return all;
}

// Answers false and does not raise, which lets checkTargets treat an unreadable target as a failed
// check.
bool readTargetId(MonitorControl& c, int32_t& v) {
  MmCtrlSelfCalibrationTargetV3 target;
  std::memset(&target, 0, sizeof target);
  if (!IsMmSuccess(MmCtrlGetSelfCalibrationTargetV3(c.s(), c.p(), &target))) return false;
  v = target.id;
  return true;
}

}  // namespace

// ---- Status ----------------------------------------------------------------

int32_t MonitorControlSelfCalibrationG5::getSelfCalibrationStatus(int32_t& status, int32_t& selfError,
                                                                  int32_t& agentError) {
  // This generation selects by index and sub-index, hence false for the flat form.
  return g5Status(*this, false, status, selfError, agentError);
}

int32_t MonitorControlSelfCalibrationG5Plus::getSelfCalibrationStatus(int32_t& status, int32_t& selfError,
                                                                      int32_t& agentError) {
  return g5Status(*this, false, status, selfError, agentError);
}

int32_t MonitorControlSelfCalibrationG5PlusFlat::getSelfCalibrationStatus(int32_t& status, int32_t& selfError,
                                                                          int32_t& agentError) {
  // Here the standard slot is reached through the single target index, hence true for the flat
  // form.
  return g5Status(*this, true, status, selfError, agentError);
}

// Collects the errors of all enabled targets, where the G5 family looks at the standard slot
// alone. A post-processed first target ends the question early, before any selection is changed by
// the loop.
int32_t MonitorControlSelfCalibrationSelfV5::getSelfCalibrationStatusV5(int32_t& status, int32_t& selfError,
                                                                        int32_t& agentError) {
  status = selfError = agentError = 0;
  uint16_t id = 0;
  if (IsMmSuccess(readFirstSelfTargetId(id)) && id == kIdPostProcess) {
    status = kStatusCancelled;
    agentError = kWarningPostProcessed;
    return 0;
  }
  try {
    uint32_t const n = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    uint16_t mask = 0;
    TW_MM_CHECK(MmCtrlGetSelfTargetEnable(s(), p(), &mask));
    // Places 0 to 10 always exist, so every bit of the mask has one.
    std::vector<int32_t> flags(std::max<size_t>(size_t(n) + 1, 11), 0);
    // Bits 0 to 9 stand for places 0 to 9, and bit 15 for place 10. A mask of 0x8008 therefore
    // marks places 3 and 10.
    for (int k = 0; k < 10; ++k)
      if (mask & (1u << k)) flags[size_t(k)] = 1;
    if (mask & 0x8000) flags[10] = 1;
    uint32_t const m = countOf(MmCtrlGetModeCount(s(), p()));
    std::vector<uint32_t> targets;
    // A place counts only if it is both a mode and a target, so the smaller of the two counts is
    // the limit.
    for (uint32_t j = 0; j < m && j < n; ++j)
      if (flags[j] == 1) targets.push_back(j);
    // Added last on purpose: the last error then belongs to the standard slot, and the decision
    // below relies on that. With ten targets the flag read here is place 10, the one bit 15 sets.
    if (flags[n] == 1) targets.push_back(kStandardSlot);
    std::vector<int32_t> errors;
    for (uint32_t t : targets) {
      // The current result follows the selection, so each target is selected before its result is
      // fetched.
      selectTarget(*this, t);
      V5Handle result(V5Handle::Result, MmCtrlGetCurrentSelfCalResultV5(s(), p()), __LINE__);
      uint32_t e = 0;
      TW_MM_CHECK(MmCtrlSelfCalResultV5GetError(result.get(), &e));
      errors.push_back(int32_t(e));
      result.release();
    }
    // A last error of -1 outweighs errors found earlier: 12, 0, -1 reports not executed. With 12,
    // -1, 0 the first real error wins and selfError is 12, since -1 is passed over. When every
    // error is 0 the status stays 0.
    if (!errors.empty() && errors.back() == -1) {
      status = kStatusNotExecuted;
    } else {
      for (int32_t e : errors)
        if (e != 0 && e != -1) {
          status = kStatusError;
          selfError = e;
          break;
        }
    }
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  }
}

// ---- Target checks ---------------------------------------------------------

bool MonitorControlSelfCalibrationG5::checkSelfCalibrationTarget(int32_t id, bool all) {
  // The three targets are indices 28, 29 and 30, each with sub-index 0.
  return checkTargets(
      3, id, all, [&](uint32_t i) { return MmCtrlSetSelfIndex(s(), p(), 28 + i, 0); },
      [&](int32_t& v) { return readTargetId(*this, v); });
}

bool MonitorControlSelfCalibrationG5Plus::checkSelfCalibrationTarget(int32_t id, bool all) {
  uint32_t const subs = countOf(MmCtrlGetSelfIndexCount(s(), p()));
  // One running number covers every pair of index and sub-index. With 5 sub-indices, number 7
  // selects index 29 and sub-index 2. If there are none, the count is 0 and the division is never
  // reached.
  return checkTargets(
      3 * subs, id, all, [&](uint32_t i) { return MmCtrlSetSelfIndex(s(), p(), 28 + i / subs, int32_t(i % subs)); },
      [&](int32_t& v) { return readTargetId(*this, v); });
}

bool MonitorControlSelfCalibrationG5PlusFlat::checkSelfCalibrationTarget(int32_t id, bool all) {
  return checkTargets(
      countOf(MmCtrlGetSelfTargetCount(s(), p())), id, all,
      [&](uint32_t i) { return MmCtrlSetSelfTargetIndex(s(), p(), i); },
      [&](int32_t& v) { return readTargetId(*this, v); });
}

// Walks the targets as the flat form does, but the identifier has to be read through a target
// handle.
bool MonitorControlSelfCalibrationSelfV5::checkSelfCalibrationTarget(int32_t id, bool all) {
  return checkTargets(
      countOf(MmCtrlGetSelfTargetCount(s(), p())), id, all,
      [&](uint32_t i) { return MmCtrlSetSelfTargetIndex(s(), p(), i); },
      [&](int32_t& v) {
        MmCtrlSelfCalHandle target = MmCtrlGetCurrentSelfCalTargetV5Category0(s(), p());
        // No handle means the target cannot be read, which checkTargets answers with false. Past
        // this point the handle is released before the read's outcome is returned, whichever way
        // it went.
        if (!target) return false;
        uint16_t value = 0;
        bool const ok = IsMmSuccess(MmCtrlSelfCalTargetV5GetIDInt16(target, &value));
        MmCtrlReleaseSelfCalTargetV5(target);
        v = value;
        return ok;
      });
}

// ---- Pre-process -----------------------------------------------------------

namespace {

// The G5 and G5Plus pre-process around their per-entry steps: the colour
// mode restored on every way out, the alert time, the monitor's enable
// flags with the request's calibration modes, the standard mode's slot and
// the first-form schedule.
template <class Before, class Entry>
int32_t g5FamilyPreProcess(MonitorControl& c, data::RemoteCommand::Response const& record, Before before,
                           Entry writeEntry) {
  int32_t current = 0;
  c.getColorMode(current);
  // The guard stands outside runPreProcess, so it is still in place when a step fails. It is
  // needed because an entry may switch the colour mode to read its gains.
  ColorModeGuard guard(c, uint32_t(current));
  return runPreProcess(c, [&] {
    before();
    TW_MM_CHECK(MmCtrlSetCalibrationAlertTime(c.s(), c.p(), 0));
    int32_t flags[kFlagCount] = {};
    // The flags start from the monitor's own values, so modes the request does not name keep
    // theirs.
    TW_MM_CHECK(MmCtrlGetEnableSelfCalibrationMode(c.s(), c.p(), flags, kFlagCount));
    MmSelfCalibrationResultTime const time = timeOf(record.ForceExecutionDate);
    for (tw::ColorModeSettingsObject const& entry : entriesOf(record)) {
      int32_t const value = c.claritoneCodeOfIndex(int32_t(entry.index.value));
      // Passes over entries without a known mode code, entries that are not calibration modes and
      // codes outside 28 to 30. The last test also keeps value - 28 within places 0 to 2.
      if (value == -1 || !isCalibration(entry) || value < 28 || value > 30) continue;
      flags[value - 28] = writeEntry(entry, value, time) ? 1 : 0;
    }
    // The entries have moved the selection, so the standard slot is chosen again before the
    // cleared result and the time are written. Its flag, place 15, is set whatever the request
    // says.
    selectSelfIndex(c, kStandardSlot, 0);
    flags[15] = 1;
    writeClearedResult(c);
    writeResultTime(c, time);
    setEnableFlags(c, flags);
    MmSelfCalibrationSchedule const schedule = ToMonitorSchedule(scheduleOf(record));
    // The schedule is written last, so a failure in an earlier step leaves the monitor's old
    // schedule in place.
    TW_MM_CHECK(MmCtrlSetSelfCalibrationSchedule(c.s(), c.p(), &schedule));
  });
}

}  // namespace

int32_t MonitorControlSelfCalibrationG5::preProcess(data::RemoteCommand::Response const& record, int32_t& warning) {
  warning = 0;
  auto before = [&] {
    // The check may leave any target selected, so the standard slot is selected before its result
    // is read. The warning is given when a requested target exists although that result says the
    // last run finished, and the pre-process goes on all the same.
    if (checkSelfCalibrationTarget(kIdPreProcess, false)) {
      selectSelfIndex(*this, kStandardSlot, 0);
      if (readResult(*this).error == 0) warning = kWarningTargetInUse;
    }
  };
  auto writeEntry = [&](tw::ColorModeSettingsObject const& entry, int32_t value, MmSelfCalibrationResultTime time) {
    bool const enabled = entry.availability.value != 0;
    selectSelfIndex(*this, uint32_t(value), 0);
    // A mode that is not enabled keeps its stored target and only gets the new identifier. An
    // enabled one has the whole record replaced by the request's.
    MmCtrlSelfCalibrationTargetV3 target = readTarget(*this);
    if (enabled) {
      target = ToTargetRecord(entry.targetSetting.value);
      resetWhenNeutral(*this, value);
    }
    // Set after the record may have been replaced, as the replacement would otherwise overwrite
    // it.
    target.id = kIdPreProcess;
    writeClearedResult(*this);
    writeTarget(*this, target);
    if (enabled) writeResultTime(*this, time);
    return enabled;
  };
  return g5FamilyPreProcess(*this, record, before, writeEntry);
}

int32_t MonitorControlSelfCalibrationG5Plus::preProcess(data::RemoteCommand::Response const& record,
                                                        int32_t& warning) {
  warning = 0;
  // The request's target goes to sub-index 1 only. The other sub-indices keep their stored
  // targets, are switched off and get the same identifier, so a later check finds every one of
  // them tagged.
  auto writeEntry = [&](tw::ColorModeSettingsObject const& entry, int32_t value, MmSelfCalibrationResultTime time) {
    bool const enabled = enabledWithTarget(entry);
    uint32_t const subs = countOf(MmCtrlGetSelfIndexCount(s(), p()));
    for (uint32_t j = 0; j < subs; ++j) {
      selectSelfIndex(*this, uint32_t(value), int32_t(j));
      MmCtrlSelfCalibrationTargetV3 target = readTarget(*this);
      bool const serverTarget = j == 1 && enabled;
      if (serverTarget) {
        target = ToTargetRecord(entry.targetSetting.value);
        // The neutral check, with its switch of colour mode, is left out on monitors that support
        // media emulation.
        if (MmCtrlSupportedMediaEmu(s(), p()) == 0) resetWhenNeutral(*this, value);
      }
      target.enable = serverTarget ? 1 : 0;
      target.id = kIdPreProcess;
      writeTarget(*this, target);
      if (serverTarget) writeResultTime(*this, time);
    }
    return enabled;
  };
  // This generation has no check to make beforehand, so an empty step is passed and the warning
  // stays 0.
  return g5FamilyPreProcess(*this, record, [] {}, writeEntry);
}

int32_t MonitorControlSelfCalibrationG5PlusFlat::preProcess(data::RemoteCommand::Response const& record,
                                                            int32_t& warning) {
  warning = 0;
  // There is no colour mode guard here, as none of these steps switches the mode.
  return runPreProcess(*this, [&] {
    uint32_t const modeCount = countOf(MmCtrlGetModeCount(s(), p()));
    uint32_t const targetCount = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    // Cancel makes the same call with the mode count in place of 0, so the two must be changed
    // together.
    setPairing(*this, targetCount, 0);
    MmSelfCalibrationResultTime const time = timeOf(record.ForceExecutionDate);
    for (tw::ColorModeSettingsObject const& entry : entriesOf(record)) {
      bool const enabled = enabledWithTarget(entry);
      selectTarget(*this, entry.index.value);
      MmCtrlSelfCalibrationTargetV3 target;
      // A calibration entry takes the request's target, and any other mode keeps its stored one
      // switched off.
      if (isCalibration(entry)) {
        target = ToTargetRecord(entry.targetSetting.value);
        target.enable = 1;
      } else {
        target = readTarget(*this);
        target.enable = 0;
      }
      target.id = kIdPreProcess;
      writeClearedResult(*this);
      writeTarget(*this, target);
      // An unavailable calibration mode still has its new target stored. It is then read back and
      // switched off by a second write, so the monitor keeps the target without having it enabled.
      if (isCalibration(entry) && entry.availability.value == 0) {
        MmCtrlSelfCalibrationTargetV3 off = readTarget(*this);
        off.enable = 0;
        writeTarget(*this, off);
      }
      if (enabled) writeResultTime(*this, time);
    }
    // Targets past the last mode have no entry in the request, so the loop above does not reach
    // them. They are switched off and tagged here.
    for (uint32_t i = modeCount; i < targetCount; ++i) {
      selectTarget(*this, i);
      MmCtrlSelfCalibrationTargetV3 target = readTarget(*this);
      target.enable = 0;
      target.id = kIdPreProcess;
      writeTarget(*this, target);
    }
    selectTarget(*this, kStandardSlot);
    writeClearedResult(*this);
    writeResultTime(*this, time);
    // Unlike the G5 and G5Plus road, the flags start from zero and only place 15 is set. Which
    // modes take part is carried by the enable field of each target.
    int32_t flags[kFlagCount] = {};
    flags[15] = 1;
    setEnableFlags(*this, flags);
    TW_MM_CHECK(MmCtrlSetSelfCalibrationScheduleV2(s(), p(), ToMonitorScheduleV2(scheduleOf(record))));
  });
}

int32_t MonitorControlSelfCalibrationSelfV5::preProcess(data::RemoteCommand::Response const& record,
                                                        int32_t& warning) {
  warning = 0;
  return runPreProcess(*this, [&] {
    uint32_t const targetCount = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    setPairing(*this, targetCount, 0);
    std::vector<int32_t> table(11, 0);
    MmSelfCalibrationResultTime const time = timeOf(record.ForceExecutionDate);
    for (tw::ColorModeSettingsObject const& entry : entriesOf(record)) {
      uint32_t const index = entry.index.value;
      // The table has places 0 to 10, so a higher index would write past its end. Such an entry is
      // logged and skipped, and the others are still handled.
      if (index > 10) {
        GetLogStream().warning() << Poco::format("%s(%s) Color mode %u lies outside the self-calibration enable "
                                                 "table; passed over.",
                                                 product(), serial(), index)
                                 << std::endl;
        continue;
      }
      bool const enabled = enabledWithTarget(entry);
      table[index] = enabled ? 1 : 0;
      selectTarget(*this, index);
      if (isCalibration(entry)) {
        // A calibration mode gets a newly created target filled from the request, so nothing of
        // the old one remains. Other modes keep the stored target and only change its identifier,
        // in the branch below.
        V5Handle target(V5Handle::Target, MmCtrlCreateSelfCalTargetV5(s(), p()), __LINE__);
        TW_MM_CHECK(ApplySelfCalibrationTargetV5(entry.targetSetting.value, target.get()));
        TW_MM_CHECK(MmCtrlSelfCalTargetV5SetIDInt16(target.get(), kIdPreProcess));
        TW_MM_CHECK(MmCtrlSetCurrentSelfCalTargetV5(s(), p(), target.get()));
        target.release();
      } else {
        V5Handle target(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5Category0(s(), p()), __LINE__);
        TW_MM_CHECK(MmCtrlSelfCalTargetV5SetIDInt16(target.get(), kIdPreProcess));
        TW_MM_CHECK(MmCtrlSetCurrentSelfCalTargetV5(s(), p(), target.get()));
        target.release();
      }
      // Each entry also gets a fresh result with error -1, which the status call reads as not yet
      // executed.
      writeV5Result(*this, uint32_t(-1), true);
      if (enabled) writeResultTime(*this, time);
    }
    selectTarget(*this, kStandardSlot);
    writeV5Result(*this, uint32_t(-1), true);
    writeResultTime(*this, time);
    // Place 10 belongs to the standard slot and is always enabled. It is set after the loop so
    // that no entry can leave it at 0.
    table[10] = 1;
    TW_MM_CHECK(MmCtrlSetSelfTargetEnable(s(), p(), ToTargetEnableFlags(table)));
    TW_MM_CHECK(MmCtrlSetSelfCalibrationScheduleV2(s(), p(), ToMonitorScheduleV2(scheduleOf(record))));
  });
}

// ---- Cancel ----------------------------------------------------------------

int32_t MonitorControlSelfCalibrationG5::cancel(data::RemoteCommand::Response const&, int32_t& warning) {
  return runCancel(*this, warning, [&] {
    // The check in runCancel has moved the selection, so the standard slot is chosen before its
    // result is read.
    selectSelfIndex(*this, kStandardSlot, 0);
    // An error of 0 means the run has finished or was cancelled before. The function then returns
    // with a warning and before any write.
    if (readResult(*this).error == 0) {
      warning = kWarningNothingToCancel;
      return;
    }
    for (uint32_t value = 28; value <= 30; ++value) {
      selectSelfIndex(*this, value, 0);
      MmCtrlSelfCalibrationTargetV3 target = readTarget(*this);
      // A target that already carries the cancel identifier is not written again.
      if (target.id != kIdCancel) {
        target.id = kIdCancel;
        writeTarget(*this, target);
      }
    }
    // The loop leaves index 30 selected, and without this the result and time would go to that
    // target.
    selectSelfIndex(*this, kStandardSlot, 0);
    MmCtrlSelfCalibrationResultV4 result = readResult(*this);
    // The stored result is kept apart from its error. Setting that to 0 ends the waiting state, so
    // a second cancel finds nothing left to do.
    result.error = 0;
    TW_MM_CHECK(MmCtrlSetSelfCalibrationResultV4(s(), p(), result));
    writeResultTime(*this, timeOf(LocalNow()));
    // All flags are zero, the standard slot's included, so neither the modes nor the slot stay
    // enabled.
    int32_t const flags[kFlagCount] = {};
    setEnableFlags(*this, flags);
    resetScheduleTiming(*this, false);
  });
}

namespace {

// Tags the target 62000 and switches it off unless it already is both.
void cancelTarget(MonitorControl& c) {
  MmCtrlSelfCalibrationTargetV3 target = readTarget(c);
  if (target.id == kIdCancel && target.enable == 0) return;
  target.id = kIdCancel;
  target.enable = 0;
  writeTarget(c, target);
}

// Changes only the error of the result that is selected, so the caller must have chosen the
// standard slot.
void clearStandardResult(MonitorControl& c) {
  MmCtrlSelfCalibrationResultV4 result = readResult(c);
  result.error = 0;
  TW_MM_CHECK(MmCtrlSetSelfCalibrationResultV4(c.s(), c.p(), result));
}

}  // namespace

int32_t MonitorControlSelfCalibrationG5Plus::cancel(data::RemoteCommand::Response const&, int32_t& warning) {
  return runCancel(*this, warning, [&] {
    // Covers indices 28 to 30 with sub-indices 0 to 4, fifteen targets in all. The finished result
    // is not looked at first, as G5 does, so a repeated cancel writes the result and time again.
    for (uint32_t value = 28; value <= 30; ++value)
      for (int32_t j = 0; j < 5; ++j) {
        selectSelfIndex(*this, value, j);
        cancelTarget(*this);
      }
    selectSelfIndex(*this, kStandardSlot, 0);
    clearStandardResult(*this);
    writeResultTime(*this, timeOf(LocalNow()));
    int32_t const flags[kFlagCount] = {};
    setEnableFlags(*this, flags);
    resetScheduleTiming(*this, false);
  });
}

int32_t MonitorControlSelfCalibrationG5PlusFlat::cancel(data::RemoteCommand::Response const&, int32_t& warning) {
  return runCancel(*this, warning, [&] {
    uint32_t const modeCount = countOf(MmCtrlGetModeCount(s(), p()));
    uint32_t const targetCount = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    // Runs over all targets, also those past the last mode that pre-process had tagged.
    for (uint32_t j = 0; j < targetCount; ++j) {
      selectTarget(*this, j);
      cancelTarget(*this);
    }
    selectTarget(*this, kStandardSlot);
    clearStandardResult(*this);
    writeResultTime(*this, timeOf(LocalNow()));
    // Gives the mode count where pre-process gave 0.
    setPairing(*this, targetCount, modeCount);
    int32_t const flags[kFlagCount] = {};
    setEnableFlags(*this, flags);
    // The flat form uses the second form of the schedule, the same one its pre-process writes.
    resetScheduleTiming(*this, true);
  });
}

int32_t MonitorControlSelfCalibrationSelfV5::cancel(data::RemoteCommand::Response const&, int32_t& warning) {
  return runCancel(*this, warning, [&] {
    uint32_t const modeCount = countOf(MmCtrlGetModeCount(s(), p()));
    uint32_t const targetCount = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    for (uint32_t j = 0; j < targetCount; ++j) {
      selectTarget(*this, j);
      V5Handle target(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5Category0(s(), p()), __LINE__);
      uint16_t id = 0;
      TW_MM_CHECK(MmCtrlSelfCalTargetV5GetIDInt16(target.get(), &id));
      // Only the identifier is changed. Enabling is not part of what is written here, as this
      // generation switches its targets off through the mask further down.
      if (id != kIdCancel) {
        TW_MM_CHECK(MmCtrlSelfCalTargetV5SetIDInt16(target.get(), kIdCancel));
        TW_MM_CHECK(MmCtrlSetCurrentSelfCalTargetV5(s(), p(), target.get()));
      }
      // Released in each round, whether or not the target had to be written, because every target
      // takes a handle of its own.
      target.release();
    }
    selectTarget(*this, kStandardSlot);
    // Keeps the stored result and sets its error to 0, where pre-process would have created a new
    // one.
    writeV5Result(*this, 0, false);
    writeResultTime(*this, timeOf(LocalNow()));
    setPairing(*this, targetCount, modeCount);
    // Eleven zeros, one for each place of the enable table, switch off all modes and the standard
    // slot together.
    TW_MM_CHECK(MmCtrlSetSelfTargetEnable(s(), p(), ToTargetEnableFlags(std::vector<int32_t>(11, 0))));
    resetScheduleTiming(*this, true);
  });
}

}  // namespace tw::netagent::device
