// Corrections, options and presence sensing of an open sensor: one or two
// libgaugedevice (or libprobe) calls per request; the state lives in the sensor.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "bridge/mmerror.h"
#include "honey_loaders.h"
#include "libgaugedevice.h"
#include "monitor_lock.h"
#include "bridge/request_text.h"
#include "resources.h"
#include "sensor_date.h"

namespace brioche::bridge {

namespace {

GDHandle gd(void* handle) { return static_cast<GDHandle>(handle); }
// Functions reached through gauge() and probe() are named by a string, so the compiler can't
// compare the result type and arguments given to execThrows with the library's own signature. Keep
// both in step by hand.
auto const& gauge() { return libgaugedeviceLoader::loader(); }
auto const& probe() { return libprobeLoader::loader(); }
pocketjson::Value null() { return pocketjson::Value(); }

// The longest extended-correction name taken from the library, NUL included.
constexpr uint32_t kMaxCorrectionName = 65536;
// Raised by hand for an over-long name, so that it is reported in the same form as a failing
// library call.
constexpr MmError kInvalidDataSize = static_cast<MmError>(0x8000001Bu);

// The monitor HID handle of a built-in sensor; 500 "Get HID handle." otherwise.
void* hidOf(GDHandle h) {
  void* hid = GDGetHIDHandle(h);
  // Status 0 passes the check. A null handle becomes 0x80000000, which the client sees as code
  // 2147483648 with this reason; a USB colorimeter ends here.
  BridgeCheckMmError(hid ? 0 : static_cast<MmError>(0x80000000), "Get HID handle.");
  return hid;
}

}  // namespace

// The handle is looked up before the data, so an unknown sensor answers 404 whatever the body
// holds. The type is compared exactly: "Emission", a missing type and null data all end in the
// last branch, which applies the plain correction.
BridgeResult SensorCorrection::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correction"));
  pocketjson::Value const& data = request.data;
  std::string const type = data["type"].toString("");
  if (type == "emission") {
    BridgeCheckRequestCondition(data["observerKey"].isNumber(), "data must have observerKey.");
    BridgeCheckRequestCondition(data["product"].isString(), "data must have product.");
    BridgeCheckRequestCondition(data["panelRevision"].isNumber(), "data must have panelRevision.");
    // Read as 64 bits and cut to the low 32; there is no range check before the library sees the
    // key.
    auto const observer = static_cast<uint32_t>(data["observerKey"].toInt64(0));
    std::string const product = data["product"].toString("");
    BridgeCheckCText(product, "data must have product.");  // a monitor's product, handed on as a C string
    // The panel revision goes through toUShort, which rounds and falls back to 0 when the number
    // doesn't fit 16 bits: 3.5 arrives as 4 and 70000 as 0.
    BridgeCheckMmError(GDApplyEmissionCorrection(h, observer, product.c_str(), data["panelRevision"].toUShort(0)),
                       "Apply emission correction.");
  } else if (type == "paperWhite") {
    BridgeCheckRequestCondition(data["observerKey"].isNumber(), "data must have observerKey.");
    BridgeCheckMmError(GDApplyPaperWhiteCorrection(h, static_cast<uint32_t>(data["observerKey"].toInt64(0))),
                       "Apply paper white correction.");
  } else if (type == "10degFor2deg") {
    BridgeCheckMmError(GDApply10DegCorrectionFor2DegCorrelatedMeasurement(h),
                       "Apply 10deg correction for 2deg correlated measurement.");
  } else if (type == "plainFor2deg") {
    BridgeCheckMmError(GDApplyPlainCorrectionFor2DegCorrelatedMeasurement(h),
                       "Apply plain correction for 2deg correlated measurement.");
  } else {
    BridgeCheckMmError(GDApplyPlainCorrection(h), "Apply plain correction.");
  }
  return BridgeResultOK(null());
}

BridgeResult SensorCorrection::Delete(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Correction"));
  BridgeCheckMmError(GDReleaseCorrection(h), "Release correction.");
  return BridgeResultOK(null());
}

// Answers one of three things: the number of corrections, their names, or the selected index. Just
// the presence of a query key counts, not its value, and "count" is tested first, so
// {"count":false,"name":1} answers the count.
BridgeResult SensorExCorrection::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ExCorrection"));
  uint32_t const count = GDGetExCorrectionCount(h);
  if (request.query.hasKey("count")) return BridgeResultOK(count);
  if (request.query.hasKey("name")) {
    pocketjson::Value names(pocketjson::Type::Array);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t length = 0;
      // Names are read in two calls. Without a buffer the library reports the length, which counts
      // the closing NUL, and the second call below fills a buffer made to fit.
      BridgeCheckMmError(GDGetExCorrectionName(h, i, nullptr, &length), "Get correction name.");
      // 256 bytes, or the reported length when that is larger, so a long
      // name comes whole; a length beyond any name is a failed read, not an
      // allocation. One byte more than the library is told ends the text.
      if (length > kMaxCorrectionName) BridgeCheckMmError(kInvalidDataSize, "Get correction name.");
      // A name of 300 characters is reported as 301 and gets 302 bytes; one of 10 characters gets
      // the minimum of 257. The zero fill means the spare last byte ends the text even if the
      // library writes no NUL.
      std::vector<char> buffer(std::max<size_t>(256, length) + 1, '\0');
      BridgeCheckMmError(GDGetExCorrectionName(h, i, buffer.data(), &length), "Get correction name.");
      // Cuts at the first NUL, so the zero fill behind a short name doesn't reach the answer; the
      // buffer size bounds the search. An empty name stays in the list as "", which keeps list
      // positions equal to correction indexes.
      names.push_back(pocketjson::Value(std::string(buffer.data(), strnlen(buffer.data(), buffer.size()))));
    }
    return BridgeResultOK(names);
  }
  // The preset matters: BridgeCheckMmError lets status 0x80000006 pass, and the answer is then
  // this 0 if the library wrote nothing.
  uint32_t index = 0;
  BridgeCheckMmError(GDGetExCorrectionIndex(h, &index), "Get correction index.");
  return BridgeResultOK(index);
}

BridgeResult SensorExCorrection::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ExCorrection"));
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // Fractions are rounded by toUInt, so 0.6 selects index 1. The index isn't compared with the
  // count here; one past the end is left to the library, whose error comes back as "Set correction
  // index.".
  BridgeCheckMmError(GDSetExCorrectionIndex(h, request.data.toUInt(0)), "Set correction index.");
  return BridgeResultOK(null());
}

BridgeResult SensorBlackCancel::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "BlackCancel"));
  // There is no state to read back, so a GET without the "supports" key is refused with 400. The
  // key's value is ignored, and {"supports":0} asks the same question.
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "requires 'supports' query.");
  return BridgeResultOK(gauge().execThrows<int32_t>("GDSupportsBlackCancelParam", h) != 0);
}

BridgeResult SensorBlackCancel::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "BlackCancel"));
  // Starts the update in the library and takes nothing from the request body. A sensor without
  // support isn't filtered out first; whatever status the library returns decides the answer.
  BridgeCheckMmError(gauge().execThrows<MmError>("GDUpdateBlackCancelParam", h), "Update black cancel param.");
  return BridgeResultOK(null());
}

BridgeResult SensorAmbientLightCancel::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "AmbientLightCancel"));
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "requires 'supports' query.");
  return BridgeResultOK(gauge().execThrows<int32_t>("GDSupportsAmbientLightCancel", h) != 0);
}

BridgeResult SensorAmbientLightCancel::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "AmbientLightCancel"));
  BridgeCheckMmError(gauge().execThrows<MmError>("GDAmbientLightCancel", h), "Execute ambient light cancel.");
  return BridgeResultOK(null());
}

BridgeResult SensorAmbientLightCancel::Delete(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "AmbientLightCancel"));
  // Clears what an earlier PUT left in the sensor; the two are separate library functions, so
  // neither undoes the other by itself.
  BridgeCheckMmError(gauge().execThrows<MmError>("GDClearAmbientLightCancelResult", h),
                     "Clear the ambient light cancel result.");
  return BridgeResultOK(null());
}

BridgeResult SensorIFSTempCorrectParam::Post(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "IFSTempCorrectParam"));
  BridgeCheckMmError(gauge().execThrows<MmError>("GDCalcIFSTempCorrectParam", h), "Calc IFS temp correct param.");
  return BridgeResultOK(null());
}

BridgeResult SensorIFSBrightCorrectParamUpdate::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "IFSBrightCorrectParamUpdate"));
  uint8_t enabled = 0;
  // The status is kept instead of checked at once, because the "supports" query turns a failing
  // getter into the answer false, while a plain GET has to report the same failure as an error. A
  // missing library function throws in both cases.
  MmError const status = gauge().execThrows<MmError>("GDGetIFSBrightCorrectParamUpdateEnabled", h, &enabled);
  if (request.query.hasKey("supports")) return BridgeResultOK(status == 0);
  BridgeCheckMmError(status, "Get IFS bright correct param update enabled.");
  return BridgeResultOK(enabled != 0);
}

BridgeResult SensorIFSBrightCorrectParamUpdate::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "IFSBrightCorrectParamUpdate"));
  // There is no type check: whatever toBool doesn't read as true switches the update off. The
  // number 2 and true enable it, while 0.0, {} and the string "TRUE" disable it.
  uint8_t const enabled = request.data.toBool(false) ? 1 : 0;
  BridgeCheckMmError(gauge().execThrows<MmError>("GDSetIFSBrightCorrectParamUpdateEnabled", h, enabled),
                     "Set IFS bright correct param update enabled.");
  return BridgeResultOK(null());
}

// --- Target marker and device options ------------------------------------------------------

BridgeResult SensorTargetMarker::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "TargetMarker"));
  // Asked before the status is read, so a sensor without a marker can answer false instead of
  // failing in the getter.
  if (request.query.hasKey("supports")) return BridgeResultOK(gauge().execThrows<int32_t>("GDHasTargetMarker", h) != 0);
  // Preset for a status that the check lets pass without a value written: with 0x80000006 the
  // answer is 1, whatever the marker was set to.
  GDTargetMarkerStatus status = 1;
  BridgeCheckMmError(gauge().execThrows<MmError>("GDGetTargetMarker", h, &status), "Get target marker.");
  return BridgeResultOK(status);
}

BridgeResult SensorTargetMarker::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "TargetMarker"));
  BridgeCheckRequestCondition(request.data.isNumber(), "Request data is not number type.");
  // A fraction is rounded on the way, so 1.5 sets status 2. Range checking is left to the library.
  auto const status = static_cast<GDTargetMarkerStatus>(request.data.toInt64(0));
  BridgeCheckMmError(gauge().execThrows<MmError>("GDSetTargetMarker", h, status), "Set target marker.");
  return BridgeResultOK(null());
}

namespace {

// Ties the JSON member to the library's option name and to the reasons reported when reading or
// writing fails. Get and Put share these rows, so a client can send back the member it was given.
struct DeviceOption {
  char const* member;
  char const* name;
  char const* getText;
  char const* setText;
};
DeviceOption const kCalMode{"calibrationMode", "OPT_CALMODE", "Get device option CALMODE.", "Set device option CALMODE."};
DeviceOption const kCalSet{"calibrationSet", "OPT_CALIBRATIONSET", "Get device option CALIBRATIONSET.",
                           "Set device option CALIBRATIONSET."};
DeviceOption const kAngle{"measurementAngle", "OPT_MEASUREMENT_ANGLE", "Get device option MEASUREMENT_ANGLE.",
                          "Set device option MEASUREMENT_ANGLE."};

bool oneOf(GDDeviceID id, std::initializer_list<GDDeviceID> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Reads one option as a signed 32-bit number; a failing read throws with `text` as its reason, so
// the caller needs no check of its own.
int32_t optionValue(GDHandle h, char const* name, char const* text) {
  int32_t value = 0;
  BridgeCheckMmError(gauge().execThrows<MmError>("GDGetDeviceOptionValue", h, name, &value), text);
  return value;
}

}  // namespace

// The device ID decides which members the answer has. An ID that matches no branch gives an empty
// object with status 200, not an error.
BridgeResult SensorDeviceOption::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "DeviceOption"));
  pocketjson::Value answer(pocketjson::Type::Object);
  GDDeviceID const id = GDGetDeviceID(h);
  if (id == 8) {
    // The option is a signed 32-bit count of seconds since 1970, so the latest date it can express
    // lies in January 2038.
    auto const seconds = static_cast<std::time_t>(int64_t{optionValue(h, "OPT_CALDATE", "Get device option CALDATE.")});
    std::tm local{};
    // Converts to the time zone of the process, so the same stored value gives other hours, and
    // perhaps another day, on a machine set to a different zone.
    localtime_r(&seconds, &local);
    pocketjson::Value date(pocketjson::Type::Object);
    // struct tm counts years from 1900 and months from 0. In UTC a stored 0 has tm_year 70 and
    // tm_mon 0, answered as year 1970, month 1, day 1.
    date["year"] = local.tm_year + 1900;
    date["month"] = local.tm_mon + 1;
    date["day"] = local.tm_mday;
    date["hour"] = local.tm_hour;
    date["minute"] = local.tm_min;
    date["second"] = local.tm_sec;
    answer["calibrationDate"] = date;
    answer[kCalMode.member] = int64_t{optionValue(h, kCalMode.name, kCalMode.getText)};
  } else if (oneOf(id, {11, 19, 21, 22, 26, 28, 29})) {
    answer[kCalSet.member] = int64_t{optionValue(h, kCalSet.name, kCalSet.getText)};
  } else if (id == 118) {
    answer[kAngle.member] = int64_t{optionValue(h, kAngle.name, kAngle.getText)};
  }
  return BridgeResultOK(answer);
}

// More IDs can be written than read: for 12, 13, 17 and 18 the calibration set is accepted here,
// while Get answers {}. When adding a device, decide on both lists.
BridgeResult SensorDeviceOption::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "DeviceOption"));
  GDDeviceID const id = GDGetDeviceID(h);
  DeviceOption const* option = nullptr;
  if (id == 8) option = &kCalMode;
  else if (oneOf(id, {11, 12, 13, 17, 18, 19, 21, 22, 26, 28, 29})) option = &kCalSet;
  else if (id == 118) option = &kAngle;
  // Members that don't belong to the device are ignored and still answer 200. Device 8 sent
  // {"calibrationDate":{},"calibrationSet":1} causes no library call beyond the ID lookup.
  if (option && request.data.hasKey(option->member)) {
    // Converted without a type check: the string "2" is written as 2, and 3000000000, too large
    // for 32 bits, is written as 0.
    int32_t const value = request.data[option->member].toInt(0);
    BridgeCheckMmError(gauge().execThrows<MmError>("GDSetDeviceOptionValue", h, option->name, value), option->setText);
  }
  return BridgeResultOK(null());
}

// --- Presence sensing -------------------------------------------------------------------

BridgeResult SensorVerduraSense::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "VerduraSense"));
  void* const hid = hidOf(h);
  // Constructing the lock takes nothing yet; lock() does. The destructor lets go on each way out,
  // including the throw of a failing check below, so no path needs an unlock of its own.
  MonitorLock lock(hid);
  lock.lock();
  uint8_t on = 0;
  BridgeCheckMmError(probe().execThrows<MmError>("SwingProbeH_GetHumanDetectOnOff", hid, &on),
                     "Get human detect on off.");
  // Any nonzero byte is answered as the number 1, not as true, although Put accepts both numbers
  // and booleans.
  return BridgeResultOK(int64_t{on != 0 ? 1 : 0});
}

BridgeResult SensorVerduraSense::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "VerduraSense"));
  // Comes before the data check, so a sensor that isn't built in answers 500 even when the body is
  // wrong as well.
  void* const hid = hidOf(h);
  // Checked before the lock is taken, so a refused request doesn't touch the monitor.
  BridgeCheckRequestCondition(request.data.isNumber() || request.data.isBool(), "data must be number or boolean.");
  MonitorLock lock(hid);
  lock.lock();
  // Reduced to one bit: 7 switches sensing on just as true does, and 0 switches it off.
  uint8_t const on = request.data.toBool(false) ? 1 : 0;
  BridgeCheckMmError(probe().execThrows<MmError>("SwingProbeH_SetHumanDetectOnOff", hid, on), "Set human detect on off.");
  return BridgeResultOK(null());
}

// Works like SensorVerduraSense but on the detection mode, a number handed through unchanged
// instead of an on/off byte.
BridgeResult SensorVerduraSenseLevel::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "VerduraSense/Level"));
  void* const hid = hidOf(h);
  MonitorLock lock(hid);
  lock.lock();
  uint32_t mode = 0;
  BridgeCheckMmError(probe().execThrows<MmError>("SwingProbeH_GetHumanDetectMode", hid, &mode),
                     "Get human detect mode.");
  return BridgeResultOK(mode);
}

BridgeResult SensorVerduraSenseLevel::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "VerduraSense/Level"));
  void* const hid = hidOf(h);
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  MonitorLock lock(hid);
  lock.lock();
  // A fraction is rounded first, so 2.5 sets mode 3. The cast keeps the low 32 bits, and judging
  // the mode is left to the library.
  auto const mode = static_cast<uint32_t>(request.data.toInt64(0));
  BridgeCheckMmError(probe().execThrows<MmError>("SwingProbeH_SetHumanDetectMode", hid, mode), "Set human detect mode.");
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
