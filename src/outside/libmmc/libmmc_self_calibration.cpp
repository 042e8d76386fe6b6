// libmmc stand-in, self-calibration records, schedules and clock. Records
// live in the world's record store as the bytes the caller passed, so they
// survive like every other record the monitor keeps.
#include "libmmc_self_calibration.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "mmc_records.h"

namespace {

using mmc::keepRecord;
using mmc::readRecord;
using mmc::slotted;

// Keys of the records. Target, result and result setting pass through slotted before use, in
// getter and setter alike; clock and schedule are stored under the bare key. Both sides of a pair
// must build the key the same way, or a get would miss what was set.
constexpr char kTarget[] = "selfCalibrationTarget";
constexpr char kResult[] = "selfCalibrationResult";
constexpr char kResultSetting[] = "selfCalibrationResultSetting";
constexpr char kClock[] = "selfCalibrationClockTime";
constexpr char kSchedule[] = "selfCalibrationSchedule";

// The schedule a monitor answers before one was set. Members not named here, such as timing and
// type, stay 0. The day of the week is marked with -1, the others with all bits set.
MmCtrlSelfCalibrationScheduleV2 unsetSchedule() {
  MmCtrlSelfCalibrationScheduleV2 s{};
  s.year = 0xFFFF;
  s.month = s.day = s.week = 0xFF;
  s.dayOfWeek = -1;
  s.hour = s.minute = 0xFF;
  s.usageTime = 0xFFFFFFFFu;
  return s;
}

// What a self target that never ran answers: the run's error at all ones.
MmCtrlSelfCalibrationResultV4 neverRan() {
  MmCtrlSelfCalibrationResultV4 r{};
  r.error = 0xFFFF;
  return r;
}

// Two separate features gate the exports: this one covers target, result and clock, the next one
// the schedule and also the result setting.
bool selfCalibration(World& w, Monitor& m) { return w.supported(m, "SelfCalibration") != 0; }
bool scheduleV2(World& w, Monitor& m) { return w.supported(m, "SelfCalibrationScheduleV2") != 0; }

// Flags arrive as 32-bit numbers, so values other than 0 and 1 are possible and have to be
// refused.
bool isFlag(int32_t v) { return v == 0 || v == 1; }

// Null means the monitor has no pairing at all. An empty list is different: it is supported and
// simply has no entries.
Values* pairing(World& w, Monitor& m) { return w.setting(m, "selfTargetPairing"); }

// A missing count reads as 0, which makes MmCtrlSetSelfIndex refuse every index.
int32_t selfIndexCount(World& w, Monitor& m) {
  Values* v = w.setting(m, "selfIndexCount");
  return v && !v->empty() ? int32_t((*v)[0]) : 0;
}

}  // namespace

extern "C" {

// Hands readRecord a cleared target, so a monitor that was never given one has a defined answer.
MmError MmCtrlGetSelfCalibrationTargetV3(char const* serial, char const* product,
                                         MmCtrlSelfCalibrationTargetV3* target) {
  MMC_ENTER(MmError, serial, product, target);
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  return readRecord(*m, slotted(w, *m, kTarget), target, MmCtrlSelfCalibrationTargetV3{});
}

MmError MmCtrlSetSelfCalibrationTargetV3(char const* serial, char const* product, MmCtrlSelfCalibrationTargetV3 target) {
  MMC_ENTER(MmError, serial, product, target.enable, target.id, target.luminance, target.colorTemperature,
            target.gamut, target.gamma, target.clipping);
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  // Just the two flags are checked; the other members of the target are kept as the caller gave
  // them.
  if (!isFlag(target.enable) || !isFlag(target.clipping)) return TWS_E_INVALID_ARGUMENT;
  return keepRecord(w, *m, slotted(w, *m, kTarget), target);
}

MmError MmCtrlGetSelfCalibrationResultV4(char const* serial, char const* product,
                                         MmCtrlSelfCalibrationResultV4* result) {
  MMC_ENTER(MmError, serial, product, result);
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  return readRecord(*m, slotted(w, *m, kResult), result, neverRan());
}

// Stores a result under the key that MmCtrlGetSelfCalibrationResultV4 reads, where it takes the
// place of the neverRan answer.
MmError MmCtrlSetSelfCalibrationResultV4(char const* serial, char const* product, MmCtrlSelfCalibrationResultV4 result) {
  MMC_ENTER(MmError, serial, product, result.error, result.luminance, result.gamma);
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  return keepRecord(w, *m, slotted(w, *m, kResult), result);
}

MmError MmCtrlGetSelfCalibrationResultSetting(char const* serial, char const* product,
                                              MmCtrlSelfCalibrationResultSetting* setting) {
  MMC_ENTER(MmError, serial, product, setting);
  MMC_MONITOR();
  // The result setting belongs to the schedule feature, so a monitor with self-calibration alone
  // answers unsupported here.
  if (!scheduleV2(w, *m)) return TWS_E_UNSUPPORTED;
  return readRecord(*m, slotted(w, *m, kResultSetting), setting, MmCtrlSelfCalibrationResultSetting{});
}

MmError MmCtrlSetSelfCalibrationResultSetting(char const* serial, char const* product,
                                              MmCtrlSelfCalibrationResultSetting setting) {
  MMC_ENTER(MmError, serial, product, setting.brightness, setting.contrast);
  MMC_MONITOR();
  if (!scheduleV2(w, *m)) return TWS_E_UNSUPPORTED;
  return keepRecord(w, *m, slotted(w, *m, kResultSetting), setting);
}

MmError MmCtrlGetSelfCalibrationClockTime(char const* serial, char const* product,
                                          MmCtrlSelfCalibrationClockTime* clock) {
  MMC_ENTER(MmError, serial, product, clock);
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  // The default clock is all zeros. Its month and day of 0 are values the setter refuses, so a
  // clock that was set can be told from one that was not.
  return readRecord(*m, kClock, clock, MmCtrlSelfCalibrationClockTime{});
}

MmError MmCtrlSetSelfCalibrationClockTime(char const* serial, char const* product, MmCtrlSelfCalibrationClockTime clock) {
  // The small members are widened to 32 bits for the booking.
  MMC_ENTER(MmError, serial, product, clock.year, int32_t{clock.month}, int32_t{clock.day}, int32_t{clock.hour},
            int32_t{clock.minute});
  MMC_MONITOR();
  if (!selfCalibration(w, *m)) return TWS_E_UNSUPPORTED;
  // Month and day count from 1, hour and minute from 0, so 23:59 is the last time accepted. The
  // year is stored as given.
  if (clock.month < 1 || clock.month > 12 || clock.day < 1 || clock.day > 31 || clock.hour > 23 || clock.minute > 59)
    return TWS_E_OUT_OF_RANGE;
  return keepRecord(w, *m, kClock, clock);
}

MmError MmCtrlGetSelfCalibrationScheduleV2(char const* serial, char const* product,
                                           MmCtrlSelfCalibrationScheduleV2* schedule) {
  MMC_ENTER(MmError, serial, product, schedule);
  MMC_MONITOR();
  if (!scheduleV2(w, *m)) return TWS_E_UNSUPPORTED;
  return readRecord(*m, kSchedule, schedule, unsetSchedule());
}

MmError MmCtrlSetSelfCalibrationScheduleV2(char const* serial, char const* product,
                                           MmCtrlSelfCalibrationScheduleV2 schedule) {
  MMC_ENTER(MmError, serial, product, schedule.timing, schedule.type);
  MMC_MONITOR();
  if (!scheduleV2(w, *m)) return TWS_E_UNSUPPORTED;
  // The schedule is kept without a range check, so the markers from unsetSchedule can be written
  // back to clear it.
  return keepRecord(w, *m, kSchedule, schedule);
}

// An unknown monitor, a missing pairing and an empty one all answer 0 here;
// MmCtrlGetSelfTargetPairing tells them apart by its error code.
uint32_t MmCtrlGetSelfTargetCount(char const* serial, char const* product) {
  MMC_ENTER(uint32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  Values* v = m ? pairing(w, *m) : nullptr;
  return v ? uint32_t(v->size()) : 0;
}

MmError MmCtrlGetSelfTargetPairing(char const* serial, char const* product, uint32_t* list, uint32_t count) {
  MMC_ENTER(MmError, serial, product, list, count);
  MMC_MONITOR();
  Values* v = pairing(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  if (count != v->size()) return TWS_E_INVALID_BUFFER_SIZE;
  // A null list is fine for an empty pairing, where the copy below does not run.
  if (count && !list) return TWS_E_INVALID_BUFFER;
  for (size_t i = 0; i < v->size(); ++i) list[i] = uint32_t((*v)[i]);
  return TWS_OK;
}

// Replaces the whole pairing, and the new list may be longer or shorter than the old one. The
// monitor must already have a pairing, even an empty one.
MmError MmCtrlSetSelfTargetPairing(char const* serial, char const* product, uint32_t const* list, uint32_t count) {
  MMC_ENTER(MmError, serial, product, list, count);
  MMC_MONITOR();
  Values* v = pairing(w, *m);
  if (!v) return TWS_E_UNSUPPORTED;
  // At most one entry per colour mode. A monitor that lists no modes sets no limit.
  if (!m->modes.empty() && count > m->modes.size()) return TWS_E_INVALID_BUFFER_SIZE;
  if (count && !list) return TWS_E_INVALID_BUFFER;
  // Copies the entries into the world's own list, so the caller's array is not needed afterwards.
  // A count of 0 empties the pairing but keeps it supported.
  v->assign(list, list + count);
  return TWS_OK;
}

MmError MmCtrlGetSelfTargetIndex(char const* serial, char const* product, uint32_t* index) {
  MMC_ENTER(MmError, serial, product, index);
  MMC_MONITOR();
  Values* v = w.setting(*m, "selfTargetIndex");
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  if (!index) return TWS_E_INVALID_BUFFER;
  *index = uint32_t((*v)[0]);
  return TWS_OK;
}

MmError MmCtrlSetSelfTargetIndex(char const* serial, char const* product, uint32_t index) {
  MMC_ENTER(MmError, serial, product, index);
  MMC_MONITOR();
  Values* v = w.setting(*m, "selfTargetIndex");
  // The index setting must already exist; a set changes its value but does not create it.
  if (!v || v->empty()) return TWS_E_UNSUPPORTED;
  // The pairing bounds the index: with three entries, 0 to 2 pass and 3 is out of range. A monitor
  // without a pairing gives no bound, and any index is taken.
  Values* entries = pairing(w, *m);
  // All bits set: the standard mode's slot.
  if (entries && index >= entries->size() && index != 0xFFFFFFFFu) return TWS_E_OUT_OF_RANGE;
  (*v)[0] = index;
  return TWS_OK;
}

int32_t MmCtrlGetSelfIndexCount(char const* serial, char const* product) {
  MMC_ENTER(int32_t, serial, product);
  Monitor* m = w.monitor(serial, product);
  return m ? selfIndexCount(w, *m) : 0;
}

MmError MmCtrlGetSelfIndex(char const* serial, char const* product, uint32_t* claritone, int32_t* index) {
  MMC_ENTER(MmError, serial, product, claritone, index);
  MMC_MONITOR();
  // A pair of numbers, the Claritone first and then the index, in the order the setter stores
  // them.
  Values* v = w.setting(*m, "selfIndex");
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  // Both pointers are needed, so a caller cannot get half of the pair.
  if (!claritone || !index) return TWS_E_INVALID_BUFFER;
  *claritone = uint32_t((*v)[0]);
  *index = int32_t((*v)[1]);
  return TWS_OK;
}

MmError MmCtrlSetSelfIndex(char const* serial, char const* product, uint32_t claritone, int32_t index) {
  MMC_ENTER(MmError, serial, product, claritone, index);
  MMC_MONITOR();
  Values* v = w.setting(*m, "selfIndex");
  if (!v || v->size() != 2) return TWS_E_UNSUPPORTED;
  // Valid indexes run from 0 to the count minus 1. This check comes first, so a call with a bad
  // index and an unknown Claritone answers out of range.
  if (index < 0 || index >= selfIndexCount(w, *m)) return TWS_E_OUT_OF_RANGE;
  // The Claritone must be one the monitor lists. Without a list it is not checked. The settings
  // hold doubles, which represent every 32-bit number exactly, so comparing for equality works.
  Values* claritones = w.setting(*m, "claritones");
  // Claritone all bits set: the standard mode's slot.
  if (claritones && claritone != 0xFFFFFFFFu && std::find(claritones->begin(), claritones->end(), double(claritone)) == claritones->end())
    return TWS_E_INVALID_ARGUMENT;
  *v = {double(claritone), double(index)};
  // Both numbers have been replaced together after all checks, so a refused call leaves the old
  // pair whole.
  return TWS_OK;
}

}  // extern "C"
