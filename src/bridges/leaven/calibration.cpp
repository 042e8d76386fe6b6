/*
 * Runs a monitor calibration for a request and turns the results into JSON. Put() borrows a
 * sensor, configures a calibrator and hands it to a Run, which registers it with the quality
 * manager, then prepares and executes it; the results are read through the calibrator handle while
 * the Run still holds the item. Cancel() finds the same item through the quality manager by serial
 * and product, so the two requests meet only there. Failures leave as exceptions, and the
 * destructors of Run and SensorLoan free the slot and the sensor on the way out.
 */
#include "calibration.h"

#include <memory>

#include "bridge/colour_json.h"
#include "bridge/request_text.h"
#include "conversions.h"
#include "panelcal2_loader.h"

namespace brioche {

namespace {

constexpr int32_t kNoResult = static_cast<int32_t>(0x80000006u);

using bridge::calibration_run::XyXYZ;

pocketjson::Value primaries(PrimaryColours const& p, bool black) {
  pocketjson::Value out;
  out["red"] = XyXYZ(p.red);
  out["green"] = XyXYZ(p.green);
  out["blue"] = XyXYZ(p.blue);
  out["white"] = XyXYZ(p.white);
  if (black) out["black"] = XyXYZ(p.black);
  return out;
}

using BeginHook = void* (*)(char const*, char const*, void*, char const*);
using EndHook = void (*)(void*);

}  // namespace

void BridgeCheckMmErrorWithErrorReason(MmError status, std::string const& reason, std::string const& reasonKey,
                                       uint32_t reasonValue) {
  if (status >= 0 || status == kNoResult) return;
  BridgeError error("MmError", mmerror_string(status));
  // Sent unsigned, so the page sees 0x80010002 as 2147549186 and not as a negative number.
  error.value["code"] = static_cast<uint32_t>(status);
  if (!reason.empty()) error.value["reason"] = reason;
  if (!reasonKey.empty()) error.value[reasonKey] = reasonValue;
  throw BridgeResultError(BridgeStatusInternalError, error);
}

namespace bridge {

SensorLoan LendSensor(pocketjson::Value const& data, char const* key, std::string const& missing,
                      std::string const& notOpen) {
  BridgeCheckRequestCondition(data[key].isString(), missing);
  std::string const id = data[key].toString("");
  BridgeCheckCText(id, missing);
  void* sensor = nullptr;
  int const found = SensorControlGetHandleForID(id.c_str(), &sensor);
  // Only a result of 1 counts as lent; otherwise the loan holds null and its destructor gives
  // nothing back. Wrapping the handle at once means a later throw still returns it.
  SensorLoan loan(found == 1 ? sensor : nullptr);
  BridgeCheckError(loan.get() != nullptr, notOpen);
  return loan;
}

namespace calibration_run {

Monitor MonitorOf(BridgeData const& request, std::string& uri, char const* resource) {
  Monitor m{request.params["serial"].toString(""), request.params["product"].toString("")};
  uri += "Monitors/" + m.product + "/" + m.serial + "/" + resource;
  BridgeCheckRequestCondition(!m.serial.empty() && !m.product.empty(), "URI is invalid.");
  // The identity reaches the monitor library as C strings: one with a NUL would name another monitor.
  BridgeCheckCText(m.serial, "URI is invalid.");
  BridgeCheckCText(m.product, "URI is invalid.");
  return m;
}

SensorLoan SensorOf(pocketjson::Value const& data) {
  return LendSensor(data, "sensor", "sensor is not found.", "Sensor is not found.");
}

// An early refusal before a calibrator is built. Another request can still take the slot after
// this check, so Run's constructor tests again when it registers.
void CheckNotCalibrating(Monitor const& monitor) {
  BridgeCheckError(QualityManager::Instance().calibrationItem(monitor.serial, monitor.product) == nullptr,
                   "Calibration is already running.");
}

bool Flag(pocketjson::Value const& value) { return value.isBool() && value.toBool(false); }

pocketjson::Value XyXYZ(colour const& c) { return brioche::ToJson(c, "xyXYZ"); }

// The handle is read in the initialiser list because the body moves the calibrator away. If
// registration is refused the constructor throws, so ~Run() never runs and releaseItem() is not
// called with a null item.
Run::Run(Monitor const& monitor, std::unique_ptr<MCHCalibratorBase> calibrator)
    : monitor_(monitor), handle_(calibrator->handle()) {
  item_ = QualityManager::Instance().newCalibrationItem(monitor.serial, monitor.product, std::move(calibrator));
  // A refused calibrator is still ours here and goes with this scope.
  if (!item_) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Calibration is already running.");
}

// A negative status means no values to report, and the answer then gets no pqr member rather than
// three zeros.
void AddPQR(MCCalibratorHandle handle, pocketjson::Value& answer) {
  double pqr[3] = {0, 0, 0};
  if (MCGetPQRResult(handle, pqr) < 0) return;
  answer["pqr"]["P"] = pqr[0];
  answer["pqr"]["Q"] = pqr[1];
  answer["pqr"]["R"] = pqr[2];
}

Run::~Run() {
  // Only this run's own item: after TearDown the slot may hold a later run.
  QualityManager::Instance().releaseItem(item_);
}

// Order matters: the delegate is attached first, then the hook library is loaded and given to it,
// and the begin hook comes last because its return value becomes the user data that later hooks
// receive.
void Run::prepare(pocketjson::Value const& data, void* sensor) {
  calibration::CalibrationDelegate& delegate = item_->delegate();
  item_->calibrator().setDelegate(&delegate);
  pocketjson::Value const& options = data["options"];
  if (options.isObject() && options.hasKey("hookLibraryPath")) {
    if (!item_->loadHookLibrary(options["hookLibraryPath"].toString("")))
      throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Failed to load hook library.");
    delegate.setHookLibrary(&item_->hookLibrary());
    // Attached again now that the hooks are known, so that a library with
    // all six check exports takes over the precision checks.
    if (delegate.customCheckPrecisionEnabled()) item_->calibrator().setDelegate(&delegate);
  }
  if (void* begin = item_->hasHookLibrary() ? item_->hookLibrary().symbol("QCHookCalibrationBegin") : nullptr) {
    std::string const text = options.serialize(pocketjson::SerializeOption());
    delegate.setUserData(
        reinterpret_cast<BeginHook>(begin)(monitor_.serial.c_str(), monitor_.product.c_str(), sensor, text.c_str()));
  }
}

int32_t Run::execute() {
  // Stays the result when beginRun() refuses, so a run cancelled before it started never enters
  // MCExecuteCalibration.
  int32_t status = MC_E_CANCELED;
  if (item_->beginRun()) {
    status = MCExecuteCalibration(handle_);
    item_->endRun();
  }
  // Outside the branch above, so a begin hook is paired with its end hook after a failed or
  // cancelled run too; it gets the pointer the begin hook returned, or null if there was none.
  if (void* end = item_->hasHookLibrary() ? item_->hookLibrary().symbol("QCHookCalibrationEnd") : nullptr)
    reinterpret_cast<EndHook>(end)(item_->delegate().userData());
  return status;
}

BridgeResult Cancel(BridgeData const& request, std::string& uri, char const* resource) {
  Monitor const m = MonitorOf(request, uri, resource);
  // The shared pointer keeps the item alive through cancel() even if the running request releases
  // its slot meanwhile.
  std::shared_ptr<CalibrationItem> item = QualityManager::Instance().calibrationItem(m.serial, m.product);
  // A run that has already returned is past cancelling.
  BridgeCheckRequestCondition(item != nullptr && item->cancel() != MC_E_PRECONDITION,
                              m.product + "(" + m.serial + ") is not calibrating now.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace calibration_run

using namespace calibration_run;

BridgeResult Calibration::Put(BridgeData const& request) {
  Monitor const m = MonitorOf(request, uri, "Calibration");
  pocketjson::Value const& data = request.data;
  // Declared before run, so it is destroyed after it: the sensor goes back only once the run has
  // released its item.
  SensorLoan const lent = SensorOf(data);
  void* const sensor = lent.get();
  CheckNotCalibrating(m);

  uint32_t flags = 0;
  if (Flag(data["measurePQR"])) flags |= MC_FLAG_PQR;
  bool const lut10bit = Flag(data["lut10bit"]);
  if (lut10bit) flags |= MC_FLAG_10BIT;
  if (Flag(data["limited109Percent"])) flags |= MC_FLAG_LIMITED_109;
  if (Flag(data["measureCalibratedSecond"])) flags |= MC_FLAG_MEASURE_TWICE;

  // Everything up to the Run works on a calibrator that is not registered yet; an exception here
  // leaves the monitor's slot untouched.
  auto calibrator = std::make_unique<MCHCalibrator>(m.serial.c_str(), m.product.c_str(), sensor, flags);
  MCCalibratorHandle const handle = calibrator->handle();
  if (data["minimumAdjustBrightness"].isNumber())
    MCSetMinimumAdjustBrightnessForPolicyStandard(handle, data["minimumAdjustBrightness"].toDouble(0));
  ApplyGrayBalanceTones(handle, data["grayBalanceTones"], lut10bit);
  pocketjson::Value const& target = data["target"];
  ApplyBrightness(handle, target["brightness"], false);
  ApplyBlackLevel(handle, target["blackLevel"]);
  ApplyWhitePoint(handle, target["whitePoint"]);
  ApplyGamma(calibrator.get(), target["gamma"]);
  ApplyGamut(calibrator.get(), target["gamut"], target["clipping"]);
  ApplyHLGSystemGamma(handle, target["HLGSystemGamma"]);
  ApplyPolicy(handle, target["policy"]);
  if (target.hasKey("advancedSettings")) ApplyAdvancedSettings(handle, target["advancedSettings"]);

  Run run(m, std::move(calibrator));
  run.prepare(data, sensor);
  int32_t status = run.execute();

  pocketjson::Value answer;
  // A negative status skips the results and is judged by the check at the end. 0x80000006 passes
  // that check, so such a run answers OK with an empty value.
  if (status >= 0) {
    MCCalibrationResult r{};
    // Overwrites the run's status, so a failure to fetch the result also reaches the check below.
    status = MCGetCalibrationResult(handle, &r);
    AddPQR(handle, answer);
    colour white{};
    if (MCGetWhiteXYZAfterWhiteAdjustment(handle, &white) >= 0) answer["whiteXYZAfterWhiteAdjustment"] = XyXYZ(white);
    if (colour const* correlated = run.item().delegate().correlationTargetWhite())
      answer["correlationTargetWhiteXYZ"] = XyXYZ(*correlated);
    answer["usage"]["hour"] = r.usageHours;
    answer["usage"]["minute"] = r.usageMinutes;
    answer["brightness"] = r.brightness;
    answer["contrast"] = r.contrast;
    answer["lut"]["red"] = ToJson(r.red);
    answer["lut"]["green"] = ToJson(r.green);
    answer["lut"]["blue"] = ToJson(r.blue);
    answer["gain"]["red"] = r.redGain;
    answer["gain"]["green"] = r.greenGain;
    answer["gain"]["blue"] = r.blueGain;
    answer["emulationMatrix"] = ToJson(r.emulationMatrix);
    answer["xyz"] = primaries(r.colours, true);
    int32_t limited = 0;
    // The export is looked up first, so a library without it just omits limited109Setting.
    if (libpanelcal2Loader::loader().symbol("MCGetLimited109PercentSettings") != nullptr &&
        MCGetLimited109PercentSettings(handle, &limited) >= 0)
      answer["limited109Setting"] = static_cast<uint32_t>(limited);
    PrimaryColours p{};
    if ((flags & MC_FLAG_LIMITED_109) && MCGetLimited109PercentCalibrationResult(handle, &p) >= 0)
      answer["limited109XYZ"] = primaries(p, false);
    if (flags & MC_FLAG_MEASURE_TWICE) {
      p = PrimaryColours{};
      if (MCGetCalibrationResultSecond(handle, &p) >= 0) answer["xyzSecond"] = primaries(p, true);
      p = PrimaryColours{};
      if ((flags & MC_FLAG_LIMITED_109) && MCGetLimited109PercentCalibrationResultSecond(handle, &p) >= 0)
        answer["limited109XYZSecond"] = primaries(p, false);
    }
  }
  // Read before the check can throw, while run still holds the item.
  MCErrorReason const reason = MCGetErrorReason(handle);
  BridgeCheckMmErrorWithErrorReason(status, "Monitor calibration.", "calibrationErrorReason", reason);
  return BridgeResultOK(answer);
}

BridgeResult Calibration::Delete(BridgeData const& request) { return Cancel(request, uri, "Calibration"); }

}  // namespace bridge
}  // namespace brioche
