#include "monitor/standard_codes.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "monitor/standard_values.h"

namespace tw7::monitor {
namespace {

constexpr int32_t kNativeWhite = 0x10000000;
constexpr int32_t kStandardWhiteFirst = 0x1000FFD0;
constexpr int32_t kStandardWhiteLast = 0x1000FFFC;
constexpr int32_t kUserWhite = 0x1000FFFD;
constexpr int32_t kPresetWhite = 0x1000FFFE;
constexpr int32_t kPresetGamma = 253;
constexpr int32_t kPqAuto = 0x8000;

template <class Field>
std::string nameOf(int32_t code, Field field) {
    if (code == 0) return {};
    for (auto const& [name, codes] : standardColorSpaceTable())
        if (codes.*field == code) return name;
    return {};
}

StandardCodes const* rowOf(std::string const& name) {
    auto const& table = standardColorSpaceTable();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

pocketjson::Value gamutIndexToJson(int32_t index) {
    pocketjson::Value out;
    if (index == 1) {
        out["type"] = "Native";
    } else if (index >= 2 && index <= 254) {
        out["type"] = "Standard";
        out["value"] = standardNameFromGamutIndex(index);
    }
    return out;
}

StandardCodes presetOf(int32_t claritone) {
    auto const& table = standardPresetTable();
    auto it = table.find(claritone);
    return it == table.end() ? StandardCodes{} : it->second;
}

}  // namespace

std::map<std::string, StandardCodes> const& standardColorSpaceTable() {
    static std::map<std::string, StandardCodes> const table = {
        {"Adobe RGB", {0x1000FFD0, 256, 2}}, {"BT.1886", {0x1000FFD4, 260, 6}}, {"BT.2020", {0x1000FFD7, 264, 9}},
        {"BT.709", {0x1000FFD3, 259, 5}},    {"D50", {0x1000FFD8, 0, 0}},       {"D65", {0x1000FFD9, 0, 0}},
        {"D65_CRT", {0x1000FFDA, 0, 0}},     {"DCI", {0x1000FFD6, 262, 8}},     {"EBU", {0x1000FFD2, 258, 4}},
        {"HLG", {0, 273, 0}},                {"Native", {kNativeWhite, 0, 1}},  {"PQ_1000", {0, 270, 0}},
        {"PQ_10000", {0, 272, 0}},           {"PQ_300", {0, 268, 0}},           {"PQ_4000", {0, 271, 0}},
        {"PQ_500", {0, 269, 0}},             {"PQ_Auto", {0, kPqAuto, 0}},      {"Paper", {0, 263, 0}},
        {"SMPTE-C", {0x1000FFD5, 261, 7}},   {"User", {kUserWhite, 254, 255}},  {"sRGB", {0x1000FFD1, 257, 3}},
    };
    return table;
}

std::map<int32_t, StandardCodes> const& standardPresetTable() {
    static std::map<int32_t, StandardCodes> const table = {
        {3, {0, 0, 1}},  {4, {0x1000FFD1, 257, 3}},  {18, {0x1000FFD3, 259, 5}}, {19, {0x1000FFD2, 258, 4}},
        {20, {0x1000FFD5, 261, 7}}, {21, {0x1000FFD6, 262, 8}}, {22, {0, 0, 1}}, {23, {0, 0, 1}},
        {24, {0, 0, 1}}, {32, {0x1000FFD0, 256, 2}}, {34, {0, 263, 1}}, {48, {0x1000FFD7, 264, 9}},
    };
    return table;
}

std::string standardNameFromWhiteCode(int32_t code) { return nameOf(code, &StandardCodes::whiteCode); }
std::string standardNameFromGammaCode(int32_t code) { return nameOf(code, &StandardCodes::gammaCode); }
std::string standardNameFromGamutIndex(int32_t index) { return nameOf(index, &StandardCodes::gamutIndex); }

pocketjson::Value whitePointToJson(int32_t code, int32_t claritone) {
    pocketjson::Value out;
    if (code >= 1 && code <= 0x0FFFFFFF) {
        out["type"] = "Temperature";
        out["value"] = code;
    } else if (code == kNativeWhite) {
        out["type"] = "Native";
    } else if (code >= kStandardWhiteFirst && code <= kStandardWhiteLast) {
        out["type"] = "Standard";
        out["value"] = standardNameFromWhiteCode(code);
    } else if (code == kPresetWhite) {
        out["type"] = "Standard";
        out["value"] = standardNameFromWhiteCode(presetOf(claritone).whiteCode);
    } else if (code == kUserWhite) {
        out["type"] = "User";
    }
    return out;
}

pocketjson::Value gammaToJson(int32_t code, int32_t claritone) {
    pocketjson::Value out;
    if (code >= 1 && code <= 239) {
        out["type"] = "Gamma";
        out["value"] = (code + 13.0) * 0.1;
    } else if (code == 240) {
        out["type"] = "LStar";
    } else if ((code >= 268 && code <= 272) || code == kPqAuto) {
        static constexpr int32_t kClipping[] = {300, 500, 1000, 4000, 10000};
        out["type"] = "Standard";
        out["value"] = "PQ";
        if (code == kPqAuto)
            out["pqClipping"] = "Auto";
        else
            out["pqClipping"] = kClipping[code - 268];
    } else if ((code >= 256 && code <= 264) || code == 273) {
        out["type"] = "Standard";
        out["value"] = standardNameFromGammaCode(code);
    } else if (code == kPresetGamma) {
        out["type"] = "Standard";
        out["value"] = standardNameFromGammaCode(presetOf(claritone).gammaCode);
    }
    return out;
}

std::string pqStandardName(pocketjson::Value const& gamma) {
    return gamma["value"].toString("") + "_" + gamma["pqClipping"].toString("");
}

int32_t whitePointFromJson(pocketjson::Value const& json, int32_t claritone) {
    std::string const type = json["type"].toString("");
    if (type == "Temperature") return static_cast<int32_t>(json["value"].toInt64(0));
    if (type == "Native") return kNativeWhite;
    if (type == "Standard")
        return claritone != -1 ? kPresetWhite : whiteCodeFromStandardName(json["value"].toString(""));
    if (type == "User") return kUserWhite;
    return 0;
}

int32_t gammaFromJson(pocketjson::Value const& json, int32_t claritone) {
    std::string const type = json["type"].toString("");
    if (type == "Gamma") {
        double const code = std::trunc(json["value"].toDouble(0.0) * 10 - 13 + 0.5);
        // A value no code can hold (or not a number) names no gamma.
        return code >= INT32_MIN && code <= INT32_MAX ? static_cast<int32_t>(code) : 0;
    }
    if (type == "LStar") return 240;
    if (type == "Standard") {
        if (claritone != -1) return kPresetGamma;
        StandardCodes const* row = rowOf(gammaStandardName(json));
        return row ? row->gammaCode : 0;
    }
    return 0;
}

pocketjson::Value gamutToJson(int32_t index, int32_t claritone) {
    if (claritone == -1) return gamutIndexToJson(index);
    auto const& table = standardPresetTable();
    auto it = table.find(claritone);
    return it == table.end() ? pocketjson::Value() : gamutIndexToJson(it->second.gamutIndex);
}

int32_t gamutFromJson(pocketjson::Value const& json) {
    std::string const type = json["type"].toString("");
    if (type == "Native") return 1;
    if (type == "Standard") return gamutIndexFromStandardName(json["value"].toString(""));
    return 0;
}

std::string gammaStandardName(pocketjson::Value const& gamma) {
    if (gamma["type"].toString("") == "Standard" && gamma["value"].toString("") == "PQ") return pqStandardName(gamma);
    return gamma["value"].toString("");
}

int32_t whiteCodeFromStandardName(std::string const& name) {
    StandardCodes const* row = rowOf(name);
    return row ? row->whiteCode : 0;
}

int32_t gamutIndexFromStandardName(std::string const& name) {
    StandardCodes const* row = rowOf(name);
    return row ? row->gamutIndex : 0;
}

colour getStandardWhitePoint(std::string const& name) {
    pocketjson::Value const w = StandardValues::instance().getWhitePointXyz(name);
    colour out{};
    out.x = w["x"].toDouble(0.0);
    out.y = w["y"].toDouble(0.0);
    return out;
}

PrimaryColours getStandardSystemChromaticity(std::string const& name) {
    pocketjson::Value const g = StandardValues::instance().getGamut(name);
    PrimaryColours out{};
    std::pair<colour*, char const*> const primaries[] = {{&out.red, "red"}, {&out.green, "green"}, {&out.blue, "blue"}};
    for (auto const& [record, key] : primaries) {
        record->x = g[key]["XYZ"]["x"].toDouble(0.0);
        record->y = g[key]["XYZ"]["y"].toDouble(0.0);
    }
    return out;
}

namespace {
// Loaded with the library, never changed.
std::map<uint32_t, int32_t> const kContrastCodes = [] {
    std::map<uint32_t, int32_t> table;
    for (int32_t code = 1; code <= 16; ++code) table[uint32_t(400 + 100 * code)] = code;
    return table;
}();
}  // namespace

std::map<uint32_t, int32_t> const& customContrastRatioTable() { return kContrastCodes; }

int32_t contrastRatioToCode(uint32_t ratio) {
    auto it = kContrastCodes.find(ratio);
    return it == kContrastCodes.end() ? 0 : it->second;
}

uint32_t contrastRatioFromCode(int32_t code) {
    for (auto const& [ratio, c] : kContrastCodes)
        if (c == code) return ratio;
    return 0;
}

double hlgSystemGammaFromIndex(int32_t index) {
    static constexpr double kGammas[] = {1.0, 1.1, 1.2, 1.3, 1.4, 1.5};
    return index >= 0 && index <= 5 ? kGammas[index] : 0.0;
}

int32_t hlgSystemGammaToIndex(double value) {
    double const n = std::trunc(value * 100 + 0.5);
    if (n == 0) return static_cast<int32_t>(0x80000000u);
    for (int32_t i = 0; i <= 5; ++i)
        if (n == 100 + 10 * i) return i;
    return -1;
}

}  // namespace tw7::monitor
