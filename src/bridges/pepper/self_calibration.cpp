/*
 * Answers GET and PUT requests on self-calibration by translating between JSON and libmmc records.
 * A Get with the "supports" key answers only whether the monitor has the feature; otherwise it
 * presets a record, lets the library fill it and copies the fields to JSON. A Put checks the JSON
 * types it requires, fills a zeroed record, hands it over whole and answers null. Library
 * functions are looked up by name through the mmc helpers, which turn a failing status into an
 * error answer carrying the operation's text. Ranges are mostly left to the monitor, and a status
 * the helper lets through answers the presets.
 */
#include "self_calibration.h"

#include <libmmc_self_calibration.h>

#include <cstdint>
#include <vector>

#include "bridge/datetime.h"
#include "bridge/library_loaders.h"
#include "pigment/pigment.h"
#include "colour_records.h"
#include "mmc.h"

namespace brioche::bridge {

namespace {

using Target = MmCtrlSelfCalibrationTargetV3;
using Result = MmCtrlSelfCalibrationResultV4;
using ResultSetting = MmCtrlSelfCalibrationResultSetting;
using Clock = MmCtrlSelfCalibrationClockTime;
using Schedule = MmCtrlSelfCalibrationScheduleV2;

// A default-built value serializes as JSON null. Successful writes answer with it, and so do
// target requests to a monitor without self-calibration.
pocketjson::Value null() { return pocketjson::Value(); }

// The key's presence decides, not its value: {"supports":false} is still a support question.
bool supportsQuery(BridgeData const& request) { return request.query.hasKey("supports"); }

// The low 32 bits of the integer conversion, as libmmc's codes are.
uint32_t low32(pocketjson::Value const& value) { return static_cast<uint32_t>(value.toInt64(0)); }

// Separates monitors that pair targets with colour modes from those that name a self index and a
// claritone. Index picks its library functions and its JSON shape by this answer.
bool isMode(char const* serial, char const* product) { return mmc::supported("MmCtrlSupportedMode", serial, product); }

// Gates the switch, the target and the result, and is the first of the clock's two questions. The
// other resources ask about the schedule or the ambient-light cancel instead.
bool hasSelfCalibration(char const* serial, char const* product) {
  return mmc::supported("MmCtrlSupportedSelfCalibration", serial, product);
}

// Emits the elements in memory order, the order readMatrix takes them in, so a matrix read and
// written back is unchanged. The reference to an array of nine makes the compiler reject any other
// length.
pocketjson::Value matrix(double const (&m)[9]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (double v : m) out.push_back(pocketjson::Value(v));
  return out;
}

// Fills all nine places whatever the list's length: a missing element converts to 0.0 and a tenth
// is ignored. [1,2,3,4,5,6,7,8] therefore leaves m[8] at 0.0.
void readMatrix(pocketjson::Value const& list, double (&m)[9]) {
  for (unsigned long i = 0; i < 9; ++i) m[i] = list[i].toDouble(0.0);
}

}  // namespace

// --- SelfCalibration ---------------------------------------------------------------

BridgeResult SelfCalibration::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(hasSelfCalibration(serial, product));
  // The preset matters: when the library reports a status that checked lets through without having
  // written the state, this 0 is the answer.
  uint32_t state = 0;
  // The first text names the operation in an error answer, the second is the libmmc function to
  // call. The remaining arguments go to that function, so their types must match its signature.
  mmc::checked("Get SelfCalibration state.", "MmCtrlGetSelfCalibrationState", serial, product, &state);
  return BridgeResultOK(state);
}

BridgeResult SelfCalibration::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // The value's range is left to the monitor: 2 is passed on and refused there, and -1 goes out as
  // 4294967295.
  mmc::checked("Set SelfCalibration state.", "MmCtrlSetSelfCalibrationState", serial, product, low32(request.data));
  return BridgeResultOK(null());
}

// --- Pairing ---------------------------------------------------------------------

BridgeResult SelfCalibrationPairing::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) {
    // Both are asked, whatever the first says.
    bool const mode = isMode(serial, product);
    // Held in a variable of its own, because a call written to the right of && would be skipped
    // whenever the first answer is no.
    bool const scheduleV2 = mmc::supported("MmCtrlSupportedSelfCalibrationScheduleV2", serial, product);
    return BridgeResultOK(mode && scheduleV2);
  }
  // The count sizes the buffer below, so it has to be read first, and it passes through
  // mmc::bounded before anything is allocated from it.
  uint32_t const count = mmc::bounded(mmc::call<uint32_t>("MmCtrlGetSelfTargetCount", serial, product),
                                     mmc::kMaxCount, "Get self target pairing.");
  std::vector<uint32_t> list(count, 0);
  // Uses call rather than checked because the status is judged here: a positive one keeps the
  // entries, a negative one discards them. A count of 0 passes nullptr, as data() of an empty
  // vector need not be null.
  MmError const status = mmc::call<MmError>("MmCtrlGetSelfTargetPairing", serial, product,
                                            list.empty() ? nullptr : list.data(), count);
  // Any negative status, the "Unknown." one included, leaves nothing to trust.
  if (status < 0) list.clear();
  // A count of 0 and a negative status both end as an empty list, and both are reported as
  // 0x80000000, whatever code the library gave.
  BridgeCheckMmError(list.empty() ? static_cast<MmError>(0x80000000u) : 0, "Get self target pairing.");
  // Starts as null and becomes an array at the first push_back. The check above has ruled out an
  // empty list, so the answer is an array with at least one target.
  pocketjson::Value answer;
  for (uint32_t target : list) answer.push_back(pocketjson::Value(target));
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationPairing::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isArray(), "data must be array.");
  std::vector<uint32_t> list;
  // Every entry is checked before the library is called, so one bad entry means nothing is
  // written.
  for (pocketjson::Value const& element : request.data.array()) {
    BridgeCheckRequestCondition(element.isNumber(), "data must have number array.");
    // The conversion rounds: [3, 2, 1.6, 0] goes out as 3, 2, 2, 0.
    list.push_back(element.toUInt(0));
  }
  // An empty list is allowed and goes out as a null pointer with a length of 0.
  uint32_t const* values = list.empty() ? nullptr : list.data();
  mmc::checked("Set self target pairing.", "MmCtrlSetSelfTargetPairing", serial, product, values,
               static_cast<uint32_t>(list.size()));
  return BridgeResultOK(null());
}

// --- Index -----------------------------------------------------------------------

BridgeResult SelfCalibrationIndex::Get(char const* serial, char const* product, BridgeData const& request) {
  // Support rests on the schedule question alone. Whether the monitor has modes changes only the
  // form of the index, not whether there is one.
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfCalibrationScheduleV2", serial, product));
  bool const mode = isMode(serial, product);
  // Again only the key's presence counts, so {"count":null} asks for the count.
  if (request.query.hasKey("count")) {
    // Both count functions return the number itself and no status, hence call instead of checked.
    // The result types differ, unsigned for targets and signed for self indexes, and have to match
    // the library's functions.
    if (mode) return BridgeResultOK(mmc::call<uint32_t>("MmCtrlGetSelfTargetCount", serial, product));
    return BridgeResultOK(mmc::call<int32_t>("MmCtrlGetSelfIndexCount", serial, product));
  }
  if (mode) {
    uint32_t index = 0;
    mmc::checked("Get self target index.", "MmCtrlGetSelfTargetIndex", serial, product, &index);
    return BridgeResultOK(index);
  }
  // Presets for a status that lets the call pass with nothing written: the answer is then
  // claritone 4294967295 and index 0.
  uint32_t claritone = 0xFFFFFFFFu;
  int32_t index = 0;
  mmc::checked("Get self index.", "MmCtrlGetSelfIndex", serial, product, &claritone, &index);
  pocketjson::Value answer;
  answer["index"] = index;
  answer["claritone"] = claritone;
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationIndex::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // Tested before the monitor is asked anything, so an empty body is refused without a library
  // call. The other checks need isMode first, because it decides which form is right.
  BridgeCheckRequestCondition(!data.isNull(), "data is empty.");
  if (isMode(serial, product)) {
    BridgeCheckRequestCondition(data.isNumber(), "data must be number.");
    mmc::checked("Set self target index.", "MmCtrlSetSelfTargetIndex", serial, product, data.toUInt(0));
    return BridgeResultOK(null());
  }
  // One message covers a body that is no object, a missing member and a member that is not a
  // number: {"index":2,"claritone":"1"} is refused here.
  BridgeCheckRequestCondition(data.isObject() && data["index"].isNumber() && data["claritone"].isNumber(),
                              "data must be object.");
  int32_t const index = data["index"].toInt(0);
  // The library takes the claritone ahead of the index: {"index":2,"claritone":1} goes out as 1,
  // 2. An index of 1.5 is rounded to 2 and a claritone of -1 becomes 4294967295.
  mmc::checked("Set self index.", "MmCtrlSetSelfIndex", serial, product, low32(data["claritone"]), index);
  return BridgeResultOK(null());
}

// --- Target ----------------------------------------------------------------------

BridgeResult SelfCalibrationTarget::Get(char const* serial, char const* product, BridgeData const& request) {
  // Asked ahead of the query test because both paths need it: it is the answer to "supports", and
  // it guards the read below.
  bool const supported = hasSelfCalibration(serial, product);
  if (supportsQuery(request)) return BridgeResultOK(supported);
  // A missing feature is answered with null, not with an error, and the getter is not called.
  if (!supported) return BridgeResultOK(null());
  Target target{};
  mmc::checked("Get SelfCalibration target.", "MmCtrlGetSelfCalibrationTargetV3", serial, product, &target);
  pocketjson::Value answer;
  // The brace form widens the 16-bit id and would not compile if the conversion could lose bits.
  answer["id"] = uint32_t{target.id};
  answer["enable"] = target.enable != 0;
  answer["clipping"] = target.clipping != 0;
  answer["luminance"] = target.luminance;
  answer["colorTemperature"] = target.colorTemperature;
  answer["gamma"] = target.gamma;
  answer["gamut"] = target.gamut;
  // Targets show the chromaticity x and y of each colour, whereas results show X, Y and Z.
  answer["white"] = ToJson(target.white, "xy");
  answer["red"] = ToJson(target.red, "xy");
  answer["green"] = ToJson(target.green, "xy");
  answer["blue"] = ToJson(target.blue, "xy");
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationTarget::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // Comes before the support question, so a body that is no object is refused on every monitor.
  // The members are checked only after it: without self-calibration, {"enable":true} is answered
  // with null although the id is missing.
  BridgeCheckRequestCondition(data.isObject(), "data must have object.");
  // A monitor without self-calibration has no target to write.
  if (!hasSelfCalibration(serial, product)) return BridgeResultOK(null());
  BridgeCheckRequestCondition(data["id"].isNumber(), "data must have id.");
  Target target{};
  // A number that does not fit 16 bits becomes 0 and is not wrapped, so 70000 is stored as 0.
  // 65535.4 is stored as 65535.
  target.id = data["id"].toUShort(0);
  // The two flags default differently: a missing or null enable counts as true, a missing clipping
  // as false. A value of another type is converted: "yes" gives 0, "true" and 0.5 give 1.
  target.enable = data["enable"].toBool(true) ? 1 : 0;
  target.clipping = data["clipping"].toBool(false) ? 1 : 0;
  // Each required number is checked just before it is read. A failure at any of them leaves the
  // monitor untouched, as the record is sent only at the end.
  BridgeCheckRequestCondition(data["luminance"].isNumber(), "data must have luminance.");
  target.luminance = data["luminance"].toDouble(0.0);
  BridgeCheckRequestCondition(data["colorTemperature"].isNumber(), "data must have colorTemperature.");
  // Keeps the low 32 bits: -1 becomes 4294967295 and 4294967297 becomes 1.
  target.colorTemperature = low32(data["colorTemperature"]);
  BridgeCheckRequestCondition(data["gamma"].isNumber(), "data must have gamma.");
  target.gamma = low32(data["gamma"]);
  BridgeCheckRequestCondition(data["gamut"].isNumber(), "data must have gamut.");
  target.gamut = low32(data["gamut"]);
  // The colours are not required; one left out is stored with all its members zero.
  target.white = ToColour(data["white"]);
  target.red = ToColour(data["red"]);
  target.green = ToColour(data["green"]);
  target.blue = ToColour(data["blue"]);
  mmc::checked("Set SelfCalibration target.", "MmCtrlSetSelfCalibrationTargetV3", serial, product, target);
  return BridgeResultOK(null());
}

// --- Result ----------------------------------------------------------------------

BridgeResult SelfCalibrationResult::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) return BridgeResultOK(hasSelfCalibration(serial, product));
  // Zeroed, so fields the library leaves alone are answered as 0.
  Result result{};
  mmc::checked("Get SelfCalibration result.", "MmCtrlGetSelfCalibrationResultV4", serial, product, &result);
  pocketjson::Value answer;
  answer["error"] = uint32_t{result.error};
  answer["luminance"] = result.luminance;
  answer["gamma"] = result.gamma;
  answer["white"] = ToJson(result.white, "XYZ");
  answer["red"] = ToJson(result.red, "XYZ");
  answer["green"] = ToJson(result.green, "XYZ");
  answer["blue"] = ToJson(result.blue, "XYZ");
  answer["black"] = ToJson(result.black, "XYZ");
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationResult::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  // The error code is the one required member. {"error":0} alone is accepted and stores a record
  // of zeros.
  BridgeCheckRequestCondition(data["error"].isNumber(), "data must have error.");
  Result result{};
  result.error = data["error"].toUShort(0);
  result.luminance = data["luminance"].toDouble(0.0);
  result.gamma = low32(data["gamma"]);
  // For X 95, Y 100 and Z 108.9 the sum is 303.9, so the loop below sets x to 0.3126 and y to
  // 0.3291. A colour left out stays all zero.
  result.white = ToColour(data["white"]);
  result.red = ToColour(data["red"]);
  result.green = ToColour(data["green"]);
  result.blue = ToColour(data["blue"]);
  result.black = ToColour(data["black"]);
  // The page measures XYZ; the monitor takes each colour with its
  // chromaticity too, whatever x and y the page sent.
  for (colour* c : {&result.white, &result.red, &result.green, &result.blue, &result.black})
    Colour_XYZ2Yxy_UsingOneStruct(c);
  mmc::checked("Set SelfCalibration result.", "MmCtrlSetSelfCalibrationResultV4", serial, product, result);
  return BridgeResultOK(null());
}

// --- Result setting --------------------------------------------------------------

BridgeResult SelfCalibrationResultSetting::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfCalibrationScheduleV2", serial, product));
  ResultSetting setting{};
  mmc::checked("Get SelfCalibration result setting.", "MmCtrlGetSelfCalibrationResultSetting", serial, product,
               &setting);
  pocketjson::Value answer;
  answer["brightness"] = setting.brightness;
  answer["contrast"] = setting.contrast;
  answer["gainMatrix"] = matrix(setting.gainMatrix);
  answer["emulationMatrix"] = matrix(setting.emulationMatrix);
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationResultSetting::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  ResultSetting setting{};
  BridgeCheckRequestCondition(data["brightness"].isNumber(), "data must have brightness.");
  // A negative number does not convert and gives the default, so -5 is stored as 0.
  setting.brightness = data["brightness"].toUnsigned(0);
  BridgeCheckRequestCondition(data["contrast"].isNumber(), "data must have contrast.");
  setting.contrast = data["contrast"].toUnsigned(0);
  // Only the type is checked, not the length: [] passes and gives nine zeros.
  BridgeCheckRequestCondition(data["gainMatrix"].isArray(), "data must have gainMatrix.");
  readMatrix(data["gainMatrix"], setting.gainMatrix);
  BridgeCheckRequestCondition(data["emulationMatrix"].isArray(), "data must have emulationMatrix.");
  readMatrix(data["emulationMatrix"], setting.emulationMatrix);
  mmc::checked("Set SelfCalibration result setting.", "MmCtrlSetSelfCalibrationResultSetting", serial, product,
               setting);
  return BridgeResultOK(null());
}

// --- Clock -----------------------------------------------------------------------

BridgeResult SelfCalibrationClockTime::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request)) {
    // The second question below is put only when this one says no. Its function may be absent from
    // the library, so asking it first would make the request fail on monitors that need no
    // fallback.
    if (hasSelfCalibration(serial, product)) return BridgeResultOK(true);
    // Monitors with self quality control keep the clock too; older libraries lack the question.
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfQCCal", serial, product));
  }
  Clock clock{};
  mmc::checked("Get SelfCalibration clock time.", "MmCtrlGetSelfCalibrationClockTime", serial, product, &clock);
  // The presence of "string" selects the text form, even with the value false. The record holds no
  // seconds, so the text ends in ":00", as in "2024-03-05 07:09:00".
  if (request.query.hasKey("string"))
    return BridgeResultOK(pocketjson::Value(
        DateTime(clock.year, clock.month, clock.day, clock.hour, clock.minute, 0).toString()));
  pocketjson::Value answer;
  answer["year"] = uint32_t{clock.year};
  answer["month"] = uint32_t{clock.month};
  answer["day"] = uint32_t{clock.day};
  answer["hour"] = uint32_t{clock.hour};
  answer["minute"] = uint32_t{clock.minute};
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationClockTime::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // The two forms count months differently: arrays from 0, objects from 1.
  BridgeCheckRequestCondition(data.isObject() || data.isArray(), "data must be object or array.");
  Clock clock{};
  if (data.isArray()) {
    // [year, month from 0, day, hour, minute], as a date split into numbers.
    BridgeCheckRequestCondition(data.size() >= 3, "data must have 3 numbers at least.");
    // Covers every element, those past the fifth included: [2024, 0, 15, 7, 9, "s"] is refused
    // although the sixth is not used.
    for (pocketjson::Value const& element : data.array())
      BridgeCheckRequestCondition(element.isNumber(), "data must have number array.");
    clock.year = data[0].toUShort(0);
    // The sum is cut back to 8 bits: 0 becomes 1, 12 becomes 13, which the monitor refuses, and
    // 255 becomes 0.
    clock.month = static_cast<uint8_t>(data[1].toUChar() + 1);
    clock.day = data[2].toUChar();
    // Elements that are not there convert to 0, so [2024, 0, 15] sets midnight.
    clock.hour = data[3].toUChar();
    clock.minute = data[4].toUChar();
  } else {
    // Hour and minute are not checked: left out they are 0, and a string such as "23" is
    // converted.
    BridgeCheckRequestCondition(data["year"].isNumber() && data["month"].isNumber() && data["day"].isNumber(),
                                "value@data is invalid.");
    clock.year = data["year"].toUShort(0);
    // Taken as sent, with no 1 added, unlike the array form.
    clock.month = data["month"].toUChar();
    clock.day = data["day"].toUChar();
    clock.hour = data["hour"].toUChar();
    clock.minute = data["minute"].toUChar();
  }
  mmc::checked("Set SelfCalibration clock time.", "MmCtrlSetSelfCalibrationClockTime", serial, product, clock);
  return BridgeResultOK(null());
}

// --- Schedule --------------------------------------------------------------------

BridgeResult SelfCalibrationSchedule::Get(char const* serial, char const* product, BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfCalibrationScheduleV2", serial, product));
  // Zeroed, and 0 is not an unset value. If a status passes with nothing written, all ten fields
  // appear in the answer as 0.
  Schedule schedule{};
  mmc::checked("Get SelfCalibration schedule.", "MmCtrlGetSelfCalibrationScheduleV2", serial, product, &schedule);
  pocketjson::Value answer;
  answer["timing"] = schedule.timing;
  answer["type"] = schedule.type;
  // Fields the kind of schedule leaves unset are left out.
  auto optional = [&](char const* key, uint32_t value, uint32_t unset) {
    // The unset value has all bits of the field set, so it follows the field's width: 0xFFFF for
    // the year, 0xFF for the single bytes, 0xFFFFFFFF for the 32-bit fields.
    if (value != unset) answer[key] = value;
  };
  optional("year", schedule.year, 0xFFFFu);
  optional("month", schedule.month, 0xFFu);
  optional("day", schedule.day, 0xFFu);
  optional("week", schedule.week, 0xFFu);
  // This field is signed, with -1 for unset; the cast turns that into 0xFFFFFFFF for the
  // comparison.
  optional("dayOfWeek", static_cast<uint32_t>(schedule.dayOfWeek), 0xFFFFFFFFu);
  optional("hour", schedule.hour, 0xFFu);
  optional("minute", schedule.minute, 0xFFu);
  optional("usageTime", schedule.usageTime, 0xFFFFFFFFu);
  return BridgeResultOK(answer);
}

BridgeResult SelfCalibrationSchedule::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  BridgeCheckRequestCondition(data["timing"].isNumber() && data["type"].isNumber(), "data must have timing and type.");
  // Every field is written; one left out is 0, an unset value only when sent.
  Schedule schedule{};
  schedule.timing = low32(data["timing"]);
  schedule.type = low32(data["type"]);
  // To keep a field unset the caller has to send its unset value, such as 65535 here or 255 for
  // the week.
  schedule.year = data["year"].toUShort(0);
  schedule.month = data["month"].toUChar();
  schedule.day = data["day"].toUChar();
  schedule.week = data["week"].toUChar();
  // Going through low32 makes -1 and 4294967295 the same: both are stored as -1, the unset value.
  schedule.dayOfWeek = static_cast<int32_t>(low32(data["dayOfWeek"]));
  schedule.hour = data["hour"].toUChar();
  schedule.minute = data["minute"].toUChar();
  schedule.usageTime = data["usageTime"].toUInt(0);
  mmc::checked("Set SelfCalibration schedule.", "MmCtrlSetSelfCalibrationScheduleV2", serial, product, schedule);
  return BridgeResultOK(null());
}

// --- Ambient light cancel ----------------------------------------------------------

BridgeResult SelfCalibrationAmbientLightCancelSetting::Get(char const* serial, char const* product,
                                                           BridgeData const& request) {
  if (supportsQuery(request))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedAmbientLightCancelOnSelfCalibration", serial, product));
  // The library writes a 32-bit integer, not a bool, so the variable must have that size; any
  // value but 0 is answered as true.
  int32_t flag = 0;
  mmc::checked("Get SelfCalibration ambient light cancel setting.", "MmCtrlGetAmbientLightCancelOnSelfCalibration",
               serial, product, &flag);
  return BridgeResultOK(flag != 0);
}

BridgeResult SelfCalibrationAmbientLightCancelSetting::Put(char const* serial, char const* product,
                                                           BridgeData const& request) {
  // Strict about the type: 1 and "true" are refused, so the conversion below sees a real boolean.
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  mmc::checked("Set SelfCalibration ambient light cancel setting.", "MmCtrlSetAmbientLightCancelOnSelfCalibration",
               serial, product, int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
