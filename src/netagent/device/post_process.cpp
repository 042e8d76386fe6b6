// The post-process first stage: the server's colour-mode configuration
// written into the monitor after a remote self calibration, and the
// calibration modes' targets settled, by monitor generation.
#include <cstring>
#include <exception>
#include <vector>

#include <Poco/Format.h>

#include "libmmc.h"
#include "libmmc_agent.h"
#include "libmmc_calibration.h"
#include "libmmc_core.h"
#include "libmmc_standard_mode.h"
#include "libmmc_media_emu.h"
#include "libmmc_picture.h"
#include "libmmc_queries.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/device/conversions.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "steps.h"
#include "v5_handle.h"

namespace tw::netagent::device {

namespace {

using Entry = tw::ColorModeSettingsObject;
using Record = data::RemoteCommand::Response;

// Modes use entries 0 to 14 of the enable list, so a mode index of 15 must not be written as if it
// were a mode.
constexpr size_t kEnableModes = 15;    // entry 15 is the standard mode's
// The V5 list is shorter: ten modes, then the standard mode, which sits in bit 15 of the monitor's
// enable word.
constexpr size_t kV5EnableModes = 10;  // entry 10 is the standard mode's

tw::MonitorConfiguration const& configOf(Record const& r) { return r.MonitorConfiguration.value; }

// Every post process runs its steps through here, so they can raise freely. Guards declared inside
// the steps are destroyed while the error unwinds, before the code is returned.
template <class Steps>
int32_t runPostProcess(MonitorControl& c, Steps steps) {
  try {
    steps();
    return 0;
  } catch (MmErrorException const& e) {
    GetLogStream().error() << Poco::format("%s(%s) Failed to execute post process %?i.", c.product(), c.serial(),
                                           e.code())
                           << std::endl;
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

// A list indexed by colour mode; an entry outside it is passed over.
bool within(MonitorControl& c, size_t size, uint32_t index, char const* list) {
  // The index comes from the server's record and may exceed what this monitor has, so it is
  // checked before it is used as a subscript. A bad entry costs a warning and not the whole run.
  if (index < size) return true;
  GetLogStream().warning() << Poco::format("%s(%s) Colour mode %u lies outside the %s list; passed over.",
                                           c.product(), c.serial(), index, std::string(list))
                           << std::endl;
  return false;
}

void markSkip(MonitorControl& c, SkipList& skip, Entry const& e) {
  // The skip list is the inverse of availability: 1 hides a mode, 0 offers it.
  if (within(c, skip.size(), e.index.value, "skip")) skip[e.index.value] = e.availability.value == 0 ? 1 : 0;
}

void setFlag(MonitorControl& c, std::vector<int32_t>& flags, size_t modes, uint32_t index, bool on) {
  // The bound is the number of mode entries and not the size of the list, which keeps the standard
  // mode's entry out of reach.
  if (within(c, modes, index, "enable")) flags[index] = on ? 1 : 0;
}

SkipList readSkip(MonitorControl& c) {
  SkipTable const table = GetModeSkipTable(c.serial(), c.product());
  if (table.empty()) RaiseMmError(__LINE__, kMmFailed);
  // The first row serves as the starting point, and the closing step writes the edited row back
  // for all ports. Entries the record does not name keep their value.
  return table[0];
}

uint32_t savedMode(MonitorControl& c) {
  int32_t saved = 0;
  // The answer is not checked; the start value of 0 gives the callers a defined mode if nothing is
  // written.
  c.getColorMode(saved);
  return uint32_t(saved);
}

void switchTo(MonitorControl& c, uint32_t index) {
  TW_MM_CHECK(c.setColorMode(index));
  WaitAfterModeSwitch();
}

void settleFlavor(MonitorControl& c, Entry const& e) {
  int32_t flavor = 0;
  TW_MM_CHECK(MmCtrlGetFlavor(c.s(), c.p(), &flavor));
  // These are the codes setFlavor uses for Calibration and Standard. Any entry that is not a
  // calibration mode is given 1 here.
  int32_t const wanted = isCalibration(e) ? 2 : 1;
  // Returning early saves both the write and the wait when the type is already right.
  if (flavor == wanted) return;
  TW_MM_CHECK(MmCtrlSetFlavor(c.s(), c.p(), wanted));
  WaitAfterModeSwitch();
}

void mediaEmulationOff(MonitorControl& c) {
  if (!MmCtrlSupportedMediaEmu(c.s(), c.p())) return;
  int32_t emulation = 0, on = 0;
  TW_MM_CHECK(MmCtrlGetMediaEmuEnable(c.s(), c.p(), &emulation, &on));
  // Emulation is only written when it is on, so a mode without it is left untouched.
  if (on != 0) TW_MM_CHECK(MmCtrlSetMediaEmuEnable(c.s(), c.p(), 0, 0));
}

void zeroSixColours(MonitorControl& c, bool lightness) {
  MMC_6COLORS_VALUE const zero{};
  TW_MM_CHECK(MmCtrlSet6ColorsAllHue2(c.s(), c.p(), &zero));
  TW_MM_CHECK(MmCtrlSet6ColorsAllSaturation2(c.s(), c.p(), &zero));
  // Callers that leave lightness out keep the value the monitor has; only the stored-result step
  // of the flat generation clears it too.
  if (lightness) TW_MM_CHECK(MmCtrlSet6ColorsAllLightness(c.s(), c.p(), &zero));
}

void save(MonitorControl& c, int32_t kind) { TW_MM_CHECK(MmCtrlSave(c.s(), c.p(), kind)); }

void writeCorrectionTarget(MonitorControl& c) {
  // The target is read first and written back with two fields changed, so its other fields
  // survive. It acts on whichever target the caller has selected.
  MmCtrlSelfCorrectionTarget t = readCorrectionTarget(c);
  t.id = kIdPostProcess;
  t.enable = 0;
  TW_MM_CHECK(MmCtrlSetSelfCorrectionTarget(c.s(), c.p(), &t));
}

// --- Closing steps ------------------------------------------------------

void writeSkipAndLeave(MonitorControl& c, ColorModeGuard* guard, SkipList const& skip) {
  TW_MM_CHECK(SetModeSkipForAllPorts(c.serial(), c.product(), skip));
  // The list must be in the monitor before the guard moves away from a mode that has just become
  // skipped. Callers that never switch the visible mode pass no guard.
  if (guard) guard->moveOffSkippedMode(skip);
}

void writeScheduleV1(MonitorControl& c, tw::MonitorConfiguration const& cfg) {
  MmSelfCalibrationSchedule const schedule = ToMonitorSchedule(cfg.selfCalibrationSchedule.value);
  TW_MM_CHECK(MmCtrlSetSelfCalibrationSchedule(c.s(), c.p(), &schedule));
}

void writeScheduleV2(MonitorControl& c, tw::MonitorConfiguration const& cfg) {
  TW_MM_CHECK(MmCtrlSetSelfCalibrationScheduleV2(c.s(), c.p(), ToMonitorScheduleV2(cfg.selfCalibrationSchedule.value)));
}

void writeStandardEnable(MonitorControl& c, std::vector<int32_t>& flags, tw::MonitorConfiguration const& cfg) {
  // The standard mode's entry is filled last, from the server's configuration, and the whole list
  // goes out in one write. The list must hold at least 16 entries.
  flags[15] = cfg.standardModeCalibration.value != 0 ? 1 : 0;
  setEnableFlags(c, flags.data());
}

void writeKeyLock(MonitorControl& c, tw::MonitorConfiguration const& cfg) {
  uint32_t const v = cfg.keyLock.value;
  // Only 1 and 2 are passed on; any other value, such as 7, is written as 0.
  TW_MM_CHECK(MmCtrlSetKeyLockState(c.s(), c.p(), v == 1 || v == 2 ? int32_t(v) : 0));
}

// Codes rise by one for every three hours from 6 up, so 12 hours gives 3. Hours between the steps,
// such as 10, give 0.
uint32_t offModeCode(uint32_t hours) {
  switch (hours) {
    case 6: return 1;
    case 9: return 2;
    case 12: return 3;
    case 15: return 4;
    case 18: return 5;
    default: return 0;
  }
}

// --- Calibration-mode targets ---------------------------------------------

void g5Target(MonitorControl& c, uint32_t k) {
  selectSelfIndex(c, k, 0);
  MmCtrlSelfCalibrationTargetV3 t = readTarget(c);
  // Only a target still marked by the pre-process is settled. It is marked as post-processed here,
  // so a second run passes over it and merely saves.
  if (t.id == kIdPreProcess) {
    TW_MM_CHECK(MmCtrlSetClaritone(c.s(), c.p(), int32_t(k)));
    WaitAfterModeSwitch();
    t.id = kIdPostProcess;
    writeTarget(c, t);
    zeroSixColours(c, false);
  }
  save(c, 0);
}

// Each calibration mode has five targets, numbered 0 to 4. A fresh result lies in target 1 and is
// moved to target 0, which becomes the enabled one.
void g5PlusTarget(MonitorControl& c, uint32_t k, Entry const& e, std::vector<int32_t>& flags) {
  selectSelfIndex(c, k, 1);
  // The id of target 1 is read before anything changes, as it decides which branch runs.
  MmCtrlSelfCalibrationTargetV3 const first = readTarget(c);
  TW_MM_CHECK(MmCtrlSetClaritone(c.s(), c.p(), int32_t(k)));
  WaitAfterModeSwitch();
  mediaEmulationOff(c);
  // The caller lets only Claritone values 28 to 30 through, which map to flags 0 to 2.
  int32_t& flag = flags[k - 28];
  // Either the server does not offer the mode or no fresh result waits for it; in both cases the
  // mode is taken out of self calibration.
  if (e.availability.value == 0 || first.id != kIdPreProcess) {
    bool const available = e.availability.value != 0;
    flag = 0;
    for (int32_t j = 0; j <= 4; ++j) {
      selectSelfIndex(c, k, j);
      MmCtrlSelfCalibrationTargetV3 t = readTarget(c);
      // For an unavailable mode a target from the pre-process is only marked as done and keeps its
      // enable value; the rest are disabled with their id unchanged.
      if (!available && t.id == kIdPreProcess)
        t.id = kIdPostProcess;
      else
        t.enable = 0;
      writeTarget(c, t);
    }
  } else {
    flag = 1;
    selectSelfIndex(c, k, 1);
    // Everything belonging to target 1 is collected before the selection moves, because these
    // calls work on the currently selected target.
    MmCtrlSelfCalibrationTargetV3 t = readTarget(c);
    MmCtrlSelfCalibrationResultV4 const r = readResult(c);
    MmCtrlSelfCalibrationResultSetting setting{};
    TW_MM_CHECK(MmCtrlGetSelfCalibrationResultSetting(c.s(), c.p(), &setting));
    MmSelfCalibrationResultTime const time = readResultTime(c);
    uint32_t hours = 0;
    TW_MM_CHECK(MmCtrlGetCalibrationExecutionTime(c.s(), c.p(), &hours));
    t.enable = 0;
    t.id = kIdPostProcess;
    // Target 1 is disabled before its data is stored in target 0, so the two are not enabled
    // together.
    writeTarget(c, t);
    selectSelfIndex(c, k, 0);
    TW_MM_CHECK(MmCtrlSetSelfCalibrationResultV4(c.s(), c.p(), r));
    TW_MM_CHECK(MmCtrlSetSelfCalibrationResultSetting(c.s(), c.p(), setting));
    TW_MM_CHECK(MmCtrlSetSelfCalibrationResultTime(c.s(), c.p(), &time));
    TW_MM_CHECK(MmCtrlSetCalibrationExecutionTime(c.s(), c.p(), hours));
    // The copy of target 1 is reused for target 0, and is enabled only after the result, its
    // setting and its times have been stored there.
    t.enable = 1;
    writeTarget(c, t);
    for (int32_t j = 2; j <= 4; ++j) {
      selectSelfIndex(c, k, j);
      MmCtrlSelfCalibrationTargetV3 other = readTarget(c);
      other.id = kIdPostProcess;
      writeTarget(c, other);
    }
    // The stored result is now applied to the picture: first its settings, then the gamma curve,
    // and last the neutral six-colour values.
    TW_MM_CHECK(c.applyResultSetting(setting));
    TW_MM_CHECK(c.writeGammaLUT(GammaValueOfIndex(r.gamma)));
    zeroSixColours(c, false);
  }
  save(c, 0);
}

void correctionG5PlusTarget(MonitorControl& c, uint32_t k, std::vector<int32_t>& flags) {
  // Self correction does not calibrate these modes, so the flag is cleared and all five targets
  // are disabled, whatever the entry says about availability.
  flags[k - 28] = 0;
  for (int32_t j = 0; j <= 4; ++j) {
    selectSelfIndex(c, k, j);
    writeCorrectionTarget(c);
  }
}

void flatFirstPassTarget(MonitorControl& c, Entry const& e, std::vector<int32_t>& flags) {
  MmCtrlSelfCalibrationTargetV3 t = readTarget(c);
  bool const available = e.availability.value != 0;
  // A calibration mode without a fresh result loses its flag and its target even when the server
  // offers it. In all other cases the flag follows availability, and a fresh target is marked as
  // done with its enable value kept.
  if (isCalibration(e) && t.id != kIdPreProcess) {
    setFlag(c, flags, kEnableModes, e.index.value, false);
    t.enable = 0;
  } else {
    setFlag(c, flags, kEnableModes, e.index.value, available);
    if (t.id == kIdPreProcess)
      t.id = kIdPostProcess;
    else
      t.enable = 0;
  }
  writeTarget(c, t);
}

template <class Settle>
void targetsBeyondModes(MonitorControl& c, uint32_t modes, uint32_t targets, std::vector<int32_t>& flags,
                        Settle settle) {
  // With 10 modes and 16 targets this settles targets 10 to 15 and clears flags 10 to 14; flag 15
  // is left for the standard mode.
  for (uint32_t i = modes; i < targets; ++i) {
    selectTarget(c, i);
    if (i < kEnableModes) flags[i] = 0;
    settle();
  }
}

void flatStoredResult(MonitorControl& c, Entry const& e) {
  MmCtrlSelfCalibrationTargetV3 const t = readTarget(c);
  // The first pass has already marked fresh targets as post-processed and disabled the others, so
  // an enabled target with this id is one whose result should be shown.
  if (t.id == kIdPostProcess && t.enable != 0 && e.availability.value != 0) {
    MmCtrlSelfCalibrationResultSetting setting{};
    TW_MM_CHECK(MmCtrlGetSelfCalibrationResultSetting(c.s(), c.p(), &setting));
    TW_MM_CHECK(c.applyResultSetting(setting));
    MmCtrlSelfCalibrationResultV4 const r = readResult(c);
    // Index 240 has no plain gamma value; its curve is built from the measured white and black
    // luminance.
    if (r.gamma == 240)
      TW_MM_CHECK(c.writeLStarLUT(r.white.Y, r.black.Y));  // the doubles at bytes 80 and 656
    else
      TW_MM_CHECK(c.writeGammaLUT(GammaValueOfIndex(r.gamma)));
    zeroSixColours(c, true);
  }
  save(c, 0);
}

// What the paired generations read before their passes.
struct FlatLists {
  std::vector<int32_t> flags;
  SkipList skip;
  uint32_t modes = 0, targets = 0;
};

FlatLists readFlatLists(MonitorControl& c) {
  FlatLists lists;
  // All lists and counts are read before the first pass switches modes, and the passes then edit
  // these copies only.
  lists.flags = readEnableFlags(c);
  lists.skip = readSkip(c);
  lists.modes = countOf(MmCtrlGetModeCount(c.s(), c.p()));
  lists.targets = countOf(MmCtrlGetSelfTargetCount(c.s(), c.p()));
  return lists;
}

bool isDci(Entry const& e) { return e.parameterSetting.present && e.parameterSetting.value.gamut.fixed == "DCI"; }

// G5, G5Plus and SelfCorrection G5Plus: modes reached by Claritone value.
enum class Claritoned { G5, G5Plus, CorrectionG5Plus };

// The three kinds share mode order, naming, skip list and closing steps, and differ only in how a
// calibration mode's targets are settled.
int32_t claritonePostProcess(MonitorControl& c, Record const& record, Claritoned kind) {
  return runPostProcess(c, [&] {
    tw::MonitorConfiguration const& cfg = configOf(record);
    // The mode in use is noted before the loop changes it. The guard is declared first and
    // therefore destroyed last, after the closing steps.
    ColorModeGuard guard(c, savedMode(c));
    std::vector<int32_t> flags = readEnableFlags(c);
    SkipList skip = readSkip(c);
    for (Entry const& e : entriesOf(record)) {
      int32_t const k = c.claritoneCodeOfIndex(int32_t(e.index.value));
      // A mode without a Claritone value cannot be reached on these models, so neither its name
      // nor its skip entry is touched.
      if (k == -1) continue;
      markSkip(c, skip, e);
      TW_MM_CHECK(c.setColorModeName(e.name.value, e.index.value));
      // This range check is what keeps the subscript k - 28 in the target steps within 0 to 2.
      if (isCalibration(e) && k >= 28 && k <= 30) {
        if (kind == Claritoned::G5)
          g5Target(c, uint32_t(k));
        else if (kind == Claritoned::G5Plus)
          g5PlusTarget(c, uint32_t(k), e, flags);
        else
          correctionG5PlusTarget(c, uint32_t(k), flags);
      } else if (!isCalibration(e) && e.parameterSetting.present) {
        // The mode must be active before its parameters are written, since those calls carry no
        // mode index.
        TW_MM_CHECK(MmCtrlSetClaritone(c.s(), c.p(), k));
        WaitAfterModeSwitch();
        TW_MM_CHECK(c.applyParameterSetting(e.parameterSetting.value, e, false));
      }
      save(c, 1);
    }
    // The skip and enable lists reach the monitor only here, so a failure inside the loop leaves
    // both as they were.
    writeSkipAndLeave(c, &guard, skip);
    writeScheduleV1(c, cfg);
    writeStandardEnable(c, flags, cfg);
    writeKeyLock(c, cfg);
  });
}

}  // namespace

// This generation has no self-calibration targets to settle, so calibration modes only get their
// name, skip entry and type, while the others also get their parameters.
int32_t MonitorControlCSFlat::postProcess(Record const& record) {
  return runPostProcess(*this, [&] {
    ColorModeGuard guard(*this, savedMode(*this));
    SkipList skip = readSkip(*this);
    for (Entry const& e : entriesOf(record)) {
      switchTo(*this, e.index.value);
      TW_MM_CHECK(setColorModeName(e.name.value, e.index.value));
      markSkip(*this, skip, e);
      settleFlavor(*this, e);
      if (!isCalibration(e) && e.parameterSetting.present) {
        TW_MM_CHECK(applyParameterSetting(e.parameterSetting.value, e, false));
        save(*this, 1);
      }
    }
    writeSkipAndLeave(*this, &guard, skip);
    writeKeyLock(*this, configOf(record));
  });
}

int32_t MonitorControlCSFlatV2::postProcess(Record const& record) {
  return runPostProcess(*this, [&] {
    SkipList skip = readSkip(*this);
    // The section lasts to the end of the steps, closing writes included. The modes are edited
    // through target selection without being shown, which is why no mode guard is needed.
    CriticalSectionGuard section(serial(), product());
    bool const hlg = MmCtrlSupportedHLGSystemGamma(s(), p()) != 0;
    for (Entry const& e : entriesOf(record)) {
      markSkip(*this, skip, e);
      TargetSelectionModeGuard target(serial(), product(), int32_t(e.index.value));
      // The type comes first because switching it may reset the whole picture; parameters written
      // earlier would be lost.
      TW_MM_CHECK(setFlavor(e.type.value));
      // Six-colour values and emulation are reset for every entry, including those without
      // parameters, so nothing from a former use of the mode remains.
      TW_MM_CHECK(resetSixColorAdjustment());
      TW_MM_CHECK(resetEmulation(e));
      TW_MM_CHECK(setColorModeName(e.name.value, e.index.value));
      bool const fixedMode = e.type.value == "Standard" || e.type.value == "SyncSignal";
      if (fixedMode && e.parameterSetting.present) TW_MM_CHECK(applyParameterSetting(e.parameterSetting.value, e, hlg));
      save(*this, 1);
    }
    writeSkipAndLeave(*this, nullptr, skip);
    writeKeyLock(*this, configOf(record));
  });
}

int32_t MonitorControlSelfCalibrationG5::postProcess(Record const& record) {
  // When the check answers true the run ends with success and the monitor's modes, lists and
  // schedule stay as they are.
  if (checkSelfCalibrationTarget(kIdPostProcess, true)) return 0;
  return claritonePostProcess(*this, record, Claritoned::G5);
}

int32_t MonitorControlSelfCalibrationG5Plus::postProcess(Record const& record) {
  if (checkSelfCalibrationTarget(kIdPostProcess, true)) return 0;
  return claritonePostProcess(*this, record, Claritoned::G5Plus);
}

int32_t MonitorControlSelfCorrectionG5Plus::postProcess(Record const& record) {
  // Unlike the calibration generations, this one runs without asking for the state of the targets
  // first.
  return claritonePostProcess(*this, record, Claritoned::CorrectionG5Plus);
}

int32_t MonitorControlSelfCalibrationG5PlusFlat::postProcess(Record const& record) {
  if (checkSelfCalibrationTarget(kIdPostProcess, true)) return 0;
  return runPostProcess(*this, [&] {
    tw::MonitorConfiguration const& cfg = configOf(record);
    ColorModeGuard guard(*this, savedMode(*this));
    FlatLists lists = readFlatLists(*this);
    std::vector<int32_t>& flags = lists.flags;
    SkipList& skip = lists.skip;
    uint32_t const modes = lists.modes, targets = lists.targets;
    // The first pass prepares the type, name, target and enable flag of each mode; picture
    // settings wait for the second pass, after the pairing.
    for (Entry const& e : entriesOf(record)) {
      switchTo(*this, e.index.value);
      TW_MM_CHECK(ClearRec709GamutWarning(serial(), product()));
      settleFlavor(*this, e);
      markSkip(*this, skip, e);
      TW_MM_CHECK(setColorModeName(e.name.value, e.index.value));
      selectTarget(*this, e.index.value);
      flatFirstPassTarget(*this, e, flags);
    }
    // Targets without a mode have no entry in the record, so only their id decides: fresh ones are
    // marked as done, others are disabled.
    targetsBeyondModes(*this, modes, targets, flags, [&] {
      MmCtrlSelfCalibrationTargetV3 t = readTarget(*this);
      if (t.id == kIdPreProcess)
        t.id = kIdPostProcess;
      else
        t.enable = 0;
      writeTarget(*this, t);
    });
    // The pairing is set once all targets are settled, and before the second pass reads them
    // again.
    setPairing(*this, targets, modes);
    for (Entry const& e : entriesOf(record)) {
      switchTo(*this, e.index.value);
      // Emulation goes off before the result or the parameters are written to the mode.
      mediaEmulationOff(*this);
      selectTarget(*this, e.index.value);
      if (isCalibration(e)) {
        flatStoredResult(*this, e);
      } else {
        if (e.parameterSetting.present) TW_MM_CHECK(applyParameterSetting(e.parameterSetting.value, e, false));
        // Only a DCI mode keeps its XYZ format. The answer is not checked, so a refusal does not
        // end the run.
        if (!isDci(e) && MmCtrlSupportedXYZFormat(s(), p())) MmCtrlSetXYZFormat(s(), p(), 0);
      }
      save(*this, 1);
    }
    writeSkipAndLeave(*this, &guard, skip);
    writeScheduleV2(*this, cfg);
    writeStandardEnable(*this, flags, cfg);
    writeKeyLock(*this, cfg);
  });
}

int32_t MonitorControlSelfCorrectionG5PlusFlat::postProcess(Record const& record) {
  return runPostProcess(*this, [&] {
    tw::MonitorConfiguration const& cfg = configOf(record);
    ColorModeGuard guard(*this, savedMode(*this));
    FlatLists lists = readFlatLists(*this);
    std::vector<int32_t>& flags = lists.flags;
    SkipList& skip = lists.skip;
    uint32_t const modes = lists.modes, targets = lists.targets;
    for (Entry const& e : entriesOf(record)) {
      switchTo(*this, e.index.value);
      settleFlavor(*this, e);
      markSkip(*this, skip, e);
      TW_MM_CHECK(setColorModeName(e.name.value, e.index.value));
      selectTarget(*this, e.index.value);
      // A calibration mode is never enabled here; the others follow the server's availability.
      setFlag(*this, flags, kEnableModes, e.index.value, !isCalibration(e) && e.availability.value != 0);
      writeCorrectionTarget(*this);
    }
    targetsBeyondModes(*this, modes, targets, flags, [&] { writeCorrectionTarget(*this); });
    setPairing(*this, targets, modes);
    for (Entry const& e : entriesOf(record)) {
      // Self correction has no stored result to show, so calibration modes are finished after the
      // first pass.
      if (isCalibration(e)) continue;
      switchTo(*this, e.index.value);
      if (e.parameterSetting.present) {
        TW_MM_CHECK(applyParameterSetting(e.parameterSetting.value, e, false));
        save(*this, 1);
      }
    }
    MmCtrlUsageTime usage{};
    TW_MM_CHECK(MmCtrlGetUsageTime(s(), p(), &usage));
    selectTarget(*this, kStandardSlot);
    // The standard slot's execution time is set to the present usage hours; the slot has to be
    // selected first, as the call names no target.
    TW_MM_CHECK(MmCtrlSetCalibrationExecutionTime(s(), p(), usage.hours));
    writeSkipAndLeave(*this, &guard, skip);
    writeScheduleV1(*this, cfg);
    writeStandardEnable(*this, flags, cfg);
    writeKeyLock(*this, cfg);
  });
}

int32_t MonitorControlSelfCalibrationSelfV5::postProcess(Record const& record) {
  if (checkSelfCalibrationTarget(kIdPostProcess, true)) return 0;
  return runPostProcess(*this, [&] {
    tw::MonitorConfiguration const& cfg = configOf(record);
    uint32_t const saved = savedMode(*this);
    ColorModeGuard guard(*this, saved);
    uint16_t word = 0;
    TW_MM_CHECK(MmCtrlGetSelfTargetEnable(s(), p(), &word));
    std::vector<int32_t> flags(kV5EnableModes + 1, 0);
    // The enable word is spread over the list: 0x8005 sets flags 0 and 2 from its low bits and
    // flag 10 from bit 15. Bits 10 to 14 are not carried over.
    for (size_t i = 0; i < kV5EnableModes; ++i) flags[i] = (word >> i) & 1;
    flags[kV5EnableModes] = (word >> 15) & 1;
    SkipList skip = readSkip(*this);
    uint32_t const modes = countOf(MmCtrlGetModeCount(s(), p()));
    uint32_t const targets = countOf(MmCtrlGetSelfTargetCount(s(), p()));
    {
      // The section covers the mode loop only and is left before the pairing and the closing
      // steps.
      CriticalSectionGuard section(serial(), product());
      for (uint32_t k = 0; k < modes; ++k) {
        // The walk begins after the mode in use and ends with it: with 5 modes and mode 3 in use
        // the order is 4, 0, 1, 2, 3.
        uint32_t const index = (k + saved + 1) % modes;
        Entry const* found = nullptr;
        for (Entry const& e : entriesOf(record))
          if (e.index.value == index) {
            found = &e;
            break;
          }
        // Every mode of the monitor needs an entry in the record. A gap ends the run with
        // kMmFailed, and modes handled before it keep their changes.
        if (!found) RaiseMmError(__LINE__, kMmFailed);
        Entry const& e = *found;
        TargetSelectionModeGuard target(serial(), product(), int32_t(index));
        selectTarget(*this, index);
        uint16_t id = 0;
        {
          // The inner scope confines the handle to reading the id, so it is gone before the mode's
          // type and settings are changed.
          V5Handle h(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5Category0(s(), p()), __LINE__);
          TW_MM_CHECK(MmCtrlSelfCalTargetV5GetIDInt16(h.get(), &id));
          h.release();
        }
        bool const prepared = id == kIdPreProcess;
        // A target that carries neither id has no result to rely on, so its flag is cleared; one
        // already post-processed keeps the flag read from the monitor.
        if (!prepared && id != kIdPostProcess) setFlag(*this, flags, kV5EnableModes, index, false);
        markSkip(*this, skip, e);
        TW_MM_CHECK(setFlavor(e.type.value));
        TW_MM_CHECK(resetSixColorAdjustment());
        TW_MM_CHECK(resetEmulation(e));
        TW_MM_CHECK(setColorModeName(e.name.value, index));
        if (!isCalibration(e) && e.parameterSetting.present) {
          // HLG system gamma is written without a support check here, whereas the CSFlatV2 steps
          // ask the monitor first.
          TW_MM_CHECK(applyParameterSetting(e.parameterSetting.value, e, true));
        } else if (isCalibration(e) && prepared && e.availability.value != 0) {
          // A fresh result is applied only if the mode is offered, and needs its own save before
          // the general one.
          TW_MM_CHECK(applyCurrentResultSettingV5());
          save(*this, 0);
        }
        save(*this, 1);
        // The commit comes after all writes and saves of the mode, so a failure before it leaves
        // the calibration uncommitted. It also runs for a prepared mode that is not available.
        if (prepared) TW_MM_CHECK(commitCurrentSelfCalibrationV5());
      }
    }
    setPairing(*this, targets, modes);
    writeSkipAndLeave(*this, &guard, skip);
    writeScheduleV2(*this, cfg);
    // The standard mode's flag read from the monitor is replaced by the server's choice before the
    // list is packed into one word again.
    flags[kV5EnableModes] = cfg.standardModeCalibration.value != 0 ? 1 : 0;
    TW_MM_CHECK(MmCtrlSetSelfTargetEnable(s(), p(), ToTargetEnableFlags(flags)));
    writeKeyLock(*this, cfg);
    // An absent timer leaves the monitor's setting alone, while a present one with unlisted hours
    // writes code 0.
    if (cfg.offModeTimer.present && MmCtrlSupportedOffModeTimer(s(), p()))
      TW_MM_CHECK(MmCtrlSetOffModeTimer(s(), p(), offModeCode(cfg.offModeTimer.value)));
    if (cfg.syncSignal.present && MmCtrlSupportedSyncSignalV2(s(), p())) {
      tw::SyncSignalV2 const& sync = cfg.syncSignal.value;
      if (sync.enable.present) TW_MM_CHECK(MmCtrlSetSyncSignalV2Status(s(), p(), sync.enable.value != 0 ? 1 : 0));
      std::vector<SyncSignalV2Setting> pairs;
      for (auto const& [kind, mode] : CollectEnabledEntries(sync)) pairs.push_back({kind, mode});
      // The settings are written as one list; with no enabled entry the call is left out and the
      // monitor keeps its former list.
      if (!pairs.empty()) TW_MM_CHECK(MmCtrlSetSyncSignalV2Settings(s(), p(), pairs.data(), uint32_t(pairs.size())));
    }
  });
}

}  // namespace tw::netagent::device
