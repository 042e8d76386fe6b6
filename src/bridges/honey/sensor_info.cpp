// The per-sensor lookup and the resources that describe and set up an open
// sensor. All sensor state lives in libgaugedevice behind the handle.
#include <algorithm>
#include <cstring>

#include "bridge/mmerror.h"
#include "bridge/request_text.h"
#include "honey_loaders.h"
#include "libgaugedevice.h"
#include "resources.h"
#include "sensor_cache.h"
#include "sensor_date.h"

namespace brioche::bridge {

namespace {

GDHandle gd(void* handle) { return static_cast<GDHandle>(handle); }

std::string text_of(char const* text) { return text ? text : ""; }

auto const& gauge() { return libgaugedeviceLoader::loader(); }

}  // namespace

void* GetGDHandle(BridgeData const& request, std::string* uri, std::string const& pathName) {
  std::string const id = request.params["id"].toString("");
  *uri += "Sensors/" + id;
  if (!pathName.empty()) *uri += "/" + pathName;
  BridgeCheckRequestCondition(!id.empty(), "URI is invalid.");
  // Other libraries take the identifier as a C string: one with a NUL is no identifier.
  BridgeCheckCText(id, "URI is invalid.");
  void* handle = device::SensorCache::Instance().handle(id);
  if (!handle) throw BridgeResultError(BridgeStatusNotFound, "Error", "Not found.");
  return handle;
}

BridgeResult Sensor::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, ""));
  if (request.query.hasKey("connection")) return BridgeResultOK(GDIsValidConnection(h) != 0);

  pocketjson::Value info(pocketjson::Type::Object);
  info["deviceID"] = GDGetDeviceID(h);
  info["name"] = text_of(GDGetName(h));
  info["serial"] = text_of(GDGetSerialNumber(h));
  info["needsCalibration"] = GDIsCalibrationNecessary(h) != 0;
  info["supportsAmbient"] = GDSupportsAmbient(h) != 0;
  info["supportsReflectance"] = GDSupportsReflectance(h) != 0;
  info["hasArm"] = GDHasArm(h) != 0;
  info["hasMultipleSensorPosition"] = GDHasMultipleSensorPosition(h) != 0;
  if (void* hasMarker = gauge().symbol("GDHasTargetMarker"))
    info["hasTargetMarker"] = reinterpret_cast<int32_t (*)(GDHandle)>(hasMarker)(h) != 0;
  uint32_t min = 0, max = 0, bandWidth = 0, count = 0;
  GDSpectralRadianceFixedData(h, &min, &max, &bandWidth, &count);
  if (count > 0) {
    pocketjson::Value spectrum(pocketjson::Type::Object);
    spectrum["min"] = min;
    spectrum["max"] = max;
    spectrum["bandWidth"] = bandWidth;
    spectrum["count"] = count;
    info["spectrum"] = spectrum;
  }
  return BridgeResultOK(info);
}

BridgeResult Sensor::Delete(BridgeData const& request) {
  auto& cache = device::SensorCache::Instance();
  std::lock_guard guard(cache.mutex());
  void* const handle = GetGDHandle(request, &uri, "");
  cache.unregisterHandle(request.params["id"].toString(""));
  cache.closeWhenFree(handle);
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorMode::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Mode"));
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "requires 'supports' query.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["ambient"] = GDSupportsAmbient(h) != 0;
  answer["reflectance"] = GDSupportsReflectance(h) != 0;
  return BridgeResultOK(answer);
}

BridgeResult SensorMode::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Mode"));
  BridgeCheckRequestCondition(request.data["mode"].isNumber(), "data requires 'mode'.");
  BridgeCheckRequestCondition(request.data["observerKey"].isNumber(), "data requires 'observerKey'.");
  auto const mode = static_cast<int32_t>(static_cast<uint32_t>(request.data["mode"].toInt64(0)));
  auto const observer = static_cast<int32_t>(static_cast<uint32_t>(request.data["observerKey"].toInt64(0)));
  BridgeCheckMmError(GDSetMode(h, mode, observer), "Set sensor mode.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorCalibration::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Calibration"));
  BridgeCheckRequestCondition(request.query.hasKey("needs"), "requires 'needs' query.");
  return BridgeResultOK(GDIsCalibrationNecessary(h) != 0);
}

BridgeResult SensorCalibration::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Calibration"));
  BridgeCheckMmError(GDCalibrate(h), "Calibrate sensor.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorArm::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Arm"));
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "requires 'supports' query.");
  return BridgeResultOK(GDHasArm(h) != 0);
}

BridgeResult SensorArm::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Arm"));
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  if (request.data.toBool(false))
    BridgeCheckMmError(GDTakeOutArm(h), "Open sensor arm.");
  else
    BridgeCheckMmError(GDTakeInArm(h), "Close sensor arm.");
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorPosition::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "Position"));
  if (request.query.hasKey("supports")) return BridgeResultOK(GDHasMultipleSensorPosition(h) != 0);
  int32_t position = 0;
  BridgeCheckMmError(GDGetSensorPosition(h, &position), "Get sensor position.");
  return BridgeResultOK(position);
}

BridgeResult SensorExteriorLight::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ExteriorLight"));
  if (request.query.hasKey("supports")) return BridgeResultOK(gauge().execThrows<int32_t>("GDHasExteriorLight", h) != 0);
  GDExteriorLightingState state = 0;
  BridgeCheckMmError(gauge().execThrows<MmError>("GDGetExteriorLightingState", h, &state),
                     "Get exterior lighting state.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["state"] = state;
  return BridgeResultOK(answer);
}

BridgeResult SensorExteriorLight::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ExteriorLight"));
  if (request.data.isObject() && request.data["state"].isNumber()) {
    auto const state = static_cast<GDExteriorLightingState>(request.data["state"].toInt64(0));
    BridgeCheckMmError(gauge().execThrows<MmError>("GDSetExteriorLightingState", h, state),
                       "Set exterior lighting state.");
  }
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SensorParameterDescription::Get(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ParameterDescription"));
  GDParameterDescription record;
  std::memset(&record, 0, sizeof record);
  BridgeCheckMmError(gauge().execThrows<MmError>("GDGetParameterDescription", h, &record),
                     "Get sensor parameter description.");
  record.terminator = 0;
  std::replace(std::begin(record.serial), std::end(record.serial), '\xFF', '\0');

  pocketjson::Value reference(pocketjson::Type::Object);
  reference["deviceID"] = record.deviceID;
  reference["serial"] = std::string(record.serial, strnlen(record.serial, sizeof record.serial));
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["date"] = ToJson(DateTime(record.year, record.month, record.day, record.hour, record.minute, 0), false, false);
  answer["referenceSensor"] = reference;
  return BridgeResultOK(answer);
}

BridgeResult SensorParameterDescription::Put(BridgeData const& request) {
  GDHandle const h = gd(GetGDHandle(request, &uri, "ParameterDescription"));
  GDParameterDescription record;
  std::memset(&record, 0, sizeof record);
  DateTime const date = DateTimeFromJson(request.data["date"]);
  record.year = static_cast<uint16_t>(date.year);
  record.month = static_cast<uint8_t>(date.month);
  record.day = static_cast<uint8_t>(date.day);
  record.hour = static_cast<uint8_t>(date.hour);
  record.minute = static_cast<uint8_t>(date.minute);
  pocketjson::Value const& reference = request.data["referenceSensor"];
  record.deviceID = static_cast<GDDeviceID>(reference["deviceID"].toInt64(0));
  std::string const serial = reference["serial"].toString("");
  // Stored as a C string: a NUL would cut the reference's serial short.
  BridgeCheckCText(serial, "referenceSensor.serial is invalid.");
  std::memcpy(record.serial, serial.data(), std::min(serial.size(), sizeof record.serial));
  BridgeCheckMmError(gauge().execThrows<MmError>("GDSetParameterDescription", h, record),
                     "Set sensor parameter description.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
