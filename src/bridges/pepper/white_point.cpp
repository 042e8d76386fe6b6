/*
 * Answers requests on a monitor's colour temperature, gains, gain table and chromaticities through
 * libmmc functions called by name. A GET tests the query keys in a fixed order and otherwise takes
 * the plain reading; a PUT checks its data's type before calling the monitor and answers null.
 * Colour temperature uses one of two libmmc interfaces, and the plain one's values are translated
 * both ways so that clients see one set of codes. Gain and chromaticity are written colour by
 * colour, so a failure midway leaves earlier colours set, while system chromaticity is written in
 * one call.
 */
#include "white_point.h"

#include "colour_records.h"

namespace brioche::bridge {

namespace {

// The first two constants are the codes clients see, the next two the plain interface's values for
// the same whites; each code is its plain value plus 0x10000000.
constexpr uint32_t kNativeWhiteCode = 0x10000000u;
constexpr uint32_t kStandardWhiteCode = 0x1000FFFEu;
constexpr uint32_t kPlainNativeWhite = 0;
constexpr uint32_t kPlainStandardWhite = 0xFFFEu;

// Other values pass unchanged: 6500 stays 6500, while 0 becomes 0x10000000 and 0xFFFE becomes
// 0x1000FFFE.
uint32_t fromPlain(uint32_t value) {
  if (value == kPlainNativeWhite) return kNativeWhiteCode;
  if (value == kPlainStandardWhite) return kStandardWhiteCode;
  return value;
}

// Undoes fromPlain before a write. A client that sends 0 itself also ends at plain 0, as 0 matches
// neither code.
uint32_t toPlain(uint32_t code) {
  if (code == kNativeWhiteCode) return kPlainNativeWhite;
  if (code == kStandardWhiteCode) return kPlainStandardWhite;
  return code;
}

bool hasIndexInterface(char const* serial, char const* product) {
  return mmc::supported("MmCtrlSupportedColorTemperatureIndex", serial, product);
}

// One value variable for the whole walk, as libmmc may leave it unwritten.
std::vector<uint32_t> enumerate(char const* name, char const* serial, char const* product, bool plain) {
  std::vector<uint32_t> codes;
  uint32_t value = 0;
  // There is no count to go by: the walk stops at the first negative result, which is taken as the
  // end of the list and not reported as an error. If a call leaves value unwritten, the entry
  // repeats the previous raw value, or 0 at index 0.
  for (uint32_t index = 0; mmc::call<MmError>(name, serial, product, index, &value) >= 0; ++index)
    codes.push_back(plain ? fromPlain(value) : value);
  return codes;
}

pocketjson::Value answerList(std::vector<uint32_t> const& codes) {
  pocketjson::Value list;  // null when empty
  for (uint32_t code : codes) list.push_back(pocketjson::Value(code));
  return list;
}

struct Primary {
  char const* name;
  // Passed to libmmc to choose the colour. Gain::Get also uses it as an array index, so red, green
  // and blue must stay 0, 1 and 2.
  int32_t selector;
};
constexpr Primary kRGB[] = {{"red", 0}, {"green", 1}, {"blue", 2}};
constexpr Primary kRGBW[] = {{"red", 0}, {"green", 1}, {"blue", 2}, {"white", 3}};

// Skips a member that is missing or no number without a word.
void SetEachColorGain(char const* serial, char const* product, pocketjson::Value const& data) {
  for (Primary const& p : kRGB) {
    pocketjson::Value const& gain = data[p.name];
    // For example, {"green":120} makes one call, with 120 and selector 1.
    if (gain.isNumber()) mmc::checked("Set gain.", "MmCtrlSetGain", serial, product, gain.toUnsigned(0), p.selector);
  }
}

// Skips a colour without both numbers x and y without a word.
void SetEachColorChrom(char const* serial, char const* product, pocketjson::Value const& data) {
  for (Primary const& p : kRGBW) {
    pocketjson::Value const& colour = data[p.name];
    // The coordinates are sent together as one record, so a lone x is not written. With red
    // {"x":0.64} and blue {"x":0.15,"y":0.06}, only blue is sent, with selector 2.
    if (!colour["x"].isNumber() || !colour["y"].isNumber()) continue;
    MMC_CHROM const chromaticity{colour["x"].toDouble(0.0), colour["y"].toDouble(0.0)};
    mmc::checked("Set chromaticity.", "MmCtrlSetChromaticity", serial, product, chromaticity, p.selector);
  }
}

pocketjson::Value null() { return pocketjson::Value(); }

}  // namespace

std::vector<uint32_t> MmCtrlGetSupportedColorTemperatureIndex(char const* serial, char const* product) {
  return enumerate("MmCtrlEnumColorTemperatureIndex", serial, product, false);
}

std::vector<uint32_t> MmCtrlGetSupportedColorTemperature(char const* serial, char const* product) {
  // The true asks for translation, so the list holds the same codes that Get answers and Put
  // accepts.
  return enumerate("MmCtrlEnumColorTemperature", serial, product, true);
}

pocketjson::Value ToJson(MMC_CHROM const& chromaticity) {
  pocketjson::Value out;
  out["x"] = chromaticity.x;
  out["y"] = chromaticity.y;
  return out;
}

// --- ColorTemperature ----------------------------------------------------------

BridgeResult ColorTemperature::Get(char const* serial, char const* product, BridgeData const& request) {
  // Either interface is enough; the plain one is asked only when the index one is not supported.
  if (request.query.hasKey("supports"))
    return BridgeResultOK(hasIndexInterface(serial, product) ||
                          mmc::supported("MmCtrlSupportedColorTemperature", serial, product));
  // Which interface applies is asked afresh on every request.
  bool const index = hasIndexInterface(serial, product);
  if (request.query.hasKey("available"))
    return BridgeResultOK(answerList(index ? MmCtrlGetSupportedColorTemperatureIndex(serial, product)
                                           : MmCtrlGetSupportedColorTemperature(serial, product)));
  uint32_t value = 0;
  if (index) {
    mmc::checked("Get color temperature.", "MmCtrlGetColorTemperatureIndex", serial, product, &value);
    return BridgeResultOK(value);
  }
  mmc::checked("Get color temperature.", "MmCtrlGetColorTemperature", serial, product, &value);
  // Translated like the available list, so a reading can be compared with its entries and sent
  // back in a PUT.
  return BridgeResultOK(fromPlain(value));
}

BridgeResult ColorTemperature::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // Going through int64 keeps values above the int32 maximum, such as 3000000000; the cast then
  // keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
  auto const code = static_cast<uint32_t>(request.data.toInt64(0));
  // The index interface takes the code as sent; the plain one needs it translated back, so
  // 0x1000FFFE goes out as 0xFFFE.
  if (hasIndexInterface(serial, product))
    mmc::checked("Set color temperature.", "MmCtrlSetColorTemperatureIndex", serial, product, code);
  else
    mmc::checked("Set color temperature.", "MmCtrlSetColorTemperature", serial, product, toPlain(code));
  return BridgeResultOK(null());
}

// --- Gain ------------------------------------------------------------------------

BridgeResult Gain::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedGain", serial, product));
  if (request.query.hasKey("range")) {
    int32_t maximum = 0, minimum = 0;
    mmc::checked("Get gain range.", "MmCtrlGetRangeGain", serial, product, &maximum, &minimum);
    pocketjson::Value range;
    range["min"] = minimum;
    range["max"] = maximum;
    return BridgeResultOK(range);
  }
  // A colour that IsRGBString accepts is answered with a bare number. Any other is not refused but
  // gets the object with all three gains.
  std::string const colour = request.query["color"].toString("");
  if (IsRGBString(colour)) {
    uint32_t gain = 0;
    mmc::checked("Get gain.", "MmCtrlGetGain", serial, product, &gain, StringToRGBParameter(colour));
    return BridgeResultOK(gain);
  }
  static constexpr char const* kTexts[] = {"Get gain red.", "Get gain green.", "Get gain blue."};
  pocketjson::Value gains;
  for (Primary const& p : kRGB) {
    uint32_t gain = 0;
    // One failing colour ends the request, so no partial object is answered; the text tells which
    // colour it was.
    mmc::checked(kTexts[p.selector], "MmCtrlGetGain", serial, product, &gain, p.selector);
    gains[p.name] = gain;
  }
  return BridgeResultOK(gains);
}

BridgeResult Gain::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  SetEachColorGain(serial, product, request.data);
  return BridgeResultOK(null());
}

// --- GainDefinition --------------------------------------------------------------

BridgeResult GainDefinition::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedGainDefinition", serial, product));
  // libmmc gets the address of the first entry and no count, so the array must have the full
  // MMC_GAIN_DEFINITION_COUNT entries. Entries left unwritten are answered as zeros.
  MmCtrlGainDefinition table[MMC_GAIN_DEFINITION_COUNT] = {};
  mmc::checked("Get gain definition.", "MmCtrlGetGainDefinition", serial, product, &table[0]);
  pocketjson::Value list(pocketjson::Type::Array);
  for (MmCtrlGainDefinition const& entry : table) {
    pocketjson::Value e;
    // Answered as stored, without the translation that ColorTemperature applies.
    e["colorTemperature"] = entry.colorTemperature;
    e["red"] = uint32_t{entry.red};
    e["green"] = uint32_t{entry.green};
    e["blue"] = uint32_t{entry.blue};
    list.push_back(e);
  }
  return BridgeResultOK(list);
}

// --- Chromaticity ----------------------------------------------------------------

BridgeResult Chromaticity::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedChromaticity", serial, product));
  if (request.query.hasKey("range")) {
    double maximum = 0.0, minimum = 0.0;
    mmc::checked("Get chromaticity range.", "MmCtrlGetRangeChromaticity", serial, product, &maximum, &minimum);
    pocketjson::Value range;
    range["min"] = minimum;
    range["max"] = maximum;
    return BridgeResultOK(range);
  }
  std::string const colour = request.query["color"].toString("");
  // An accepted colour gives one x and y pair; otherwise all four colours come from the single
  // call below, not from four separate reads.
  if (IsRGBWString(colour)) {
    MMC_CHROM chromaticity{};
    mmc::checked("Get chromaticity.", "MmCtrlGetChromaticity", serial, product, &chromaticity,
                 StringToRGBParameter(colour));
    return BridgeResultOK(ToJson(chromaticity));
  }
  PrimaryColours colours{};
  mmc::checked("Get RGBW chromaticity.", "MmCtrlGetRGBWChromaticities", serial, product, &colours);
  // The qualifier is needed because the ToJson functions in bridge hide the one in brioche from
  // ordinary name lookup.
  return BridgeResultOK(brioche::ToJson(colours, "RGBW", "xy"));
}

BridgeResult Chromaticity::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  // Partial data is accepted here, unlike in SystemChromaticity: a colour without a full pair
  // stays as it is on the monitor.
  SetEachColorChrom(serial, product, request.data);
  return BridgeResultOK(null());
}

// --- SystemChromaticity ----------------------------------------------------------

BridgeResult SystemChromaticity::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedSystemChromaticity", serial, product));
  PrimaryColours colours{};
  mmc::checked("Get system chromaticity.", "MmCtrlGetSystemChromaticity", serial, product, &colours);
  return BridgeResultOK(brioche::ToJson(colours, "RGBW", "xy"));
}

BridgeResult SystemChromaticity::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  // Every member is checked before the one call, so a refused request changes nothing.
  PrimaryColours colours{};
  struct Member {
    char const* name;
    char const* message;
    // A pointer to member, so that one loop can check and fill the four fields of colours.
    colour PrimaryColours::*record;
  };
  static constexpr Member kMembers[] = {
      {"red", "data.red must be object.", &PrimaryColours::red},
      {"green", "data.green must be object.", &PrimaryColours::green},
      {"blue", "data.blue must be object.", &PrimaryColours::blue},
      {"white", "data.white must be object.", &PrimaryColours::white},
  };
  for (Member const& m : kMembers) {
    pocketjson::Value const& member = request.data[m.name];
    // All four members are required, and the first that is no object decides the message: if red
    // passes while green and white are missing, the answer names data.green.
    BridgeCheckRequestCondition(member.isObject(), m.message);
    colours.*m.record = ToColour(member);
  }
  mmc::checked("Set system chromaticity.", "MmCtrlSetSystemChromaticity", serial, product, colours);
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
