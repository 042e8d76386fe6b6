#include "sensor_correlator.h"

#include <sstream>
#include <utility>

#include <pocketjson/pocketjson.h>

#include "bridge/bridge_log.h"
#include "bridgehelper/bridge_helper.h"
#include "leaven_logger.h"
#include "libgaugedevice.h"

namespace brioche::correlation {

namespace {

constexpr int32_t kNothingToCancel = static_cast<int32_t>(0x80000015u);

using ProgressHook = int32_t (*)(char const*, char const*, void*, uint32_t, int32_t, int32_t, void*);
using InterferenceHook = int32_t (*)(char const*, char const*, void*, void*);

// Models whose front sensor sits where some reference instruments disturb it.
char const* const kInterferingModels[] = {"TW2740X", "TW3240X", "TW2730P"};

std::string numbers(double a, double b, double c) {
  std::ostringstream out;
  out << a << ", " << b << ", " << c;
  return out.str();
}

AUTOCALHandle create(CorrelationType type, std::string const& serial, std::string const& product, void* target,
                     void* reference) {
  switch (type) {
    case kOrdinaryCorrelation:
      return AUTOCALCreateCorrelator(serial.c_str(), product.c_str(), target, reference);
    case kMatrixCorrelation:
      return AUTOCALCreateMatrixCorrelator(serial.c_str(), product.c_str(), target, reference);
  }
  return nullptr;
}

}  // namespace

std::string TypeString(AUTOCALSensorValueType kind) {
  switch (kind) {
    case AUTOCAL_VALUE_REFERENCE_XYZ: return "Reference XYZ";
    case AUTOCAL_VALUE_TARGET_XYZ: return "Target XYZ";
    case AUTOCAL_VALUE_XYZ_COUNT: return "XYZ Count";
    case AUTOCAL_VALUE_RGB_EMISSION: return "RGB Emission";
    case AUTOCAL_VALUE_RGB_RAW: return "RGB Raw";
    case AUTOCAL_VALUE_BLACK_CANCEL: return "Black Cancel";
  }
  return "Unknown";
}

bool UseRGB(AUTOCALSensorValueType kind) {
  return kind == AUTOCAL_VALUE_RGB_EMISSION || kind == AUTOCAL_VALUE_RGB_RAW || kind == AUTOCAL_VALUE_BLACK_CANCEL;
}

std::string MeasurementValueLine(AUTOCALSensorValueType kind, AUTOCALColour const& first,
                                 AUTOCALColour const& second) {
  std::string const value =
      UseRGB(kind) ? numbers(second.R, second.G, second.B) : numbers(second.X, second.Y, second.Z);
  return "RGB(" + numbers(first.R, first.G, first.B) + "), " + TypeString(kind) + "(" + value + ")";
}

SensorCorrelator::SensorCorrelator(std::string serial, std::string product, void* targetSensor,
                                   void* referenceSensor, CorrelationType type)
    : SensorCorrelatorBase(create(type, serial, product, targetSensor, referenceSensor)), type_(type),
      serial_(std::move(serial)), product_(std::move(product)), target_(targetSensor),
      reference_(referenceSensor) {}

// The base releases the correlator, which waits for a run still going.
SensorCorrelator::~SensorCorrelator() = default;

int32_t SensorCorrelator::cancel() {
  int32_t status = 0;
  bool const open = gate_.cancel([&](RunGate::Phase phase) {
    int32_t const answer = correlator_ ? AUTOCALCancelCorrelation(correlator_, 0) : 0;
    // Before the run the flag alone stops it, whatever the library says.
    if (phase != RunGate::Phase::Registered) status = answer;
  });
  return open ? status : kNothingToCancel;
}

uint32_t SensorCorrelator::checkPoint() const { return type_ == kMatrixCorrelation ? 15 : 63; }

void* SensorCorrelator::hook(char const* name) const {
  return hookLibrary_ ? hookLibrary_->symbol(name) : nullptr;
}

bool SensorCorrelator::hasSensorInterference() const {
  if (void* h = hook("QCHookCorrelationCheckSensorInterference"))
    return reinterpret_cast<InterferenceHook>(h)(serial_.c_str(), product_.c_str(), reference_, userData_) != 0;
  bool listed = false;
  for (char const* model : kInterferingModels) listed = listed || product_ == model;
  if (!listed) return false;
  auto* sensor = static_cast<GDHandle>(reference_);
  char const* serial = GDGetSerialNumber(sensor);
  std::string const number = serial ? serial : "";
  GDDeviceID const kind = GDGetDeviceID(sensor);
  return (kind == 1 || kind == 15) && number.size() >= 7;
}

void SensorCorrelator::onProgress(uint32_t status, int32_t progress, int32_t total) {
  pocketjson::Value event;
  event["serial"] = serial_;
  event["product"] = product_;
  event["status"] = status;
  event["progress"] = static_cast<int64_t>(progress);
  event["total"] = static_cast<int64_t>(total);
  std::string const text = event.serialize(pocketjson::SerializeOption());
  BridgeHelperDispatchEvent("correlationProgress", text.c_str());

  if (void* h = hook("QCHookCorrelationProgress")) {
    if (reinterpret_cast<ProgressHook>(h)(serial_.c_str(), product_.c_str(), reference_, status, progress, total,
                                          userData_) == 0)
      AUTOCALCancelCorrelation(correlator_, 0);
  }

  if (status == checkPoint() && hasSensorInterference()) {
    AUTOCALSuspendCorrelationInProgressCallback(correlator_);
    pocketjson::Value suspended;
    suspended["serial"] = serial_;
    suspended["product"] = product_;
    std::string const data = suspended.serialize(pocketjson::SerializeOption());
    BridgeHelperDispatchEvent("correlationSuspended", data.c_str());
  }
}

void SensorCorrelator::onMeasurementValue(AUTOCALSensorValueType kind, AUTOCALColour const& first,
                                          AUTOCALColour const& second) {
  LeavenLogger::Instance().log(kLogInfo, MeasurementValueLine(kind, first, second));
}

}  // namespace brioche::correlation
