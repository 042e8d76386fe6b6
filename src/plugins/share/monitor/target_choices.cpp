/*
 * Lists what a monitor offers by enumerating its codes and translating each into the JSON form of
 * a target, then sorting the results into numeric values and standard names. Monitors without the
 * mode interface are asked for their Claritone value first, because the translation of white
 * points and gammas takes it as an argument; with the interface it stays -1. The yes-or-no
 * functions search the raw codes instead of the translated lists. Nothing is cached, so each call
 * asks the monitor again.
 */
#include "monitor/target_choices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "monitor/mmc.h"
#include "monitor/standard_codes.h"
#include "runtime/mm_error.h"

namespace tw7::monitor {
namespace {

// Turns the unsigned codes into the signed ones that the translation functions and the searches
// below use.
std::vector<int32_t> enumerate(std::string const& serial, std::string const& product, CodeEnumerator fn,
                               char const* operation) {
    std::vector<uint32_t> const codes = enumerateCodes(serial, product, fn, operation);
    return std::vector<int32_t>(codes.begin(), codes.end());
}

// A failed read throws with operation as its reason, so callers do not see the initial -1 as an
// answer.
int32_t readClaritone(std::string const& serial, std::string const& product, char const* operation) {
    int32_t value = -1;
    checkMmError(MmCtrlGetClaritone(serial.c_str(), product.c_str(), &value), operation);
    return value;
}

// Both members are made arrays at once, so a monitor that offers nothing gives [] and not null.
pocketjson::Value emptyChoices() {
    pocketjson::Value out(pocketjson::Type::Object);
    out["value"] = pocketjson::Value(pocketjson::Type::Array);
    out["standard"] = pocketjson::Value(pocketjson::Type::Array);
    return out;
}

}  // namespace

pocketjson::Value getWhitePointChoices(std::string const& serial, std::string const& product) {
    pocketjson::Value out = emptyChoices();
    int32_t claritone = -1;
    // This reason has no full stop, unlike the other Claritone reads; the tests compare the text
    // exactly.
    if (!hasModeInterface(serial, product)) claritone = readClaritone(serial, product, "Get claritone");
    for (int32_t code : enumerate(serial, product, MmCtrlEnumColorTemperatureIndex, "Enum color temperature index.")) {
        pocketjson::Value const w = whitePointToJson(code, claritone);
        // Other types, such as a user white point, fall through all branches and are left out, as
        // is a standard with an empty value.
        std::string const type = w["type"].toString("");
        if (type == "Temperature")
            out["value"].push_back(w["value"]);
        else if (type == "Native")
            out["standard"].push_back(pocketjson::Value("Native"));
        else if (type == "Standard" && w["value"].size() > 0)
            out["standard"].push_back(w["value"]);
    }
    return out;
}

pocketjson::Value getGammaChoices(std::string const& serial, std::string const& product) {
    pocketjson::Value out = emptyChoices();
    int32_t claritone = -1;
    bool numeric = true;
    if (!hasModeInterface(serial, product)) {
        claritone = readClaritone(serial, product, "Get claritone.");
        // The call is given no length, so the array has to be large enough for all it writes.
        std::array<int32_t, 12> record{};
        checkMmError(MmCtrlGetClaritoneInformation(serial.c_str(), product.c_str(), claritone, record.data()),
                     "Get claritone information.");
        // A zero here hides the numeric gammas of this Claritone value; the standard names are
        // still listed.
        numeric = record[3] != 0;
    }
    for (int32_t index : enumerate(serial, product, MmCtrlEnumGammaIndex, "Enum gamma index.")) {
        pocketjson::Value const g = gammaToJson(index, claritone);
        std::string const type = g["type"].toString("");
        if (type == "Gamma" && numeric) {
            out["value"].push_back(g["value"]);
        } else if (type == "Standard" && g["value"].size() > 0) {
            // All PQ curves share the value "PQ", so the clipping is joined to the name, as in
            // "PQ_1000" or "PQ_Auto". convertModeType() builds the same form to search this list.
            if (g["value"].toString("") == "PQ")
                out["standard"].push_back(pocketjson::Value(pqStandardName(g)));
            else
                out["standard"].push_back(g["value"]);
        }
    }
    return out;
}

pocketjson::Value getGamutChoices(std::string const& serial, std::string const& product) {
    pocketjson::Value out(pocketjson::Type::Object);
    out["standard"] = pocketjson::Value(pocketjson::Type::Array);
    // Without gamut indexes there is exactly one entry, the gamut of the current Claritone preset;
    // a value missing from the preset table is named as index 0. Names are kept even when empty.
    if (MmCtrlSupportedGamutIndex(serial.c_str(), product.c_str()) != 0) {
        for (int32_t index : enumerate(serial, product, MmCtrlEnumGamutIndex, "Enum gamut index."))
            out["standard"].push_back(pocketjson::Value(standardNameFromGamutIndex(index)));
    } else {
        int32_t const claritone = readClaritone(serial, product, "Get claritone.");
        auto const& presets = standardPresetTable();
        auto it = presets.find(claritone);
        out["standard"].push_back(
            pocketjson::Value(standardNameFromGamutIndex(it == presets.end() ? 0 : it->second.gamutIndex)));
    }
    out["clipping"] = supportsGamutClipping(serial, product);
    return out;
}

bool supportsGamutClipping(std::string const& serial, std::string const& product) {
    // The order spares reads: the Claritone value is fetched only when the monitor supports
    // clipping and has no mode interface.
    if (MmCtrlSupportedClipping(serial.c_str(), product.c_str()) == 0) return false;
    if (hasModeInterface(serial, product)) return true;
    int32_t const claritone = readClaritone(serial, product, "Get claritone.");
    static constexpr int32_t kClipping[] = {4, 18, 19, 20, 21, 32};
    // On such monitors clipping depends on the value shown: 18 is in the list, 5 is not.
    return std::find(std::begin(kClipping), std::end(kClipping), claritone) != std::end(kClipping);
}

bool supportsColorTemperatureIndex(std::string const& serial, std::string const& product, int32_t code) {
    // Returns before any enumeration, so a Claritone monitor is not queried for its codes.
    if (!hasModeInterface(serial, product)) return false;
    auto const list = enumerate(serial, product, MmCtrlEnumColorTemperatureIndex, "Enum color temperature index.");
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool supportsGamutIndex(std::string const& serial, std::string const& product, int32_t index) {
    // The same early answer as for colour temperatures.
    if (!hasModeInterface(serial, product)) return false;
    auto const list = enumerate(serial, product, MmCtrlEnumGamutIndex, "Enum gamut index.");
    return std::find(list.begin(), list.end(), index) != list.end();
}

}  // namespace tw7::monitor
