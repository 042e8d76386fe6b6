/*
 * Turns the page's JSON requests for one monitor into libmmc calls and the results back into JSON.
 * A handler first checks the request, so a refused one does not reach the monitor, then converts
 * its data and passes an operation text, a libmmc function name and the arguments to mmc::checked.
 * The text is what a failure reports to the page. Actions answer null; reads fill a local that was
 * given a starting value and convert it. The three signal-range resources share one class, and
 * Save and Reset share typed(), with constant tables holding what differs.
 */
#include "patches.h"

#include <cstddef>
#include <memory>

#include "bridge/colour_json.h"
#include "luts.h"
#include "mmc.h"

// libmmc gets this record as a bare pointer, so a moved field would be misread without any error.
// Three doubles fill bytes 0 to 23, the two codes 24 to 31 and the rectangle 32 to 47.
static_assert(offsetof(brioche::bridge::ColorPatchRecord, coordinate) == 24 &&
              offsetof(brioche::bridge::ColorPatchRecord, x) == 32 &&
              offsetof(brioche::bridge::ColorPatchRecord, height) == 44);
// A table of 256 doubles takes 2048 of the 2056 bytes, which leaves 8 for the type. The gamma and
// parametric values therefore share the table's storage, and only the form that type selects may
// be read.
static_assert(sizeof(IccProfExtTRC) == 2056 && sizeof(MmCtrlProfData) == 6896,
              "the profile record's layout is libmmc's");

namespace brioche::bridge {

namespace {

// The initialisers are positional and mostly strings, so swapping two of them still compiles.
// SignalRangeResource keeps a reference to its table, which must therefore have static lifetime.
constexpr SignalRangeControl kRangeExtension{
    "MmCtrlSupportedRangeExtension", "MmCtrlGetRangeExtension", "Get range extension status.", 0,
    "MmCtrlSetRangeExtension",       "Set range extension status.",
};
constexpr SignalRangeControl kRangeExtensionSetting{
    "MmCtrlSupportedRangeExtensionSetting", "MmCtrlGetRangeExtensionSetting", "Get range extension setting.", 0,
    "MmCtrlSetRangeExtensionSetting",       "Set range extension setting.",
};
// Unlike the other two, a read that writes nothing answers 4294967295 here, which cannot be
// mistaken for code 0.
constexpr SignalRangeControl kLimited109Setting{
    "MmCtrlSupportedLimited109Setting", "MmCtrlGetLimited109Setting", "Get limited 109% setting.", 0xFFFFFFFFu,
    "MmCtrlSetLimited109Setting",       "Set limited 109% setting.",
};

// A save or reset: the plain call, and the at-index call that its two
// indexed types take when the data has a numeric "index".
struct TypedCall {
  // The type codes that may take an index; any other code uses the plain call even when an index
  // is given.
  int32_t indexed[2];
  char const* plain;
  char const* plainText;
  char const* atIndex;
  char const* atIndexText;
};
constexpr TypedCall kSave{{3, 4}, "MmCtrlSave", "Save.", "MmCtrlSaveAtIndex", "Save at index."};
// The pairs differ from Save's: type 3 with an index is an at-index save but a plain reset.
constexpr TypedCall kReset{{4, 5}, "MmCtrlReset", "Reset.", "MmCtrlResetAtIndex", "Reset at index."};

pocketjson::Value null() { return pocketjson::Value(); }

// The low 32 bits of a number's integer conversion (0 for anything else).
int32_t low32(pocketjson::Value const& v) { return static_cast<int32_t>(static_cast<uint32_t>(v.toInt64(0))); }

// For resources with no value to read: a GET without the key is refused before libmmc is called.
// Only the key's presence counts, so {"supports":false} asks as well.
BridgeResult answerSupports(char const* name, char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.query.hasKey("supports"), "supports query is required.");
  return BridgeResultOK(mmc::supported(name, serial, product));
}

void typed(TypedCall const& call, char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& type = request.data["type"];
  BridgeCheckRequestCondition(type.isNumber(), "data must have 'type'.");
  // Only the low 32 bits are compared and passed on: 4294967296 becomes type 0.
  int32_t const code = low32(type);
  pocketjson::Value const& index = request.data["index"];
  // An index that is missing or not a number is no error. {"type":3,"index":"2"} on Save falls
  // back to MmCtrlSave with type 3, and the index is dropped.
  if ((code == call.indexed[0] || code == call.indexed[1]) && index.isNumber())
    mmc::checked(call.atIndexText, call.atIndex, serial, product, code, index.toUInt(0));
  else
    mmc::checked(call.plainText, call.plain, serial, product, code);
}

}  // namespace

ColorPatchRecord ToColorPatch(pocketjson::Value const& data) {
  pocketjson::Value const& colour = data["color"];
  pocketjson::Value const& bounds = data["bounds"];
  ColorPatchRecord patch{};
  patch.red = colour["red"].toDouble(0.0);
  patch.green = colour["green"].toDouble(0.0);
  patch.blue = colour["blue"].toDouble(0.0);
  // The codes wrap to 32 bits, so 4294967297 gives 1 and -2 stays -2.
  patch.coordinate = low32(data["coordinate"]);
  patch.background = low32(data["background"]);
  // The rectangle does not wrap: a value outside the unsigned 32-bit range, such as -1 or
  // 4294967296, becomes 0. Fractions are rounded and numeric text is read, so "1080" gives 1080.
  patch.x = bounds["x"].toUInt(0);
  patch.y = bounds["y"].toUInt(0);
  patch.width = bounds["width"].toUInt(0);
  patch.height = bounds["height"].toUInt(0);
  return patch;
}

// The value becomes an object only when a member is assigned, so a type without a case leaves it
// null.
pocketjson::Value ToJson(IccProfExtTRC const& curve) {
  pocketjson::Value out;
  switch (curve.type) {
    case 1:
      out["type"] = "gamma";
      out["gamma"] = curve.gamma;
      break;
    case 2:
      out["type"] = "lut8bit";
      // The leading qualifier is needed: the ToJson overloads of this namespace hide those of the
      // enclosing one.
      out["lut"] = ::brioche::ToJson(curve.table, 256);
      break;
    case 3: {
      pocketjson::Value parametric;
      // This inner "type" is the function's number, while the outer one is the word "parametric".
      parametric["type"] = curve.parametric.function;
      parametric["gamma"] = curve.parametric.gamma;
      parametric["params"] = ::brioche::ToJson(curve.parametric.params, 6);
      out["type"] = "parametric";
      out["parametric"] = parametric;
      break;
    }
    default:
      break;  // no curve
  }
  return out;
}

pocketjson::Value ToJson(MmCtrlProfData const& data) {
  pocketjson::Value out;
  out["luminance"] = data.luminance;
  // The letters name the members, giving {"X", "Y", "Z"}.
  out["white"] = ::brioche::ToJson(data.white, "XYZ");
  out["black"] = ::brioche::ToJson(data.black, "XYZ");
  out["red"] = ::brioche::ToJson(data.red, "XYZ");
  out["green"] = ::brioche::ToJson(data.green, "XYZ");
  out["blue"] = ::brioche::ToJson(data.blue, "XYZ");
  pocketjson::Value trc;
  // A channel without a curve keeps its key with a null value.
  trc["red"] = ToJson(data.redTRC);
  trc["green"] = ToJson(data.greenTRC);
  trc["blue"] = ToJson(data.blueTRC);
  out["trc"] = trc;
  return out;
}

BridgeResult ColorPatch::Get(char const* serial, char const* product, BridgeData const& request) {
  return answerSupports("MmCtrlSupportedColorPatch", serial, product, request);
}

// Nothing is required of the data: {} still reaches libmmc, as a record of zeros.
BridgeResult ColorPatch::Put(char const* serial, char const* product, BridgeData const& request) {
  ColorPatchRecord const patch = ToColorPatch(request.data);
  ColorPatchRecord const* record = &patch;
  mmc::checked("Show color patch.", "MmCtrlShowColorPatch", serial, product, record);
  return BridgeResultOK(null());
}

BridgeResult ColorPatch::Delete(char const* serial, char const* product, BridgeData const&) {
  mmc::checked("Hide color patch.", "MmCtrlHideColorPatch", serial, product);
  return BridgeResultOK(null());
}

BridgeResult CenterCrossMarker::Get(char const* serial, char const* product, BridgeData const& request) {
  return answerSupports("MmCtrlSupportedCenterCrossMarker", serial, product, request);
}

BridgeResult CenterCrossMarker::Put(char const* serial, char const* product, BridgeData const&) {
  mmc::checked("Show center cross marker.", "MmCtrlShowCenterCrossMarker", serial, product);
  return BridgeResultOK(null());
}

BridgeResult CenterCrossMarker::Delete(char const* serial, char const* product, BridgeData const&) {
  mmc::checked("Hide center cross marker.", "MmCtrlHideCenterCrossMarker", serial, product);
  return BridgeResultOK(null());
}

BridgeResult FactoryAdjustedColorSettings::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedFactoryAdjustedColorSettings", serial, product));
  int32_t brightness = 0, gamma = 0;
  double matrix[9] = {};
  // The argument order is brightness, matrix, gamma, unlike the order in the answer. One negative
  // status passes the check without anything written, and the zeros above are then the answer.
  mmc::checked("Get factory adjusted color settings.", "MmCtrlGetFactoryAdjustedColorSettings", serial, product,
               &brightness, &matrix[0], &gamma);
  pocketjson::Value answer;
  // Sent as unsigned, so a stored -1 reads as 4294967295.
  answer["brightness"] = static_cast<uint32_t>(brightness);
  answer["gamma"] = static_cast<uint32_t>(gamma);
  answer["matrix"] = ::brioche::ToJson(matrix, 9);
  return BridgeResultOK(answer);
}

BridgeResult FactoryPanelLuminance::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedFactoryPanelLuminance", serial, product));
  MmCtrlFactoryPanelLuminance luminance{};
  mmc::checked("Get factory panel luminance.", "MmCtrlGetFactoryPanelLuminance", serial, product, &luminance);
  pocketjson::Value answer;
  answer["red"] = luminance.red;
  answer["green"] = luminance.green;
  answer["blue"] = luminance.blue;
  answer["white"] = luminance.white;
  return BridgeResultOK(answer);
}

// Has no "supports" variant: the query is not looked at and the data is always read.
BridgeResult ProfileData::Get(char const* serial, char const* product, BridgeData const&) {
  // 6.7 KB: kept off the caller's stack, which may be a small worker's.
  auto data = std::make_unique<MmCtrlProfData>();
  // make_unique zeroes the record, so a call that writes nothing answers zeros and null curves.
  mmc::checked("Get profile data.", "MmCtrlProfGetData", serial, product, data.get());
  return BridgeResultOK(ToJson(*data));
}

RangeExtension::RangeExtension(std::string path) : SignalRangeResource(std::move(path), kRangeExtension) {}
RangeExtensionSetting::RangeExtensionSetting(std::string path)
    : SignalRangeResource(std::move(path), kRangeExtensionSetting) {}
Limited109Setting::Limited109Setting(std::string path) : SignalRangeResource(std::move(path), kLimited109Setting) {}

BridgeResult SignalRangeResource::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(control_.supported, serial, product));
  // Stays as the answer when the call succeeds without writing a code.
  uint32_t code = control_.initial;
  mmc::checked(control_.getText, control_.get, serial, product, &code);
  return BridgeResultOK(code);
}

BridgeResult SignalRangeResource::Put(char const* serial, char const* product, BridgeData const& request) {
  // Text such as "1" and booleans are refused here, not converted.
  BridgeCheckRequestCondition(request.data.isNumber(), "data is not number.");
  // There is no range check on this side: 1.6 goes as 2 and -1 as 4294967295, and the monitor
  // accepts or refuses the code.
  auto const code = static_cast<uint32_t>(low32(request.data));
  mmc::checked(control_.setText, control_.set, serial, product, code);
  return BridgeResultOK(null());
}

BridgeResult Save::Put(char const* serial, char const* product, BridgeData const& request) {
  typed(kSave, serial, product, request);
  return BridgeResultOK(null());
}

BridgeResult Reset::Put(char const* serial, char const* product, BridgeData const& request) {
  typed(kReset, serial, product, request);
  return BridgeResultOK(null());
}

}  // namespace brioche::bridge
