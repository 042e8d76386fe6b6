// SelfQC targets: the current targets of calibration, grayscale check and
// colour scale check (read and written whole) and the ones their last runs
// used. The two support questions of the calibration target's optional parts
// are linked imports of libmmc; every other function is looked up by name.
#include <libmmc_selfqc.h>

#include "bridge/colour_json.h"
#include "bridge/mmerror.h"
#include "mmc.h"
#include "self_quality_control.h"

namespace brioche::bridge {

namespace {

// A default-built Value is the JSON null that a Put answers with when its writes have gone
// through.
pocketjson::Value null() { return pocketjson::Value(); }

// The cast keeps the low 32 bits, so 4294967297 becomes 1 and -1 becomes 0xFFFFFFFF. The fallback
// passes through the same cast, which makes a fallback of -1 arrive in the record as all ones.
uint32_t low32(pocketjson::Value const& value, long long fallback) {
  return static_cast<uint32_t>(value.toInt64(fallback));
}

// N is deduced from the array member itself, so the JSON array is as long as the record's field
// and no length has to be kept in step by hand. A pointer would not bind here.
template <size_t N>
pocketjson::Value doubles(double const (&values)[N]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (double v : values) out.push_back(pocketjson::Value(v));
  return out;
}

// Get and Put both go by this answer, and the gamut functions are called only after it is true.
bool hasGamut(char const* serial, char const* product) {
  return MmCtrlSupportedSelfQCCalTargetGamut(serial, product) != 0;
}

// Guards the execute flag in Get and Put, and for the last target also the colour scale check
// target that is read along with it.
bool hasColourScaleCheck(char const* serial, char const* product) {
  return MmCtrlSupportedSelfQCCalTargetExecuteCSC(serial, product) != 0;
}

// The members a calibration target and a last target share; `lut` has the
// record's length.
template <class Target>
pocketjson::Value calibrationTargetJson(Target const& t) {
  // The flags are compared with 0, so any nonzero value reads as true, and both sensor texts are
  // grouped under one object.
  pocketjson::Value out(pocketjson::Type::Object);
  out["accuracy"] = t.accuracy;
  out["Lmax"] = t.Lmax;
  out["LminEnable"] = t.LminEnable != 0;
  out["Lmin"] = t.Lmin;
  out["colorTemperature"] = t.colorTemperature;
  out["whitePoint"]["x"] = t.whitePoint.x;
  out["whitePoint"]["y"] = t.whitePoint.y;
  out["displayFunction"] = t.displayFunction;
  out["exp"] = t.exp;
  // sizeof gives the length of the whole field only while the member is an array; if it became a
  // pointer, FieldText would be handed the pointer's size.
  out["userFileName"] = FieldText(t.userFileName, sizeof t.userFileName);
  out["LambEnable"] = t.LambEnable != 0;
  out["Lamb"] = t.Lamb;
  out["ambient"] = t.ambient;
  out["ambientSensor"]["name"] = FieldText(t.ambientSensorName, sizeof t.ambientSensorName);
  out["ambientSensor"]["serial"] = FieldText(t.ambientSensorSerial, sizeof t.ambientSensorSerial);
  out["lut"] = doubles(t.lut);
  return out;
}

// Builds the whole record from the request, not a change to what the monitor holds. With
// {"Lmax":120} the result has Lmax 120, Lmin 0, both enable flags 0, accuracy 0xFFFFFFFF and a lut
// of zeros. A client that wants to change one member must therefore send back the others from Get
// as well.
MmCtrlSelfQCCalTarget toCalibrationTarget(pocketjson::Value const& data) {
  MmCtrlSelfQCCalTarget t{};
  // A missing accuracy or displayFunction becomes all ones rather than 0, which keeps "not given"
  // apart from a real 0. colorTemperature and exp do fall back to 0.
  t.accuracy = low32(data["accuracy"], -1);
  t.Lmax = data["Lmax"].toDouble(0.0);
  t.LminEnable = data["LminEnable"].toBool(false) ? 1 : 0;
  t.Lmin = data["Lmin"].toDouble(0.0);
  t.colorTemperature = low32(data["colorTemperature"], 0);
  t.whitePoint.x = data["whitePoint"]["x"].toDouble(0.0);
  t.whitePoint.y = data["whitePoint"]["y"].toDouble(0.0);
  t.displayFunction = low32(data["displayFunction"], -1);
  t.exp = low32(data["exp"], 0);
  SetFieldText(t.userFileName, data["userFileName"].toString(""));
  t.LambEnable = data["LambEnable"].toBool(false) ? 1 : 0;
  t.Lamb = data["Lamb"].toDouble(0.0);
  t.ambient = data["ambient"].toDouble(0.0);
  SetFieldText(t.ambientSensorName, data["ambientSensor"]["name"].toString(""));
  SetFieldText(t.ambientSensorSerial, data["ambientSensor"]["serial"].toString(""));
  // Exactly 256 entries are written: a shorter list is filled up with 0.0 and entries from index
  // 256 on are ignored.
  for (unsigned long i = 0; i < 256; ++i) t.lut[i] = data["lut"][i].toDouble(0.0);
  return t;
}

// The name is qualified because a ToJson declared in brioche::bridge hides the outer namespace's
// overloads from plain lookup.
pocketjson::Value xy(colour const& c) { return ::brioche::ToJson(c, "xy"); }

}  // namespace

// Serves the current target and both last runs. Lmax and Lmin are reported here although Put does
// not take them over, so sending this answer back does not write them.
pocketjson::Value ToJson(MmCtrlSelfQCCSCTarget const& t) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["patchSelection"] = t.patchSelection;
  out["judgeDeltaEAvgEnable"] = t.judgeDeltaEAvgEnable != 0;
  out["judgeDeltaEMaxEnable"] = t.judgeDeltaEMaxEnable != 0;
  out["deltaEAvg"] = t.deltaEAvg;
  out["deltaEMax"] = t.deltaEMax;
  out["Lmax"] = t.Lmax;
  out["Lmin"] = t.Lmin;
  return out;
}

// Used for the latest run and the one before it. The record holds the curve and the conditions the
// check ran with, not the error rates that the current target has.
pocketjson::Value ToJson(MmCtrlSelfQCGSCLastTarget const& t) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["Lmax"] = t.Lmax;
  out["Lmin"] = t.Lmin;
  out["displayFunction"] = t.displayFunction;
  out["exp"] = t.exp;
  out["userFileName"] = FieldText(t.userFileName, sizeof t.userFileName);
  out["useAbsoluteCondition"] = t.useAbsoluteCondition != 0;
  out["useGSDFCondition"] = t.useGSDFCondition != 0;
  return out;
}

// --- Current targets ------------------------------------------------------------

BridgeResult SelfQCCalibrationTarget::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlSelfQCCalTarget target{};
  mmc::checked("Get SelfQC calibration target.", "MmCtrlGetSelfQCCalTarget", serial, product, &target);
  pocketjson::Value answer = calibrationTargetJson(target);
  // Where the gamut is not supported both members are left out of the answer, so a client can tell
  // "not supported" from a gamut of 0.
  if (hasGamut(serial, product)) {
    MmCtrlSelfQCGamutSetting gamut{};
    mmc::checked("Get SelfQC calibration target gamut.", "MmCtrlGetSelfQCCalTargetGamut", serial, product, &gamut);
    answer["gamut"] = gamut.gamut;
    answer["gamutClipping"] = gamut.gamutClipping != 0;
  }
  // This flag has its own function and is not part of the target record, hence the second question
  // and the third read.
  if (hasColourScaleCheck(serial, product)) {
    int32_t flag = 0;
    mmc::checked("Get SelfQC calibration color scale check flag.", "MmCtrlGetSelfQCCalTargetExecuteCSC", serial,
                 product, &flag);
    answer["colorScaleCheck"]["enable"] = flag != 0;
  }
  return BridgeResultOK(answer);
}

// Up to three separate writes, the main record first. If a later one fails, the earlier ones have
// already reached the monitor.
BridgeResult SelfQCCalibrationTarget::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // Checked before the first write, so a body that is not an object changes nothing.
  BridgeCheckRequestCondition(data.isObject(), "data is not object.");
  mmc::checked("Set SelfQC calibration target.", "MmCtrlSetSelfQCCalTarget", serial, product,
               toCalibrationTarget(data));
  // Gamut and clipping share one record, so giving either key writes both: {"gamut":2} also turns
  // clipping off. With neither key the monitor keeps its setting, unlike the main record, whose
  // missing members are overwritten. On a monitor without gamut support the keys are ignored and
  // the Put still succeeds.
  if (hasGamut(serial, product) && (data.hasKey("gamut") || data.hasKey("gamutClipping"))) {
    // Zero-filled because red, green and blue are not taken from the request and go out as zeros.
    MmCtrlSelfQCGamutSetting gamut{};
    gamut.gamut = low32(data["gamut"], 0);
    gamut.gamutClipping = data["gamutClipping"].toBool(false) ? 1 : 0;
    mmc::checked("Set SelfQC calibration target gamut.", "MmCtrlSetSelfQCCalTargetGamut", serial, product, gamut);
  }
  pocketjson::Value const& check = data["colorScaleCheck"];
  // An absent or misshapen colorScaleCheck is skipped, not refused, and leaves the flag as it was.
  // isObject stands before hasKey so that only an object is asked for a key.
  if (hasColourScaleCheck(serial, product) && check.isObject() && check.hasKey("enable")) {
    mmc::checked("Set SelfQC calibration color scale check flag.", "MmCtrlSetSelfQCCalTargetExecuteCSC", serial,
                 product, int32_t{check["enable"].toBool(false) ? 1 : 0});
  }
  return BridgeResultOK(null());
}

BridgeResult SelfQCGrayScaleCheckTarget::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlSelfQCGSCTarget target{};
  mmc::checked("Get SelfQC grayscale check target.", "MmCtrlGetSelfQCGSCTarget", serial, product, &target);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["judgeEnable"] = target.judgeEnable != 0;
  answer["judgeCondition"] = target.judgeCondition;
  answer["absoluteErrorRate"] = target.absoluteErrorRate;
  answer["GSDFErrorRate"] = target.GSDFErrorRate;
  return BridgeResultOK(answer);
}

BridgeResult SelfQCGrayScaleCheckTarget::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data is not object.");
  // The record is filled wholly from the request: an empty object turns judging off, sets
  // judgeCondition to all ones and both error rates to 0.
  MmCtrlSelfQCGSCTarget target{};
  target.judgeEnable = data["judgeEnable"].toBool(false) ? 1 : 0;
  target.judgeCondition = low32(data["judgeCondition"], -1);
  target.absoluteErrorRate = data["absoluteErrorRate"].toDouble(0.0);
  target.GSDFErrorRate = data["GSDFErrorRate"].toDouble(0.0);
  mmc::checked("Set SelfQC grayscale check target.", "MmCtrlSetSelfQCGSCTarget", serial, product, target);
  return BridgeResultOK(null());
}

BridgeResult SelfQCColorScaleCheckTarget::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlSelfQCCSCTarget target{};
  mmc::checked("Get SelfQC color scale check target.", "MmCtrlGetSelfQCCSCTarget", serial, product, &target);
  return BridgeResultOK(ToJson(target));
}

BridgeResult SelfQCColorScaleCheckTarget::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data is not object.");
  // Lmax and Lmin are the monitor's own: always written as 0.
  MmCtrlSelfQCCSCTarget target{};
  // A missing patchSelection means 0 here, not all ones as for judgeCondition of the grayscale
  // check.
  target.patchSelection = low32(data["patchSelection"], 0);
  target.judgeDeltaEAvgEnable = data["judgeDeltaEAvgEnable"].toBool(false) ? 1 : 0;
  target.judgeDeltaEMaxEnable = data["judgeDeltaEMaxEnable"].toBool(false) ? 1 : 0;
  target.deltaEAvg = data["deltaEAvg"].toDouble(0.0);
  target.deltaEMax = data["deltaEMax"].toDouble(0.0);
  mmc::checked("Set SelfQC color scale check target.", "MmCtrlSetSelfQCCSCTarget", serial, product, target);
  return BridgeResultOK(null());
}

// --- Last targets ------------------------------------------------------------------

BridgeResult SelfQCCalibrationLastTarget::Get(char const* serial, char const* product, BridgeData const&) {
  MmCtrlSelfQCCalLastTarget target{};
  mmc::checked("Get SelfQC calibration last target.", "MmCtrlGetSelfQCCalLastTarget", serial, product, &target);
  // The last target is a different record type with the same member names, which is why the JSON
  // builder is a template; its lut may have another length than the current target's.
  pocketjson::Value answer = calibrationTargetJson(target);
  if (hasGamut(serial, product)) {
    MmCtrlSelfQCGamutSetting gamut{};
    mmc::checked("Get SelfQC calibration last target for gamut", "MmCtrlGetSelfQCCalLastTargetGamut", serial,
                 product, &gamut);
    // The cast shows a stored 0xFFFFFFFF as -1. Get of the current target passes the same member
    // on without a cast.
    answer["gamut"] = static_cast<int32_t>(gamut.gamut);
    answer["gamutClipping"] = gamut.gamutClipping != 0;
    // Only the last target reports the primaries' coordinates, though the current target is read
    // into the same record type.
    answer["coordinate"]["red"] = xy(gamut.red);
    answer["coordinate"]["green"] = xy(gamut.green);
    answer["coordinate"]["blue"] = xy(gamut.blue);
  }
  if (hasColourScaleCheck(serial, product)) {
    int32_t flag = 0;
    mmc::checked("Get SelfQC calibration last target for execute color scale check",
                 "MmCtrlGetSelfQCCalLastTargetExecuteCSC", serial, product, &flag);
    // A reference into answer, so nothing may be added to answer itself while check is being
    // filled.
    pocketjson::Value& check = answer["colorScaleCheck"];
    check["enable"] = flag != 0;
    // Read even if the flag is 0. The members are copied one by one beside "enable": assigning the
    // result of ToJson would replace that member and bring in Lmax and Lmin.
    MmCtrlSelfQCCSCTarget target{};
    mmc::checked("Get SelfQC calibration last target for color scale check", "MmCtrlGetSelfQCCalLastTargetCSCTarget",
                 serial, product, &target);
    check["patchSelection"] = static_cast<int32_t>(target.patchSelection);
    check["judgeDeltaEAvgEnable"] = target.judgeDeltaEAvgEnable != 0;
    check["judgeDeltaEMaxEnable"] = target.judgeDeltaEMaxEnable != 0;
    check["deltaEAvg"] = target.deltaEAvg;
    check["deltaEMax"] = target.deltaEMax;
  }
  return BridgeResultOK(answer);
}

BridgeResult SelfQCGrayScaleCheckLastTarget::Get(char const* serial, char const* product, BridgeData const&) {
  // One call fills both records, so both pointers are passed whatever number of runs the monitor
  // supports.
  MmCtrlSelfQCGSCLastTarget latest{}, beforeLast{};
  mmc::checked("Get SelfQC grayscale check last target.", "MmCtrlGetSelfQCGSCLastTarget", serial, product, &latest,
               &beforeLast);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["latest"] = ToJson(latest);
  // With a count of 0 or 1 the second record is dropped, so that its zeros do not pass for a real
  // run. The count is read with call, not checked, because the returned number is the value itself
  // and not a result code.
  if (mmc::call<uint32_t>("MmCtrlGetSupportedSelfQCGSCLastTargetCount", serial, product) > 1)
    answer["beforeLast"] = ToJson(beforeLast);
  return BridgeResultOK(answer);
}

BridgeResult SelfQCColorScaleCheckLastTarget::Get(char const* serial, char const* product, BridgeData const&) {
  // Here the count of supported runs is not asked: beforeLast is part of every successful answer,
  // and shows zeros if the call leaves that record untouched.
  MmCtrlSelfQCCSCTarget latest{}, beforeLast{};
  mmc::checked("Get SelfQC color scale check last target.", "MmCtrlGetSelfQCCSCLastTarget", serial, product, &latest,
               &beforeLast);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["latest"] = ToJson(latest);
  answer["beforeLast"] = ToJson(beforeLast);
  return BridgeResultOK(answer);
}

}  // namespace brioche::bridge
