#include "monitor/standard_equivalents.h"

#include <mutex>

#include "monitor/monitor_queries.h"
#include "monitor/standard_values.h"

namespace tw7::monitor {
namespace {

pocketjson::Value lookUp(std::map<std::string, StandardEquivalent> const& table, std::string const& name) {
    auto it = table.find(name);
    if (it == table.end()) return {};
    pocketjson::Value out;
    out["type"] = it->second.type;
    out["value"] = it->second.value;
    return out;
}

}  // namespace

std::map<std::string, StandardEquivalent> const& standardWhitePointEquivalents() {
    static std::map<std::string, StandardEquivalent> const table = [] {
        std::map<std::string, StandardEquivalent> t;
        for (char const* name : {"Adobe RGB", "BT.1886", "BT.2020", "BT.709", "EBU", "SMPTE-C", "sRGB"})
            t[name] = {"Standard", pocketjson::Value("D65")};
        return t;
    }();
    return table;
}

std::map<std::string, StandardEquivalent> const& standardGamutEquivalents() {
    static std::map<std::string, StandardEquivalent> const table = {
        {"BT.1886", {"Standard", pocketjson::Value("BT.709")}},
    };
    return table;
}

std::map<std::string, StandardEquivalent> const& standardGammaEquivalents(std::string const& serial,
                                                                          std::string const& product) {
    // One table per front-LUT size, each built on the first call for a
    // monitor of that size, so every monitor compares against a BT.709 curve
    // of its own size. A failed build (the documents not loadable) keeps
    // nothing and is tried again.
    static std::mutex lock;
    static std::map<size_t, std::map<std::string, StandardEquivalent>> tables;
    size_t const size = getFrontLutSize(serial, product);
    std::lock_guard guard(lock);
    if (auto it = tables.find(size); it != tables.end()) return it->second;
    StandardValues& values = StandardValues::instance();
    pocketjson::Value const bt709 = values.createGammaLut("BT.709", size);
    std::map<std::string, StandardEquivalent> table{
        {"Adobe RGB", {"Gamma", pocketjson::Value(2.2)}},
        {"BT.1886", {"Gamma", pocketjson::Value(2.4)}},
        {"BT.2020", {"LUT", bt709}},
        {"BT.709", {"LUT", bt709}},
        {"DCI", {"Gamma", pocketjson::Value(2.6)}},
        {"Paper", {"LUT", values.createGammaLut("Paper", 256)}},
        {"SMPTE-C", {"Gamma", pocketjson::Value(2.2)}},
    };
    return tables.emplace(size, std::move(table)).first->second;
}

pocketjson::Value equivalentWhitePoint(std::string const& name) { return lookUp(standardWhitePointEquivalents(), name); }

pocketjson::Value equivalentGamma(std::string const& serial, std::string const& product, std::string const& name) {
    return lookUp(standardGammaEquivalents(serial, product), name);
}

bool hasEquivalentGamut(std::string const& name) { return standardGamutEquivalents().count(name) != 0; }

pocketjson::Value equivalentGamut(std::string const& name) { return lookUp(standardGamutEquivalents(), name); }

double clampValue(double value, double low, double high) {
    double const m = value > low ? value : low;
    return m < high ? m : high;
}

}  // namespace tw7::monitor
