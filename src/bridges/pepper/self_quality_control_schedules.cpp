// SelfQC schedules: when the monitor runs calibration, grayscale check and
// colour scale check, when each function (LEA too) runs next, and the record
// converters of dates and measured values the results share. All libmmc
// functions here are looked up by name.
#include <libmmc_selfqc.h>

#include <vector>

#include "bridge/colour_json.h"
#include "mmc.h"
#include "self_check.h"
#include "self_quality_control.h"

namespace brioche::bridge {

namespace {

uint32_t low32(pocketjson::Value const& value, long long fallback = 0) {
  return static_cast<uint32_t>(value.toInt64(fallback));
}

struct ScheduleFunctions {
  char const* getter;
  char const* setter;
  char const* getText;
  char const* setText;
};

constexpr ScheduleFunctions kCalibration{"MmCtrlGetSelfQCCalSchedule", "MmCtrlSetSelfQCCalSchedule",
                                         "Get SelfQC calibration schedule.", "Set SelfQC calibration schedule."};
constexpr ScheduleFunctions kGrayScaleCheck{"MmCtrlGetSelfQCGSCSchedule", "MmCtrlSetSelfQCGSCSchedule",
                                            "Get SelfQC grayscale check schedule.",
                                            "Set SelfQC grayscale check schedule."};
constexpr ScheduleFunctions kColorScaleCheck{"MmCtrlGetSelfQCCSCSchedule", "MmCtrlSetSelfQCCSCSchedule",
                                             "Get SelfQC Color Scale Check schedule.",
                                             "Set SelfQC Color Scale Check schedule."};

BridgeResult getSchedule(char const* serial, char const* product, BridgeData const& request,
                         ScheduleFunctions const& f) {
  if (request.query.hasKey("available")) {
    pocketjson::Value types(pocketjson::Type::Array);
    for (int32_t type : MmCtrlGetSupportedSelfCalibrationScheduleType(serial, product))
      types.push_back(pocketjson::Value(static_cast<uint32_t>(type)));
    return BridgeResultOK(types);
  }
  MmCtrlSelfQCSchedule schedule{};
  mmc::checked(f.getText, f.getter, serial, product, &schedule);
  return BridgeResultOK(ToJson(schedule));
}

BridgeResult putSchedule(char const* serial, char const* product, BridgeData const& request,
                         ScheduleFunctions const& f) {
  BridgeCheckRequestCondition(request.data.isObject(), "data is not object.");
  mmc::checked(f.setText, f.setter, serial, product, ToMmCtrlSelfQCSchedule(request.data));
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace

pocketjson::Value ToJson(MmCtrlSelfQCSchedule const& s) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["timing"] = s.timing;
  out["type"] = s.type;
  auto const& at = s.at;
  auto add = [&out](char const* key, uint32_t value) { out[key] = value; };
  switch (s.type) {
    case 16:
    case 31:
      add("usageHour", at.usageHour);
      break;
    case 17:
      add("year", at.date.year), add("month", at.date.month), add("day", at.date.day);
      add("hour", at.date.hour), add("minute", at.date.minute);
      break;
    case 32:
      add("hour", at.daily.hour), add("minute", at.daily.minute);
      break;
    case 33:
      add("dayOfWeek", at.weekly.dayOfWeek), add("hour", at.weekly.hour), add("minute", at.weekly.minute);
      break;
    case 34:
      add("day", at.monthly.day), add("hour", at.monthly.hour), add("minute", at.monthly.minute);
      break;
    case 35:
    case 36:
      add(s.type == 35 ? "quarter" : "halfYear", at.periodic.period);
      add("day", at.periodic.day), add("hour", at.periodic.hour), add("minute", at.periodic.minute);
      break;
    case 37:
      add("month", at.yearly.month), add("day", at.yearly.day), add("hour", at.yearly.hour);
      add("minute", at.yearly.minute);
      break;
    default:
      break;
  }
  return out;
}

MmCtrlSelfQCSchedule ToMmCtrlSelfQCSchedule(pocketjson::Value const& data) {
  MmCtrlSelfQCSchedule s{};
  s.timing = low32(data["timing"]);
  s.type = low32(data["type"]);
  auto byte = [&data](char const* key) { return data[key].toUChar(0); };
  auto& at = s.at;
  switch (s.type) {
    case 16:
    case 31:
      at.usageHour = data["usageHour"].toUIntLow32(0);
      break;
    case 17:
      at.date.year = data["year"].toUShort(0);
      at.date.month = byte("month"), at.date.day = byte("day"), at.date.hour = byte("hour");
      at.date.minute = byte("minute");
      break;
    case 32:
      at.daily.hour = byte("hour"), at.daily.minute = byte("minute");
      break;
    case 33:
      at.weekly.dayOfWeek = low32(data["dayOfWeek"]);
      at.weekly.hour = byte("hour"), at.weekly.minute = byte("minute");
      break;
    case 34:
      at.monthly.day = byte("day"), at.monthly.hour = byte("hour"), at.monthly.minute = byte("minute");
      break;
    case 35:
    case 36:
      at.periodic.period = low32(data[s.type == 35 ? "quarter" : "halfYear"], 255);
      at.periodic.day = byte("day"), at.periodic.hour = byte("hour"), at.periodic.minute = byte("minute");
      break;
    case 37:
      at.yearly.month = byte("month"), at.yearly.day = byte("day"), at.yearly.hour = byte("hour");
      at.yearly.minute = byte("minute");
      break;
    default:
      break;
  }
  return s;
}

BridgeResult GetSelfQCNextSchedule(char const* serial, char const* product, BridgeData const& request,
                                   MmCtrlSelfQCFeature feature) {
  MmCtrlSelfNextScheduleType const type = low32(request.query["type"]);
  MmCtrlSelfNextSchedule next{};
  mmc::checked("Get SelfQC next schedule.", "MmCtrlGetSelfQCNextSchedule", serial, product, feature, type, &next);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["type"] = next.type;
  if (next.type == 1) {
    answer["usageTime"]["hour"] = next.at.usage.hour;
    answer["usageTime"]["minute"] = uint32_t{next.at.usage.minute};
  } else if (next.type == 2) {
    answer["year"] = uint32_t{next.at.date.year};
    answer["month"] = uint32_t{next.at.date.month};
    answer["day"] = uint32_t{next.at.date.day};
    answer["hour"] = uint32_t{next.at.date.hour};
    answer["minute"] = uint32_t{next.at.date.minute};
  }
  return BridgeResultOK(answer);
}

pocketjson::Value ToJson(MmCtrlSelfQCDate const& date) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["year"] = uint32_t{date.year};
  out["month"] = uint32_t{date.month};
  out["day"] = uint32_t{date.day};
  out["hour"] = uint32_t{date.hour};
  out["minute"] = uint32_t{date.minute};
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCCalSummary const& summary) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["executionDate"] = ToJson(summary.executionDate);
  out["maxErrorRate"] = summary.maxErrorRate;
  out["errorCode"] = summary.errorCode;
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCMeasValue const& value) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["index"] = value.index;
  out["XYZ"] = ::brioche::ToJson(value.value, "XYZxy");
  out["errorRate"] = value.errorRate;
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCResultGSDF const& gsdf) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["JND"] = gsdf.JND;
  out["AAPM"] = gsdf.AAPM;
  out["AAPMErrorRate"] = gsdf.AAPMErrorRate;
  out["JNDIdeal"] = gsdf.JNDIdeal;
  out["AAPMIdeal"] = gsdf.AAPMIdeal;
  return out;
}

pocketjson::Value ToJsonRange(double start, double end) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["start"] = start;
  out["end"] = end;
  return out;
}

// --- Resources -------------------------------------------------------------------

BridgeResult SelfQCCalibrationSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSchedule(serial, product, request, kCalibration);
}
BridgeResult SelfQCCalibrationSchedule::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSchedule(serial, product, request, kCalibration);
}
BridgeResult SelfQCGrayScaleCheckSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSchedule(serial, product, request, kGrayScaleCheck);
}
BridgeResult SelfQCGrayScaleCheckSchedule::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSchedule(serial, product, request, kGrayScaleCheck);
}
BridgeResult SelfQCColorScaleCheckSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSchedule(serial, product, request, kColorScaleCheck);
}
BridgeResult SelfQCColorScaleCheckSchedule::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSchedule(serial, product, request, kColorScaleCheck);
}

BridgeResult SelfQCCalibrationNextSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  return GetSelfQCNextSchedule(serial, product, request, 0);
}
BridgeResult SelfQCGrayScaleCheckNextSchedule::Get(char const* serial, char const* product,
                                                  BridgeData const& request) {
  return GetSelfQCNextSchedule(serial, product, request, 1);
}
BridgeResult SelfQCColorScaleCheckNextSchedule::Get(char const* serial, char const* product,
                                                   BridgeData const& request) {
  return GetSelfQCNextSchedule(serial, product, request, 3);
}
BridgeResult SelfQCLEANextSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  return GetSelfQCNextSchedule(serial, product, request, 2);
}

}  // namespace brioche::bridge
