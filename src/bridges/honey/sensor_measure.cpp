// One measurement per request. XYZ and raw data go through libgaugedevice
// with the sensor handle; RGB, IR and uncorrelated XYZ reach a monitor's
// built-in sensor through libprobe with the monitor's HID handle, holding the
// monitor's lock so other users of that monitor don't interleave.
#include <array>

#include "bridge/colour_json.h"
#include "bridge/mmerror.h"
#include "honey_loaders.h"
#include "libgaugedevice.h"
#include "monitor_lock.h"
#include "resources.h"

namespace brioche::bridge {

namespace {

constexpr MmError kFailed = static_cast<MmError>(0x80000000);

// The HID handle of a built-in sensor; 500 "Failed." for any other sensor.
void* hid_of(void* handle) {
  void* hid = GDGetHIDHandle(static_cast<GDHandle>(handle));
  BridgeCheckMmError(hid ? 0 : kFailed, "Get HID handle.");
  return hid;
}

// One libprobe function with three outputs; the caller holds the monitor's lock.
std::array<double, 3> probe(void* hid, char const* function, char const* reason) {
  std::array<double, 3> out{0, 0, 0};
  BridgeCheckMmError(libprobeLoader::loader().execThrows<MmError>(function, hid, &out[0], &out[1], &out[2]), reason);
  return out;
}

pocketjson::Value xyz_object(double x, double y, double z) {
  pocketjson::Value v(pocketjson::Type::Object);
  v["X"] = x;
  v["Y"] = y;
  v["Z"] = z;
  return v;
}

}  // namespace

BridgeResult SensorXYZ::Get(BridgeData const& request) {
  GDHandle const h = static_cast<GDHandle>(GetGDHandle(request, &uri, "XYZ"));
  colour raw{};
  colour result{};
  BridgeCheckMmError(GDMeasureXYZ2(h, &raw, &result), "Measure XYZ.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["rawXYZ"] = ToJson(raw, "XYZ");
  answer["XYZ"] = ToJson(result, "XYZ");
  return BridgeResultOK(answer);
}

BridgeResult SensorRawData::Get(BridgeData const& request) {
  GDHandle const h = static_cast<GDHandle>(GetGDHandle(request, &uri, "RawData"));
  GDMeasurementData data{};
  BridgeCheckMmError(libgaugedeviceLoader::loader().execThrows<MmError>("GDMeasureRaw", h, &data),
                     "Measure raw data.");
  pocketjson::Value values(pocketjson::Type::Array);
  for (double v : data.value) values.push_back(pocketjson::Value(v));
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["rawData"] = values;
  return BridgeResultOK(answer);
}

BridgeResult SensorRGB::Get(BridgeData const& request) {
  void* const hid = hid_of(GetGDHandle(request, &uri, "RGB"));
  MonitorLock lock(hid);
  lock.lock();
  auto const rgb = probe(hid, "SwingProbeH_MeasureRGB", "Measure RGB.");
  pocketjson::Value values(pocketjson::Type::Object);
  values["R"] = rgb[0];
  values["G"] = rgb[1];
  values["B"] = rgb[2];
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["RGB"] = values;
  return BridgeResultOK(answer);
}

BridgeResult SensorIR::Get(BridgeData const& request) {
  void* const hid = hid_of(GetGDHandle(request, &uri, "IR"));
  MonitorLock lock(hid);
  lock.lock();
  double ir = 0, second = 0;
  BridgeCheckMmError(libprobeLoader::loader().execThrows<MmError>("SwingProbeH_GetIRValue", hid, &ir, &second),
                     "Get IR value.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["IR"] = ir;
  return BridgeResultOK(answer);
}

BridgeResult SensorXYZWithoutCorrelation::Get(BridgeData const& request) {
  void* const hid = hid_of(GetGDHandle(request, &uri, "XYZWithoutCorrelation"));
  MonitorLock lock(hid);
  lock.lock();
  auto const xyz = probe(hid, "SwingProbeH_MeasureNotCorrelatedXYZCount", "Measure not correlated XYZ count.");
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["XYZ"] = xyz_object(xyz[0], xyz[1], xyz[2]);
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
