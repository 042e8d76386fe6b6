// What the monitor knows of its own self calibration (or self correction):
// one entry per target, by monitor generation.
#include <cstring>
#include <exception>

#include <Poco/DateTime.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/Exception.h>
#include <Poco/Format.h>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "libmmc_selfqc.h"
#include "netagent/date_time.h"
#include "netagent/device/conversions.h"
#include "netagent/device/generations.h"
#include "netagent/device/results.h"
#include "netagent/log.h"
#include "netagent/mm_error.h"
#include "pigment/pigment.h"
#include "steps.h"
#include "v5_handle.h"

namespace tw::netagent::device {

namespace {

using Entry = data::SelfCalibrationResultObject;
// A result time with any field all ones was never set (the monitor's blank,
// and what blanking a mode writes): no date. Any other time the calendar
// rejects throws, like the date type itself would.
std::string dateOf(MmSelfCalibrationResultTime const& t) {
  // This test must come before the calendar check. {2023, 0xFF, 4, 9, 5} has only its month blank
  // and gives an empty date, while the calendar check would throw on month 255.
  if (t.year == 0xFFFF || t.month == 0xFF || t.day == 0xFF || t.hour == 0xFF || t.minute == 0xFF) return {};
  // All zeros is not a blank time: month 0 fails here. The Poco exception derives from
  // std::exception, so runReader turns it into kMmFailed without a log line.
  if (!Poco::DateTime::isValid(t.year, t.month, t.day, t.hour, t.minute, 0))
    throw Poco::AssertionViolationException("result time outside the calendar");
  return Poco::DateTimeFormatter::format(Poco::DateTime(t.year, t.month, t.day, t.hour, t.minute), kDateTimeFormat);
}

int32_t readUsage(MonitorControl& c) {
  uint32_t hours = 0;
  TW_MM_CHECK(MmCtrlGetCalibrationExecutionTime(c.s(), c.p(), &hours));
  return int32_t(hours);
}

// The patches go out in the fixed order white, red, green, blue, each with its full-level RGB.
// They are appended, so an entry must pass through here only once.
void appendPatches(Entry& e, colour const& white, colour const& red, colour const& green, colour const& blue) {
  e.measurement.entries.push_back(MakeMeasurementDataObject(255, 255, 255, white.X, white.Y, white.Z));
  e.measurement.entries.push_back(MakeMeasurementDataObject(255, 0, 0, red.X, red.Y, red.Z));
  e.measurement.entries.push_back(MakeMeasurementDataObject(0, 255, 0, green.X, green.Y, green.Z));
  e.measurement.entries.push_back(MakeMeasurementDataObject(0, 0, 255, blue.X, blue.Y, blue.Z));
}

// The order matters: the first-generation reader uses the position in this list to index the
// enable flags, so 28, 29 and 30 must stay at 0, 1 and 2. The standard slot comes last.
std::vector<uint32_t> claritoneEntries(bool withStandard) {
  std::vector<uint32_t> list{28, 29, 30};
  if (withStandard) list.push_back(kStandardSlot);
  return list;
}

// One entry per mode, numbered from 0, then the standard slot. A monitor with ten modes gives 0 to
// 9 and the standard slot, eleven entries in all.
std::vector<uint32_t> targetEntries(MonitorControl& c) {
  uint32_t const modes = MmCtrlGetModeCount(c.s(), c.p());
  std::vector<uint32_t> list;
  // The count is also tested as a signed number, so a value with the top bit set, such as an error
  // code of 0x80000007, adds no modes instead of over two billion.
  for (uint32_t i = 0; i < modes && int32_t(modes) > 0; ++i) list.push_back(i);
  list.push_back(kStandardSlot);
  return list;
}

// Common frame of the readers: it empties the result, runs the steps and maps exceptions to a
// return code. Entries completed before a failure stay in the result, so a nonzero return can come
// with a partial list.
template <class Steps>
int32_t runReader(MonitorControl& c, char const* what, data::SelfCalibrationResult& result, Steps steps) {
  try {
    result.entries.clear();
    steps();
    return 0;
  } catch (MmErrorException const& e) {
    // Only a library error leaves this line, with its code as a signed number. Other exceptions,
    // such as a date the calendar rejects, return kMmFailed silently.
    GetLogStream().error() << Poco::format("%s(%s) Cannot get %s result %?i.", c.product(), c.serial(),
                                           std::string(what), e.code())
                           << std::endl;
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

// Moves the selection held by the monitor itself, which the result, time and target reads that
// follow refer to. It must therefore run first for each slot, and nothing here puts the former
// selection back.
void selectSlot(MonitorControl& c, uint32_t k, bool byTarget) {
  if (byTarget)
    TW_MM_CHECK(MmCtrlSetSelfTargetIndex(c.s(), c.p(), k));
  else
    TW_MM_CHECK(MmCtrlSetSelfIndex(c.s(), c.p(), k, 0));
}

// The standard mode's availability from the enable flags read for it.
void markStandard(MonitorControl& c, Entry& e) {
  // Element 15 of the flags stands for the standard mode, so the list read here must have at least
  // 16 elements.
  e.standardMode = true;
  e.availability = readEnableFlags(c)[15] != 0 ? 1 : 0;
}

// By target, k is already the mode's number. By self index, k is a code that has to be looked up:
// on a monitor whose claritones are 5, 28, 29 and 30, code 30 gives index 3.
void fillColourMode(MonitorControl& c, Entry& e, uint32_t k, bool byTarget, uint16_t id, int32_t enable) {
  e.index = byTarget ? int32_t(k) : c.claritoneIndexOfCode(int32_t(k));
  e.targetId = id;
  e.availability = enable != 0 ? 1 : 0;
}

// G5Plus and G5PlusFlat: the same reads, selected by self index or by target.
int32_t readFourthForm(MonitorControl& c, data::SelfCalibrationResult& result, bool byTarget) {
  return runReader(c, "SelfCalibration", result, [&] {
    std::vector<uint32_t> const list = byTarget ? targetEntries(c) : claritoneEntries(true);
    for (uint32_t const k : list) {
      Entry e;
      selectSlot(c, k, byTarget);
      // Result and time are both read while slot k is selected, before the next turn of the loop
      // moves the selection.
      MmCtrlSelfCalibrationResultV4 const r = readResult(c);
      MmSelfCalibrationResultTime const time = readResultTime(c);
      e.usageTime = readUsage(c);
      // The standard slot has no target of its own, so it gets neither an index, a target id nor
      // patches.
      if (k == kStandardSlot) {
        markStandard(c, e);
      } else {
        MmCtrlSelfCalibrationTargetV3 const t = readTarget(c);
        fillColourMode(c, e, k, byTarget, t.id, t.enable);
        // Colours are taken over only from a run without an error. A failed slot still gives an
        // entry, with its date and code but no patches.
        if (r.error == 0) appendPatches(e, r.white, r.red, r.green, r.blue);
      }
      // A date that throws here ends the read before push_back, so the result never holds a
      // half-filled entry.
      e.date = dateOf(time);
      e.resultCode = r.error;
      result.entries.push_back(e);
    }
  });
}

// Same walk as readFourthForm, with three differences: there is no result time, so the date stays
// empty; a good run gives one full-level patch from P, Q and R instead of four; and without
// targets the standard slot is left out.
int32_t readCorrection(MonitorControl& c, data::SelfCalibrationResult& result, bool byTarget) {
  return runReader(c, "SelfCorrection", result, [&] {
    std::vector<uint32_t> const list = byTarget ? targetEntries(c) : claritoneEntries(false);
    for (uint32_t const k : list) {
      Entry e;
      selectSlot(c, k, byTarget);
      MmCtrlSelfCorrectionResult r;
      std::memset(&r, 0, sizeof r);
      TW_MM_CHECK(MmCtrlGetSelfCorrectionResult(c.s(), c.p(), &r));
      e.usageTime = readUsage(c);
      if (k == kStandardSlot) {
        markStandard(c, e);
      } else {
        MmCtrlSelfCorrectionTarget const t = readCorrectionTarget(c);
        fillColourMode(c, e, k, byTarget, t.id, t.enable);
        if (r.error == 0) e.measurement.entries.push_back(MakeFullLevelMeasurementDataObject(r.P, r.Q, r.R));
      }
      e.resultCode = r.error;
      result.entries.push_back(e);
    }
  });
}

}  // namespace

// Works from the luminance and the x and y of the four colours alone. The Y, and the XYZ derived
// from it, are overwritten, so whatever the monitor delivered there is lost.
void DerivePrimaryLuminances(MmCtrlSelfCalibrationResultV4& result) {
  result.white.Y = result.luminance;
  Colour_Yxy2XYZ_UsingOneStruct(&result.white);
  colour* const primaries[3] = {&result.red, &result.green, &result.blue};
  // Columns: each primary's XYZ per unit of luminance.
  double m[3][3];
  for (int j = 0; j < 3; ++j) {
    double const x = primaries[j]->x, y = primaries[j]->y;
    // Red at x 0.64, y 0.33 gives the column 1.939, 1, 0.091. A y of zero makes infinities or NaN
    // here rather than an exception.
    m[0][j] = x / y;
    m[1][j] = 1.0;
    m[2][j] = (1.0 - x - y) / y;
  }
  double const w[3] = {result.white.X, result.white.Y, result.white.Z};
  double const det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  double s[3];
  // The comparison of det with itself fails only for NaN. A determinant of zero means the three
  // chromaticities lie on one line, so there is no unique mix to solve for.
  if (det != 0 && det == det) {
    // Cramer's rule: the luminances with which the primaries add up to the white.
    for (int j = 0; j < 3; ++j) {
      double a[3][3];
      std::memcpy(a, m, sizeof a);
      // Column j is replaced by the white. As the middle row of m is all ones, the solved
      // luminances add up to the white's Y: for the usual sRGB primaries and 120, about 25.5 +
      // 85.8 + 8.7.
      for (int i = 0; i < 3; ++i) a[i][j] = w[i];
      s[j] = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
              a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0])) /
             det;
    }
  } else {
    // A singular matrix is used as it is.
    for (int i = 0; i < 3; ++i) s[i] = m[i][0] * w[0] + m[i][1] * w[1] + m[i][2] * w[2];
  }
  for (int j = 0; j < 3; ++j) {
    primaries[j]->Y = s[j];
    // Y must be in place first, since X and Z are computed from it together with x and y.
    Colour_Yxy2XYZ_UsingOneStruct(primaries[j]);
  }
}

// This type reports success with an empty list, not an error, so callers must accept a good read
// without entries.
int32_t MonitorControlCSFlat::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  result.entries.clear();
  return 0;
}

// The enable flags are read once before the loop, so a failure there leaves the result empty.
// Unlike the later generations, this one has its primaries' luminances computed here and its usage
// hours read per self index.
int32_t MonitorControlSelfCalibrationG5::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return runReader(*this, "SelfCalibration", result, [&] {
    std::vector<int32_t> const flags = readEnableFlags(*this);
    std::vector<uint32_t> const list = claritoneEntries(true);
    for (size_t position = 0; position < list.size(); ++position) {
      uint32_t const k = list[position];
      Entry e;
      TW_MM_CHECK(MmCtrlSetSelfIndex(s(), p(), k, 0));
      // Not const, because DerivePrimaryLuminances rewrites the colours before they are copied
      // into the patches.
      MmCtrlSelfCalibrationResultV4 r = readResult(*this);
      MmSelfCalibrationResultTime const time = readResultTime(*this);
      DerivePrimaryLuminances(r);
      if (k == kStandardSlot) {
        e.standardMode = true;
        e.availability = flags[15] != 0 ? 1 : 0;
      } else {
        MmCtrlSelfCalibrationTargetV3 const t = readTarget(*this);
        uint32_t hours = 0;
        // The hours belong to the code passed in. The standard slot does not make this call, so
        // its entry keeps the default usage time.
        TW_MM_CHECK(MmCtrlGetCalibrationExecutionTimeForG5(s(), p(), int32_t(k), &hours));
        e.usageTime = int32_t(hours);
        e.index = claritoneIndexOfCode(int32_t(k));
        e.targetId = t.id;
        // Indexed by position and not by code: slot 29 sits at position 1 and so uses flags[1].
        e.availability = flags[position] != 0 ? 1 : 0;
        if (r.error == 0) appendPatches(e, r.white, r.red, r.green, r.blue);
      }
      e.date = dateOf(time);
      e.resultCode = r.error;
      result.entries.push_back(e);
    }
  });
}

// Selects by self index: the slots 28, 29 and 30, then the standard one.
int32_t MonitorControlSelfCalibrationG5Plus::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return readFourthForm(*this, result, false);
}

// Selects by target, so the number of entries follows the monitor's mode count.
int32_t MonitorControlSelfCalibrationG5PlusFlat::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return readFourthForm(*this, result, true);
}

int32_t MonitorControlSelfCorrectionG5Plus::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return readCorrection(*this, result, false);
}

// By target the list includes the standard slot, which the self-index form of the correction
// leaves out.
int32_t MonitorControlSelfCorrectionG5PlusFlat::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return readCorrection(*this, result, true);
}

// Results and targets are objects behind handles in this generation, so each value needs its own
// checked call.
int32_t MonitorControlSelfCalibrationSelfV5::readSelfCalibrationResult(data::SelfCalibrationResult& result) {
  return runReader(*this, "SelfCalibration", result, [&] {
    std::vector<uint32_t> const list = targetEntries(*this);
    uint16_t mask = 0;
    // One mask serves the whole loop: bit n belongs to target n and bit 15 to the standard mode. A
    // mask of 0b101 makes targets 0 and 2 available and target 1 not.
    TW_MM_CHECK(MmCtrlGetSelfTargetEnable(s(), p(), &mask));
    for (size_t position = 0; position < list.size(); ++position) {
      uint32_t const k = list[position];
      Entry e;
      TW_MM_CHECK(MmCtrlSetSelfTargetIndex(s(), p(), k));
      // The handle has to stay open until the colours are read further down. If the monitor gives
      // no object, the read ends with an error instead of going on with a null handle.
      V5Handle resultObject(V5Handle::Result, MmCtrlGetCurrentSelfCalResultV5(s(), p()), __LINE__);
      MmSelfCalibrationResultTime const time = readResultTime(*this);
      uint32_t hours = 0;
      TW_MM_CHECK(MmCtrlGetCalibrationExecutionTime(s(), p(), &hours));
      // All ones counts as no hours; a plain cast would turn it into -1.
      e.usageTime = hours == 0xFFFFFFFFu ? 0 : int32_t(hours);
      uint32_t error = 0;
      TW_MM_CHECK(MmCtrlSelfCalResultV5GetError(resultObject.get(), &error));
      if (k == kStandardSlot) {
        e.standardMode = true;
        e.availability = (mask & 0x8000) != 0 ? 1 : 0;
      } else {
        V5Handle target(V5Handle::Target, MmCtrlGetCurrentSelfCalTargetV5(s(), p()), __LINE__);
        uint16_t id = 0;
        TW_MM_CHECK(MmCtrlSelfCalTargetV5GetIDInt16(target.get(), &id));
        // The id is the only value needed from the target, so its object is given back before the
        // colours are read.
        target.release();
        e.index = int32_t(k);
        e.targetId = id;
        // The mask has bits for ten self targets only.
        e.availability = position < 10 && (mask & (1u << position)) != 0 ? 1 : 0;
        if (error == 0) {
          colour white{}, red{}, green{}, blue{};
          TW_MM_CHECK(MmCtrlSelfCalResultV5GetWhite(resultObject.get(), &white));
          TW_MM_CHECK(MmCtrlSelfCalResultV5GetRed(resultObject.get(), &red));
          TW_MM_CHECK(MmCtrlSelfCalResultV5GetGreen(resultObject.get(), &green));
          TW_MM_CHECK(MmCtrlSelfCalResultV5GetBlue(resultObject.get(), &blue));
          appendPatches(e, white, red, green, blue);
        }
      }
      // Released ahead of dateOf, which can throw, once nothing more is read from the object.
      resultObject.release();
      e.date = dateOf(time);
      e.resultCode = int32_t(error);
      result.entries.push_back(e);
    }
  });
}

}  // namespace tw::netagent::device
