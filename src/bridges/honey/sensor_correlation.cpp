// The correlation of an open sensor to a reference instrument: corrections
// inside libgaugedevice, the data inside a monitor's built-in sensor and the
// correlation database of libgdcorrector.
#include <cstring>

#include "bridge/library_loaders.h"
#include "bridge/mmerror.h"
#include "bridge/request_text.h"
#include "correlation_detail.h"
#include "correlation_records.h"
#include "honey_loaders.h"
#include "libgaugedevice.h"
#include "monitor_lock.h"
#include "resources.h"
#include "sensor_date.h"

namespace brioche::bridge {

namespace {

using pocketjson::Value;

GDHandle gd(void* handle) { return static_cast<GDHandle>(handle); }
auto const& gauge() { return libgaugedeviceLoader::loader(); }
auto const& corrector() { return libgdcorrectorLoader::loader(); }
Value null() { return Value(); }
// Copies at most n bytes and stops at the first NUL, so a field filled to its last byte without a
// terminator is still read within its bounds. For "R1" in a 33-byte field the result has two
// characters. n must not exceed the size of the array passed in.
std::string text(char const* t, size_t n) { return std::string(t, strnlen(t, n)); }

// A null handle is turned into the failing status 0x80000000, so the request ends with the reason
// "Get HID handle." and callers can use the result without testing it. A sensor outside a monitor,
// such as the colorimeter in the tests, stops here.
void* hidOf(GDHandle h) {
  void* hid = GDGetHIDHandle(h);
  BridgeCheckMmError(hid ? 0 : static_cast<MmError>(0x80000000), "Get HID handle.");
  return hid;
}

// The arrays hold 8 and 16 characters plus a NUL and start zeroed. The sizes 9 and 17 are repeated
// in the text() calls that copy these fields into answers, so change them together.
struct MonitorIdentity {
  char serial[9] = {};
  char product[17] = {};
  uint16_t panelRevision = 0;
};

// Serial and product have to be read first, because the panel revision is looked up by them.
MonitorIdentity monitorOf(void* hid) {
  MonitorIdentity m;
  GetSerialProductWithHIDHandle(hid, &m.serial, &m.product, true);
  // The library function is named by a string, so the compiler cannot check the arguments against
  // its declaration. The casts spell out the pointer types it is to receive instead of leaving
  // them as arrays.
  m.panelRevision = libmmcLoader::loader().execThrows<uint16_t>("MmCtrlGetPanelRevision",
                                                               static_cast<char const*>(m.serial),
                                                               static_cast<char const*>(m.product));
  return m;
}

// The serial is held as an owned string, so a c_str() pointer taken from it stays valid for as
// long as the identity itself lives unchanged.
struct SensorIdentity {
  uint32_t deviceID = 0;
  std::string serial;
};

// A null serial becomes an empty string, since building a std::string from a null pointer is
// undefined.
SensorIdentity sensorOf(GDHandle h) {
  char const* serial = GDGetSerialNumber(h);
  return {GDGetDeviceID(h), serial ? serial : ""};
}

// SwingProbe_Date goes no finer than minutes, so the seconds are filled in as 0.
Value dateToJson(SwingProbe_Date const& d) {
  return ToJson(DateTime(d.year, d.month, d.day, d.hour, d.minute, 0), true, false);
}

Value reference(uint32_t deviceID, std::string const& serial) {
  Value out(pocketjson::Type::Object);
  out["deviceID"] = deviceID;
  out["serial"] = serial;
  return out;
}

// Gives the text by which two values are compared for equality. Both sides should come from the
// same reading function, so that equal contents also give equal text.
std::string compact(Value const& v) { return v.serialize(pocketjson::SerializeOption()); }

// A request's "date": present when the data holds a non-null member.
bool requestDate(Value const& data, SwingProbe_Date* out) {
  // A missing date and "date": null count alike as no date. In that case *out keeps what the
  // caller put there, so the result has to be tested before the date is used.
  if (!data.hasKey("date") || data["date"].isNull()) return false;
  // Seconds have no place in the record: a request for 05:06:59 is kept as 05:06.
  DateTime const d = DateTimeFromJson(data["date"]);
  *out = {static_cast<uint16_t>(d.year), static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day),
          static_cast<uint8_t>(d.hour), static_cast<uint8_t>(d.minute)};
  return true;
}

}  // namespace

// --- Corrections inside libgaugedevice -------------------------------------------------

BridgeResult SensorCorrelation::Get(BridgeData const& request) {
  // The handle is looked up before the query is judged, so a request that names an unknown sensor
  // fails on that first.
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation"));
  BridgeCheckRequestCondition(request.query.hasKey("available"), "requires 'available' query.");
  Value list(pocketjson::Type::Array);
  GDDeviceID referenceID = 0;
  uint32_t id = 0;
  // No count is asked for beforehand. The first nonzero status closes the list, whether it means
  // the end or an error, and the entries gathered so far are returned as a success.
  for (uint32_t index = 0;; ++index) {
    // The buffers are declared inside the loop so that they start zeroed for each entry: a field
    // the library leaves alone reads as empty, not as the previous entry's text. Their sizes must
    // agree with the lengths given to text() below.
    char referenceSerial[33] = {}, product[33] = {}, serial[17] = {};
    if (GDEnumCorrelationCorrection(h, index, &referenceID, referenceSerial, product, serial, &id) != 0) break;
    Value entry(pocketjson::Type::Object);
    entry["id"] = id;
    entry["referenceSensor"] = reference(referenceID, text(referenceSerial, 33));
    entry["monitor"]["product"] = text(product, 33);
    entry["monitor"]["serial"] = text(serial, 17);
    list.push_back(entry);
  }
  return BridgeResultOK(list);
}

BridgeResult SensorCorrelation::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation"));
  Value const& data = request.data;
  // isObject() is tested first, so the id is looked at only in a body that can have members. Both
  // forms of the request need the id.
  BridgeCheckRequestCondition(data.isObject() && data["id"].isNumber(), "data must have id.");
  uint32_t const id = data["id"].toUInt(0);
  // A missing type reads as an empty string and, like any other value than "recalc", leads to the
  // plain apply below. The white is fully checked before the library is called, so a malformed
  // request leaves the correction as it was.
  if (data["type"].toString("") == "recalc") {
    Value const& white = data["targetWhite"];
    BridgeCheckRequestCondition(white.isObject(), "data must have targetWhite.");
    BridgeCheckRequestCondition(white["x"].isNumber() && white["y"].isNumber() && white["Y"].isNumber(),
                                "targetWhite must have x, y, Y.");
    // The library takes 18 doubles, of which three are filled and the rest stay 0. A white of x
    // 0.31, y 0.33, Y 120 gives record[8] = 120, record[10] = 0.31 and record[11] = 0.33; note
    // that Y comes before x and y.
    double record[18] = {};
    record[8] = white["Y"].toDouble(0);
    record[10] = white["x"].toDouble(0);
    record[11] = white["y"].toDouble(0);
    BridgeCheckMmError(GDApplyCorrelationCorrectionWithRecalcLuminanceLevelCorrection(h, id, record),
                       "Apply correlation correction with recalc luminance level correction.");
  } else {
    BridgeCheckMmError(GDApplyCorrelationCorrection(h, id), "Apply correlation correction.");
  }
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelation::Delete(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation"));
  // The presence of the key decides, not its value, so "swingSensor": 0 also clears the 9 points
  // correction. Without the key the applied correction is released instead.
  if (request.query.hasKey("swingSensor"))
    BridgeCheckMmError(GDClear9PointsCorrelationCorrection(h), "Clear 9 points correlation correction.");
  else
    BridgeCheckMmError(GDReleaseCorrelationCorrection(h), "Release correlation correction.");
  return BridgeResultOK(null());
}

// Makes the same library call as SensorCorrelation::Delete with the swingSensor query, but as a
// resource of its own that needs no query.
BridgeResult SensorCorrelation9Points::Delete(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/9Points"));
  BridgeCheckMmError(GDClear9PointsCorrelationCorrection(h), "Clear 9 points correlation correction.");
  return BridgeResultOK(null());
}

// --- Data in the built-in sensor -----------------------------------------------------------

BridgeResult SensorCorrelationDescription::Get(BridgeData const& request) {
  void* const hid = hidOf(gd(GetGDHandle(request, &uri, "Correlation/Description")));
  // Selects the data set that the next read works on: false stands for the set in use, true for
  // the factory set. Without this step the read would go to whichever set was selected last. The
  // null pointer says that the EVN priority is not wanted here.
  detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
  return BridgeResultOK(detail::GetCorrelationDescription(hid));
}

BridgeResult SensorCorrelationDescription::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/Description"));
  // Refused before the sensor's data index is touched.
  BridgeCheckCText(request.data["referenceSensor"]["serial"].toString(""), "referenceSensor.serial is invalid.");
  void* const hid = hidOf(h);
  // The selection must come before the write, or the description would land in whichever set was
  // selected last.
  detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
  detail::SetCorrelationDescription(hid, request.data);
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelationDescription::Delete(BridgeData const& request) {
  void* const hid = hidOf(gd(GetGDHandle(request, &uri, "Correlation/Description")));
  detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
  // Writing a null value is how the description is cleared; a later GET then answers null.
  detail::SetCorrelationDescription(hid, Value());
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelationData::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/Data"));
  void* const hid = hidOf(h);
  // Constructing the object does not take the lock, the lock() call does. It is held over the
  // whole read, including the visit to the factory set, and is let go when the object leaves
  // scope, also when a check below ends the request early.
  MonitorLock lock(hid);
  lock.lock();
  detail::MmCtrlEVNPriority priority = 0;
  // Besides selecting the set in use, this fills in the priority, which both reads below need. The
  // second selection can therefore pass a null pointer.
  detail::ApplyBuiltinSensorDataIndex(hid, &priority, false);
  Value current = detail::GetCorrelationData(hid, h, priority, false);
  // The set in use has already been read at this point, as the sensor exposes one selected set at
  // a time. Again the presence of the key counts, not its value.
  if (request.query.hasKey("checksFactoryData")) {
    detail::ApplyBuiltinSensorDataIndex(hid, nullptr, true);
    Value const factory = detail::GetCorrelationData(hid, h, priority, true);
    // Back to the set in use, so later reads and writes of the sensor's own
    // users do not land in the factory set.
    detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
    // The comparison has to come before isFactory is added: with that extra member in current, the
    // two texts could not be equal.
    bool const same = compact(factory) == compact(current);
    current["isFactory"] = same;
  }
  return BridgeResultOK(current);
}

BridgeResult SensorCorrelationData::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/Data"));
  void* const hid = hidOf(h);
  detail::MmCtrlEVNPriority priority = 0;
  // One call both selects the set in use and fetches the priority that the write needs, so it has
  // to stay ahead of SetCorrelationData.
  detail::ApplyBuiltinSensorDataIndex(hid, &priority, false);
  detail::SetCorrelationData(hid, h, priority, request.data, false);
  return BridgeResultOK(null());
}

// --- The correlation database --------------------------------------------------------------

BridgeResult SensorCorrelationDatabase::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/Database"));
  void* const hid = hidOf(h);
  SensorIdentity const sensor = sensorOf(h);
  // Points into sensor, which lives to the end of the method, so the pointer can be used in both
  // loops below.
  char const* serial = sensor.serial.c_str();
  // Hands out a zeroed record for each step of the two loops, so that nothing of one entry carries
  // over into the next.
  auto const info = [] {
    GDCorrelationInfo i;
    std::memset(&i, 0, sizeof i);
    return i;
  };
  // With the key present, whatever its value, the answer is a list of the sensor's entries.
  // Without it, the method looks for the one entry that holds the data now in the sensor.
  if (request.query.hasKey("available")) {
    Value list(pocketjson::Type::Array);
    for (uint32_t index = 0;; ++index) {
      GDCorrelationInfo entry = info();
      uint32_t id = 0;
      if (corrector().execThrows<MmError>("GDEnumCorrelationInfo", sensor.deviceID, serial, index, &entry, &id) != 0)
        break;
      Value item(pocketjson::Type::Object);
      item["id"] = id;
      item["referenceSensor"] = reference(entry.referenceDeviceID, text(entry.referenceSerial, 33));
      item["monitor"]["product"] = text(entry.monitorProduct, 33);
      item["monitor"]["serial"] = text(entry.monitorSerial, 17);
      item["monitor"]["panelRevision"] = entry.panelRevision;
      SwingProbe_Date date{};
      // An entry whose date cannot be read stays in the list and just lacks the date member. The
      // search further down is stricter and fails on such an entry.
      if (corrector().execThrows<MmError>("GDGetCorrelationDataDate", id, &date) >= 0) item["date"] = dateToJson(date);
      list.push_back(item);
    }
    return BridgeResultOK(list);
  }

  MonitorIdentity const monitor = monitorOf(hid);
  detail::MmCtrlEVNPriority priority = 0;
  detail::ApplyBuiltinSensorDataIndex(hid, &priority, false);
  // The sensor is read once, ahead of the loop, and each database entry is then compared with this
  // copy.
  Value const current = detail::GetCorrelationData(hid, h, priority, false);
  // The device ID decides which of two record forms applies. It picks both the library function
  // that reads an entry and the comparison that goes with it; in the tests 304 is of the IFS kind
  // and 300 is not.
  bool const ifs = detail::IsIFS(sensor.deviceID);
  // Walks the entries in the library's order and answers with the first match. Running out of
  // entries is a normal outcome, answered with null.
  for (uint32_t index = 0;; ++index) {
    GDCorrelationInfo entry = info();
    uint32_t id = 0;
    if (corrector().execThrows<MmError>("GDEnumCorrelationInfo", sensor.deviceID, serial, index, &entry, &id) != 0)
      return BridgeResultOK(null());
    bool match = false;
    if (ifs) {
      GDIFSv3CorrelationData data;
      std::memset(&data, 0, sizeof data);
      BridgeCheckMmError(corrector().execThrows<MmError>("GDGetIFSv3CorrelationData", id, &data), "Get correlation data.");
      // The stored record is converted to JSON first, so both sides have the form that
      // GetCorrelationData returns.
      match = GDIFSv3CorrelationDataEquals(current, ToJson(data));
    } else {
      GDSwingProbeCorrelationDataEx data;
      std::memset(&data, 0, sizeof data);
      BridgeCheckMmError(corrector().execThrows<MmError>("GDGetSwingProbeCorrelationDataEx", id, &data),
                         "Get correlation data.");
      match = GDSwingProbeCorrelationDataExEquals(current, ToJson(data));
    }
    // The date is fetched before the match is looked at, so an undated entry ahead of the match
    // ends the search with an error, even if its data differs.
    SwingProbe_Date date{};
    BridgeCheckMmError(corrector().execThrows<MmError>("GDGetCorrelationDataDate", id, &date),
                       "Get correlation data date.");
    if (!match) continue;
    Value answer(pocketjson::Type::Object);
    answer["id"] = id;
    answer["referenceSensor"] = reference(entry.referenceDeviceID, text(entry.referenceSerial, 33));
    // Product, serial and panel revision describe the monitor the sensor sits in now, not what the
    // entry recorded. The lengths 17 and 9 are those of MonitorIdentity, not the 33 and 17 used
    // for entries.
    answer["monitor"]["product"] = text(monitor.product, 17);
    answer["monitor"]["serial"] = text(monitor.serial, 9);
    answer["monitor"]["panelRevision"] = monitor.panelRevision;
    answer["date"] = dateToJson(date);
    return BridgeResultOK(answer);
  }
}

BridgeResult SensorCorrelationDatabase::Post(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correlation/Database"));
  Value const& data = request.data;
  std::string const referenceSerial = data["referenceSensor"]["serial"].toString("");
  // Stored and looked up as a C string: a NUL would name another reference.
  BridgeCheckCText(referenceSerial, "referenceSensor.serial is invalid.");
  void* const hid = hidOf(h);
  MonitorIdentity const monitor = monitorOf(hid);
  SensorIdentity const sensor = sensorOf(h);
  // Read as 64 bits so that an ID above 2147483647 survives until it is narrowed to 32 unsigned
  // bits. A missing ID becomes 0.
  auto const referenceID = static_cast<uint32_t>(data["referenceSensor"]["deviceID"].toInt64(0));
  SwingProbe_Date date{};
  bool const dated = requestDate(data, &date);
  // These four point into sensor, referenceSerial and monitor, which must stay alive and unchanged
  // until the library call has returned.
  char const* s = sensor.serial.c_str();
  char const* r = referenceSerial.c_str();
  char const* p = monitor.product;
  char const* ms = monitor.serial;
  uint32_t id = 0;
  MmError status;
  // The two kinds pass the date differently. For IFS, one function takes a pointer that is null
  // when there is no date; the other kind has one function with a date, taken by value, and one
  // without.
  if (detail::IsIFS(sensor.deviceID)) {
    status = corrector().execThrows<MmError>("GDAddIFSv3CorrelationData", sensor.deviceID, s, referenceID, r, p, ms,
                                             monitor.panelRevision, GDIFSv3CorrelationDataFromJson(data["correlationData"]),
                                             static_cast<SwingProbe_Date const*>(dated ? &date : nullptr), &id);
  } else {
    auto const record = GDSwingProbeCorrelationDataExFromJson(data["correlationData"]);
    status = dated ? corrector().execThrows<MmError>("GDAddSwingProbeCorrelationDataWithDateEx", sensor.deviceID, s,
                                                     referenceID, r, p, ms, monitor.panelRevision, record, date, &id)
                   : corrector().execThrows<MmError>("GDAddSwingProbeCorrelationDataEx", sensor.deviceID, s, referenceID,
                                                     r, p, ms, monitor.panelRevision, record, &id);
  }
  // One check serves all three calls above. The id is put in the answer only after it, so a failed
  // add does not report an id of 0.
  BridgeCheckMmError(status, "Add correlation data to database.");
  Value answer(pocketjson::Type::Object);
  answer["id"] = id;
  return BridgeResultOK(answer);
}

// --- Correction matrices -------------------------------------------------------------------

BridgeResult SensorCorrelationMatrix::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "CorrelationMatrix"));
  BridgeCheckRequestCondition(request.query.hasKey("available"), "requires 'available' query.");
  // Product and panel revision narrow the offer: a matrix stored for revision 1 is left out while
  // the monitor reports 7.
  MonitorIdentity const monitor = monitorOf(hidOf(h));
  Value list(pocketjson::Type::Array);
  for (uint32_t index = 0;; ++index) {
    GDDeviceID referenceID = 0;
    char referenceSerial[33] = {};
    uint32_t id = 0;
    if (gauge().execThrows<MmError>("GDEnumCorrelationMatrix", h, static_cast<char const*>(monitor.product),
                                    monitor.panelRevision, index, &referenceID, static_cast<char*>(referenceSerial),
                                    &id) != 0)
      break;
    Value entry(pocketjson::Type::Object);
    entry["referenceSensor"] = reference(referenceID, text(referenceSerial, 33));
    entry["id"] = id;
    list.push_back(entry);
  }
  return BridgeResultOK(list);
}

BridgeResult SensorCorrelationMatrix::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "CorrelationMatrix"));
  // The body is the bare matrix id, such as 12, and not an object. Ids from the list above fit
  // here, and so does the id that SensorCorrelationMatrixDatabase answers with.
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  BridgeCheckMmError(gauge().execThrows<MmError>("GDApplyCorrelationMatrix", h, request.data.toUInt(0)),
                     "Apply correlation matrix.");
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelationMatrix::Delete(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "CorrelationMatrix"));
  BridgeCheckMmError(gauge().execThrows<MmError>("GDReleaseCorrelationMatrix", h), "Release correlation matrix.");
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelationMatrixData::Get(BridgeData const& request) {
  void* const hid = hidOf(gd(GetGDHandle(request, &uri, "CorrelationMatrix/Data")));
  detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
  Value result(pocketjson::Type::Object);
  // Only this member is compared with the factory matrix below, so adding isFactory to the
  // surrounding object does not disturb the comparison.
  result["matrix"] = detail::GetCorrelationMatrixData(hid);
  if (request.query.hasKey("checksFactoryData")) {
    detail::ApplyBuiltinSensorDataIndex(hid, nullptr, true);
    Value const factory = detail::GetCorrelationMatrixData(hid);
    detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);  // back to the set in use
    bool const same = compact(factory) == compact(result["matrix"]);
    result["isFactory"] = same;
  }
  return BridgeResultOK(result);
}

BridgeResult SensorCorrelationMatrixData::Put(BridgeData const& request) {
  void* const hid = hidOf(gd(GetGDHandle(request, &uri, "CorrelationMatrix/Data")));
  detail::ApplyBuiltinSensorDataIndex(hid, nullptr, false);
  // A body without a "matrix" member, a bare array included, is refused by this call with "matrix
  // data type is not array."
  detail::SetCorrelationMatrixData(hid, request.data["matrix"]);
  return BridgeResultOK(null());
}

BridgeResult SensorCorrelationMatrixDatabase::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "CorrelationMatrix/Database"));
  void* const hid = hidOf(h);
  // Matrices are looked up by the sensor's device ID, the monitor's product and its panel
  // revision. Unlike in the correlation-data database, no serial number of sensor or monitor takes
  // part.
  uint32_t const deviceID = GDGetDeviceID(h);
  MonitorIdentity const monitor = monitorOf(hid);
  char const* product = monitor.product;
  if (request.query.hasKey("available")) {
    Value list(pocketjson::Type::Array);
    for (uint32_t index = 0;; ++index) {
      GDCorrelationMatrixInfo info;
      std::memset(&info, 0, sizeof info);
      uint32_t id = 0;
      if (corrector().execThrows<MmError>("GDEnumCorrelationMatrixInfo", deviceID, product, monitor.panelRevision,
                                          index, &info, &id) != 0)
        break;
      Value entry(pocketjson::Type::Object);
      entry["id"] = id;
      entry["referenceSensor"] = reference(info.referenceDeviceID, text(info.referenceSerial, 33));
      entry["monitor"]["product"] = text(info.monitorProduct, 33);
      entry["monitor"]["panelRevision"] = info.panelRevision;
      SwingProbe_Date date{};
      if (corrector().execThrows<MmError>("GDGetCorrelationMatrixDate", id, &date) >= 0) entry["date"] = dateToJson(date);
      list.push_back(entry);
    }
    return BridgeResultOK(list);
  }

  detail::MmCtrlEVNPriority priority = 0;
  detail::ApplyBuiltinSensorDataIndex(hid, &priority, false);
  // The description in the sensor names the reference and the date that the search below starts
  // from. Without one there is nothing to look for, and the answer is null.
  Value const description = detail::GetCorrelationDescription(hid);
  if (description.isNull()) return BridgeResultOK(null());
  DateTime const described = DateTimeFromJson(description["date"]);
  std::string const referenceSerial = description["referenceSensor"]["serial"].toString("");
  auto const referenceID = static_cast<uint32_t>(description["referenceSensor"]["deviceID"].toInt64(0));
  uint32_t id = 0;
  // A negative status is answered with null, not with an error, so "no such matrix" does not fail
  // the request.
  if (corrector().execThrows<MmError>("GDGetLatestCorrelationMatrixID", deviceID, referenceID, referenceSerial.c_str(),
                                      product, monitor.panelRevision, &id) < 0)
    return BridgeResultOK(null());
  SwingProbe_Date date{};
  BridgeCheckMmError(corrector().execThrows<MmError>("GDGetCorrelationMatrixDate", id, &date),
                     "Get correlation matrix data date.");
  // The date of the newest matrix has to equal the description's, with seconds taken as 0. A
  // description of 05:06 and a newest matrix of 05:07 give null.
  if (!(DateTime(date.year, date.month, date.day, date.hour, date.minute, 0) == described)) return BridgeResultOK(null());
  Value answer(pocketjson::Type::Object);
  answer["id"] = id;
  // Copied from the description, which is also what the lookup was keyed by, so no matrix info has
  // to be read for it.
  answer["referenceSensor"] = description["referenceSensor"];
  answer["monitor"]["product"] = text(monitor.product, 17);
  answer["monitor"]["panelRevision"] = monitor.panelRevision;
  answer["date"] = dateToJson(date);
  return BridgeResultOK(answer);
}

BridgeResult SensorCorrelationMatrixDatabase::Post(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "CorrelationMatrix/Database"));
  Value const& data = request.data;
  std::string const referenceSerial = data["referenceSensor"]["serial"].toString("");
  // Stored and looked up as a C string: a NUL would name another reference.
  BridgeCheckCText(referenceSerial, "referenceSensor.serial is invalid.");
  void* const hid = hidOf(h);
  MonitorIdentity const monitor = monitorOf(hid);
  SensorIdentity const sensor = sensorOf(h);
  // Here s and p are the monitor's serial and product. In SensorCorrelationDatabase::Post s is the
  // sensor's serial, so take care when moving code between the two.
  char const* s = monitor.serial;
  char const* p = monitor.product;
  detail::MmCtrlEVNPriority priority = 0;
  auto const& mmc = libmmcLoader::loader();
  // The priority is asked for only where the monitor supports it. Otherwise it stays 0, and the
  // flag handed to the database is 0 as well.
  if (mmc.execThrows<int32_t>("MmCtrlSupportedEVNPriority", s, p) != 0)
    BridgeCheckMmError(mmc.execThrows<MmError>("MmCtrlGetEVNPriority", s, p, &priority), "Get EVN priority.");
  uint32_t const correlationID = data["correlationID"].toUInt(0);
  auto const referenceID = static_cast<uint32_t>(data["referenceSensor"]["deviceID"].toInt64(0));
  SwingProbe_Date date{};
  bool const dated = requestDate(data, &date);
  double matrix[9] = {};
  // Accepts 3 or 8 rows and refuses other sizes seen in the tests. It runs before the library
  // call, so a bad matrix adds nothing to the database.
  detail::CorrelationMatrixFromJson(data["correlationData"]["matrix"], &matrix);
  uint32_t id = 0;
  // The flag is 1 for priority 2 and 0 for other values, the unsupported case among them. The date
  // goes as a pointer that is null for an undated matrix, so one function covers both forms.
  BridgeCheckMmError(
      corrector().execThrows<MmError>("GDAddCorrelationMatrix", sensor.deviceID, sensor.serial.c_str(), referenceID,
                                      referenceSerial.c_str(), p, s, monitor.panelRevision, int32_t{priority == 2},
                                      correlationID, static_cast<double const*>(matrix),
                                      static_cast<SwingProbe_Date const*>(dated ? &date : nullptr), &id),
      "Add correlation matrix data to database.");
  Value answer(pocketjson::Type::Object);
  answer["id"] = id;
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
