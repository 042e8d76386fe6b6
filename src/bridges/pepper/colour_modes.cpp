/*
 * Serves the picture mode and Claritone requests: the current value, the lists, the names, the
 * skip flags and the features of each value. Mode numbers are indices from 0 up to a count, while
 * Claritone values are codes found by enumeration. The skip and name requests for both kinds share
 * one routine each, driven by a constant table that holds the JSON key, the libmmc function names
 * and the messages. A GET picks a single entry or the whole list through SelectedMode, and names
 * pass through a pair of converters on their way to and from the monitor.
 */
#include "colour_modes.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "bridge/request_text.h"
#include "mmc.h"

namespace brioche {

// The monitor's byte 0x01 becomes the two bytes C2 AE, the registered sign in UTF-8; other bytes
// are copied unchanged. Conversion stops at the first NUL, so whatever follows it in the text is
// dropped.
std::string ModeNameMonitorToUtf8(std::string const& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\0') break;
    if (ch == '\x01')
      out += "\xC2\xAE";
    else
      out += ch;
  }
  return out;
}

// The inverse of ModeNameMonitorToUtf8: the pair C2 AE shrinks to the single byte 0x01, so "A"
// followed by that pair gives two bytes. Other multi-byte characters are copied as they are.
std::string ModeNameUtf8ToMonitor(std::string const& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    // The length is tested before the next byte is looked at, so a C2 at the very end of the text
    // is copied like any other byte.
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xAE') {
      out += '\x01';
      // Steps over the AE, which the loop would otherwise copy as a byte of its own.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace brioche

namespace brioche::bridge {

namespace {

pocketjson::Value null() { return pocketjson::Value(); }

constexpr uint32_t kUnset = 0xFFFFFFFFu;  // what a read answers when libmmc writes nothing

// Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF; anything that does not convert counts as 0.
MmCtrlClaritone low32(pocketjson::Value const& v) { return static_cast<MmCtrlClaritone>(v.toInt64(0)); }

}  // namespace

// Asks for positions 0, 1, 2 and so on until libmmc answers a negative status, and returns the
// values in that order. The status is not turned into an error: a call that fails at position 0
// gives an empty list, and one that fails later ends the list there.
std::vector<MmCtrlClaritone> EnumerateClaritones(char const* serial, char const* product) {
  std::vector<MmCtrlClaritone> values;
  MmCtrlClaritone value = kUnset;
  for (uint32_t position = 0;; ++position) {
    if (mmc::call<MmError>("MmCtrlEnumClaritone", serial, product, position, &value) < 0) break;
    values.push_back(value);
  }
  return values;
}

BridgeResult Mode::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedMode", serial, product));
  if (request.query.hasKey("count"))
    return BridgeResultOK(mmc::call<uint32_t>("MmCtrlGetModeCount", serial, product));
  uint32_t index = kUnset;
  mmc::checked("Get mode.", "MmCtrlGetMode", serial, product, &index);
  return BridgeResultOK(index);
}

BridgeResult Mode::Put(char const* serial, char const* product, BridgeData const& request) {
  // Null is tested apart from the type only to answer with its own message; it would fail the
  // number test as well.
  BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  // A mode is an index, so it is converted with toUInt, where a negative number gives 0;
  // Claritone::Put uses low32 instead, which keeps the bits of a negative number.
  mmc::checked("Set mode.", "MmCtrlSetMode", serial, product, request.data.toUInt(0));
  return BridgeResultOK(null());
}

BridgeResult Claritone::Get(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& q = request.query;
  if (q.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedClaritone", serial, product));
  if (q.hasKey("count")) return BridgeResultOK(mmc::call<uint32_t>("MmCtrlGetClaritoneCount", serial, product));
  if (q.hasKey("available")) {
    std::vector<MmCtrlClaritone> const values = EnumerateClaritones(serial, product);
    // An empty enumeration is answered as null and not as an empty array; the skip and feature
    // lists answer an empty array in the same case.
    if (values.empty()) return BridgeResultOK(null());
    pocketjson::Value list(pocketjson::Type::Array);
    for (MmCtrlClaritone v : values) list.push_back(v);
    return BridgeResultOK(list);
  }
  MmCtrlClaritone value = kUnset;
  mmc::checked("Get claritone.", "MmCtrlGetClaritone", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult Claritone::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set claritone.", "MmCtrlSetClaritone", serial, product, low32(request.data));
  return BridgeResultOK(null());
}

BridgeResult PinPClaritone::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedPinPClaritone", serial, product));
  MmCtrlClaritone value = kUnset;
  mmc::checked("Get PinP claritone.", "MmCtrlGetPinPClaritone", serial, product, &value);
  return BridgeResultOK(value);
}

BridgeResult PinPClaritone::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set PinP claritone.", "MmCtrlSetPinPClaritone", serial, product, low32(request.data));
  return BridgeResultOK(null());
}

BridgeResult CompatibilityMode::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedCompatibilityMode", serial, product));
  int32_t flag = 0;
  mmc::checked("Get compatibility mode.", "MmCtrlGetCompatibilityMode", serial, product, &flag);
  // Any nonzero flag reads as true, and the zero set above reads as false if a passing call writes
  // nothing.
  return BridgeResultOK(flag != 0);
}

BridgeResult CompatibilityMode::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isBool(), "data must be boolean.");
  mmc::checked("Set compatibility mode.", "MmCtrlSetCompatibilityMode", serial, product,
               int32_t{request.data.toBool(false) ? 1 : 0});
  return BridgeResultOK(null());
}

// Turns the query member into one number, or into no value when the whole list is wanted. "3"
// selects 3, "12abc" selects 12 since reading stops at the first non-digit, and "abc" selects 0. A
// missing member, an empty text, "all" and numbers from 4294967295 upwards mean the list.
std::optional<uint32_t> SelectedMode(pocketjson::Value const& query, char const* member) {
  if (!query.hasKey(member)) return std::nullopt;
  std::string const text = query[member].toString("");
  // An empty text names nothing: the list, as "all".
  if (text.empty() || text == "all") return std::nullopt;
  std::istringstream in(text);
  unsigned long long wide = 0;
  in >> wide;  // nothing read leaves 0; a value past the range saturates
  // A failed read with a nonzero result is an overflow of 64 bits and is taken as kUnset; a failed
  // read that left 0 stays 0. Otherwise the number is capped and not cut, so 5000000000 becomes
  // kUnset and cannot wrap to a small index. "-1" reads as the highest 64-bit number and is capped
  // the same way.
  uint32_t const number = in.fail() && wide != 0 ? kUnset : static_cast<uint32_t>(std::min<unsigned long long>(wide, kUnset));
  // The highest 32-bit number doubles as the mark for no selection, so it can never be asked for
  // as a single entry.
  if (number == kUnset) return std::nullopt;
  return number;
}

namespace {

// What separates the mode-index skip flags from the Claritone ones.
struct SkipControl {
  char const* key;  // query member and JSON key of the number
  char const* supported;
  char const* get;
  char const* set;
  char const* getText;
  char const* setText;
  // Used only for the single-object form of a PUT; the array form has its own text.
  char const* objectNumberMessage;
  // Decides three things: how numbers are converted, whether the list comes from the enumeration
  // or the mode count, and whether a single entry is echoed signed.
  bool claritone;
};

// The initializers are positional, so they must keep the order of the members above; the strings
// have the same type, and a swap would still compile.
constexpr SkipControl kModeSkip{"mode",           "MmCtrlSupportedModeSkip", "MmCtrlGetModeSkip", "MmCtrlSetModeSkip",
                                "Get mode skip.", "Set mode skip.",          "data must have mode.", false};
constexpr SkipControl kClaritoneSkip{"claritone",           "MmCtrlSupportedClaritoneSkip", "MmCtrlGetClaritoneSkip",
                                     "MmCtrlSetClaritoneSkip", "Get claritone skip.",        "Set claritone skip.",
                                     "data must have claritone.", true};

bool readSkip(SkipControl const& c, char const* serial, char const* product, uint32_t number) {
  int32_t flag = 0;
  mmc::checked(c.getText, c.get, serial, product, number, &flag);
  return flag != 0;
}

// A single entry echoes a Claritone value as the signed number it came as.
pocketjson::Value entryNumber(SkipControl const& c, uint32_t number, bool single) {
  // For the value 0xFFFFFFFE a single entry answers -2, while the same value in a list answers
  // 4294967294.
  if (c.claritone && single) return static_cast<int32_t>(number);
  return number;
}

BridgeResult getSkip(SkipControl const& c, char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported(c.supported, serial, product));
  // An engaged optional holding 0 is still a selection, so mode 0 is answered as one entry and not
  // as the list.
  if (std::optional<uint32_t> one = SelectedMode(request.query, c.key)) {
    pocketjson::Value entry;
    entry[c.key] = entryNumber(c, *one, true);
    entry["skip"] = readSkip(c, serial, product, *one);
    return BridgeResultOK(entry);
  }
  std::vector<uint32_t> numbers;
  if (c.claritone) {
    numbers = EnumerateClaritones(serial, product);
  } else {
    // The modes need no enumeration: a count of 3 gives the indices 0, 1 and 2, and a count of 0
    // an empty list.
    uint32_t const count = mmc::call<uint32_t>("MmCtrlGetModeCount", serial, product);
    for (uint32_t i = 0; i < count; ++i) numbers.push_back(i);
  }
  pocketjson::Value list(pocketjson::Type::Array);
  for (uint32_t n : numbers) {
    pocketjson::Value entry;
    entry[c.key] = entryNumber(c, n, false);
    // Each entry costs one checked libmmc call, so a single failing read ends the request with an
    // error and no partial list is answered.
    entry["skip"] = readSkip(c, serial, product, n);
    list.push_back(entry);
  }
  return BridgeResultOK(list);
}

// The default is used when the member is missing or does not convert. The two conversions differ
// for negative numbers: a Claritone value of -1 keeps its bits as 0xFFFFFFFF, while a mode index
// of -1 gives 0.
uint32_t numberOf(SkipControl const& c, pocketjson::Value const& v, uint32_t def) {
  return c.claritone ? static_cast<uint32_t>(v.toInt64(def)) : v.toUInt(def);
}

BridgeResult putSkip(SkipControl const& c, char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject() || data.isArray(), "data must object or array.");
  auto write = [&](uint32_t number, bool skip) {
    mmc::checked(c.setText, c.set, serial, product, number, int32_t{skip ? 1 : 0});
  };
  if (data.isObject()) {
    // Both members are checked before the write, so a refused object changes nothing. A missing
    // member is no number and is refused here too.
    BridgeCheckRequestCondition(data[c.key].isNumber(), c.objectNumberMessage);
    BridgeCheckRequestCondition(data["skip"].isBool(), "data must have skip.");
    write(numberOf(c, data[c.key], 0), data["skip"].toBool(false));
    return BridgeResultOK(null());
  }
  // Each element is checked and written before the next; earlier ones stay.
  uint32_t position = 0;
  for (auto const& element : data.array()) {
    // A mode element may leave out its number, since its position can stand in; a Claritone value
    // has no such order and must be given.
    if (c.claritone)
      BridgeCheckRequestCondition(element[c.key].isNumber(), "each object must have claritone.");
    BridgeCheckRequestCondition(element["skip"].isBool(), "each object must have skip.");
    // A mode index defaults to the element's position; a Claritone value to 0.
    write(numberOf(c, element[c.key], c.claritone ? 0 : position), element["skip"].toBool(false));
    // Counts every element, also those that name their own mode: for an element with mode 5
    // followed by one without a mode, the skips are written to modes 5 and 1.
    ++position;
  }
  return BridgeResultOK(null());
}

// What separates mode names from Claritone names.
struct NameControl {
  char const* key;
  // The libmmc function that reports how large a buffer a name needs; a size of 0 also serves as
  // the sign that names are not supported.
  char const* size;
  char const* get;
  char const* set;
  char const* getText;
  char const* setText;
  char const* numberMessage;
  // Selects the enumeration over the mode count for the list, and the conversion of the numbers in
  // a PUT.
  bool claritone;
};

constexpr NameControl kModeName{"mode",           "MmCtrlGetModeNameSize", "MmCtrlGetModeName", "MmCtrlSetModeName",
                                "Get mode name.", "Set mode name.",        "each object must have mode.", false};
constexpr NameControl kClaritoneName{"claritone",
                                     "MmCtrlGetClaritoneNameSize",
                                     "MmCtrlGetClaritoneName",
                                     "MmCtrlSetClaritoneName",
                                     "Get claritone name.",
                                     "Set claritone name.",
                                     "each object must have claritone.",
                                     true};

// The status that the Claritone name list takes to mean a value without a name; outside that list
// it is an ordinary error.
constexpr MmError kInvalidArgument = static_cast<MmError>(0x80000001u);

// A name read into a buffer of the reported size, bounded to it whether or
// not libmmc ends it with a NUL; a size of 0 is an empty name. `status`
// receives the call's status unchecked when given.
std::string readName(NameControl const& c, char const* serial, char const* product, uint32_t number, uint32_t size,
                     MmError* status = nullptr) {
  // Returns before the call and leaves status as the caller set it, so a caller that starts it at
  // 0 sees no error.
  if (size == 0) return {};
  // One zeroed byte more than libmmc is told of: for a size of 4 it may fill four bytes, and the
  // fifth still ends the text.
  std::vector<char> buffer(size_t(size) + 1, '\0');
  MmError const result = mmc::call<MmError>(c.get, serial, product, number, buffer.data(), size);
  if (status) {
    *status = result;
    if (result == kInvalidArgument) return {};
  }
  // Reached with every other status, also when the caller asked for it, so only an invalid
  // argument is left to the caller to judge.
  BridgeCheckMmError(result, c.getText);
  return ModeNameMonitorToUtf8(std::string(buffer.data()));
}

pocketjson::Value nameEntry(NameControl const& c, uint32_t number, std::string const& name) {
  pocketjson::Value entry;
  entry[c.key] = number;
  entry["name"] = name;
  return entry;
}

BridgeResult getName(NameControl const& c, char const* serial, char const* product, BridgeData const& request) {
  // Read once, before the query is looked at, because the support flag, the name size and every
  // name read below depend on it.
  uint32_t const size = mmc::call<uint32_t>(c.size, serial, product);
  if (request.query.hasKey("supports")) return BridgeResultOK(size != 0);
  // The reported size includes the closing NUL, so 33 is answered as 32; the test for 0 keeps the
  // unsigned subtraction from wrapping to 4294967295.
  if (request.query.hasKey("nameSize")) return BridgeResultOK(size ? size - 1 : 0u);
  // No status is asked for here, so a number that libmmc rejects as invalid ends in an error and
  // not in an empty name.
  if (std::optional<uint32_t> one = SelectedMode(request.query, c.key))
    return BridgeResultOK(nameEntry(c, *one, readName(c, serial, product, *one, size)));
  pocketjson::Value list(pocketjson::Type::Array);
  if (c.claritone) {
    // A value whose name read answers "Invalid argument." has no name.
    for (MmCtrlClaritone v : EnumerateClaritones(serial, product)) {
      MmError status = 0;
      std::string const name = readName(c, serial, product, v, size, &status);
      // When the size is 0 the status is still 0, so every value is listed with an empty name and
      // none is dropped.
      if (status != kInvalidArgument) list.push_back(nameEntry(c, v, name));
    }
  } else {
    uint32_t const count = mmc::call<uint32_t>("MmCtrlGetModeCount", serial, product);
    // Unlike the Claritone list, a mode whose name cannot be read is not left out: its failure
    // ends the whole request.
    for (uint32_t i = 0; i < count; ++i) list.push_back(nameEntry(c, i, readName(c, serial, product, i, size)));
  }
  // An empty list is answered as null, unlike the skip and feature lists.
  return BridgeResultOK(list.size() ? list : null());
}

BridgeResult putName(NameControl const& c, char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject() || data.isArray(), "data must object or array.");
  // Checks, converts and writes one entry. In an array the shape of an element is checked only
  // when its turn comes, so the entries before a malformed one have already been written.
  auto write = [&](pocketjson::Value const& entry) {
    BridgeCheckRequestCondition(entry[c.key].isNumber(), c.numberMessage);
    BridgeCheckRequestCondition(entry["name"].isString(), "each object must have name.");
    uint32_t const number =
        c.claritone ? static_cast<uint32_t>(entry[c.key].toInt64(0)) : entry[c.key].toUInt(0);
    // Converted before the call because the monitor expects 0x01 where the request holds the UTF-8
    // registered sign; the local string keeps the text alive while libmmc uses its pointer.
    std::string const text = ModeNameUtf8ToMonitor(entry["name"].toString(""));
    mmc::checked(c.setText, c.set, serial, product, number, text.c_str());
  };
  // A name reaches libmmc as a C string, which would end at a NUL: refused
  // before any name of the request is written.
  auto checkText = [](pocketjson::Value const& entry) {
    // Entries without a text name are passed over here; the write refuses them with the message
    // that fits.
    if (entry.isObject() && entry["name"].isString())
      BridgeCheckCText(entry["name"].toString(""), "each object must have name.");
  };
  if (data.isObject()) {
    checkText(data);
    write(data);
  } else {
    // Two passes on purpose: a NUL in the last name must refuse the request before the first name
    // is written.
    for (auto const& element : data.array()) checkText(element);
    for (auto const& element : data.array()) write(element);
  }
  return BridgeResultOK(null());
}

struct Feature {
  char const* key;
  MmCtrlClaritoneFunction code;
};
// The codes go to libmmc as they stand and are not consecutive, jumping from 9 to 14, so each must
// stay with its key and cannot be replaced by the position in the table.
constexpr Feature kFeatures[] = {
    {"brightness", 0}, {"contrast", 1},         {"colorTemperature", 2},   {"gamma", 3},
    {"saturation", 4}, {"hue", 5},              {"gain", 6},               {"extendContrast", 7},
    {"sharpness", 8},  {"blackLevel", 9},       {"6colorsAdjustment", 14}, {"reset", 15},
    {"verduraOptimizer2", 26}, {"autoVerdura", 27},
};

}  // namespace

// The name handlers hold no logic of their own: each passes its table to getName or putName, so a
// change there affects modes and Claritone values alike.
BridgeResult ModeName::Get(char const* serial, char const* product, BridgeData const& request) {
  return getName(kModeName, serial, product, request);
}
BridgeResult ModeName::Put(char const* serial, char const* product, BridgeData const& request) {
  return putName(kModeName, serial, product, request);
}
BridgeResult ClaritoneName::Get(char const* serial, char const* product, BridgeData const& request) {
  return getName(kClaritoneName, serial, product, request);
}
BridgeResult ClaritoneName::Put(char const* serial, char const* product, BridgeData const& request) {
  return putName(kClaritoneName, serial, product, request);
}

// As with the names, the skip handlers differ only in the table they pass to getSkip or putSkip.
BridgeResult ModeSkip::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSkip(kModeSkip, serial, product, request);
}
BridgeResult ModeSkip::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSkip(kModeSkip, serial, product, request);
}
BridgeResult ClaritoneSkip::Get(char const* serial, char const* product, BridgeData const& request) {
  return getSkip(kClaritoneSkip, serial, product, request);
}
BridgeResult ClaritoneSkip::Put(char const* serial, char const* product, BridgeData const& request) {
  return putSkip(kClaritoneSkip, serial, product, request);
}

// The return value is a flag and not a status, so nothing is checked, and any nonzero answer
// counts as supported.
bool GetClaritoneFeature(char const* serial, char const* product, MmCtrlClaritone value,
                         MmCtrlClaritoneFunction function) {
  return mmc::call<int32_t>("MmCtrlSupportedClaritoneFunction", serial, product, static_cast<int32_t>(value),
                            function) != 0;
}

pocketjson::Value GetClaritoneFeatures(char const* serial, char const* product, MmCtrlClaritone value) {
  pocketjson::Value features;
  // Asks libmmc once for each of the 14 table entries and records a boolean under its key, so
  // unsupported features are answered as false and not left out.
  for (Feature const& f : kFeatures) features[f.key] = GetClaritoneFeature(serial, product, value, f.code);
  return features;
}

BridgeResult ClaritoneFeature::Get(char const* serial, char const* product, BridgeData const& request) {
  if (std::optional<uint32_t> one = SelectedMode(request.query, "claritone")) {
    pocketjson::Value entry;
    // A single entry echoes its value as a signed number, as the skip flags do, while the list
    // below gives the same value unsigned.
    entry["claritone"] = static_cast<int32_t>(*one);
    entry["feature"] = GetClaritoneFeatures(serial, product, *one);
    return BridgeResultOK(entry);
  }
  pocketjson::Value list(pocketjson::Type::Array);
  // With 14 support calls for each value, a list of 10 values takes 140 calls besides the
  // enumeration; asking for one value avoids that.
  for (MmCtrlClaritone v : EnumerateClaritones(serial, product)) {
    pocketjson::Value entry;
    entry["claritone"] = v;
    entry["feature"] = GetClaritoneFeatures(serial, product, v);
    list.push_back(entry);
  }
  return BridgeResultOK(list);
}

}  // namespace brioche::bridge
