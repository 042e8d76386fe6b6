/*
 * Turns web requests about one monitor's colour tables, matrices and monochrome settings into
 * named calls on the monitor library, and turns the results back into JSON. A Get handler looks at
 * query keys in a fixed order and answers the first that matches. A Put handler checks the body,
 * converts numbers into plain arrays and hands over pointers to them. The 1D tables take one of
 * two paths: front tables if the library exports them, else separate 8-bit and 10-bit functions.
 * The channel order red, green, blue links array positions 0 to 2 with library kinds 1 to 3, so
 * the two numberings must stay in step.
 */
#include "luts.h"

#include <array>
#include <vector>

#include "colour_records.h"
#include "mmc.h"

namespace brioche {

// The match is exact and lower case, so "Red" gives 4 just as an empty text does. The callers read
// 4 as a request for the three channels together.
MmCtrlLUTKind StringToLUTKind(std::string const& colour) {
  if (colour == "r" || colour == "red") return 1;
  if (colour == "g" || colour == "green") return 2;
  if (colour == "b" || colour == "blue") return 3;
  return 4;
}

// A count of 0 gives an empty array, which differs from the null value some handlers answer with.
pocketjson::Value ToJson(double const* values, unsigned long count) {
  pocketjson::Value array(pocketjson::Type::Array);
  for (unsigned long i = 0; i < count; ++i) array.push_back(values[i]);
  return array;
}

// The caller provides room for count doubles in out. Elements from count onwards are ignored, so a
// longer array is accepted without notice.
void ToArray(double* out, unsigned long count, pocketjson::Value const& array) {
  for (unsigned long i = 0; i < count; ++i) out[i] = array[i].toDouble(0.0);
}

namespace bridge {

namespace {

pocketjson::Value null() { return pocketjson::Value(); }

// The 32-bit value of an integer member: low bits of its 64-bit conversion.
int32_t low32(pocketjson::Value const& v, long long def) { return static_cast<int32_t>(v.toInt64(def)); }

signed char flag(bool on) { return on ? 1 : 0; }

// Channels count from 1 here. Kind 2 wants channel 2 alone, while kind 4 falls outside 1 to 3 and
// so wants each of them.
bool wants(MmCtrlLUTKind kind, int channel) { return kind == channel || kind < 1 || kind > 3; }

// The order is a contract: index c belongs to kind c + 1, both when a request's members are read
// and when an answer is built.
constexpr char const* kChannels[3] = {"red", "green", "blue"};

// One channel's array for kind 1..3, else the object of all three.
pocketjson::Value channels(MmCtrlLUTKind kind, std::vector<double> const (&tables)[3], unsigned long n) {
  // Kind 2 answers tables[1] as a bare array. The caller must have filled the tables that the kind
  // asks for, by the same rule as wants().
  if (kind >= 1 && kind <= 3) return ToJson(tables[kind - 1].data(), n);
  pocketjson::Value answer;
  for (int c = 0; c < 3; ++c) answer[kChannels[c]] = ToJson(tables[c].data(), n);
  return answer;
}

// The front-table entry count of a depth the monitor reports, else 400.
uint32_t frontEntries(char const* serial, char const* product, MmCtrlBitDepth depth) {
  // The cap is tested first, so a depth above 16 is refused without asking the library, and the
  // shift below stays well within 32 bits.
  BridgeCheckRequestCondition(depth <= kMaxFrontLUTDepth && SupportsFrontLUT(serial, product, depth),
                              "Invalid bit depth.");
  // Depth 10 gives 1024 entries and depth 16 gives 65536.
  return 1u << depth;
}

using Table256 = std::array<double, 256>;

// Checks the first 256 elements before copying any, so a refused member leaves the table as it
// was. Elements after the 256th are neither checked nor copied.
void convertToDouble(pocketjson::Value const& member, Table256& table) {
  bool ok = member.isArray() && member.size() >= 256;
  // The ok in the loop condition keeps a short array or a non-array from being indexed, and ends
  // the scan at the first element that is not a number.
  for (size_t i = 0; ok && i < 256; ++i) ok = member[i].isNumber();
  BridgeCheckRequestCondition(ok, "each data must have 256 numbers.");
  for (size_t i = 0; i < 256; ++i) table[i] = member[i].toDouble(0.0);
}

}  // namespace

// Looks the function up by name in the loaded library. The result decides which of the two 1D
// table paths LUT1D takes.
bool FrontLUTAvailable() { return mmc::find("MmCtrlSupportedFrontLUT") != nullptr; }

// The library's return value is itself the yes or no here, not a status, so it is compared with 0
// instead of going through checked().
bool SupportsFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth) {
  return mmc::call<int32_t>("MmCtrlSupportedFrontLUT", serial, product, depth) != 0;
}

// Reads one channel per call into a fixed 256-entry table. For several channels the caller calls
// it once per kind, as LUT1D::Get does.
pocketjson::Value GetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, signed char eep) {
  Table256 table{};
  mmc::checked("Get LUT.", "MmCtrlGetLUT", serial, product, kind, table.data(), eep);
  return ToJson(table.data(), 256);
}

pocketjson::Value GetLUT10bit(char const* serial, char const* product, MmCtrlLUTKind kind) {
  std::vector<double> tables[3] = {std::vector<double>(1024), std::vector<double>(1024), std::vector<double>(1024)};
  double* p[3];
  // A null pointer tells the library to leave that channel out. Kind 2 passes null, tables[1],
  // null, and channels() then answers from tables[1].
  for (int c = 0; c < 3; ++c) p[c] = wants(kind, c + 1) ? tables[c].data() : nullptr;
  mmc::checked("Get LUT 10bit.", "MmCtrlGetLUT10bit", serial, product, p[0], p[1], p[2]);
  return channels(kind, tables, 1024);
}

pocketjson::Value GetFrontLUT(char const* serial, char const* product, MmCtrlLUTKind kind, MmCtrlBitDepth depth) {
  // This must come before the vectors, because it bounds the size they are allocated with.
  uint32_t const n = frontEntries(serial, product, depth);
  std::vector<double> tables[3] = {std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  double* p[3];
  for (int c = 0; c < 3; ++c) p[c] = wants(kind, c + 1) ? tables[c].data() : nullptr;
  mmc::checked("Get front LUT.", "MmCtrlGetFrontLUT", serial, product, depth, p[0], p[1], p[2], n);
  return channels(kind, tables, n);
}

// Writes one whole 256-entry channel. A shorter array is filled up with zeros, so [1, 0.5] also
// sets entries 2 to 255 to 0 and does not keep their old values.
void SetLUT(char const* serial, char const* product, MmCtrlLUTKind kind, signed char eep,
            pocketjson::Value const& table) {
  Table256 values{};
  ToArray(values.data(), 256, table);
  double const* p = values.data();
  mmc::checked("Set LUT.", "MmCtrlSetLUT", serial, product, kind, p, eep);
}

// Writes the channels in one library call. A member that is absent or not an array is passed as
// null, and the call is made even if that leaves three nulls.
void SetLUT10bit(char const* serial, char const* product, pocketjson::Value const& data) {
  std::vector<double> tables[3];
  double const* p[3] = {};
  for (int c = 0; c < 3; ++c) {
    pocketjson::Value const& member = data[kChannels[c]];
    if (!member.isArray()) continue;
    tables[c].resize(1024);
    ToArray(tables[c].data(), 1024, member);
    // The pointer is taken after resize, since resizing allocates the storage it points into.
    p[c] = tables[c].data();
  }
  mmc::checked("Set LUT 10bit.", "MmCtrlSetLUT10bit", serial, product, p[0], p[1], p[2]);
}

// Works like SetLUT10bit, but the entry count follows from the depth. An unsupported depth is
// refused before the body's channels are looked at.
void SetFrontLUT(char const* serial, char const* product, MmCtrlBitDepth depth, pocketjson::Value const& data) {
  uint32_t const n = frontEntries(serial, product, depth);
  std::vector<double> tables[3];
  double const* p[3] = {};
  for (int c = 0; c < 3; ++c) {
    pocketjson::Value const& member = data[kChannels[c]];
    if (!member.isArray()) continue;
    tables[c].resize(n);
    ToArray(tables[c].data(), n, member);
    p[c] = tables[c].data();
  }
  mmc::checked("Set front LUT.", "MmCtrlSetFrontLUT", serial, product, depth, p[0], p[1], p[2], n);
}

// The keys are tried in the order supports, maxRawValue, then the table itself. The first two
// count by presence, so even "supports": false asks the question.
BridgeResult LUT1D::Get(char const* serial, char const* product, BridgeData const& request) {
  // A missing depth means 8. Because the low 32 bits are kept, 4294967306 (2^32 + 10) arrives as
  // depth 10.
  int32_t const depth = low32(request.query["depth"], 8);
  auto const d = static_cast<MmCtrlBitDepth>(depth);
  if (request.query.hasKey("supports")) {
    // Without front tables each depth has its own question to ask, and a depth other than 8 or 10
    // answers false instead of being refused.
    if (FrontLUTAvailable()) return BridgeResultOK(SupportsFrontLUT(serial, product, d));
    if (depth == 8) return BridgeResultOK(mmc::call<int32_t>("MmCtrlSupportedLUT", serial, product, int32_t{1}) != 0);
    if (depth == 10) return BridgeResultOK(mmc::supported("MmCtrlSupportedLUT10bit", serial, product));
    return BridgeResultOK(false);
  }
  // Asked whether or not the front tables exist. On a library without the function the request
  // ends with a 404.
  if (request.query.hasKey("maxRawValue")) {
    uint32_t value = 0;
    mmc::checked("Get front lut max raw value.", "MmCtrlGetFrontLUTMaxRawValue", serial, product, d, &value);
    return BridgeResultOK(value);
  }
  std::string const colour = request.query["color"].toString("");
  MmCtrlLUTKind const kind = StringToLUTKind(colour);
  // With front tables present they also serve depth 8, and the eep flag is not read at all.
  if (FrontLUTAvailable()) return BridgeResultOK(GetFrontLUT(serial, product, kind, d));
  if (depth == 8) {
    signed char const eep = flag(request.query["eep"].toBool(false));
    // A single colour gives a bare array. For other text the kind would be 4, so the three
    // channels are read one by one with kinds 1 to 3 and gathered in an object.
    if (IsRGBString(colour)) return BridgeResultOK(GetLUT(serial, product, kind, eep));
    pocketjson::Value answer;
    for (int c = 0; c < 3; ++c) answer[kChannels[c]] = GetLUT(serial, product, c + 1, eep);
    return BridgeResultOK(answer);
  }
  if (depth == 10) return BridgeResultOK(GetLUT10bit(serial, product, kind));
  BridgeCheckRequestCondition(false, "Invalid bit depth.");
  return BridgeResultOK(null());
}

// Picks the setter by the same rule as Get: front tables first, then depth 8 or 10. Here the depth
// comes from the body, not from the query.
BridgeResult LUT1D::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isObject(), "data must be object.");
  int32_t const depth = low32(request.data["depth"], 8);
  if (FrontLUTAvailable()) {
    SetFrontLUT(serial, product, static_cast<MmCtrlBitDepth>(depth), request.data);
  } else if (depth == 8) {
    signed char const eep = flag(request.data["eep"].toBool(false));
    // Each channel is a separate library call, in the order red, green, blue. A body with no
    // channel arrays makes no call and still succeeds.
    for (int c = 0; c < 3; ++c) {
      pocketjson::Value const& member = request.data[kChannels[c]];
      if (member.isArray()) SetLUT(serial, product, c + 1, eep, member);
    }
  } else if (depth == 10) {
    SetLUT10bit(serial, product, request.data);
  } else {
    BridgeCheckRequestCondition(false, "Invalid bit depth.");
  }
  return BridgeResultOK(null());
}

BridgeResult LUTA::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedLUTAData", serial, product));
  // The library fills the three tables in one call, so they are read together and the colour
  // merely selects what is answered.
  Table256 tables[3] = {};
  mmc::checked("Get LUT(A).", "MmCtrlGetLUTAData", serial, product, tables[0].data(), tables[1].data(),
               tables[2].data());
  int32_t const channel = StringToRGBParameter(request.query["color"].toString(""));
  if (channel >= 0 && channel <= 2) return BridgeResultOK(ToJson(tables[channel].data(), 256));
  pocketjson::Value answer;
  for (int c = 0; c < 3; ++c) answer[kChannels[c]] = ToJson(tables[c].data(), 256);
  return BridgeResultOK(answer);
}

// The setter takes three full tables, so a partial body becomes a read, an overlay and a write.
BridgeResult LUTA::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isObject(), "data must be object.");
  Table256 tables[3] = {};
  // A member that is not an array counts as not given. With red, green and blue all present the
  // read is skipped, as its result would be overwritten.
  bool const all = data["red"].isArray() && data["green"].isArray() && data["blue"].isArray();
  if (!all)
    mmc::checked("Get LUT(A).", "MmCtrlGetLUTAData", serial, product, tables[0].data(), tables[1].data(),
                 tables[2].data());
  // Runs after the read so that given channels replace the monitor's values. A bad array is
  // refused here, before anything is written.
  for (int c = 0; c < 3; ++c)
    if (data[kChannels[c]].isArray()) convertToDouble(data[kChannels[c]], tables[c]);
  double const* p[3] = {tables[0].data(), tables[1].data(), tables[2].data()};
  mmc::checked("Set LUT(A).", "MmCtrlSetLUTAData", serial, product, p[0], p[1], p[2]);
  return BridgeResultOK(null());
}

// The keys are tried in the order supports, count, grid, selection, and a query with none of them
// reads the whole table.
BridgeResult LUT3D::Get(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& q = request.query;
  if (q.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupported3DLUT", serial, product));
  // The function returns the count itself, so 0 is a valid answer and not an error.
  if (q.hasKey("count"))
    return BridgeResultOK(unsigned{mmc::call<uint16_t>("MmCtrlGet3DLUTSelectionCount", serial, product)});
  if (q.hasKey("grid")) {
    uint16_t const g = mmc::call<uint16_t>("MmCtrlGet3DLUTGridCount", serial, product);
    std::vector<uint16_t> levels(g);
    mmc::checked("Get 3D LUT grid levels.", "MmCtrlGet3DLUTGridLevels", serial, product, levels.data(), g);
    pocketjson::Value answer;
    answer["count"] = unsigned{g};
    // Stays null when the grid count is 0, so "levels" is then null and not an empty array.
    pocketjson::Value list;
    if (g) {
      list = pocketjson::Value(pocketjson::Type::Array);
      for (uint16_t level : levels) list.push_back(unsigned{level});
    }
    answer["levels"] = list;
    return BridgeResultOK(answer);
  }
  if (q.hasKey("selection")) {
    uint16_t selection = 0;
    mmc::checked("Get 3D LUT selection.", "MmCtrlGet3DLUTSelection", serial, product, &selection);
    return BridgeResultOK(unsigned{selection});
  }
  // A grid beyond any monitor's is a failed read, not a buffer the library
  // is told to fill.
  auto const g = static_cast<uint16_t>(
      mmc::bounded(mmc::call<uint16_t>("MmCtrlGet3DLUTGridCount", serial, product), kMax3DLUTGridCount, "Get 3D LUT."));
  // Widening g first makes the whole product a size_t. Grid 2 needs 8 points, and the largest
  // accepted grid of 65 needs 274625.
  std::vector<MMC_3DLUT_VALUE_DIRECT> entries(size_t{g} * g * g);
  mmc::checked("Get 3D LUT.", "MmCtrlGet3DLUTDirect", serial, product, entries.data(), g);
  // The library has still been called with grid 0 by now. If that call gets through, the answer is
  // null.
  if (!g) return BridgeResultOK(null());
  pocketjson::Value answer(pocketjson::Type::Array);
  for (auto const& e : entries) {
    pocketjson::Value triple(pocketjson::Type::Array);
    for (uint16_t v : e.value) triple.push_back(unsigned{v});
    answer.push_back(triple);
  }
  return BridgeResultOK(answer);
}

// The body is tried as a selection number, then as an enable switch, then as a table. A body with
// both selection and enable changes the selection alone.
BridgeResult LUT3D::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(!data.isNull(), "data is empty.");
  if (data["selection"].isNumber()) {
    mmc::checked("Set 3D LUT selection.", "MmCtrlSet3DLUTSelection", serial, product,
                 data["selection"].toUShort(0));
    return BridgeResultOK(null());
  }
  // A real boolean is needed. {"enable": 0} falls through and is refused for not being an array.
  if (data["enable"].isBool()) {
    mmc::checked("Set 3D LUT enabled.", "MmCtrlEnable3DLUT", serial, product,
                 int32_t{data["enable"].toBool(false) ? 1 : 0});
    return BridgeResultOK(null());
  }
  BridgeCheckRequestCondition(data.isArray(), "data must be array.");
  uint16_t const g = mmc::call<uint16_t>("MmCtrlGet3DLUTGridCount", serial, product);
  // Computed in size_t because g * g * g as int would pass the 32-bit range from a grid of 1291.
  size_t const needed = size_t(g) * g * g;
  BridgeCheckRequestCondition(data.size() >= needed, "data must have object array.");
  std::vector<MMC_3DLUT_VALUE_DIRECT> entries;
  entries.reserve(data.size());
  // Elements beyond the needed count are checked and copied too. The library is told g, so with
  // grid 2 a ninth point must be well formed but is extra.
  for (auto const& element : data.array()) {
    BridgeCheckRequestCondition(element.isArray(), "Each value must be array.");
    BridgeCheckRequestCondition(
        element.size() >= 3 && element[0].isNumber() && element[1].isNumber() && element[2].isNumber(),
        "Each value must be 3 number array.");
    entries.push_back({{element[0].toUShort(0), element[1].toUShort(0), element[2].toUShort(0)}});
  }
  MMC_3DLUT_VALUE_DIRECT const* p = entries.data();
  mmc::checked("Set 3D LUT.", "MmCtrlSet3DLUTDirect", serial, product, p, g);
  return BridgeResultOK(null());
}

// The keys supports and count come before index, which a matrix read requires.
BridgeResult ColorMatrix::Get(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& q = request.query;
  if (q.hasKey("supports")) return BridgeResultOK(mmc::supported("MmCtrlSupportedColorMatrix", serial, product));
  if (q.hasKey("count")) {
    uint16_t count = 0;
    mmc::checked("Get matrix count.", "MmCtrlGetColorMatrixCount", serial, product, &count);
    return BridgeResultOK(unsigned{count});
  }
  BridgeCheckRequestCondition(q.hasKey("index"), "Query requires index.");
  std::array<double, 9> matrix{};
  mmc::checked("Get matrix.", "MmCtrlGetColorMatrix", serial, product, q["index"].toUShort(0), matrix.data());
  return BridgeResultOK(ToJson(matrix.data(), 9));
}

BridgeResult ColorMatrix::Put(char const* serial, char const* product, BridgeData const& request) {
  pocketjson::Value const& data = request.data;
  BridgeCheckRequestCondition(data.isArray(), "data must be array.");
  // Nine leading numbers are enough and later elements are ignored. The loop stops at the first
  // element that is not a number, and a short array is not indexed.
  bool nine = data.size() >= 9;
  for (size_t i = 0; nine && i < 9; ++i) nine = data[i].isNumber();
  BridgeCheckRequestCondition(nine, "data must have 9 numbers.");
  BridgeCheckRequestCondition(request.query.hasKey("index"), "Query requires index.");
  std::array<double, 9> matrix{};
  ToArray(matrix.data(), 9, data);
  double const* p = matrix.data();
  mmc::checked("Set color matrix.", "MmCtrlSetColorMatrix", serial, product, request.query["index"].toUShort(0), p);
  return BridgeResultOK(null());
}

BridgeResult MonoModelLUTSelect::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedMonoModelLUTSelect", serial, product));
  MmCtrlMonoModelLUT code = 0;
  mmc::checked("Get mono model LUT select.", "MmCtrlGetMonoModelLUTSelect", serial, product, &code);
  return BridgeResultOK(code);
}

// The number goes through a 64-bit integer before the cast, so a negative value wraps instead of
// being refused: -1 reaches the library as 4294967295.
BridgeResult MonoModelLUTSelect::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(request.data.isNumber(), "data must be number.");
  mmc::checked("Set mono model LUT select.", "MmCtrlSetMonoModelLUTSelect", serial, product,
               static_cast<MmCtrlMonoModelLUT>(request.data.toInt64(0)));
  return BridgeResultOK(null());
}

BridgeResult MonochromeConversion::Get(char const* serial, char const* product, BridgeData const& request) {
  if (request.query.hasKey("supports"))
    return BridgeResultOK(mmc::supported("MmCtrlSupportedMonochromeConversion", serial, product));
  int32_t cell = 0;  // the flag is one byte; the rest of the cell stays 0
  mmc::checked("Get MonochromeConversion.", "MmCtrlGetMonochromeConversion", serial, product,
               reinterpret_cast<signed char*>(&cell));
  // Any non-zero byte reads as on. As the other bytes start at 0, the comparison holds whichever
  // end of the cell the library writes to.
  return BridgeResultOK(cell != 0);
}

// Only a null body is refused. Other types go through the JSON conversion to bool, where an object
// counts as off.
BridgeResult MonochromeConversion::Put(char const* serial, char const* product, BridgeData const& request) {
  BridgeCheckRequestCondition(!request.data.isNull(), "data is empty.");
  mmc::checked("Set MonochromeConversion.", "MmCtrlSetMonochromeConversion", serial, product,
               flag(request.data.toBool(false)));
  return BridgeResultOK(null());
}

}  // namespace bridge
}  // namespace brioche
