// LEA data, the LEA measurement timing and the Photo AD aging log; all
// libmmc functions here are looked up by name.
#include <libmmc_selfqc.h>

#include <cmath>

#include "bridge/colour_json.h"
#include "mmc.h"
#include "self_quality_control.h"

namespace brioche::bridge {

namespace {

// The record index of a query: "index" as an integer, 126 when absent or unusable.
MmCtrlSelfQCLEAIndex leaIndex(BridgeData const& request) {
  // Conversion is lenient: the text "3" gives 3, true gives 1, 2.5 rounds to 3 and null gives 126.
  // An index with no record behind it is not filtered here; the library's error answers for it.
  return static_cast<MmCtrlSelfQCLEAIndex>(request.query["index"].toInt64(126));
}

// The qualified name is needed, as the ToJson overloads of the bridge namespace hide the outer one
// from a plain call.
pocketjson::Value colourXYZ(colour const& c) { return ::brioche::ToJson(c, "XYZxy"); }

// N is deduced from the array itself, so the length of the answer cannot drift from that of the
// field.
template <size_t N>
pocketjson::Value numbers(double const (&values)[N]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (double v : values) out.push_back(pocketjson::Value(v));
  return out;
}

// The matrix as stored; an entry that is not a number is null.
pocketjson::Value matrix(double const (&values)[9]) {
  pocketjson::Value out(pocketjson::Type::Array);
  // JSON has no NaN. Null keeps the place, so later entries hold their positions: with a NaN at
  // index 4 the answer still has nine entries, the fifth of them null.
  for (double v : values) out.push_back(std::isnan(v) ? pocketjson::Value() : pocketjson::Value(v));
  return out;
}

// The members both LEA records carry.
template <class Data>
pocketjson::Value common(Data const& d) {
  // A template, because the two records are separate types that share field names; the two ToJson
  // overloads below add what differs.
  pocketjson::Value out(pocketjson::Type::Object);
  // Brace initialisation refuses a narrowing conversion, so a field widened past 32 bits would
  // stop the build instead of losing bits.
  out["backlight"]["PWM"] = uint32_t{d.PWM};
  out["backlight"]["usageTime"] = d.usageTime;
  out["backlight"]["lightingTime"] = uint32_t{d.lightingTime};
  // The size goes along because the name may fill its field with no NUL after it.
  out["GLsSensor"]["name"] = FieldText(d.GLsSensorName, sizeof d.GLsSensorName);
  out["XYZ"]["white"] = colourXYZ(d.white);
  out["RGBToXYZMatrix"] = matrix(d.RGBToXYZMatrix);
  out["correlationCoefficient"] =
      ToJsonXYZ(d.correlationCoefficient[0], d.correlationCoefficient[1], d.correlationCoefficient[2]);
  out["temperatureCoefficient"] = d.temperatureCoefficient;
  out["backlightSensor"]["AD"] = uint32_t{d.AD};
  out["backlightSensor"]["ADTarget"] = uint32_t{d.ADTarget};
  out["nativeXYZ"]["white"] = colourXYZ(d.nativeWhite);
  out["date"] = ToJson(d.date);
  out["measurementTemperature"] =
      ToJsonTemperature(d.measurementTemperatureBacklight, d.measurementTemperatureFrontSensor);
  out["correlationTemperature"] =
      ToJsonTemperature(d.correlationTemperatureBacklight, d.correlationTemperatureFrontSensor);
  out["constant"]["a"] = d.constantA;
  out["constant"]["b"] = d.constantB;
  out["isPortrait"] = d.isPortrait != 0;
  return out;
}

}  // namespace

// common() calls this above its definition and with plain numbers, so a declaration must already
// be in view there.
pocketjson::Value ToJsonTemperature(unsigned short backlight, unsigned short frontSensor) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["backlight"] = uint32_t{backlight};
  out["frontSensor"] = uint32_t{frontSensor};
  return out;
}

pocketjson::Value ToJsonXYZ(double X, double Y, double Z) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["X"] = X;
  out["Y"] = Y;
  out["Z"] = Z;
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCLEADataColor const& d) {
  pocketjson::Value out = common(d);
  // Adds to the object common() started, so "white" stays beside the primaries.
  out["XYZ"]["red"] = colourXYZ(d.red);
  out["XYZ"]["green"] = colourXYZ(d.green);
  out["XYZ"]["blue"] = colourXYZ(d.blue);
  out["nativeXYZ"]["red"] = colourXYZ(d.nativeRed);
  out["nativeXYZ"]["green"] = colourXYZ(d.nativeGreen);
  out["nativeXYZ"]["blue"] = colourXYZ(d.nativeBlue);
  out["gain"] = numbers(d.gain);
  out["maxLUTValue"] = numbers(d.maxLUTValue);
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCLEADataMono const& d) {
  pocketjson::Value out = common(d);
  // A single number here, where the colour record has an array of three under the same key.
  out["maxLUTValue"] = d.maxLUTValue;
  out["brightnessCoefficient"] =
      ToJsonXYZ(d.brightnessCoefficient[0], d.brightnessCoefficient[1], d.brightnessCoefficient[2]);
  out["muraCorrectData"] = uint32_t{d.muraCorrectData};
  return out;
}

pocketjson::Value ToJson(MmCtrlSelfQCLEADataAmb const& d) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["luminance"] = d.luminance;
  out["ambientTemperature"]["start"] = d.ambientTemperatureStart;
  out["ambientTemperature"]["min"] = d.ambientTemperatureMin;
  out["ambientTemperature"]["max"] = d.ambientTemperatureMax;
  return out;
}

pocketjson::Value ToJson(MmCtrlFSPhotoADAgingCorrectLog const& log) {
  pocketjson::Value out(pocketjson::Type::Object);
  out["mode"] = log.mode;
  out["isReflected"] = log.isReflected != 0;
  out["coefficient"] = log.coefficient;
  out["targetLmax"] = log.targetLmax;
  out["measuredY"] = log.measuredY;
  return out;
}

BridgeResult SelfQCLEAData::Get(char const* serial, char const* product, BridgeData const& request) {
  MmCtrlSelfQCLEAData data{};
  // A failing call does not reach the lines below, so the type is read from a filled record.
  mmc::checked("Get SelfQC LEA data.", "MmCtrlGetSelfQCLEAData", serial, product, leaIndex(request), &data);
  pocketjson::Value answer(pocketjson::Type::Object);
  answer["type"] = data.type;
  // The type picks the member of data.as: 0 and 2 are colour, 1 and 3 mono, and 2 and 3 add the
  // ambient part. Reading the other member would take one layout's bytes for the other's.
  switch (data.type) {
    case 0:
    case 2:
      answer["color"] = ToJson(data.as.color.data);
      if (data.type == 2) answer["ambient"] = ToJson(data.as.color.ambient);
      break;
    case 1:
    case 3:
      answer["mono"] = ToJson(data.as.mono.data);
      if (data.type == 3) answer["ambient"] = ToJson(data.as.mono.ambient);
      break;
    // Any other type is answered with its number alone, as in {"type":7}, because no layout is
    // known for it.
    default:
      break;
  }
  return BridgeResultOK(answer);
}

BridgeResult SelfQCLEAMeasurementTiming::Get(char const* serial, char const* product, BridgeData const& request) {
  // The presence of the key is what counts: {"supports":false} asks about support too, and the
  // timing is not read.
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSelfQCLEAMeasTiming", serial, product));
  MmCtrlSelfQCMeasTiming timing = 0;
  mmc::checked("Get LEA measuement timing.", "MmCtrlGetSelfQCLEAMeasTiming", serial, product, &timing);
  return BridgeResultOK(timing);
}

BridgeResult SelfQCLEAMeasurementTiming::Put(char const* serial, char const* product, BridgeData const& request) {
  // Refuses before the library is called. The text "5" is not a number here.
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be digit number");
  // isNumber() lets fractions and large values through: 5.5 rounds to 6, and the cast narrows
  // 4294967297 to 1.
  auto const timing = static_cast<MmCtrlSelfQCMeasTiming>(request.data.toInt64(0));
  mmc::checked("Set LEA Measurement timing.", "MmCtrlSetSelfQCLEAMeasTiming", serial, product, timing);
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SelfQCPhotoADAgingCorrectLog::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlFSSupportedPhotoADAgingCorrectLog", serial, product));
  MmCtrlFSPhotoADAgingCorrectLog log{};
  // Shares leaIndex() with the LEA data, so a query without an index asks for 126 here too.
  mmc::checked("Get SelfQC Photo AD aging correct log.", "MmCtrlFSGetPhotoADAgingCorrectLog", serial, product,
               leaIndex(request), &log);
  return BridgeResultOK(ToJson(log));
}

}  // namespace brioche::bridge
