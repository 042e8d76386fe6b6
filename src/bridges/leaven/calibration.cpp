#include "calibration.h"

#include <memory>

#include "bridge/colour_json.h"
#include "conversions.h"
#include "panelcal2_loader.h"
#include "quality_manager.h"

extern "C" int SensorControlGetHandleForID(char const* id, void** handle);

namespace brioche {

namespace {

constexpr int32_t kNoResult = static_cast<int32_t>(0x80000006u);

bool flag(pocketjson::Value const& value) { return value.isBool() && value.toBool(); }

pocketjson::Value xyXYZ(colour const& c) { return ToJson(c, "xyXYZ"); }

pocketjson::Value primaries(PrimaryColours const& p, bool black) {
  pocketjson::Value out;
  out["red"] = xyXYZ(p.red);
  out["green"] = xyXYZ(p.green);
  out["blue"] = xyXYZ(p.blue);
  out["white"] = xyXYZ(p.white);
  if (black) out["black"] = xyXYZ(p.black);
  return out;
}

struct Monitor {
  std::string serial, product;
};

Monitor monitorOf(BridgeData const& request, std::string& uri) {
  Monitor m{request.params["serial"].toString(), request.params["product"].toString()};
  uri += "Monitors/" + m.product + "/" + m.serial + "/Calibration";
  BridgeCheckRequestCondition(!m.serial.empty() && !m.product.empty(), "URI is invalid.");
  return m;
}

// Releases the monitor's item on every way out of the PUT once it is registered.
struct ReleaseOnExit {
  Monitor const& m;
  ~ReleaseOnExit() { QualityManager::Instance().releaseCalibrationItem(m.serial, m.product); }
};

}  // namespace

void BridgeCheckMmErrorWithErrorReason(MmError status, std::string const& reason, std::string const& reasonKey,
                                       uint32_t reasonValue) {
  if (status >= 0 || status == kNoResult) return;
  BridgeError error("MmError", mmerror_string(status));
  error.value["code"] = static_cast<uint32_t>(status);
  if (!reason.empty()) error.value["reason"] = reason;
  if (!reasonKey.empty()) error.value[reasonKey] = reasonValue;
  throw BridgeResultError(BridgeStatusInternalError, error);
}

namespace bridge {

BridgeResult Calibration::Put(BridgeData const& request) {
  Monitor const m = monitorOf(request, uri);
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data["sensor"].isString(), "sensor is not found.");
  void* sensor = nullptr;
  BridgeCheckError(SensorControlGetHandleForID(data["sensor"].toString().c_str(), &sensor) != 0,
                   "Sensor is not found.");
  QualityManager& manager = QualityManager::Instance();
  BridgeCheckError(manager.calibrationItem(m.serial, m.product) == nullptr, "Calibration is already running.");

  uint32_t flags = 0;
  if (flag(data["measurePQR"])) flags |= MC_FLAG_PQR;
  bool const lut10bit = flag(data["lut10bit"]);
  if (lut10bit) flags |= MC_FLAG_10BIT;
  if (flag(data["limited109Percent"])) flags |= MC_FLAG_LIMITED_109;
  if (flag(data["measureCalibratedSecond"])) flags |= MC_FLAG_MEASURE_TWICE;

  auto calibrator = std::make_unique<MCHCalibrator>(m.serial.c_str(), m.product.c_str(), sensor, flags);
  MCCalibratorHandle const handle = calibrator->handle();
  if (data["minimumAdjustBrightness"].isNumber())
    MCSetMinimumAdjustBrightnessForPolicyStandard(handle, data["minimumAdjustBrightness"].toDouble());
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

  MCHCalibrator* const wrapper = calibrator.get();
  std::shared_ptr<CalibrationItem> item = manager.newCalibrationItem(m.serial, m.product, std::move(calibrator));
  if (!item) throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Calibration is already running.");
  ReleaseOnExit release{m};
  wrapper->setDelegate(&item->delegate());
  // Quality-control hook libraries are not loaded yet: a request naming one is refused.
  if (data["options"].isObject() && data["options"].hasKey("hookLibraryPath"))
    throw BridgeResultError(BridgeStatusBadRequest, "BadRequestError", "Failed to load hook library.");

  // A cancel that came before the run started ends it here.
  int32_t status = item->cancelled() ? MC_E_CANCELED : MCExecuteCalibration(handle);
  if (status >= 0 && item->cancelled()) status = MC_E_CANCELED;

  pocketjson::Value answer;
  if (status >= 0) {
    MCCalibrationResult r{};
    status = MCGetCalibrationResult(handle, &r);
    double pqr[3] = {0, 0, 0};
    if (MCGetPQRResult(handle, pqr) >= 0) {
      answer["pqr"]["P"] = pqr[0];
      answer["pqr"]["Q"] = pqr[1];
      answer["pqr"]["R"] = pqr[2];
    }
    colour white{};
    if (MCGetWhiteXYZAfterWhiteAdjustment(handle, &white) >= 0) answer["whiteXYZAfterWhiteAdjustment"] = xyXYZ(white);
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
  MCErrorReason const reason = MCGetErrorReason(handle);
  BridgeCheckMmErrorWithErrorReason(status, "Monitor calibration.", "calibrationErrorReason", reason);
  return BridgeResultOK(answer);
}

BridgeResult Calibration::Delete(BridgeData const& request) {
  Monitor const m = monitorOf(request, uri);
  BridgeCheckRequestCondition(QualityManager::Instance().cancelCalibration(m.serial, m.product),
                              m.product + "(" + m.serial + ") is not calibrating now.");
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace bridge
}  // namespace brioche
