/*
 * Turns a page request into a configured calibrator, runs it to its end and converts the library's
 * results to JSON. Settings go in through the handle before the run starts, and results come out
 * through the same handle afterwards. The Run owns the calibrator from its construction on, so
 * everything read from the handle must be read while it is in scope. Cancelling is left to the
 * shared Cancel.
 */
#include "standard_mode_calibration.h"

#include <memory>
#include <vector>

#include "calibration.h"
#include "conversions.h"

namespace brioche::bridge {

using namespace calibration_run;

BridgeResult StandardModeCalibration::Put(BridgeData const& request) {
  Monitor const m = MonitorOf(request, uri, "StandardModeCalibration");
  pocketjson::Value const& data = request.data;
  // Keeps the sensor on loan until Put returns; the raw pointer below depends on it.
  SensorLoan const lent = SensorOf(data);
  void* const sensor = lent.get();
  CheckNotCalibrating(m);

  uint32_t flags = 0;
  if (Flag(data["measurePQR"])) flags |= MC_FLAG_PQR;
  if (Flag(data["withoutBackup"])) flags |= MC_FLAG_KEEP_SETTINGS;
  if (Flag(data["withoutApplyingResult"])) flags |= MC_FLAG_NO_WRITE;
  if (Flag(data["skipMaxCandela"])) flags |= MC_FLAG_SKIP_MAX_CANDELA;

  auto calibrator = std::make_unique<MCHStandardModeCalibrator>(m.serial.c_str(), m.product.c_str(), sensor, flags);
  // Taken before the calibrator is moved into the Run, since the unique_ptr is empty afterwards.
  MCHStandardModeCalibrator* const wrapper = calibrator.get();
  MCCalibratorHandle const handle = calibrator->handle();
  ApplyBrightness(handle, data["brightness"], true);
  bool const candelaMap = data["candelaMap"].isArray();
  ApplyCandelaMap(handle, data["candelaMap"]);

  Run run(m, std::move(calibrator));
  run.prepare(data, sensor);
  int32_t status = run.execute();

  pocketjson::Value answer;
  if (status >= 0) {
    MCStandardModeCalibrationResult r{};
    // Replaces the run's status, so a failure to fetch the results is what the check at the end
    // sees.
    status = MCGetStandardModeCalibrationResult(handle, &r);
    AddPQR(handle, answer);
    if (colour const* correlated = run.item().delegate().correlationTargetWhite())
      answer["correlationTargetWhiteXYZ"] = XyXYZ(*correlated);
    answer["usage"]["hour"] = r.usageHours;
    answer["usage"]["minute"] = r.usageMinutes;
    // r starts zeroed, so without a measured maximum Y stays 0 and the key is left out.
    if (r.maxCandelaWhite.Y > 0) answer["maxWhite"] = XyXYZ(r.maxCandelaWhite);
    answer["xyz"]["red"] = XyXYZ(r.red);
    answer["xyz"]["green"] = XyXYZ(r.green);
    answer["xyz"]["blue"] = XyXYZ(r.blue);
    answer["xyz"]["white"] = XyXYZ(r.white);
    if (candelaMap) {
      std::vector<MCCandelaMapResult> points;
      // A failure here only drops the map from the answer; status is not touched.
      if (wrapper->getCandelaMapResult(&points) >= 0) {
        pocketjson::Value list(pocketjson::Type::Array);
        for (MCCandelaMapResult const& point : points) {
          pocketjson::Value entry;
          entry["ratio"] = point.ratio;
          entry["white"] = XyXYZ(point.white);
          list.push_back(entry);
        }
        answer["candelaMap"] = list;
      }
    }
  }
  MCErrorReason const reason = MCGetErrorReason(handle);
  BridgeCheckMmErrorWithErrorReason(status, "Monitor standard mode calibration.", "standardModeCalibrationErrorReason",
                                    reason);
  return BridgeResultOK(answer);
}

BridgeResult StandardModeCalibration::Delete(BridgeData const& request) {
  return Cancel(request, uri, "StandardModeCalibration");
}

}  // namespace brioche::bridge
