/*
 * Carries the JSON settings of a calibration request over to a calibrator and turns its tables
 * back into JSON. The Apply functions read one setting each, translate its keyword into the
 * calibrator's numeric code and pass the result to a setter. In general, a setting that is
 * missing, of the wrong JSON type or with an unknown keyword leads to no setter call, so the
 * calibrator keeps what it had. Colours go through ToColour and keywords through is(), which
 * ignores case. Nothing is stored here between calls.
 */
#include "conversions.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "pigment/pigment.h"

namespace brioche::bridge {

namespace {

std::string lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A keyword value is a text; a number never matches.
bool is(pocketjson::Value const& value, char const* keyword) { return lower(value.toString()) == lower(keyword); }

}  // namespace

// Fields without a numeric member stay 0. The four inks are tested first because "C" and "Y" are
// also keys of the table below: {"C":10,"M":20,"Y":30,"K":0} sets cyan to 10 and leaves the fields
// C and Y at 0, while {"C":10,"h":40} has no full ink set and fills C and h.
colour ToColour(pocketjson::Value const& value) {
  colour c{};
  // An ink colour carries only its four inks.
  if (value["C"].isNumber() && value["M"].isNumber() && value["Y"].isNumber() && value["K"].isNumber()) {
    c.cyan = value["C"].toDouble();
    c.magenta = value["M"].toDouble();
    c.yellow = value["Y"].toDouble();
    c.black = value["K"].toDouble();
    return c;
  }
  struct Field {
    char const* key;
    double colour::*field;
  };
  // Keys are case-sensitive here, unlike keywords: "x" and "X" name different fields.
  static constexpr Field kFields[] = {
      {"x", &colour::x}, {"y", &colour::y}, {"X", &colour::X}, {"Y", &colour::Y}, {"Z", &colour::Z},
      {"R", &colour::R}, {"G", &colour::G}, {"B", &colour::B}, {"L", &colour::L}, {"a", &colour::a},
      {"b", &colour::b}, {"C", &colour::C}, {"h", &colour::h},
  };
  for (Field const& f : kFields)
    if (value[f.key].isNumber()) c.*f.field = value[f.key].toDouble();
  // A large integer temperature keeps its low 32 bits; a non-positive one is 0.
  pocketjson::Value const& t = value["T"];
  // For example 4294973796, which is 2^32 + 6500, becomes 6500, and -5 becomes 0.
  if (t.isInt())
    c.T = t.toInt64() > 0 ? static_cast<uint32_t>(static_cast<uint64_t>(t.toInt64())) : 0;
  else if (t.isDouble())
    c.T = t.toUInt();
  return c;
}

// The calibrator's codes are 0 for max, 1 for min and 2 for a given value, so
// {"type":"value","value":120} becomes {2, 120}. "value" without a number sets nothing.
// standardMode chooses the setter, as the two kinds of calibration keep separate targets.
void ApplyBrightness(MCCalibratorHandle handle, pocketjson::Value const& brightness, bool standardMode) {
  if (!brightness.isObject()) return;
  pocketjson::Value const& type = brightness["type"];
  MCBrightness target{};
  if (is(type, "min")) {
    target = {1, 0};
  } else if (is(type, "max")) {
    target = {0, 0};
  } else if (is(type, "value") && brightness["value"].isNumber()) {
    target = {2, brightness["value"].toDouble()};
  } else {
    return;
  }
  if (standardMode)
    MCSetBrightnessForStandardModeCalibration(handle, &target);
  else
    MCSetTargetBrightness(handle, &target);
}

// Codes are 0 for min, 1 for a luminance and 2 for a full colour. The colour forms need "value" to
// be an object, the plain form a number; other combinations return without a call.
void ApplyBlackLevel(MCCalibratorHandle handle, pocketjson::Value const& blackLevel) {
  if (!blackLevel.isObject()) return;
  pocketjson::Value const& type = blackLevel["type"];
  pocketjson::Value const& value = blackLevel["value"];
  MCBlackLevel target{};
  if (is(type, "min")) {
    target.type = 0;
  } else if (is(type, "value") && value.isNumber()) {
    target.type = 1;
    target.value = value.toDouble();
  } else if ((is(type, "Yxy") || is(type, "XYZ")) && value.isObject()) {
    target.target = ToColour(value);
    // Converted in place, so the calibrator receives Yxy whichever form the request used. Y is the
    // luminance in both, which is why it can be read from the JSON afterwards.
    if (is(type, "XYZ")) Colour_XYZ2Yxy_UsingOneStruct(&target.target);
    target.type = 2;
    target.value = value["Y"].toDouble();
  } else {
    return;
  }
  MCSetTargetBlackLevel(handle, &target);
}

void ApplyWhitePoint(MCCalibratorHandle handle, pocketjson::Value const& whitePoint) {
  if (!whitePoint.isObject()) return;
  colour white = ToColour(whitePoint);
  MCSetTargetWhite(handle, &white);
}

// Codes are 0 for an exponent, 1 for a table, 2 for Lstar and 3 for PQAuto. Where the request
// gives no exponent, 2.2 is passed to fill the argument; where it gives no table, null with a size
// of 256 is. {"type":"value","value":1.8} thus sends code 0 with 1.8.
void SetTargetGamma(MCHCalibratorBase* calibrator, MCColorType channel, pocketjson::Value const& setting) {
  MCCalibratorHandle handle = calibrator->handle();
  pocketjson::Value const& type = setting["type"];
  pocketjson::Value const& value = setting["value"];
  if (is(type, "Lstar")) {
    MCSetTargetGamma(handle, channel, 2, 2.2, nullptr, 256);
  } else if (is(type, "value") && value.isNumber()) {
    MCSetTargetGamma(handle, channel, 0, value.toDouble(), nullptr, 256);
  } else if (is(type, "lut") && value.isArray()) {
    std::vector<double> curve;
    for (pocketjson::Value const& element : value.array()) curve.push_back(element.toDouble());
    // curve owns the table and lives only until this function returns; its length is the number of
    // elements in the request, not a fixed 256.
    MCSetTargetGamma(handle, channel, 1, 2.2, curve.data(), static_cast<uint32_t>(curve.size()));
  } else if (is(type, "PQAuto")) {
    MCSetTargetGamma(handle, channel, 3, 2.2, nullptr, 256);
  }
}

void ApplyGamma(MCHCalibratorBase* calibrator, pocketjson::Value const& gamma) {
  if (!gamma.isObject()) return;
  // A "type" at the top level means one curve, set on channel 0, and "red", "green" and "blue"
  // beside it are then ignored. Otherwise a channel without its own key keeps its gamma.
  if (gamma.hasKey("type")) {
    SetTargetGamma(calibrator, 0, gamma);
    return;
  }
  static constexpr struct {
    char const* key;
    MCColorType channel;
  } kChannels[] = {{"red", 1}, {"green", 2}, {"blue", 3}};
  for (auto const& c : kChannels)
    if (gamma.hasKey(c.key)) SetTargetGamma(calibrator, c.channel, gamma[c.key]);
}

void ApplyGamut(MCHCalibrator* calibrator, pocketjson::Value const& gamut, pocketjson::Value const& clipping) {
  if (!gamut.isObject()) return;
  MCGamut target{ToColour(gamut["red"]), ToColour(gamut["green"]), ToColour(gamut["blue"])};
  // A missing "clipping" counts as false.
  calibrator->setTargetGamut(target, clipping.toBool(false));
}

// The two members are independent, so a request may change one and leave the other as it was.
void ApplyHLGSystemGamma(MCCalibratorHandle handle, pocketjson::Value const& hlg) {
  if (!hlg.isObject()) return;
  if (hlg.hasKey("value")) {
    int32_t value = static_cast<int32_t>(hlg["value"].toInt64());
    MCSetTargetHLGSystemGamma(handle, &value);
  }
  if (hlg.hasKey("clipping")) {
    int32_t clipping = hlg["clipping"].toBool(false) ? 1 : 0;
    MCSetTargetHLGSystemGammaClipping(handle, &clipping);
  }
}

// Codes are 0 for fixedGamma, 1 for standard and 2 for grayBalance; "FIXEDGAMMA" also gives 0.
void ApplyPolicy(MCCalibratorHandle handle, pocketjson::Value const& policy) {
  if (!policy.isString()) return;
  if (is(policy, "fixedGamma"))
    MCSetTargetPolicy(handle, 0);
  else if (is(policy, "standard"))
    MCSetTargetPolicy(handle, 1);
  else if (is(policy, "grayBalance"))
    MCSetTargetPolicy(handle, 2);
}

MC6ColorValue ToMC6ColorValue(pocketjson::Value const& v) {
  // Filled by position, so the order here must stay that of the struct's fields.
  return MC6ColorValue{v["red"].toInt(),  v["green"].toInt(),   v["blue"].toInt(),
                       v["cyan"].toInt(), v["magenta"].toInt(), v["yellow"].toInt()};
}

// Only keys that are present are applied, so a request can change the hue without touching the
// saturation.
void ApplyAdvancedSettings(MCCalibratorHandle handle, pocketjson::Value const& s) {
  if (s.hasKey("hue")) MCSetAdvancedSettingsHue(handle, s["hue"].toInt());
  if (s.hasKey("saturation")) MCSetAdvancedSettingsSaturation(handle, s["saturation"].toInt());
  if (s.hasKey("blackLevel")) {
    pocketjson::Value const& b = s["blackLevel"];
    MCRGBValue black{b["red"].toInt(), b["green"].toInt(), b["blue"].toInt()};
    MCSetAdvancedSettingsBlackLevel(handle, &black);
  }
  if (s.hasKey("hue6Color")) {
    MC6ColorValue v = ToMC6ColorValue(s["hue6Color"]);
    MCSetAdvancedSettings6ColorHue(handle, &v);
  }
  if (s.hasKey("saturation6Color")) {
    MC6ColorValue v = ToMC6ColorValue(s["saturation6Color"]);
    MCSetAdvancedSettings6ColorSaturation(handle, &v);
  }
  if (s.hasKey("lightness6Color")) {
    MC6ColorValue v = ToMC6ColorValue(s["lightness6Color"]);
    MCSetAdvancedSettings6ColorLightness(handle, &v);
  }
}

void ApplyGrayBalanceTones(MCCalibratorHandle handle, pocketjson::Value const& tones, bool lut10bit) {
  if (!tones.isArray()) return;
  // Tones are fractions of the full level. With rounding, 0.5 gives 512 for a 10-bit table (511.5
  // + 0.5) and 128 for an 8-bit one (127.5 + 0.5).
  double const scale = lut10bit ? 1023.0 : 255.0;
  std::vector<uint32_t> levels;
  for (pocketjson::Value const& tone : tones.array()) {
    // The integer part as a 32-bit integer; out-of-range page values are
    // pinned rather than left to an undefined conversion.
    double const level = std::trunc(tone.toDouble() * scale + 0.5);
    // Remains 0 for NaN, which fails both range comparisons and is then kept from the cast.
    int32_t whole = 0;
    if (level <= INT32_MIN)
      whole = INT32_MIN;
    else if (level >= INT32_MAX)
      whole = INT32_MAX;
    else if (!std::isnan(level))
      whole = static_cast<int32_t>(level);
    levels.push_back(static_cast<uint32_t>(whole));
  }
  MCSetGrayBalanceTones(handle, levels.data(), static_cast<uint32_t>(levels.size()));
}

void ApplyCandelaMap(MCCalibratorHandle handle, pocketjson::Value const& ratios) {
  if (!ratios.isArray()) return;
  std::vector<double> values;
  for (pocketjson::Value const& r : ratios.array()) values.push_back(r.toDouble());
  MCSetCandelaMapTargetForStandardModeCalibration(handle, values.data(), static_cast<uint32_t>(values.size()));
}

pocketjson::Value ToJson(MCLUT* lut) {
  pocketjson::Value out;
  uint32_t n = MCLUTGetSize(lut);
  double const* data = MCLUTGetData(lut);
  // Without data the result is a null value, not an empty array, and the same holds for a size of
  // 0, since only push_back makes it an array.
  if (data == nullptr) return out;
  for (uint32_t i = 0; i < n; ++i) out.push_back(pocketjson::Value(data[i]));
  return out;
}

// The parameter type admits arrays of exactly nine elements, so the loop needs no length; their
// order is kept.
pocketjson::Value ToJson(double const (&matrix)[9]) {
  pocketjson::Value out(pocketjson::Type::Array);
  for (double m : matrix) out.push_back(pocketjson::Value(m));
  return out;
}

}  // namespace brioche::bridge
