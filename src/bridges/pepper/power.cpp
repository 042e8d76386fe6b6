/*
 * Turns GET and PUT requests for a monitor's power, USB power and Verdura resources into libmmc
 * calls and JSON answers. The simple resources are rows of constants: switches hold linked
 * function pointers, while 32-bit settings hold function names that mmc::checked and
 * mmc::supported look up. The Get and Put methods at the end hand a row to the shared helpers, or
 * make the calls themselves where a resource has a record, a range or further queries. A GET tests
 * the "supports" key before anything else, and a PUT that restricts its data does so before
 * calling the setter. No state is kept here between requests.
 */
#include "power.h"

#include <libmmc_power.h>

#include "mmc.h"

namespace brioche::bridge {

namespace {

// A linked on/off switch and its operation texts.
struct LinkedSwitch {
  // Called with serial, then product; any nonzero answer counts as supported.
  int32_t (*supported)(char const*, char const*);
  // Writes the state through the last argument, where zero means off.
  MmError (*get)(char const*, char const*, int32_t*);
  // Names the operation in the error when the getter fails; setText does the same for the setter.
  char const* getText;
  // Receives exactly 1 or 0 from putSwitch.
  MmError (*set)(char const*, char const*, int32_t);
  char const* setText;
  bool booleanData;  // PUT takes a JSON boolean only, else anything but null
};

// The one switch whose PUT is not limited to booleans: other non-null data goes through toBool,
// with off as the fallback.
constexpr LinkedSwitch kPower{MmCtrlSupportedPower, MmCtrlGetPower, "Get power.", MmCtrlSetPower, "Set power.", false};
constexpr LinkedSwitch kUSBPowerSave{MmCtrlSupportedUSBPowerSave, MmCtrlGetUSBPowerSave, "Get USB power save.",
                               MmCtrlSetUSBPowerSave, "Set USB power save.", true};
// libmmc calls this feature BrightRegulator; the operation texts say AutoVerdura.
constexpr LinkedSwitch kAutoVerdura{MmCtrlSupportedBrightRegulator, MmCtrlGetBrightRegulator, "Get AutoVerdura.",
                              MmCtrlSetBrightRegulator, "Set AutoVerdura.", true};

// A setting looked up by name: one unsigned 32-bit number of libmmc's.
struct NamedSetting {
  // Passed to mmc::supported, so it must be the exact function name.
  char const* supported;
  // The function must take serial, product and a pointer to a uint32_t, because readSetting passes
  // just that.
  char const* get;
  char const* getText;
  char const* set;  // null: read only
  // Null together with set. Such a row must not reach writeSetting, which passes both on without a
  // null test.
  char const* setText;
};

constexpr NamedSetting kVerduraSenseLevel{"MmCtrlSupportedVerduraSenseLevel", "MmCtrlGetVerduraSenseLevel",
                                     "Get VerduraSense level.", "MmCtrlSetVerduraSenseLevel",
                                     "Set VerduraSense level."};
constexpr NamedSetting kVerduraSenseSensitivity{"MmCtrlSupportedVerduraSenseSensitivity",
                                           "MmCtrlGetVerduraSenseSensitivity", "Get VerduraSense sensitivity.",
                                           "MmCtrlSetVerduraSenseSensitivity", "Set VerduraSense sensitivity."};
constexpr NamedSetting kVerduraSenseControl{"MmCtrlSupportedVerduraSenseControl", "MmCtrlGetVerduraSenseControl",
                                       "Get VerduraSense control.", "MmCtrlSetVerduraSenseControl",
                                       "Set VerduraSense control."};
// The value is libmmc's time index and passes through unchanged in both directions.
constexpr NamedSetting kVerduraSenseTime{"MmCtrlSupportedVerduraSenseTimeIndex", "MmCtrlGetVerduraSenseTimeIndex",
                                    "Get VerduraSense time index.", "MmCtrlSetVerduraSenseTimeIndex",
                                    "Set VerduraSense time index."};
// Has no setter, so its resource is given a Get and no Put below.
constexpr NamedSetting kVerduraSensePowerState{"MmCtrlSupportedVerduraSensePowerState",
                                          "MmCtrlGetVerduraSensePowerState", "Get VerduraSense power state.",
                                          nullptr, nullptr};
constexpr NamedSetting kUSBPowerDelivery{"MmCtrlSupportedUSBPowerDelivery", "MmCtrlGetUSBPowerDelivery",
                                    "Get USB power delivery.", nullptr, nullptr};
// PowerLED's own Get and Put use this row, because the resource also answers a range and converts
// its data differently from putSetting.
constexpr NamedSetting kPowerLED{"MmCtrlSupportedPowerLED", "MmCtrlGetPowerLED", "Get power LED.", "MmCtrlSetPowerLED",
                            "Set power LED."};
// Support is asked under the plain name while reading and writing use the V2 functions; the V2
// support question is the separate "supportsLow" query.
constexpr NamedSetting kPowerSave{"MmCtrlSupportedPowerSaveSetting", "MmCtrlGetPowerSaveSettingV2", "Get PowerSave.",
                             "MmCtrlSetPowerSaveSettingV2", "Set PowerSave."};

// A default-made value is JSON null, which is what each successful PUT here answers.
pocketjson::Value null() { return pocketjson::Value(); }

// The 64-bit conversion (default 0) cut to its low 32 bits, so -1 travels as
// 0xFFFFFFFF.
uint32_t low32(pocketjson::Value const& v) { return static_cast<uint32_t>(v.toInt64(0)); }

BridgeResult getSwitch(LinkedSwitch const& s, char const* serial, char const* product, BridgeData const& request) {
  // The key's presence is enough, its value is ignored: {"supports":0} still asks for support, and
  // the state is not read.
  if (request.query.hasKey("supports")) return BridgeResultOK(s.supported(serial, product) != 0);
  // Starts as off, so a getter that succeeds without writing answers false.
  int32_t state = 0;
  BridgeCheckMmError(s.get(serial, product, &state), s.getText);
  // Clients get a JSON boolean, whichever nonzero number the monitor reports.
  return BridgeResultOK(state != 0);
}

BridgeResult putSwitch(LinkedSwitch const& s, char const* serial, char const* product, BridgeData const& request) {
  // The data is checked before the setter runs, so refused data changes nothing. A plain false
  // passes either check, since it is not null.
  if (s.booleanData)
    BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  else
    BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  // For boolean switches this is the value itself, true giving 1; for the others, data without a
  // boolean reading falls back to false and sends 0.
  BridgeCheckMmError(s.set(serial, product, request.data.toBool(false) ? 1 : 0), s.setText);
  return BridgeResultOK(null());
}

// The plain reading; `preset` is what a success that wrote nothing answers.
BridgeResult readSetting(NamedSetting const& s, char const* serial, char const* product, uint32_t preset = 0) {
  // Set before the call because the getter may report success and leave it untouched.
  uint32_t value = preset;
  // The function is found by a run-time name, so the compiler cannot compare the arguments with
  // its signature: a pointer of another width here would go unnoticed.
  mmc::checked(s.getText, s.get, serial, product, &value);
  return BridgeResultOK(value);
}

// Serves the settings whose GET knows no query but "supports"; the reading is preset to 0.
BridgeResult getSetting(NamedSetting const& s, char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(s.supported, serial, product));
  return readSetting(s, serial, product);
}

// Returns nothing, so a failed call can reach the client only as an exception from mmc::checked;
// callers go straight on to answer null.
void writeSetting(NamedSetting const& s, char const* serial, char const* product, uint32_t value) {
  mmc::checked(s.setText, s.set, serial, product, value);
}

BridgeResult putSetting(NamedSetting const& s, char const* serial, char const* product, BridgeData const& request) {
  // A boolean is refused here, unlike in VerduraSense::Put, which maps it to 1 or 0.
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // No range is checked: 4294967301, which is 2^32 + 5, is sent as 5, and the monitor decides
  // whether it accepts the number.
  writeSetting(s, serial, product, low32(request.data));
  return BridgeResultOK(null());
}

// Takes the maximum first, in the order the range functions fill their outputs. Both are uint32_t,
// so swapped arguments would still compile and answer a reversed range.
pocketjson::Value range(uint32_t maximum, uint32_t minimum) {
  pocketjson::Value answer;
  answer["min"] = minimum;
  answer["max"] = maximum;
  return answer;
}

}  // namespace

BridgeResult Power::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSwitch(kPower, serial, product, request);
}
// Any data but null is taken, as the kPower row leaves booleanData false.
BridgeResult Power::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSwitch(kPower, serial, product, request);
}

BridgeResult USBPowerSave::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSwitch(kUSBPowerSave, serial, product, request);
}
// Takes true or false only; a number such as 1 is refused with "data must be boolean."
BridgeResult USBPowerSave::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSwitch(kUSBPowerSave, serial, product, request);
}

BridgeResult AutoVerdura::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSwitch(kAutoVerdura, serial, product, request);
}
BridgeResult AutoVerdura::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSwitch(kAutoVerdura, serial, product, request);
}

// The keys are tried in order, so a query with both "supports" and "range" gets the support answer
// alone.
BridgeResult PowerLED::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(kPowerLED.supported, serial, product));
  if (request.query.hasKey("range")) {
    // Preset to 0, so a call that succeeds without writing answers a range of 0 to 0.
    uint32_t maximum = 0, minimum = 0;
    mmc::checked("Get range power LED.", "MmCtrlGetRangePowerLED", serial, product, &maximum, &minimum);
    return BridgeResultOK(range(maximum, minimum));
  }
  return readSetting(kPowerLED, serial, product);
}

BridgeResult PowerLED::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // Converted directly to unsigned, not through low32 as in putSetting; the two need not agree on
  // negative or oversized numbers, so they are not interchangeable.
  writeSetting(kPowerLED, serial, product, uint32_t{request.data.toUnsigned(0)});
  return BridgeResultOK(null());
}

BridgeResult PowerSave::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(kPowerSave.supported, serial, product));
  // Asks for the V2 function's support, a separate question from "supports" above.
  if (request.query.hasKey("supportsLow"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedPowerSaveSettingV2", serial, product));
  // The preset is 1 here, where the other settings use 0: a reading that succeeds without writing
  // answers 1.
  return readSetting(kPowerSave, serial, product, 1);
}

// The number is not compared with what "supportsLow" answers; it goes to the monitor as it is.
BridgeResult PowerSave::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSetting(kPowerSave, serial, product, request);
}

BridgeResult USBPowerDelivery::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kUSBPowerDelivery, serial, product, request);
}

BridgeResult AutoVerduraSettings::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedAutoVerduraSettings", serial, product));
  // Answers the limits of the ambient light without reading the curve itself.
  if (request.query.hasKey("ambientLightRange")) {
    uint32_t maximum = 0, minimum = 0;
    mmc::checked("Get AutoVerdura ambient light range.", "MmCtrlGetAutoVerduraAmbientLightRange", serial, product,
                 &maximum, &minimum);
    return BridgeResultOK(range(maximum, minimum));
  }
  // Zeroed first, so a field the monitor leaves unwritten answers 0 or false instead of stray
  // memory.
  MmCtrlAutoVerduraSettings record{};
  mmc::checked("Get AutoVerdura settings.", "MmCtrlGetAutoVerduraSettings", serial, product, &record);
  pocketjson::Value curve;
  // Indexing creates the nested objects on the way. The braces around the brightness allow
  // widening only, so a field type that no longer fits in 32 bits would stop compiling.
  curve["maxPoint"]["brightness"] = uint32_t{record.maxBrightness};
  curve["maxPoint"]["ambientLightLevel"] = record.maxAmbientLightLevel;
  curve["minPoint"]["brightness"] = uint32_t{record.minBrightness};
  curve["minPoint"]["ambientLightLevel"] = record.minAmbientLightLevel;
  curve["inflectionPoint"]["brightness"] = uint32_t{record.inflectionBrightness};
  // The key is "ambientLight" here but "ambientLightLevel" in the other two points. Put reads the
  // same names, so changing one side alone would break a client that sends back what it read.
  curve["inflectionPoint"]["ambientLight"] = uint32_t{record.inflectionAmbientLight};
  curve["adjustMarginBrightness"] = uint32_t{record.adjustMarginBrightness};
  curve["isAdjustableBrightness"] = record.isAdjustableBrightness != 0;
  return BridgeResultOK(curve);
}

BridgeResult AutoVerduraSettings::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  // Just the outer type is checked. Missing members become 0 instead of keeping the monitor's
  // present values: {"maxPoint":{"brightness":300}} sends 300 and zeros for everything else, so a
  // client must send the whole curve.
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  // The margin and the adjustable flag are the monitor's to report: they go
  // as 0 whatever the data holds.
  MmCtrlAutoVerduraSettings record{};
  record.maxBrightness = data["maxPoint"]["brightness"].toUShort(0);
  // The light levels of the two end points are 32-bit and wrap through low32, while the
  // brightnesses and the inflection point's light are converted as 16-bit numbers.
  record.maxAmbientLightLevel = low32(data["maxPoint"]["ambientLightLevel"]);
  record.minBrightness = data["minPoint"]["brightness"].toUShort(0);
  record.minAmbientLightLevel = low32(data["minPoint"]["ambientLightLevel"]);
  record.inflectionBrightness = data["inflectionPoint"]["brightness"].toUShort(0);
  record.inflectionAmbientLight = data["inflectionPoint"]["ambientLight"].toUShort(0);
  // The setter is given the record itself, where the getter is given its address.
  mmc::checked("Set AutoVerdura settings.", "MmCtrlSetAutoVerduraSettings", serial, product, record);
  return BridgeResultOK(null());
}

BridgeResult VerduraOptimizer::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedVerduraOptimizer", serial, product));
  int32_t enabled = 0;
  mmc::checked("Get Verdura optimizer enable.", "MmCtrlGetVerduraOptimizerEnable", serial, product, &enabled);
  // A second call with its own operation text: if either fails, the request fails and no partial
  // answer is sent.
  int32_t adjustable = 0;
  mmc::checked("Get Verdura optimizer status.", "MmCtrlGetVerduraOptimizerStatus", serial, product, &adjustable);
  pocketjson::Value answer;
  answer["enabled"] = enabled != 0;
  answer["adjustable"] = adjustable != 0;
  return BridgeResultOK(answer);
}

// Only "enabled" is read; an "adjustable" member, as Get answers it, has no effect here.
BridgeResult VerduraOptimizer::Put(char const* serial, char const* product, BridgeData const& request) {
  // Any data is taken: without an "enabled" flag the optimizer is switched off.
  bool const enabled = request.data["enabled"].toBool(false);
  // Sent as an int32_t, the same type Get reads the flag into.
  mmc::checked("Set Verdura optimizer enable.", "MmCtrlSetVerduraOptimizerEnable", serial, product,
               int32_t{enabled ? 1 : 0});
  return BridgeResultOK(null());
}

BridgeResult VerduraSense::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedVerduraSense", serial, product));
  if (request.query.hasKey("available")) {
    // Both are asked whatever the first answers.
    bool const first = mmc::supported("MmCtrlSupportedVerduraSense", serial, product);
    // The second answer counts only when the first is yes: first alone gives [0,1], both give
    // [0,1,2], and second alone gives [].
    bool const second = mmc::supported("MmCtrlSupportedVerduraSenseV2", serial, product);
    // Made an array explicitly, so that no available value answers [] and not null.
    pocketjson::Value values(pocketjson::Type::Array);
    if (first) {
      values.push_back(0);
      values.push_back(1);
      if (second) values.push_back(2);
    }
    return BridgeResultOK(values);
  }
  uint32_t value = 0;
  // The plain reading uses the V2 function whatever the two support questions would answer.
  mmc::checked("Get VerduraSense.", "MmCtrlGetVerduraSenseV2", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult VerduraSense::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isNumber() || data.isBool(), "data must be number or boolean.");
  // true and 1 send the same value. Numbers are not held against the "available" list: 7 is sent
  // as 7.
  uint32_t const value = data.isBool() ? (data.toBool(false) ? 1u : 0u) : low32(data);
  mmc::checked("Set VerduraSense.", "MmCtrlSetVerduraSenseV2", serial, product, value);
  return BridgeResultOK(null());
}

BridgeResult VerduraSenseLevel::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kVerduraSenseLevel, serial, product, request);
}
// Numbers only, cut to 32 bits by putSetting; the same holds for the sensitivity, control and time
// resources below.
BridgeResult VerduraSenseLevel::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSetting(kVerduraSenseLevel, serial, product, request);
}

BridgeResult VerduraSenseSensitivity::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kVerduraSenseSensitivity, serial, product, request);
}
BridgeResult VerduraSenseSensitivity::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSetting(kVerduraSenseSensitivity, serial, product, request);
}

BridgeResult VerduraSenseControl::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kVerduraSenseControl, serial, product, request);
}
BridgeResult VerduraSenseControl::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSetting(kVerduraSenseControl, serial, product, request);
}

BridgeResult VerduraSenseTime::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kVerduraSenseTime, serial, product, request);
}
BridgeResult VerduraSenseTime::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSetting(kVerduraSenseTime, serial, product, request);
}

// Reading and "supports" are all this resource offers, matching the null setter in its row.
BridgeResult VerduraSensePowerState::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSetting(kVerduraSensePowerState, serial, product, request);
}

}  // namespace brioche::bridge
