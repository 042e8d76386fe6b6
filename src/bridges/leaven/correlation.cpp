#include "correlation.h"

#include <memory>

#include "bridge/colour_json.h"
#include "calibration.h"
#include "quality_manager.h"

namespace brioche::bridge {

namespace {

constexpr int32_t kCanceled = static_cast<int32_t>(0x8000000Cu);
constexpr int32_t kNothingToCancel = static_cast<int32_t>(0x80000015u);

using BeginHook = void* (*)(char const*, char const*, void*, void*, char const*);
using EndHook = void (*)(void*);

// Releases this run's own item on every way out: after TearDown the slot may
// already hold a later run.
struct ItemRelease {
  std::shared_ptr<CorrelationItem> item;
  ~ItemRelease() { QualityManager::Instance().releaseItem(item); }
};

void* hook(CorrelationItem& item, char const* name) {
  return item.hasHookLibrary() ? item.hookLibrary().symbol(name) : nullptr;
}

}  // namespace

pocketjson::Value ToJson(AUTOCALVerifyInfo const& info) {
  pocketjson::Value out;
  out["isOK"] = info.ok != 0;
  out["targetMeasure"] = brioche::ToJson(info.target, "XYZ");
  out["referenceMeasure"] = brioche::ToJson(info.reference, "XYZ");
  out["patchColor"] = brioche::ToJson(info.patch, "RGB");
  return out;
}

BridgeResult ExecuteCorrelation(std::string const& serial, std::string const& product,
                                pocketjson::Value const& data, bool matrix) {
  QualityManager& manager = QualityManager::Instance();
  if (std::shared_ptr<CorrelationItem> running = manager.correlationItem(serial, product)) {
    AUTOCALHandle const handle = running->correlator().handle();
    if (AUTOCALIsRunning(handle) != 0) {
      // The suspended run goes on in the call that started it.
      AUTOCALResumeCorrelation(handle);
      return BridgeResultOK(pocketjson::Value());
    }
    BridgeCheckError(false, "Correlation is already running.");
  }
  SensorLoan const lentTarget =
      LendSensor(data, "targetSensor", "targetSensor is not found.", "Target sensor is not found.");
  SensorLoan const lentReference =
      LendSensor(data, "referenceSensor", "referenceSensor is not found.", "Reference sensor is not found.");
  void* const target = lentTarget.get();
  void* const reference = lentReference.get();

  ItemRelease release{manager.newCorrelationItem(serial, product, target, reference, matrix)};
  BridgeCheckError(release.item != nullptr, "Failed to create a new instance.");
  CorrelationItem& item = *release.item;
  correlation::SensorCorrelator& correlator = item.correlator();
  AUTOCALHandle const handle = correlator.handle();
  // Without a correlator every later call would go to a null handle.
  BridgeCheckError(handle != nullptr, "Failed to create a new instance.");

  if (data["quickMode"].isBool()) AUTOCALSetSwingProbeQuickMode(handle, data["quickMode"].toBool(false) ? 1 : 0);
  pocketjson::Value const& grayStep = data["grayStep"];
  if (grayStep.isArray() && grayStep.size() >= 9) {
    int32_t steps[9];
    for (size_t i = 0; i < 9; ++i) steps[i] = grayStep[i].toInt(0);
    AUTOCALSetSwingProbeGrayStep(handle, steps);
  }

  pocketjson::Value const& options = data["options"];
  if (options.isObject() && options.hasKey("hookLibraryPath")) {
    BridgeCheckRequestCondition(item.loadHookLibrary(options["hookLibraryPath"].toString("")),
                                "Failed to load hook library.");
    correlator.setHookLibrary(&item.hookLibrary());
  }
  if (void* begin = hook(item, "QCHookCorrelationBegin")) {
    std::string const text = options.serialize(pocketjson::SerializeOption());
    correlator.setUserData(
        reinterpret_cast<BeginHook>(begin)(serial.c_str(), product.c_str(), reference, target, text.c_str()));
  }

  AUTOCALVerifyInfo verify[AUTOCAL_VERIFY_COUNT] = {};
  // The callbacks take the delegate side of the correlator.
  mirelo::autocal::SensorCorrelatorDelegate* delegate = &correlator;
  AUTOCALSetCallback(handle, mirelo::autocal::detail::SensorCorrelatorOnProgressCallback,
                     mirelo::autocal::detail::SensorCorrelationOnMeasureCallback,
                     mirelo::autocal::detail::SensorCorrelationOnMeasurementValueCallback, delegate);

  int32_t status = kCanceled;
  if (correlator.beginRun()) {
    pocketjson::Value const& brightness = data["brightness"];
    if (brightness.isNumber())
      status = AUTOCALExecuteAutomaticCorrelationForUserModeWithBrightness(handle, AUTOCAL_USER_MODE,
                                                                           brightness.toInt(0), verify);
    else
      status = AUTOCALExecuteAutomaticCorrelationForUserMode(handle, AUTOCAL_USER_MODE,
                                                             data["luminance"].toDouble(120), verify);
    correlator.endRun();
  }
  if (void* end = hook(item, "QCHookCorrelationEnd")) reinterpret_cast<EndHook>(end)(correlator.userData());

  uint32_t const reason = AUTOCALGetErrorReason(handle);
  manager.releaseItem(release.item);
  release.item.reset();
  BridgeCheckMmErrorWithErrorReason(status, "Sensor correlation.", "correlationErrorReason", reason);

  pocketjson::Value result;
  pocketjson::Value& entries = result["verifyResult"];
  entries["red"] = ToJson(verify[AUTOCAL_VERIFY_RED]);
  entries["green"] = ToJson(verify[AUTOCAL_VERIFY_GREEN]);
  entries["blue"] = ToJson(verify[AUTOCAL_VERIFY_BLUE]);
  entries["white"] = ToJson(verify[AUTOCAL_VERIFY_WHITE]);
  colour const& gray = verify[AUTOCAL_VERIFY_GRAY].patch;
  if (gray.R > 0 || gray.G > 0 || gray.B > 0) entries["gray"] = ToJson(verify[AUTOCAL_VERIFY_GRAY]);
  return BridgeResultOK(result);
}

void CancelCorrelation(std::string const& serial, std::string const& product) {
  std::shared_ptr<CorrelationItem> item = QualityManager::Instance().correlationItem(serial, product);
  // A run that has already returned is past cancelling.
  BridgeCheckRequestCondition(item != nullptr && item->cancel() != kNothingToCancel,
                              product + "(" + serial + ") is not correlating now.");
}

namespace {

// Both read the monitor as the calibration resources do (400 "URI is
// invalid." for an empty serial or product) and log its request path.
BridgeResult put(BridgeData const& request, std::string& uri, char const* resource, bool matrix) {
  calibration_run::Monitor const m = calibration_run::MonitorOf(request, uri, resource);
  return ExecuteCorrelation(m.serial, m.product, request.data, matrix);
}

BridgeResult remove(BridgeData const& request, std::string& uri, char const* resource) {
  calibration_run::Monitor const m = calibration_run::MonitorOf(request, uri, resource);
  CancelCorrelation(m.serial, m.product);
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace

BridgeResult Correlation::Put(BridgeData const& request) { return put(request, uri, "Correlation", false); }
BridgeResult Correlation::Delete(BridgeData const& request) { return remove(request, uri, "Correlation"); }
BridgeResult MatrixCorrelation::Put(BridgeData const& request) {
  return put(request, uri, "MatrixCorrelation", true);
}
BridgeResult MatrixCorrelation::Delete(BridgeData const& request) {
  return remove(request, uri, "MatrixCorrelation");
}

}  // namespace brioche::bridge
