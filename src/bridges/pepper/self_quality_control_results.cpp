// SelfQC results: the stored results of the monitor's calibration, grayscale
// check and colour scale check runs, or only their five summaries. The
// calibration target's two support questions are linked imports of libmmc;
// everything else is looked up by name. A failing call withholds the whole
// answer.
#include <libmmc_selfqc.h>

#include <memory>
#include <vector>

#include "bridge/colour_json.h"
#include "colour_records.h"
#include "mmc.h"
#include "self_quality_control.h"

namespace brioche::bridge {

namespace {

// More measured patches than this are no monitor's: the count is refused.
constexpr uint32_t kMaxPatches = 4096;

template <class T, size_t N>
pocketjson::Value list(T const (&records)[N]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (T const& r : records) out.push_back(ToJson(r));
  return out;
}

template <size_t N>
pocketjson::Value numbers(double const (&values)[N]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (double v : values) out.push_back(pocketjson::Value(v));
  return out;
}

pocketjson::Value range(MmCtrlSelfQCRange const& r) { return ToJsonRange(r.start, r.end); }

XYZColour xyz(MmCtrlSelfQCXYZ const& c) { return XYZColour{c.X, c.Y, c.Z, c.x, c.y}; }

template <class Record>
void addRanges(pocketjson::Value& out, Record const& r) {
  out["ambientLight"] = range(r.ambientLight);
  out["ambientTemperature"] = range(r.ambientTemperature);
  out["monitorTemperature"] = range(r.monitorTemperature);
  out["IFSTemperature"] = range(r.IFSTemperature);
}

// The five summaries alone, through `function`.
template <class Summary>
BridgeResult summaries(char const* serial, char const* product, char const* function, char const* reason) {
  Summary records[5] = {};
  mmc::checked(reason, function, serial, product, static_cast<Summary*>(records), int32_t{5});
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["summary"] = list(records);
  return BridgeResultOK(answer);
}

// Patch measurements, counted first: an empty list when there are none.
template <class Fill>
std::vector<MmCtrlSelfQCCSCResultColorMeasurement> measurements(uint32_t count, Fill fill) {
  std::vector<MmCtrlSelfQCCSCResultColorMeasurement> records;
  if (count == 0) return records;
  CheckListLength(count, kMaxPatches);
  records.assign(count, MmCtrlSelfQCCSCResultColorMeasurement{});
  fill(records.data(), count);
  return records;
}

}  // namespace

pocketjson::Value ToJson(MmCtrlSelfQCGSCSummary const& s) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["executionDate"] = ToJson(s.executionDate);
  out["judge"] = s.judge;
  out["errorCode"] = s.errorCode;
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCGSCResultUnit const& u) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["measurementValue"] = list(u.measurementValue);
  out["idealValue"] = numbers(u.idealValue);
  out["GSDF"] = list(u.GSDF);
  out["judgeThreshold"] = u.judgeThreshold;
  out["maxErrorRate"] = u.maxErrorRate;
  out["Lmax"] = u.Lmax;
  out["Lmin"] = u.Lmin;
  out["LambEnable"] = u.LambEnable != 0;
  out["Lamb"] = u.Lamb;
  out["ambientSensor"]["name"] = FieldText(u.ambientSensorName, sizeof u.ambientSensorName);
  out["ambientSensor"]["serial"] = FieldText(u.ambientSensorSerial, sizeof u.ambientSensorSerial);
  addRanges(out, u);
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCCSCSummary const& s) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["executionDate"] = ToJson(s.executionDate);
  out["judge"] = s.judge;
  out["deltaEAvg"] = s.deltaEAvg;
  out["deltaEMax"] = s.deltaEMax;
  out["errorCode"] = s.errorCode;
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCCSCResultUnit const& u) {
  pocketjson::Value out(pocketjson::Type::Object);
  addRanges(out, u);
  return out;
}

void AddCSCMeasurementsToJson(char const* serial, char const* product, MmCtrlSelfQCDataIndex index,
                              MmCtrlSelfQCCSCResultUnit const& unit, pocketjson::Value& out, char const* name) {
  pocketjson::Value& run = out[name];
  run = ToJson(unit);
  uint32_t count = 0;
  // A failing count leaves it at 0: the run is answered without patches.
  mmc::call<MmError>("MmCtrlGetSelfQCCSCResultMeasurements", serial, product, index,
                     static_cast<MmCtrlSelfQCCSCResultColorMeasurement*>(nullptr), &count);
  auto const records = measurements(count, [&](MmCtrlSelfQCCSCResultColorMeasurement* data, uint32_t n) {
    mmc::checked("Get SelfQC color scale check measurements.", "MmCtrlGetSelfQCCSCResultMeasurements", serial,
                 product, index, data, &n);
  });
  for (size_t i = 0; i < records.size(); ++i) {
    pocketjson::Value& patch = run["measurementValue"][i];
    patch["index"] = static_cast<uint32_t>(i);
    patch["measuredXYZ"] = ::brioche::ToJson(xyz(records[i].measured), "XYZ");
    patch["targetXYZ"] = ::brioche::ToJson(xyz(records[i].target), "XYZ");
    patch["deltaE"] = records[i].deltaE;
  }
}

BridgeResult SelfQCCalibrationResult::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("summary"))
    return summaries<MmCtrlSelfQCCalSummary>(serial, product, "MmCtrlGetSelfQCCalResultSummary",
                                             "Get SelfQC calibration result summary.");
  if (request.query.hasKey("errorCodeSize")) return SelfQCErrorCodeSize(serial, product);

  // 10 KB: kept off the stack of the request's thread.
  auto result = std::make_unique<MmCtrlSelfQCCalResult>();
  mmc::checked("Get SelfQC calibration result.", "MmCtrlGetSelfQCCalResult", serial, product, result.get());
  MmCtrlSelfQCCalResult const& r = *result;
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["summary"] = list(r.summary);
  answer["measurementValue"] = list(r.measurementValue);
  answer["GSDF"] = list(r.GSDF);
  answer["whitePoint"]["x"] = r.whitePointX;
  answer["whitePoint"]["y"] = r.whitePointY;
  answer["brightness"] = r.brightness;
  answer["gain"] = numbers(r.gain);
  answer["judge"] = r.judge;
  answer["judgeCondition"] = r.judgeCondition;
  answer["judgeThreshold"] = r.judgeThreshold;
  addRanges(answer, r);
  pocketjson::Value& lut = answer["lut"];
  lut = pocketjson::Value(pocketjson::Type::Array);
  for (auto const& channel : r.lut) lut.push_back(numbers(channel));

  if (MmCtrlSupportedSelfQCCalTargetGamut(serial, product) != 0) {
    double matrix[9] = {};
    mmc::checked("Get SelfQC calibration matrix.", "MmCtrlGetSelfQCCalResultMatrix", serial, product,
                 static_cast<double*>(matrix));
    PrimaryColours colours{};
    mmc::checked("Get SelfQC calibration rgb measurements.", "MmCtrlGetSelfQCCalResultRGBMeasurements", serial,
                 product, &colours);
    answer["matrix"] = numbers(matrix);
    answer["measurementValuePrimaryColor"] = ::brioche::ToJson(colours, "RGB", "XYZxy");
  }
  if (MmCtrlSupportedSelfQCCalTargetExecuteCSC(serial, product) != 0) {
    MmCtrlSelfQCCalCSCResult csc{};
    mmc::checked("Get SelfQC calibration result.", "MmCtrlGetSelfQCCalResultCSCResult", serial, product, &csc);
    pocketjson::Value& check = answer["colorScaleCheck"];
    check["judge"] = csc.judge;
    check["deltaEAvg"] = csc.deltaEAvg;
    check["deltaEMax"] = csc.deltaEMax;
    char const* const reason = "Get SelfQC calibration each measurement.";
    uint32_t count = 0;
    mmc::checked(reason, "MmCtrlGetSelfQCCalResultCSCMeasurements", serial, product,
                 static_cast<MmCtrlSelfQCCSCResultColorMeasurement*>(nullptr), &count);
    auto const records = measurements(count, [&](MmCtrlSelfQCCSCResultColorMeasurement* data, uint32_t n) {
      mmc::checked(reason, "MmCtrlGetSelfQCCalResultCSCMeasurements", serial, product, data, &n);
    });
    for (size_t i = 0; i < records.size(); ++i) {
      pocketjson::Value& patch = check["measurementValueColorPatch"][i];
      patch["measuredXYZ"] = ::brioche::ToJson(xyz(records[i].measured), "XYZxy");
      patch["targetXYZ"] = ::brioche::ToJson(xyz(records[i].target), "XYZxy");
      patch["deltaE"] = records[i].deltaE;
    }
  }
  return BridgeResultOK(answer);
}

BridgeResult SelfQCGrayScaleCheckResult::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("summary"))
    return summaries<MmCtrlSelfQCGSCSummary>(serial, product, "MmCtrlGetSelfQCGSCResultSummary",
                                             "Get SelfQC grayscale check result summary.");
  if (request.query.hasKey("errorCodeSize")) return SelfQCErrorCodeSize(serial, product);
  auto result = std::make_unique<MmCtrlSelfQCGSCResult>();
  mmc::checked("Get SelfQC grayscale check result.", "MmCtrlGetSelfQCGSCResult", serial, product, result.get());
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["summary"] = list(result->summary);
  answer["latest"] = ToJson(result->latest);
  if (static_cast<uint32_t>(mmc::call<int32_t>("MmCtrlGetSupportedSelfQCGSCResultCount", serial, product)) >= 2)
    answer["beforeLast"] = ToJson(result->beforeLast);
  return BridgeResultOK(answer);
}

BridgeResult SelfQCColorScaleCheckResult::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("summary"))
    return summaries<MmCtrlSelfQCCSCSummary>(serial, product, "MmCtrlGetSelfQCCSCResultSummary",
                                             "Get SelfQC color scale check result summary.");
  MmCtrlSelfQCCSCResult result{};
  mmc::checked("Get SelfQC color scale check result.", "MmCtrlGetSelfQCCSCResult", serial, product, &result);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["summary"] = list(result.summary);
  AddCSCMeasurementsToJson(serial, product, 0, result.latest, answer, "latest");
  AddCSCMeasurementsToJson(serial, product, 1, result.beforeLast, answer, "beforeLast");
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
