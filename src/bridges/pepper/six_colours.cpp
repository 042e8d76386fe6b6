/*
 * Answers GET and PUT for hue and saturation of the whole picture, and for hue, saturation and
 * lightness per colour. Constant tables hold the libmmc function names and operation texts; two
 * shared classes carry out the requests from the table their constructor was given, so the
 * concrete classes mostly just pick a table. Readings go from libmmc into local integers or a
 * six-field record and from there into JSON. Per-colour hue and saturation are set one colour at a
 * time, while lightness is read, merged and written back as one record.
 */
#include "six_colours.h"

#include "mmc.h"

namespace brioche::bridge {

namespace {

constexpr WholePictureControl kHue{
    "MmCtrlSupported6ColorsHue", "MmCtrlGetRange6ColorsHue", "Get hue range.", "MmCtrlGet6ColorsHue",
    "Get hue.",                  "MmCtrlSet6ColorsHue",      "Set hue.",
};
constexpr WholePictureControl kSaturation{
    "MmCtrlSupported6ColorsSaturation", "MmCtrlGetRange6ColorsSaturation", "Get saturation range.",
    "MmCtrlGet6ColorsSaturation",       "Get saturation.",                 "MmCtrlSet6ColorsSaturation",
    "Set saturation.",
};

// Shares its support function with kHue, so the selector tells the two apart; the range, read and
// set functions are different ones. setters and setTexts are indexed like kColourNames, so all
// three must keep the same order.
constexpr SixColourControl kSixHue{
    "MmCtrlSupported6ColorsHue",
    true,
    "MmCtrlGetRange6ColorsHue2",
    "Get 6 colors hue range.",
    "MmCtrlGet6ColorsAllHue2",
    "Get 6 colors hue.",
    {"MmCtrlSetRedHue2", "MmCtrlSetGreenHue2", "MmCtrlSetBlueHue2", "MmCtrlSetCyanHue2", "MmCtrlSetMagentaHue2",
     "MmCtrlSetYellowHue2"},
    {"Set 6 colors hue red.", "Set 6 colors hue green.", "Set 6 colors hue blue.", "Set 6 colors hue cyan.",
     "Set 6 colors hue magenta.", "Set 6 colors hue yellow."},
};
constexpr SixColourControl kSixSaturation{
    "MmCtrlSupported6ColorsSaturation",
    true,
    "MmCtrlGetRange6ColorsSaturation2",
    "Get 6 colors saturation range.",
    "MmCtrlGet6ColorsAllSaturation2",
    "Get 6 colors saturation.",
    {"MmCtrlSetRedSaturation2", "MmCtrlSetGreenSaturation2", "MmCtrlSetBlueSaturation2", "MmCtrlSetCyanSaturation2",
     "MmCtrlSetMagentaSaturation2", "MmCtrlSetYellowSaturation2"},
    {"Set 6 colors saturation red.", "Set 6 colors saturation green.", "Set 6 colors saturation blue.",
     "Set 6 colors saturation cyan.", "Set 6 colors saturation magenta.", "Set 6 colors saturation yellow."},
};
// The empty braces leave null setter names, which the shared Put must not reach;
// SixColorsLightness overrides Put for that reason. The support function takes no selector, hence
// the false.
constexpr SixColourControl kSixLightness{
    "MmCtrlSupported6ColorsLightness",
    false,
    "MmCtrlGetRange6ColorsLightness",
    "Get 6 colors lightness range.",
    "MmCtrlGet6ColorsAllLightness",
    "Get 6 colors lightness.",
    {},
    {},
};

// The whole-picture controls ask with selector 1 and address colour 6; the
// six-colour ones ask the same support functions with selector 0.
constexpr int32_t kWholePictureSelector = 1;
constexpr int32_t kSixColourSelector = 0;
constexpr int32_t kAllColours = 6;

constexpr char const* kColourNames[6] = {"red", "green", "blue", "cyan", "magenta", "yellow"};

// Gives access by index in kColourNames order without relying on the record's layout. The pointer
// leads into the caller's record, so writing through it changes that record; i must be below 6.
int32_t* fields(MMC_6COLORS_VALUE& v, size_t i) {
  int32_t* const all[6] = {&v.red, &v.green, &v.blue, &v.cyan, &v.magenta, &v.yellow};
  return all[i];
}

pocketjson::Value range(std::string const& text, std::string const& name, char const* serial, char const* product) {
  int32_t maximum = 0, minimum = 0;
  // libmmc takes the maximum's address first, then the minimum's; swapping them would swap the
  // ends of the answer.
  mmc::checked(text, name, serial, product, &maximum, &minimum);
  pocketjson::Value answer;
  answer["min"] = minimum;
  answer["max"] = maximum;
  return answer;
}

}  // namespace

pocketjson::Value ToJson(MMC_6COLORS_VALUE const& values) {
  // fields needs a record it may write to, so the const argument is copied.
  MMC_6COLORS_VALUE copy = values;
  pocketjson::Value answer;
  for (size_t i = 0; i < 6; ++i) answer[kColourNames[i]] = *fields(copy, i);
  return answer;
}

Hue::Hue(std::string path) : WholePictureResource(std::move(path), kHue) {}
Saturation::Saturation(std::string path) : WholePictureResource(std::move(path), kSaturation) {}
SixColorsHue::SixColorsHue(std::string path) : SixColourResource(std::move(path), kSixHue) {}
SixColorsSaturation::SixColorsSaturation(std::string path) : SixColourResource(std::move(path), kSixSaturation) {}
SixColorsLightness::SixColorsLightness(std::string path) : SixColourResource(std::move(path), kSixLightness) {}

BridgeResult WholePictureResource::Get(char const* serial, char const* product, BridgeData const& request) {
  WholePictureControl const& c = control_;
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::call<int32_t>(c.supported, serial, product, kWholePictureSelector) != 0);
  if (request.query.hasKey("range")) {
    int32_t maximum = 0, minimum = 0;
    // Written out instead of calling range because this call ends with the selector.
    mmc::checked(c.rangeText, c.range, serial, product, &maximum, &minimum, kWholePictureSelector);
    pocketjson::Value answer;
    answer["min"] = minimum;
    answer["max"] = maximum;
    return BridgeResultOK(answer);
  }
  int32_t value = 0;
  mmc::checked(c.getText, c.get, serial, product, &value, kAllColours);
  return BridgeResultOK(value);
}

BridgeResult WholePictureResource::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // toInt rounds, and gives its fallback 0 when the number does not fit: 2.5 is sent as 3,
  // 3000000000 as 0.
  mmc::checked(control_.setText, control_.set, serial, product, request.data.toInt(0), kAllColours);
  return BridgeResultOK(pocketjson::Value());
}

MMC_6COLORS_VALUE SixColourResource::read(char const* serial, char const* product) const {
  // Zeroed first, so a call that succeeds without filling the record yields zeros and not leftover
  // memory.
  MMC_6COLORS_VALUE values{};
  mmc::checked(control_.getAllText, control_.getAll, serial, product, &values);
  return values;
}

BridgeResult SixColourResource::Get(char const* serial, char const* product, BridgeData const& request) {
  SixColourControl const& c = control_;
  if (request.query.hasKey("supports")) {
    if (c.supportedTakesSelector)
      return BridgeResultOK(mmc::call<int32_t>(c.supported, serial, product, kSixColourSelector) != 0);
    return BridgeResultOK(mmc::supported(c.supported, serial, product));
  }
  if (request.query.hasKey("range")) return BridgeResultOK(range(c.rangeText, c.range, serial, product));
  return BridgeResultOK(ToJson(read(serial, product)));
}

BridgeResult SixColourResource::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  // One call per named colour in record order; a failure leaves the earlier
  // colours set.
  for (size_t i = 0; i < 6; ++i) {
    // A missing or non-numeric colour is skipped: {"yellow":-9,"red":5.4} sets red to 5, then
    // yellow to -9, and {} makes no call.
    pocketjson::Value const& member = request.data[kColourNames[i]];
    if (!member.isNumber()) continue;
    mmc::checked(control_.setTexts[i], control_.setters[i], serial, product, member.toInt(0));
  }
  return BridgeResultOK(pocketjson::Value());
}

BridgeResult SixColorsLightness::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  // The setter replaces all six values, so the present ones are read first; if that read fails,
  // the request ends before anything is written. With 1 to 6 on the monitor, {"magenta":7} writes
  // 1, 2, 3, 4, 7, 6.
  MMC_6COLORS_VALUE values = read(serial, product);
  for (size_t i = 0; i < 6; ++i) {
    pocketjson::Value const& member = request.data[kColourNames[i]];
    if (member.isNumber()) *fields(values, i) = member.toInt(0);
  }
  // The record goes by address: what a 24-byte by-value argument is on the
  // maker's platform, and what the library's other callers pass.
  MMC_6COLORS_VALUE const* record = &values;
  mmc::checked("Set 6 colors lightness.", "MmCtrlSet6ColorsAllLightness", serial, product, record);
  return BridgeResultOK(pocketjson::Value());
}

}  // namespace brioche::bridge
