/*
 * Reads and writes the correction data of a monitor's built-in colour sensor and converts it
 * between the probe library's records and JSON. Requests reach libprobe by function name through
 * `guarded`, which turns a returned status into the bridge's error, or through `supported`, which
 * reads the result as a yes or no. The functions that talk to the probe take the monitor lock
 * before their first probe call. The device identifier picks the record layout, and support
 * queries pick between optional features and matrix shapes.
 */
#include "correlation_detail.h"

#include <algorithm>
#include <cstring>

#include "bridge/library_loaders.h"
#include "bridge/mmerror.h"
#include "bridge/request_text.h"
#include "correlation_records.h"
#include "honey_loaders.h"
#include "libgaugedevice.h"
#include "monitor_lock.h"
#include "sensor_date.h"

namespace brioche::bridge::detail {

namespace {

using pocketjson::Value;

auto const& probe() { return libprobeLoader::loader(); }
auto const& mmc() { return libmmcLoader::loader(); }

// `A` is deduced from the arguments, so the exact type written at the call site is what gets
// forwarded. That is why callers spell out casts and forms such as `int32_t{factory}` instead of
// passing a bool. `text` goes to the error check to describe the step that failed.
template <class... A>
void guarded(char const* function, char const* text, A... args) {
  BridgeCheckMmError(probe().execThrows<MmError>(function, args...), text);
}

// The result is a flag, not an `MmError`: nonzero means yes, so it must not go through `guarded`.
bool supported(char const* function, void* hid) { return probe().execThrows<int32_t>(function, hid) != 0; }

// Clears the raw bytes, so use it only for plain C records; a type with constructors or owned
// members would be corrupted.
template <class T>
T zeroed() {
  T record;
  std::memset(&record, 0, sizeof record);
  return record;
}

double element(Value const& value, unsigned long i, unsigned long j) { return value[i][j].toDouble(0); }

// Counts rows of the outer array only. The array test comes first so that `size()` is judged on an
// array.
void checkMatrix(Value const& value) {
  BridgeCheckRequestCondition(value.isArray(), "matrix data type is not array.");
  BridgeCheckRequestCondition(value.size() >= 3, "matrix data size is invalid.");
}

}  // namespace

// Reading and writing both branch on this, so a device's JSON has the same layout in both
// directions.
bool IsIFS(uint32_t deviceID) { return deviceID == 304 || deviceID == 305; }

// Tries the single-number index call first and falls back to the page and index call. With
// priority 2 and `factory` true the values are data 1, page 0, index 1; with `factory` false they
// are data 3, page 1, index 1. `out` may be null, and it is left untouched when the monitor has no
// priority support, so the caller should initialise its variable.
void ApplyBuiltinSensorDataIndex(void* hid, MmCtrlEVNPriority* out, bool factory) {
  char serial[9] = {};
  char product[17] = {};
  GetSerialProductWithHIDHandle(hid, &serial, &product, true);
  // Constructed here but locked later: the priority queries run first, and each branch below calls
  // `lock()` before the probe is used.
  MonitorLock lock(hid);
  uint32_t data = factory ? 0 : 3;
  uint32_t const page = factory ? 0 : 1;
  uint32_t index = 0;
  char const* s = serial;
  char const* p = product;
  if (mmc().execThrows<int32_t>("MmCtrlSupportedEVNPriority", s, p) != 0) {
    MmCtrlEVNPriority priority = 0;
    BridgeCheckMmError(mmc().execThrows<MmError>("MmCtrlGetEVNPriority", s, p, &priority), "Get EVN priority.");
    if (out) *out = priority;
    lock.lock();
    // The in-use set is 3 whatever the priority; only the factory set splits into 0 and 1.
    data = factory ? (priority == 2 ? 1 : 0) : 3;
    index = priority == 2 ? 1 : 0;
  } else {
    lock.lock();
  }
  // A negative status here is not raised, it only leads to the second form. Wrapping this call in
  // `guarded` would make the fallback unreachable.
  if (probe().execThrows<MmError>("SwingProbeH_SetColorSensorDataIndex", hid, data, uint32_t{0}) >= 0) return;
  guarded("SwingProbeH_SetColorSensorDataIndex2", "Set color sensor data index.", hid, page, index);
}

Value GetCorrelationDescription(void* hid) {
  MonitorLock lock(hid);
  lock.lock();
  auto date = zeroed<SwingProbe_Date>();
  int32_t deviceID = 0;
  char serial[33] = {};
  guarded("SwingProbeH_GetCriterionSensorDescription", "Get criterion sensor descripction.", hid, &date, &deviceID,
          static_cast<char*>(serial));
  // All fields zero and an empty serial mean no description is stored, giving a default `Value`
  // instead of an object. One nonzero field, such as a device identifier with no date, is enough
  // to produce the full object.
  if (date.year == 0 && date.month == 0 && date.day == 0 && date.hour == 0 && date.minute == 0 && deviceID == 0 &&
      serial[0] == 0)
    return Value();
  Value answer(pocketjson::Type::Object);
  answer["date"] = ToJson(DateTime(date.year, date.month, date.day, date.hour, date.minute, 0), true, false);
  answer["referenceSensor"]["deviceID"] = deviceID;
  // The length is capped at 32, so the string stays inside the buffer even if no terminator was
  // written.
  answer["referenceSensor"]["serial"] = std::string(serial, strnlen(serial, 32));
  return answer;
}

// The JSON is parsed and checked before the lock is taken, so a rejected serial never reaches the
// monitor. Seconds in the date are dropped.
void SetCorrelationDescription(void* hid, Value const& value) {
  DateTime const d = DateTimeFromJson(value["date"]);
  SwingProbe_Date const date{static_cast<uint16_t>(d.year), static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day),
                             static_cast<uint8_t>(d.hour), static_cast<uint8_t>(d.minute)};
  int32_t const deviceID = value["referenceSensor"]["deviceID"].toInt(0);
  std::string const text = value["referenceSensor"]["serial"].toString("");
  // Stored as a C string: a NUL would cut the reference's serial short.
  BridgeCheckCText(text, "referenceSensor.serial is invalid.");
  char serial[33] = {};
  // Copies at most 32 of the 33 zeroed bytes, which keeps the last one as terminator; a
  // 40-character serial is stored as its first 32.
  std::memcpy(serial, text.data(), std::min<size_t>(text.size(), 32));
  MonitorLock lock(hid);
  lock.lock();
  guarded("SwingProbeH_SetCriterionSensorDescription", "Set criterion sensor descripction.", hid, date, deviceID,
          static_cast<char const*>(serial));
}

// `priority` and `factory` matter only for the luminance level part of the non-IFS layout; the IFS
// branch ignores both.
Value GetCorrelationData(void* hid, void* gauge, MmCtrlEVNPriority priority, bool factory) {
  uint32_t const id = GDGetDeviceID(static_cast<GDHandle>(gauge));
  MonitorLock lock(hid);
  lock.lock();
  if (IsIFS(id)) {
    auto r = zeroed<GDIFSv3CorrelationData>();
    guarded("SwingProbeH_R2XCGetRefParam", "Get color sensor reference parameter.", hid, &r.reference);
    guarded("SwingProbeH_R2XCGetNormalizedMeasurementValue", "Get color sensor normalized measurement data.", hid,
            &r.normalizedMeasurement);
    guarded("SwingProbeH_R2XCGetToneCorrectionParam", "Get color sensor tone correction parameter.", hid,
            &r.toneCorrection);
    guarded("SwingProbeH_R2XCGetRefToneParam", "Get color sensor reference tone parameter.", hid, &r.referenceTone);
    return ToJson(r);
  }
  auto r = zeroed<GDSwingProbeCorrelationDataEx>();
  auto& c = r.calibrationData;
  guarded("SwingProbeH_GetColorSensorCalibData", "Get color sensor calibration data.", hid, &c.criterionBrightness,
          &c.criterionTemperature, &c.coefficientType, &c.calibration, &c.measurement);
  auto& k = r.correctionData;
  guarded("SwingProbeH_GetColorSensorCorrectionData", "Get color sensor correction data.", hid, &k.correction,
          static_cast<double*>(k.step), &k.measurement, &k.gamma, &k.threshold);
  // Without support the call is skipped and this part of the answer keeps the zeros set by
  // `zeroed`.
  if (supported("SwingProbeH_SupportedLuminanceLevelCorrectionParams", hid))
    guarded("SwingProbeH_GetLuminanceLevelCorrectionParams", "Get color sensor luminance level correction parameter.",
            hid, int32_t{factory}, int32_t{priority == 2}, &r.luminanceLevelCorrection.brightness,
            &r.luminanceLevelCorrection.dimmerOut);
  return ToJson(r);
}

// Parts are written one after another, and an error stops the sequence, leaving earlier parts
// already written.
void SetCorrelationData(void* hid, void* gauge, MmCtrlEVNPriority priority, Value const& value, bool factory) {
  uint32_t const id = GDGetDeviceID(static_cast<GDHandle>(gauge));
  MonitorLock lock(hid);
  lock.lock();
  if (IsIFS(id)) {
    auto const r = GDIFSv3CorrelationDataFromJson(value);
    if (value.hasKey("reference"))
      guarded("SwingProbeH_R2XCSetRefParam", "Set color sensor reference parameter.", hid, r.reference);
    if (value.hasKey("normalizedMeasurement"))
      guarded("SwingProbeH_R2XCSetNormalizedMeasurementValue", "Set color sensor normalized measurement data.", hid,
              r.normalizedMeasurement);
    if (value.hasKey("toneCorrection"))
      guarded("SwingProbeH_R2XCSetToneCorrectionParam", "Set color sensor tone correction parameter.", hid,
              r.toneCorrection);
    if (value.hasKey("referenceTone"))
      guarded("SwingProbeH_R2XCSetRefToneParam", "Set color sensor reference tone parameter.", hid, r.referenceTone);
    return;
  }
  auto const r = GDSwingProbeCorrelationDataExFromJson(value);
  if (value.hasKey("calibrationData")) {
    auto const& c = r.calibrationData;
    guarded("SwingProbeH_SetColorSensorCalibData", "Set color sensor calibration data.", hid, c.criterionBrightness,
            c.criterionTemperature, c.coefficientType, &c.calibration, &c.measurement);
    // Send follows Set for the same data, and a failed Set throws before it; the correction data
    // below uses the same pair.
    guarded("SwingProbeH_SendColorSensorCalibData", "Send color sensor calibration data.", hid);
  }
  if (value.hasKey("correctionData")) {
    auto const& k = r.correctionData;
    guarded("SwingProbeH_SetColorSensorCorrectionData", "Set color sensor correction data.", hid, &k.correction,
            static_cast<double const*>(k.step), &k.measurement, k.gamma, k.threshold);
    guarded("SwingProbeH_SendColorSensorCorrectionData", "Send color sensor correction data.", hid);
  }
  // The key is tested first, so the support query runs only when the part was supplied. On a
  // device without support the part is skipped without an error.
  if (value.hasKey("luminanceLevelCorrection") &&
      supported("SwingProbeH_SupportedLuminanceLevelCorrectionParams", hid))
    guarded("SwingProbeH_SetLuminanceLevelCorrectionParams", "Set color sensor luminance level correction parameter.",
            hid, int32_t{factory}, int32_t{priority == 2}, r.luminanceLevelCorrection.brightness,
            r.luminanceLevelCorrection.dimmerOut);
}

Value GetCorrelationMatrixData(void* hid) {
  MonitorLock lock(hid);
  lock.lock();
  Value answer;
  if (supported("SwingProbeH_SupportedXYZCorrectionMatrix8DXT", hid)) {
    double m[8][3] = {};
    guarded("SwingProbeH_GetXYZCorrectionMatrix8DXT", "Get color sensor correction matrix 8x3.", hid,
            static_cast<double(*)[3]>(m));
    for (unsigned long i = 0; i < 8; ++i)
      for (unsigned long j = 0; j < 3; ++j) answer[i][j] = m[i][j];
    return answer;
  }
  double m[9] = {};
  guarded("SwingProbeH_GetXYZCorrectionMatrix", "Get color sensor correction matrix 3x3.", hid,
          static_cast<double*>(m));
  for (unsigned long i = 0; i < 3; ++i)
    for (unsigned long j = 0; j < 3; ++j) answer[i][j] = m[i * 3 + j];
  return answer;
}

// With 3 to 7 rows the first three are copied as they stand. With 8 or more, the cell for i = 1, j
// = 2 is `matrix[5]` and comes from `value[3][1]`; row 0 and rows from 4 on are not used.
void CorrelationMatrixFromJson(Value const& value, double (*matrix)[9]) {
  checkMatrix(value);
  bool const eightRows = value.size() >= 8;
  for (unsigned long i = 0; i < 3; ++i)
    for (unsigned long j = 0; j < 3; ++j) (*matrix)[i * 3 + j] = eightRows ? element(value, j + 1, i) : element(value, i, j);
}

void SetCorrelationMatrixData(void* hid, Value const& value) {
  checkMatrix(value);
  MonitorLock lock(hid);
  lock.lock();
  // Both conditions are needed for the 8x3 write. Eight rows sent to a device without that support
  // are reduced to 3x3 below, and three rows use the 3x3 call even where 8x3 is supported.
  if (value.size() >= 8 && supported("SwingProbeH_SupportedXYZCorrectionMatrix8DXT", hid)) {
    double m[8][3] = {};
    for (unsigned long i = 0; i < 8; ++i)
      for (unsigned long j = 0; j < 3; ++j) m[i][j] = element(value, i, j);
    guarded("SwingProbeH_SetXYZCorrectionMatrix8DXT", "Set color sensor correction matrix 8x3.", hid,
            static_cast<double const(*)[3]>(m));
    return;
  }
  double m[9] = {};
  CorrelationMatrixFromJson(value, &m);
  guarded("SwingProbeH_SetXYZCorrectionMatrix", "Set color sensor correction matrix 3x3.", hid,
          static_cast<double const*>(m));
}

}  // namespace brioche::bridge::detail
