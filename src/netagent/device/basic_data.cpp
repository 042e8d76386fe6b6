// The basic data of a result (usage, sensors, correlation, whites) and the
// colour-matrix writer.
#include <cstring>
#include <exception>

#include "libgdcorrector_correlation_id.h"
#include "libmmc_correlation.h"
#include "libmmc_flows.h"
#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "monitorinfo/data_object.h"
#include "monitorinfo/xml.h"
#include "netagent/agent_files.h"
#include "netagent/date_time.h"
#include "netagent/device/model_lists.h"
#include "netagent/device/monitor_control.h"
#include "netagent/mm_error.h"
#include "netagent/profile/sensor_names.h"

namespace tw::netagent::device {

namespace {

constexpr uint32_t kStandardSlot = 0xFFFFFFFFu;

// The reference sensor ID alone decides; the other correlation fields are not consulted.
bool hasCorrelation(tw::CorrelationInfo const& c) { return c.referenceSensorID.present; }

// The order of the tests is a ranking: with both 0x02 and 0x10 set the result is 301. A failed
// query and a monitor without any of these flags both give 0.
int32_t builtinSensorCode(MonitorControl& c) {
  uint32_t flags = 0;
  if (!IsMmSuccess(MmCtrlHasSensor(c.s(), c.p(), &flags))) return 0;
  if (flags & 0x02) return 301;
  if (flags & 0x40) return 305;
  if (flags & 0x10) return 303;
  if (flags & 0x20) return 304;
  return 0;
}

std::vector<uint32_t> micro(colour const& c) { return tw::ScaleXYZ(c, 1000000.0); }

// Runs a selection and then reads, because readBasicData() reports on whatever is selected at that
// moment. If the selection fails nothing is read. Exceptions end here and become return codes,
// with kMmFailed for those that carry none. The selection is not restored afterwards.
template <class Select>
int32_t readAfter(MonitorControl& c, Select select, colour const& target, colour const& measured,
                  tw::CorrelationInfo const& correlation, tw::BasicData& out) {
  try {
    select();
    TW_MM_CHECK(c.readBasicData(target, measured, correlation, out));
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

}  // namespace

int32_t MonitorControl::readBasicDataForSelfTarget(int32_t index, colour const& targetWhite,
                                                   colour const& measuredWhite, tw::CorrelationInfo const& correlation,
                                                   tw::BasicData& out) {
  return readAfter(
      *this, [&] { TW_MM_CHECK(MmCtrlSetSelfTargetIndex(s(), p(), uint32_t(index))); }, targetWhite, measuredWhite,
      correlation, out);
}

int32_t MonitorControl::readBasicDataForSelfIndex(int32_t value, colour const& targetWhite,
                                                  colour const& measuredWhite, tw::CorrelationInfo const& correlation,
                                                  tw::BasicData& out) {
  return readAfter(
      *this, [&] { TW_MM_CHECK(MmCtrlSetSelfIndex(s(), p(), uint32_t(value), 0)); }, targetWhite, measuredWhite,
      correlation, out);
}

// Selects the standard slot before reading. Monitors that report self targets are switched by
// target index, the others by self index. One white serves as both target and measured white, so
// the two fields in the result are equal.
int32_t MonitorControl::readCurrentBasicData(colour const& white, tw::CorrelationInfo const& correlation,
                                             tw::BasicData& out) {
  return readAfter(
      *this,
      [&] {
        if (MmCtrlGetSelfTargetCount(s(), p()) != 0)
          TW_MM_CHECK(MmCtrlSetSelfTargetIndex(s(), p(), kStandardSlot));
        else
          TW_MM_CHECK(MmCtrlSetSelfIndex(s(), p(), kStandardSlot, 0));
      },
      white, white, correlation, out);
}

// Collects usage, result time, EVN priority and correlation IDs, and assigns the result only once
// the checked calls have succeeded. On failure the caller's data stays as it was and the error
// code is returned.
int32_t MonitorControl::readBasicData(colour const& targetWhite, colour const& measuredWhite,
                                      tw::CorrelationInfo const& correlation, tw::BasicData& out) {
  try {
    // Stays 0 on monitors that do not support the execution time; this is not treated as an error.
    uint32_t usage = 0;
    if (MmCtrlSupportedCalibrationExecutionTime(s(), p())) {
      if (IsSensorExceptionModel(product())) {
        uint32_t index = kStandardSlot;
        // These models keep the time per index, so the selected index is read first and passed on.
        TW_MM_CHECK(MmCtrlGetSelfIndex(s(), p(), &index, nullptr));
        TW_MM_CHECK(MmCtrlGetCalibrationExecutionTimeForG5(s(), p(), int32_t(index), &usage));
      } else {
        TW_MM_CHECK(MmCtrlGetCalibrationExecutionTime(s(), p(), &usage));
      }
    }
    MmSelfCalibrationResultTime time{};
    TW_MM_CHECK(MmCtrlGetSelfCalibrationResultTime(s(), p(), &time));
    std::string const executed = FormatMinuteDateTime(time.year, time.month, time.day, time.hour, time.minute);
    // A monitor without this feature is given 1, which makeBasicData() turns into 0.
    MmCtrlEVNPriority evn = 0;
    if (MmCtrlSupportedEVNPriority(s(), p()))
      TW_MM_CHECK(MmCtrlGetEVNPriority(s(), p(), &evn));
    else
      evn = 1;
    // Both IDs remain 0 without a correlation, and makeBasicData() then marks the matrix as not
    // used.
    uint32_t correlationId = 0, matrixId = 0;
    if (hasCorrelation(correlation)) {
      MinuteDateTime const d = ParseDateTime(correlation.correlationDate.value);
      SwingProbe_Date const date{d.year, d.month, d.day, d.hour, d.minute};
      int32_t const r = GDGetCorrelationID(uint32_t(builtinSensorCode(*this)), s(),
                                           tw::ToUInt(correlation.referenceSensorID.value),
                                           correlation.referenceSensorSerial.value.c_str(), p(), s(), date,
                                           &correlationId, &matrixId);
      // A failed lookup does not fail the reading: both IDs are cleared together, so no
      // half-filled pair is passed on.
      if (!IsMmSuccess(r)) correlationId = matrixId = 0;
    }
    out = makeBasicData(int32_t(usage), int32_t(evn), executed, targetWhite, measuredWhite, correlation,
                        int32_t(correlationId), int32_t(matrixId));
    return 0;
  } catch (MmErrorException const& e) {
    return e.code();
  } catch (std::exception const&) {
    return kMmFailed;
  }
}

// Fills the record from the values given, asking the monitor only for its sensor code and serial.
// Without a correlation the reference ID is set to 0 and the reference serial to an empty text,
// while the reference name and the correlation date are not set at all.
tw::BasicData MonitorControl::makeBasicData(int32_t usageHours, int32_t evnPriority, std::string const& executedDate,
                                            colour const& targetWhite, colour const& measuredWhite,
                                            tw::CorrelationInfo const& correlation, int32_t correlationId,
                                            int32_t matrixId) {
  bool const correlated = hasCorrelation(correlation);
  int32_t const sensor = builtinSensorCode(*this);
  uint32_t const reference = correlated ? tw::ToUInt(correlation.referenceSensorID.value) : 0;
  tw::BasicData b;
  b.version.set(3);
  b.minorVersion.set(0);
  b.software.set("1.2.10.1");
  b.usageHours.set(uint32_t(usageHours));
  b.usageMinutes.set(0);
  // The value is turned round: 1 is stored as 0 and anything else as 1.
  b.evnPriority.set(evnPriority != 1 ? 1 : 0);
  b.colorSensorID.set(uint32_t(sensor));
  b.colorSensorName.set(GetSensorName(sensor));
  b.colorSensorSerial.set(serial());
  b.colorSensorCorrection.set(0);
  b.exCorrectionID.set(0);
  b.referenceColorSensorID.set(reference);
  if (correlated) b.referenceColorSensorName.set(GetSensorName(int32_t(reference)));
  b.referenceColorSensorSerial.set(correlated ? correlation.referenceSensorSerial.value : std::string());
  if (correlated) b.colorSensorCorrelationDate.set(correlation.correlationDate.value);
  b.colorSensorCorrelationID.set(uint32_t(correlationId));
  b.colorSensorCorrelationMatrixID.set(uint32_t(matrixId));
  // Stored as text and derived from the matrix ID alone; a correlation ID with a matrix ID of 0
  // still gives "false".
  b.useColorSensorCorrelationMatrix.set(matrixId != 0 ? "true" : "false");
  b.correlationTargetWhite.set(micro(targetWhite));
  b.justCalibratedWhite.set(micro(measuredWhite));
  b.executorType.set("TW");
  b.executedDate.set(executedDate);
  b.backLightLightingTime.set(60);
  return b;
}

// Writes the given matrix to the middle slot and the identity, which changes nothing, to the
// others. With 3 slots the middle is (3 - 1) / 2 = 1, and with 4 it is also 1, as the division
// drops the remainder. With no slots nothing is written and the successful code of the count query
// is returned.
int32_t MonitorControl::setColorMatrix(double const* nine) {
  uint16_t count = 0;
  int32_t r = MmCtrlGetColorMatrixCount(s(), p(), &count);
  if (!IsMmSuccess(r)) return r;
  int const middle = (int(count) - 1) / 2;
  static constexpr double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < int(count); ++i) {
    r = MmCtrlSetColorMatrix(s(), p(), uint16_t(i), i == middle ? nine : identity);
    // Stops at the first failure; slots written before it keep their new matrices.
    if (!IsMmSuccess(r)) return r;
  }
  return r;
}

}  // namespace tw::netagent::device
