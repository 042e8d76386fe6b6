// libmmc stand-in, self quality control, self-correction and uniformity: the
// lock, lists and states are settings of the monitor, targets, schedules,
// results and LEA records its stored records (libmmc_selfqc.h says which).
// A run started through a state setter finishes at once with a new result
// dated by the monitor's clock.
#include "libmmc_selfqc.h"

#include <cstring>
#include <string>
#include <vector>

#include "libmmc_picture.h"
#include "libmmc_self_calibration.h"
#include "mmc_records.h"

namespace {

// The code does not fit a signed 32-bit value, so it is cast from unsigned; the result is negative
// and counts as a failure wherever a status is tested with "< 0". Both locking and unlocking
// return it.
constexpr MmError kOwnedByAnother = static_cast<MmError>(0x8001000Au);

bool has(World& w, Monitor& m, char const* feature) { return w.supported(m, feature) != 0; }

// A stored record of a function the monitor must support.
template <class R>
MmError getStored(World& w, Monitor& m, char const* feature, std::string const& name, R* out) {
  // Support is tested before the buffer, so a monitor without the feature answers
  // TWS_E_UNSUPPORTED whatever pointer the caller passed.
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  return mmc::readRecord(m, name, out, R{});
}

// Replaces the whole record under the name; there is no merging with the old one. No field is
// looked at here, so a setter that restricts its values has to check them before calling.
template <class R>
MmError setStored(World& w, Monitor& m, char const* feature, std::string const& name, R const& record) {
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  return mmc::keepRecord(w, m, name, record);
}

// For internal use by the runs and summaries: it tests no feature and drops the read's status,
// starting from a zeroed record. Use getStored where the caller has to learn about a failure.
template <class R>
R stored(Monitor& m, std::string const& name) {
  R record{};
  mmc::readRecord(m, name, &record, R{});
  return record;
}

// One of several records kept by index: 0x8000000B when there is none.
template <class R>
MmError getIndexed(World& w, Monitor& m, char const* feature, std::string const& name, uint32_t index, R* out) {
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  if (!out) return TWS_E_INVALID_BUFFER;
  // The index becomes part of the record's name: "selfQCLEAData" with index 2 is looked up as
  // "selfQCLEAData.2".
  std::string const key = name + "." + std::to_string(index);
  // Looked up before reading, so that a missing index is told apart from a record that is there
  // but holds zeros.
  if (m.records.find(key) == m.records.end()) return TWS_E_NO_MORE_DATA;
  return mmc::readRecord(m, key, out, R{});
}

// A stored list of patch measurements: with null records the count, else at
// most *count of them.
MmError getMeasurements(Monitor& m, std::string const& name, MmCtrlSelfQCCSCResultColorMeasurement* records,
                        uint32_t* count) {
  using Record = MmCtrlSelfQCCSCResultColorMeasurement;
  if (!count) return TWS_E_INVALID_BUFFER;
  auto it = m.records.find(name);
  // A record that was never stored counts as zero bytes, which makes it an empty list and a
  // success, not an error.
  size_t const bytes = it == m.records.end() ? 0 : it->second.size();
  // The bytes can be set from outside as a raw record, so a length that is not a whole number of
  // entries is refused here and no partial entry is copied.
  if (bytes % sizeof(Record) != 0) return TWS_E_FAILED;
  uint32_t const stored = uint32_t(bytes / sizeof(Record));
  if (!records) {
    *count = stored;
    return TWS_OK;
  }
  // With 5 stored and *count 3, three are copied, *count stays 3 and the call succeeds. Nothing
  // tells the caller that two were left out, so one who needs them all asks for the count first.
  uint32_t const n = stored < *count ? stored : *count;
  // The test for zero matters: with no such record the iterator is end() and must not be
  // dereferenced, and n is then 0.
  if (n) std::memcpy(records, it->second.data(), n * sizeof(Record));
  *count = n;
  return TWS_OK;
}

// The latest record of a kind and the one before it, kept as one record.
template <class R>
struct PairOf {
  // Both halves live under one record name, so a single write moves the old latest to beforeLast
  // and puts the new one in place.
  R latest, beforeLast;
};

// A setting that is absent and one that is empty are treated alike. Values are kept as numbers
// convertible from double, so the stored one must lie in the range of uint32_t.
uint32_t settingOr(World& w, Monitor& m, char const* key, uint32_t fallback) {
  Values* v = w.setting(m, key);
  return v && !v->empty() ? uint32_t((*v)[0]) : fallback;
}

// Unlike settingOr, a missing or empty setting is an error here. It is tested before the pointer,
// so a null state on such a monitor gives TWS_E_UNSUPPORTED and not TWS_E_INVALID_BUFFER.
MmError getState(World& w, Monitor& m, char const* feature, char const* key, MmCtrlSelfQCState* state) {
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  Values* v = w.setting(m, key);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!state) return TWS_E_INVALID_BUFFER;
  *state = uint32_t((*v)[0]);
  return TWS_OK;
}

// The date comes from the stored clock record, not from the host's clock, so a test that sets this
// record decides the date of the runs that follow.
MmCtrlSelfQCDate clockDate(Monitor& m) {
  auto const clock = stored<MmCtrlSelfCalibrationClockTime>(m, "selfCalibrationClockTime");
  return MmCtrlSelfQCDate{clock.year, clock.month, clock.day, clock.hour, clock.minute};
}

// Puts a new entry at the front of a fixed list and drops the oldest: a, b, c, d, e with x becomes
// x, a, b, c, d. The new entry must not be a reference into the list itself, since the loop
// overwrites the elements before it is read.
template <class T, size_t N>
void shiftIn(T (&list)[N], T const& first) {
  // Runs from the back so that each element is copied before it is overwritten; from the front,
  // the first element would spread over the whole list.
  for (size_t i = N - 1; i > 0; --i) list[i] = list[i - 1];
  list[0] = first;
}

// Works in two parts: the result gets a new dated summary and the target's white point, then the
// targets in force are copied to the "Last" records. Later changes to the targets therefore leave
// the record of this run alone.
void runCalibration(World& w, Monitor& m) {
  auto const target = stored<MmCtrlSelfQCCalTarget>(m, "selfQCCalTarget");
  // The old result is read first because its earlier summaries have to survive; only the oldest
  // one falls out.
  auto result = stored<MmCtrlSelfQCCalResult>(m, "selfQCCalResult");
  shiftIn(result.summary, MmCtrlSelfQCCalSummary{clockDate(m), 0.0, 0});
  result.whitePointX = target.whitePoint.x;
  result.whitePointY = target.whitePoint.y;
  mmc::keepRecord(w, m, "selfQCCalResult", result);

  MmCtrlSelfQCCalLastTarget last{};
  // Copies the leading fields in one block, which holds only while both structs have the same
  // members in the same order and with the same layout before lut. A field added ahead of lut in
  // one of them has to be added in the other.
  std::memcpy(&last, &target, offsetof(MmCtrlSelfQCCalLastTarget, lut));
  // The lut is copied on its own, by the destination's size, so the target's lut must be at least
  // that large.
  std::memcpy(last.lut, target.lut, sizeof last.lut);
  mmc::keepRecord(w, m, "selfQCCalLastTarget", last);
  // The gamut, the execute flag and the colour target are copied without asking whether the
  // monitor supports them; the getters of these records test that when they are read.
  mmc::keepRecord(w, m, "selfQCCalLastTargetGamut", stored<MmCtrlSelfQCGamutSetting>(m, "selfQCCalTargetGamut"));
  mmc::keepRecord(w, m, "selfQCCalLastTargetExecuteCSC", stored<int32_t>(m, "selfQCCalTargetExecuteCSC"));
  mmc::keepRecord(w, m, "selfQCCalLastTargetCSCTarget", stored<MmCtrlSelfQCCSCTarget>(m, "selfQCCSCTarget"));
}

// Uses two targets: the judging values come from the grayscale target, while the luminance limits
// and the display function come from the calibration target, so changing the latter also changes
// what the next check records.
void runGrayscaleCheck(World& w, Monitor& m) {
  auto const calibration = stored<MmCtrlSelfQCCalTarget>(m, "selfQCCalTarget");
  auto const target = stored<MmCtrlSelfQCGSCTarget>(m, "selfQCGSCTarget");
  auto result = stored<MmCtrlSelfQCGSCResult>(m, "selfQCGSCResult");
  shiftIn(result.summary, MmCtrlSelfQCGSCSummary{clockDate(m), 0, 0});
  // Has to come before the reset below, or the previous run's values would be lost and beforeLast
  // would hold an empty unit.
  result.beforeLast = result.latest;
  result.latest = MmCtrlSelfQCGSCResultUnit{};
  result.latest.judgeThreshold = target.absoluteErrorRate;
  result.latest.Lmax = calibration.Lmax;
  result.latest.Lmin = calibration.Lmin;
  mmc::keepRecord(w, m, "selfQCGSCResult", result);

  auto last = stored<PairOf<MmCtrlSelfQCGSCLastTarget>>(m, "selfQCGSCLastTarget");
  // The same shift for the targets: the former latest moves back before it is overwritten.
  last.beforeLast = last.latest;
  // The values are matched to the struct's members by position, so reordering that struct changes
  // what is stored here. An array cannot be initialised from another array, hence the empty braces
  // and the copy of the file name afterwards.
  last.latest = MmCtrlSelfQCGSCLastTarget{calibration.Lmax, calibration.Lmin, calibration.displayFunction,
                                          calibration.exp, {}, target.judgeEnable, target.judgeEnable};
  // The length is that of the destination, so the calibration target's name field must be at least
  // as long.
  std::memcpy(last.latest.userFileName, calibration.userFileName, sizeof last.latest.userFileName);
  mmc::keepRecord(w, m, "selfQCGSCLastTarget", last);
}

// The patch measurements are kept apart from the result, in records ending in ".0" for the latest
// run and ".1" for the one before, so they have to be moved along with the result units.
void runColourScaleCheck(World& w, Monitor& m) {
  auto const target = stored<MmCtrlSelfQCCSCTarget>(m, "selfQCCSCTarget");
  auto result = stored<MmCtrlSelfQCCSCResult>(m, "selfQCCSCResult");
  shiftIn(result.summary, MmCtrlSelfQCCSCSummary{clockDate(m), 0, 0.0, 0.0, 0});
  result.beforeLast = result.latest;
  result.latest = MmCtrlSelfQCCSCResultUnit{};
  mmc::keepRecord(w, m, "selfQCCSCResult", result);
  auto const latest = m.records.find("selfQCCSCResultMeasurements.0");
  // Must run before ".0" is emptied. If one patch is stored in ".0", the first run moves it to
  // ".1" and the second run replaces it there with the empty list, so it is gone after two runs.
  w.setRecord(m, "selfQCCSCResultMeasurements.1",
              latest == m.records.end() ? std::vector<uint8_t>() : latest->second);
  // A new run has no patches of its own, so the latest list is emptied and does not keep showing
  // those of the run before.
  w.setRecord(m, "selfQCCSCResultMeasurements.0", {});

  auto last = stored<PairOf<MmCtrlSelfQCCSCTarget>>(m, "selfQCCSCLastTarget");
  last.beforeLast = last.latest;
  last.latest = target;
  mmc::keepRecord(w, m, "selfQCCSCLastTarget", last);
}

// A state setter: 1 runs the function to its end, any other value is kept.
MmError setState(World& w, Monitor& m, char const* feature, char const* key, MmCtrlSelfQCState state,
                 void (*run)(World&, Monitor&)) {
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  // The pointer is taken before the run and written through after it, so a run function must not
  // remove or replace this setting. The runs in use here write records only.
  Values* v = w.setting(m, key);
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (state == 1) {
    // The run returns no status, so the state goes back to 0 in every case and a getter never
    // reads back the 1 written here. Another value, such as 5, is stored and read back as 5.
    run(w, m);
    (*v)[0] = 0;
  } else {
    (*v)[0] = state;
  }
  return TWS_OK;
}

// The monitor keeps one flag per self-calibration mode; a caller reads or
// writes the first `count` of them (its colour modes, or all of them).
MmError getFlags(World& w, Monitor& m, int32_t* flags, uint32_t count) {
  Values* v = w.setting(m, "selfQCEnable", World::kMonitor);
  if (!v) return TWS_E_UNSUPPORTED;
  // The count may be smaller than the list but not larger: with 16 flags stored, 4 and 16 are
  // accepted and 17 is refused.
  if (count > v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  // A null pointer is allowed when count is 0, as nothing is then read or written.
  if (count && !flags) return TWS_E_INVALID_BUFFER;
  // Any stored value other than 0 is reported as 1, so callers see plain flags.
  for (uint32_t i = 0; i < count; ++i) flags[i] = (*v)[i] != 0 ? 1 : 0;
  return TWS_OK;
}

template <class Pair, class R>
MmError getPair(World& w, Monitor& m, char const* feature, char const* name, R* latest, R* beforeLast) {
  // Here the pointers are tested before the feature, so a null one gives TWS_E_INVALID_BUFFER even
  // on a monitor without support.
  if (!latest || !beforeLast) return TWS_E_INVALID_BUFFER;
  // The record is read into a local pair, so when the read fails neither of the caller's outputs
  // has been touched.
  Pair pair{};
  MmError const status = getStored(w, m, feature, name, &pair);
  // Error codes have the top bit set and are negative as signed values, so only those end the
  // call.
  if (status < 0) return status;
  *latest = pair.latest;
  *beforeLast = pair.beforeLast;
  return TWS_OK;
}

// Both types are named by the caller, as Result appears in no parameter. Summary must be the
// element type of Result's summary array, because the entries are copied as raw bytes.
template <class Summary, class Result>
MmError getSummaries(World& w, Monitor& m, char const* feature, char const* name, Summary* out, int32_t count) {
  if (!has(w, m, feature)) return TWS_E_UNSUPPORTED;
  // The count is a check on the caller's buffer, not a limit: exactly 5 is accepted, and 4 is
  // refused where a shorter copy might be expected.
  if (count != 5) return TWS_E_INVALID_BUFFER_SIZE;
  if (!out) return TWS_E_INVALID_BUFFER;
  auto const result = stored<Result>(m, name);
  // Copies the entire array, so its length in the result struct has to stay in step with the 5
  // tested above. Unused entries are copied as well and show a zero date.
  std::memcpy(out, result.summary, sizeof result.summary);
  return TWS_OK;
}

}  // namespace

extern "C" {

// A function that answers one stored record of a feature as it stands.
#define MMC_STORED_GETTER(Function, Record, feature, name)                  \
  MmError Function(char const* serial, char const* product, Record* out) { \
    MMC_ENTER(MmError, serial, product, out);                              \
    MMC_MONITOR();                                                         \
    return getStored(w, *m, feature, name, out);                           \
  }


// --- Self-correction ---------------------------------------------------------

MMC_STORED_GETTER(MmCtrlGetSelfCorrectionTarget, MmCtrlSelfCorrectionTarget, "SelfCorrection", "selfCorrectionTarget")

MmError MmCtrlSetSelfCorrectionTarget(char const* serial, char const* product,
                                      MmCtrlSelfCorrectionTarget const* target) {
  // The World w used in these functions comes from MMC_ENTER, whose first argument is the return
  // type, and the pointer m from MMC_MONITOR, so both have to stand before any use of them.
  MMC_ENTER(MmError, serial, product, target);
  MMC_MONITOR();
  if (!target) return TWS_E_INVALID_BUFFER;
  // Only enable is restricted; the other fields are stored as the caller gave them.
  if (target->enable != 0 && target->enable != 1) return TWS_E_INVALID_ARGUMENT;
  return setStored(w, *m, "SelfCorrection", "selfCorrectionTarget", *target);
}

MMC_STORED_GETTER(MmCtrlGetSelfCorrectionResult, MmCtrlSelfCorrectionResult, "SelfCorrection", "selfCorrectionResult")

// --- Uniformity --------------------------------------------------------------

MMC_STORED_GETTER(MmCtrlGetUX2ColorCorrectParam, MmCtrlPrimaryColours, "UX2ColorCorrectParam", "ux2ColorCorrectParam")

// --- SelfQC lock, lists and states ------------------------------------------

// Whether the monitor offers a Claritone value (setting "claritones").
int32_t MmCtrlHasClaritone(char const* serial, char const* product, MmCtrlClaritone value) {
  // The return value has no room for an error, so an unknown monitor, a missing setting and a
  // value not in the list all answer 0.
  MMC_ENTER(int32_t, serial, product, value);
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? w.setting(*m, "claritones") : nullptr;
  if (!v) return 0;
  for (double c : *v)
    if (c == double(value)) return 1;
  return 0;
}

MmError MmCtrlGetSelfCalibrationMutexOwner(char const* serial, char const* product, uint8_t* owner) {
  MMC_ENTER(MmError, serial, product, owner);
  MMC_MONITOR();
  if (!has(w, *m, "SelfCalibrationMutex")) return TWS_E_UNSUPPORTED;
  // An owner of 0 means that nobody holds the lock; a monitor without the setting reads the same
  // way.
  if (!owner) return TWS_E_INVALID_BUFFER;
  *owner = uint8_t(settingOr(w, *m, "selfQCMutexOwner", 0));
  return TWS_OK;
}

// The lock is a setting holding the owner's number. The call never waits: while another
// application holds it, the answer comes at once, whatever the timeout.
MmError MmCtrlLockSelfCalibration(char const* serial, char const* product, uint8_t application, uint8_t timeout) {
  MMC_ENTER(MmError, serial, product, application, timeout);
  MMC_MONITOR();
  if (!has(w, *m, "SelfCalibrationMutex")) return TWS_E_UNSUPPORTED;
  // 0 stands for a free lock, so it cannot serve as an application's number.
  if (application == 0) return TWS_E_INVALID_ARGUMENT;
  uint32_t const owner = settingOr(w, *m, "selfQCMutexOwner", 0);
  // The owner may lock again, but the calls are not counted: after application 4 has locked twice,
  // one unlock frees the lock.
  if (owner != 0 && owner != application) return kOwnedByAnother;
  w.setSetting(*m, "selfQCMutexOwner", {double(application)}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlUnlockSelfCalibration(char const* serial, char const* product, uint8_t application) {
  MMC_ENTER(MmError, serial, product, application);
  MMC_MONITOR();
  if (!has(w, *m, "SelfCalibrationMutex")) return TWS_E_UNSUPPORTED;
  uint32_t const owner = settingOr(w, *m, "selfQCMutexOwner", 0);
  // Tested ahead of the owner comparison, so that a free lock is reported as not registered and
  // not as held by another. A second unlock by the same application ends here.
  if (owner == 0) return TWS_E_NOT_REGISTERED;
  if (owner != application) return kOwnedByAnother;
  w.setSetting(*m, "selfQCMutexOwner", {0.0}, World::kMonitor);
  return TWS_OK;
}

MmError MmCtrlGetEnableSelfCalibrationMode(char const* serial, char const* product, int32_t* flags, uint32_t count) {
  MMC_ENTER(MmError, serial, product, flags, count);
  MMC_MONITOR();
  return getFlags(w, *m, flags, count);
}

MmError MmCtrlSetEnableSelfCalibrationMode(char const* serial, char const* product, int32_t const* flags,
                                           uint32_t count) {
  MMC_ENTER(MmError, serial, product, flags, count);
  MMC_MONITOR();
  Values* v = w.setting(*m, "selfQCEnable", World::kMonitor);
  if (!v) return TWS_E_UNSUPPORTED;
  // The checks stand before the loop, so a refused call leaves the flags as they were.
  if (count > v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  if (count && !flags) return TWS_E_INVALID_BUFFER;
  // Values are reduced to 0 or 1, and flags past count keep their state: writing 0, 7, 0, 0 into
  // 16 flags reads back as 0, 1, 0, 0 with the other twelve unchanged.
  for (uint32_t i = 0; i < count; ++i) (*v)[i] = flags[i] != 0 ? 1 : 0;
  return TWS_OK;
}

// A function's run state: reading it, and setting it (1 runs the function).
#define MMC_SELFQC_STATE(Name, feature, setting)                                             \
  MmError MmCtrlGetSelfQC##Name##State(char const* serial, char const* product,               \
                                       MmCtrlSelfQCState* state) {                            \
    MMC_ENTER(MmError, serial, product, state);                                               \
    MMC_MONITOR();                                                                            \
    return getState(w, *m, feature, setting, state);                                          \
  }
// Expands the getter macro first and then adds the setter, so both share one feature and one
// setting. The run argument must be a function taking World& and Monitor& and returning nothing.
#define MMC_SELFQC_RUN_STATE(Name, feature, setting, run)                                    \
  MMC_SELFQC_STATE(Name, feature, setting)                                                    \
  MmError MmCtrlSetSelfQC##Name##State(char const* serial, char const* product,               \
                                       MmCtrlSelfQCState state) {                             \
    MMC_ENTER(MmError, serial, product, state);                                               \
    MMC_MONITOR();                                                                            \
    return setState(w, *m, feature, setting, state, run);                                     \
  }

// LEA is given the getter only; its state is changed through the separate stop function below,
// which cannot start a run.
MMC_SELFQC_RUN_STATE(Cal, "SelfQCCal", "selfQCCalState", runCalibration)
MMC_SELFQC_RUN_STATE(GSC, "SelfQCGSC", "selfQCGSCState", runGrayscaleCheck)
MMC_SELFQC_RUN_STATE(CSC, "SelfQCCSC", "selfQCCSCState", runColourScaleCheck)
MMC_SELFQC_STATE(LEA, "SelfQCLEA", "selfQCLEAState")

MmError MmCtrlSetSelfQCLEAStateToStop(char const* serial, char const* product) {
  MMC_ENTER(MmError, serial, product);
  MMC_MONITOR();
  if (!has(w, *m, "SelfQCLEA")) return TWS_E_UNSUPPORTED;
  Values* v = w.setting(*m, "selfQCLEAState");
  // Writing 0 is all that stopping does, so stopping a function that is already at rest also
  // succeeds.
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  (*v)[0] = 0;
  return TWS_OK;
}

MmError MmCtrlGetSelfQCErrorCodeSize(char const* serial, char const* product, uint32_t* size) {
  MMC_ENTER(MmError, serial, product, size);
  MMC_MONITOR();
  // No feature name is tested here; whether the setting exists decides if the monitor supports the
  // call.
  Values* v = w.setting(*m, "selfQCErrorCodeSize");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!size) return TWS_E_INVALID_BUFFER;
  *size = uint32_t((*v)[0]);
  return TWS_OK;
}

// --- Targets ---------------------------------------------------------------------

MMC_STORED_GETTER(MmCtrlGetSelfQCCalTarget, MmCtrlSelfQCCalTarget, "SelfQCCal", "selfQCCalTarget")

MmError MmCtrlSetSelfQCCalTarget(char const* serial, char const* product, MmCtrlSelfQCCalTarget target) {
  MMC_ENTER(MmError, serial, product, target.accuracy, target.Lmax, target.displayFunction);
  MMC_MONITOR();
  // The target comes by value, so there is no null case to refuse, and its fields are not range
  // checked. It is used by the next calibration and also by the next grayscale check.
  return setStored(w, *m, "SelfQCCal", "selfQCCalTarget", target);
}

// The gamut has a feature name of its own, so a monitor may support calibration targets and still
// refuse this call.
MMC_STORED_GETTER(MmCtrlGetSelfQCCalTargetGamut, MmCtrlSelfQCGamutSetting, "SelfQCCalTargetGamut", "selfQCCalTargetGamut")

MmError MmCtrlSetSelfQCCalTargetGamut(char const* serial, char const* product, MmCtrlSelfQCGamutSetting gamut) {
  MMC_ENTER(MmError, serial, product, gamut.gamut, gamut.gamutClipping);
  MMC_MONITOR();
  return setStored(w, *m, "SelfQCCalTargetGamut", "selfQCCalTargetGamut", gamut);
}

MMC_STORED_GETTER(MmCtrlGetSelfQCCalTargetExecuteCSC, int32_t, "SelfQCCalTargetExecuteCSC", "selfQCCalTargetExecuteCSC")

MmError MmCtrlSetSelfQCCalTargetExecuteCSC(char const* serial, char const* product, int32_t flag) {
  MMC_ENTER(MmError, serial, product, flag);
  MMC_MONITOR();
  // Checked before the feature, so a flag of 2 gives TWS_E_INVALID_ARGUMENT even on a monitor that
  // lacks it.
  if (flag != 0 && flag != 1) return TWS_E_INVALID_ARGUMENT;
  return setStored(w, *m, "SelfQCCalTargetExecuteCSC", "selfQCCalTargetExecuteCSC", flag);
}

MMC_STORED_GETTER(MmCtrlGetSelfQCGSCTarget, MmCtrlSelfQCGSCTarget, "SelfQCGSC", "selfQCGSCTarget")

MmError MmCtrlSetSelfQCGSCTarget(char const* serial, char const* product, MmCtrlSelfQCGSCTarget target) {
  MMC_ENTER(MmError, serial, product, target.judgeEnable, target.judgeCondition, target.absoluteErrorRate,
            target.GSDFErrorRate);
  MMC_MONITOR();
  return setStored(w, *m, "SelfQCGSC", "selfQCGSCTarget", target);
}

// This one record serves two runs: the colour check takes it as its target, and a calibration
// saves a copy of it as its last colour target.
MMC_STORED_GETTER(MmCtrlGetSelfQCCSCTarget, MmCtrlSelfQCCSCTarget, "SelfQCCSC", "selfQCCSCTarget")

MmError MmCtrlSetSelfQCCSCTarget(char const* serial, char const* product, MmCtrlSelfQCCSCTarget target) {
  MMC_ENTER(MmError, serial, product, target.patchSelection, target.deltaEAvg, target.deltaEMax);
  MMC_MONITOR();
  return setStored(w, *m, "SelfQCCSC", "selfQCCSCTarget", target);
}

// The four "CalLast" records below are written by runCalibration and have getters only. Each is
// guarded by the feature of the part it belongs to, not by "SelfQCCal" throughout.
MMC_STORED_GETTER(MmCtrlGetSelfQCCalLastTarget, MmCtrlSelfQCCalLastTarget, "SelfQCCal", "selfQCCalLastTarget")

MMC_STORED_GETTER(MmCtrlGetSelfQCCalLastTargetGamut, MmCtrlSelfQCGamutSetting, "SelfQCCalTargetGamut", "selfQCCalLastTargetGamut")

MMC_STORED_GETTER(MmCtrlGetSelfQCCalLastTargetExecuteCSC, int32_t, "SelfQCCalTargetExecuteCSC", "selfQCCalLastTargetExecuteCSC")

MMC_STORED_GETTER(MmCtrlGetSelfQCCalLastTargetCSCTarget, MmCtrlSelfQCCSCTarget, "SelfQCCalTargetExecuteCSC", "selfQCCalLastTargetCSCTarget")

MmError MmCtrlGetSelfQCGSCLastTarget(char const* serial, char const* product, MmCtrlSelfQCGSCLastTarget* latest,
                                     MmCtrlSelfQCGSCLastTarget* beforeLast) {
  MMC_ENTER(MmError, serial, product, latest, beforeLast);
  MMC_MONITOR();
  return getPair<PairOf<MmCtrlSelfQCGSCLastTarget>>(w, *m, "SelfQCGSC", "selfQCGSCLastTarget", latest, beforeLast);
}

uint32_t MmCtrlGetSupportedSelfQCGSCLastTargetCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // An unknown monitor and a missing setting both count as 0, since the return type carries no
  // error.
  return m ? settingOr(w, *m, "selfQCGSCLastTargetCount", 0) : 0;
}

MmError MmCtrlGetSelfQCCSCLastTarget(char const* serial, char const* product, MmCtrlSelfQCCSCTarget* latest,
                                     MmCtrlSelfQCCSCTarget* beforeLast) {
  MMC_ENTER(MmError, serial, product, latest, beforeLast);
  MMC_MONITOR();
  return getPair<PairOf<MmCtrlSelfQCCSCTarget>>(w, *m, "SelfQCCSC", "selfQCCSCLastTarget", latest, beforeLast);
}

// --- Schedules -------------------------------------------------------------------

#define MMC_SELFQC_SCHEDULE(Function, feature, record)                                                    \
  MmError MmCtrlGet##Function##Schedule(char const* serial, char const* product, MmCtrlSelfQCSchedule* s) { \
    MMC_ENTER(MmError, serial, product, s);                                                               \
    MMC_MONITOR();                                                                                        \
    return getStored(w, *m, feature, record, s);                                                          \
  }                                                                                                       \
  MmError MmCtrlSet##Function##Schedule(char const* serial, char const* product, MmCtrlSelfQCSchedule s) { \
    MMC_ENTER(MmError, serial, product, s.timing, s.type);                                                \
    MMC_MONITOR();                                                                                        \
    return setStored(w, *m, feature, record, s);                                                          \
  }
// Getter and setter of a schedule use the same record name, so what is set is read back; the run
// functions do not look at it.
MMC_SELFQC_SCHEDULE(SelfQCCal, "SelfQCCal", "selfQCCalSchedule")
MMC_SELFQC_SCHEDULE(SelfQCGSC, "SelfQCGSC", "selfQCGSCSchedule")
MMC_SELFQC_SCHEDULE(SelfQCCSC, "SelfQCCSC", "selfQCCSCSchedule")
#undef MMC_SELFQC_SCHEDULE

MmError MmCtrlGetSelfQCNextSchedule(char const* serial, char const* product, MmCtrlSelfQCFeature feature,
                                    MmCtrlSelfNextScheduleType type, MmCtrlSelfNextSchedule* next) {
  MMC_ENTER(MmError, serial, product, feature, type, next);
  MMC_MONITOR();
  // Guards the array below, which has four entries, and has to stay in step with it.
  if (feature > 3) return TWS_E_INVALID_ARGUMENT;
  // The order is part of the interface, as the caller's number picks the entry: 3 tests
  // "SelfQCCSC" and reads "selfQCNextSchedule.3". LEA stands before CSC.
  char const* const features[] = {"SelfQCCal", "SelfQCGSC", "SelfQCLEA", "SelfQCCSC"};
  return getStored(w, *m, features[feature], "selfQCNextSchedule." + std::to_string(feature), next);
}

// --- Results -----------------------------------------------------------------------

MmError MmCtrlGetSelfQCCalResultSummary(char const* serial, char const* product, MmCtrlSelfQCCalSummary* summaries,
                                        int32_t count) {
  MMC_ENTER(MmError, serial, product, summaries, count);
  MMC_MONITOR();
  return getSummaries<MmCtrlSelfQCCalSummary, MmCtrlSelfQCCalResult>(w, *m, "SelfQCCal", "selfQCCalResult",
                                                                     summaries, count);
}

MMC_STORED_GETTER(MmCtrlGetSelfQCCalResult, MmCtrlSelfQCCalResult, "SelfQCCal", "selfQCCalResult")

MmError MmCtrlGetSelfQCCalResultMatrix(char const* serial, char const* product, double* matrix) {
  MMC_ENTER(MmError, serial, product, matrix);
  MMC_MONITOR();
  // getStored works on a copyable value and a plain array is not one, so the nine doubles are
  // wrapped in a struct.
  struct Matrix {
    double m[9];
  } stored{};
  MmError const status = getStored(w, *m, "SelfQCCalTargetGamut", "selfQCCalResultMatrix", &stored);
  if (status < 0) return status;
  // The read goes into the local struct, so the caller's pointer is needed only now; an
  // unsupported feature is therefore reported ahead of a null pointer.
  if (!matrix) return TWS_E_INVALID_BUFFER;
  std::memcpy(matrix, stored.m, sizeof stored.m);
  return TWS_OK;
}

MMC_STORED_GETTER(MmCtrlGetSelfQCCalResultRGBMeasurements, MmCtrlPrimaryColours, "SelfQCCalTargetGamut", "selfQCCalResultRGBMeasurements")

MMC_STORED_GETTER(MmCtrlGetSelfQCCalResultCSCResult, MmCtrlSelfQCCalCSCResult, "SelfQCCalTargetExecuteCSC", "selfQCCalResultCSCResult")

MmError MmCtrlGetSelfQCCalResultCSCMeasurements(char const* serial, char const* product,
                                                MmCtrlSelfQCCSCResultColorMeasurement* records, uint32_t* count) {
  MMC_ENTER(MmError, serial, product, records, count);
  MMC_MONITOR();
  // getMeasurements tests no feature itself, so its callers have to do it.
  if (!has(w, *m, "SelfQCCalTargetExecuteCSC")) return TWS_E_UNSUPPORTED;
  return getMeasurements(*m, "selfQCCalResultCSCMeasurements", records, count);
}

MmError MmCtrlGetSelfQCGSCResultSummary(char const* serial, char const* product, MmCtrlSelfQCGSCSummary* summaries,
                                        int32_t count) {
  MMC_ENTER(MmError, serial, product, summaries, count);
  MMC_MONITOR();
  return getSummaries<MmCtrlSelfQCGSCSummary, MmCtrlSelfQCGSCResult>(w, *m, "SelfQCGSC", "selfQCGSCResult",
                                                                     summaries, count);
}

MMC_STORED_GETTER(MmCtrlGetSelfQCGSCResult, MmCtrlSelfQCGSCResult, "SelfQCGSC", "selfQCGSCResult")

int32_t MmCtrlGetSupportedSelfQCGSCResultCount(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? int32_t(settingOr(w, *m, "selfQCGSCResultCount", 0)) : 0;
}

MmError MmCtrlGetSelfQCCSCResultSummary(char const* serial, char const* product, MmCtrlSelfQCCSCSummary* summaries,
                                        int32_t count) {
  MMC_ENTER(MmError, serial, product, summaries, count);
  MMC_MONITOR();
  return getSummaries<MmCtrlSelfQCCSCSummary, MmCtrlSelfQCCSCResult>(w, *m, "SelfQCCSC", "selfQCCSCResult",
                                                                     summaries, count);
}

MMC_STORED_GETTER(MmCtrlGetSelfQCCSCResult, MmCtrlSelfQCCSCResult, "SelfQCCSC", "selfQCCSCResult")

MmError MmCtrlGetSelfQCCSCResultMeasurements(char const* serial, char const* product, MmCtrlSelfQCDataIndex index,
                                             MmCtrlSelfQCCSCResultColorMeasurement* records, uint32_t* count) {
  MMC_ENTER(MmError, serial, product, index, records, count);
  MMC_MONITOR();
  if (!has(w, *m, "SelfQCCSC")) return TWS_E_UNSUPPORTED;
  // Index 0 is the latest run and 1 the one before, matching the two records that
  // runColourScaleCheck keeps; a higher index is an argument error, not an empty list.
  if (index > 1) return TWS_E_INVALID_ARGUMENT;
  return getMeasurements(*m, "selfQCCSCResultMeasurements." + std::to_string(index), records, count);
}

// --- LEA and the Photo AD aging log ----------------------------------------------

MmError MmCtrlGetSelfQCLEAData(char const* serial, char const* product, MmCtrlSelfQCLEAIndex index,
                               MmCtrlSelfQCLEAData* data) {
  MMC_ENTER(MmError, serial, product, index, data);
  MMC_MONITOR();
  // The index has no fixed upper limit: one without a record answers TWS_E_NO_MORE_DATA, so a
  // caller can count up from 0 until that comes.
  return getIndexed(w, *m, "SelfQCLEA", "selfQCLEAData", index, data);
}

int32_t MmCtrlFSSupportedPhotoADAgingCorrectLog(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  // Hands on the value from supported() as it is, where has() would reduce it to true or false.
  return m ? w.supported(*m, "PhotoADAgingCorrectLog") : 0;
}

MmError MmCtrlFSGetPhotoADAgingCorrectLog(char const* serial, char const* product, MmCtrlSelfQCLEAIndex index,
                                          MmCtrlFSPhotoADAgingCorrectLog* log) {
  MMC_ENTER(MmError, serial, product, index, log);
  MMC_MONITOR();
  return getIndexed(w, *m, "PhotoADAgingCorrectLog", "photoADAgingCorrectLog", index, log);
}

}  // extern "C"
