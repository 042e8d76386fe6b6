// The monitor configuration document's mode elements at their largest: 8
// Calibration modes, each a target with a 1024-entry LUT tone curve and a
// calibration result's monitor parameters with three 1024-entry front LUTs,
// on the share's simulated monitor "TW3240H" with a 32-bit front LUT and HDR.
//   BM_WriteModes: the modes' Target, ProfilePolicy and MonitorParameter
//     elements built from the page's JSON and printed as stored.
//   BM_ReadModes: that text parsed and every element read back to JSON.
//   BM_WriteAndReadModes: both, one after the other.
//   BM_Tinyxml2ParseAndPrint: tinyxml2 alone parsing and printing the same
//     text, the yardstick of the two above ("bytes" is the text's size).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/monitor_capability.h"
#include "monitor/standard_values.h"
#include "runtime/decrypt.h"
#include "twsim/twsim.h"
#include "xml/monitor_parameter.h"
#include "xml/advanced_settings.h"
#include "xml/profile_policy.h"
#include "xml/setting_readers.h"
#include "xml/target_writers.h"
#include "xml/xml_util.h"

namespace {

namespace xml = tw7::xml;

// The capability text in World repeats this product name as its JSON key, so the two must change
// together.
std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";
constexpr int kModes = 8;
// Must stay above 1, because curve divides by kLutSize - 1.
constexpr int kLutSize = 1024;

// Binary mode and a std::string with its own length carry sealed bytes through unchanged, zero
// bytes included.
void writeFile(std::filesystem::path const& path, std::string const& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The world, a 32-bit front LUT, and a plug-ins folder whose capability data
// gives the product HDR.
struct World {
    // Owned by this object: made in the constructor, removed with all its contents in the
    // destructor.
    std::filesystem::path folder;
    // The order matters: the world is loaded before its front LUT setting is changed, and the
    // documents are on disk before the two readers are pointed at their folder.
    World() {
        std::ifstream in(TW_BENCH_WORLD);
        std::stringstream s;
        s << in.rdbuf();
        tws_load_text(s.str().c_str(), nullptr, 0);
        double const bits = 32;
        tws_set_setting(kSerial.c_str(), kProduct.c_str(), "frontLutPrecision", TWS_MODE_MONITOR, &bits, 1);
        tws_clear_faults();

        // A writable array, not a pointer to a literal, because mkdtemp replaces the trailing X
        // characters in place.
        char name[] = "/tmp/tw7-xml-bench-XXXXXX";
        folder = mkdtemp(name);
        std::string const capability = R"({"TW3240H": {"supportsHDR": true}})";
        // The capability document is stored sealed, so the plain JSON goes through encryptDataFile
        // under the name the file also gets.
        std::vector<uint8_t> const sealed =
            tw7::encryptDataFile("MonitorCapability", std::vector<uint8_t>(capability.begin(), capability.end()));
        writeFile(folder / tw7::monitor::kCapabilityFolder / "MonitorCapability", std::string(sealed.begin(), sealed.end()));
        // Valid but empty JSON objects: the standard-value documents exist and offer no entries.
        writeFile(folder / "html/data/ColorStandardValue.json", "{}");
        writeFile(folder / "html/data/StandardValueTargetSetting.json", "{}");
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path(folder.string()));
        tw7::StandardValues::setFolderForTesting(tw7::Path(folder.string()));
    }
    // Runs at program exit, as the one World is a static. Both readers let go of the folder before
    // it is deleted.
    ~World() {
        tw7::StandardValues::setFolderForTesting(tw7::Path());
        tw7::monitor::resetMonitorCapabilityForTesting(tw7::Path());
        std::filesystem::remove_all(folder);
    }
};

// Built on the first call and kept for later ones. The benchmarks call it ahead of their loops,
// which keeps the setup out of the measured time.
World& world() {
    static World w;
    return w;
}

// Samples x^exponent at kLutSize even steps from exactly 0 to exactly 1. With exponent 2, entry
// 512 is (512/1023)^2, about 0.2505.
pocketjson::Value curve(double exponent) {
    pocketjson::Value values(pocketjson::Type::Array);
    for (int i = 0; i < kLutSize; ++i) values.push_back(pocketjson::Value(std::pow(i / double(kLutSize - 1), exponent)));
    return values;
}

pocketjson::Value parse(char const* text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

// The page's modes: distinct curves so no two modes print alike.
pocketjson::Value const& modes() {
    // Built once, then handed out by reference; writeModes only reads it.
    static pocketjson::Value const list = [] {
        pocketjson::Value out(pocketjson::Type::Array);
        for (int m = 0; m < kModes; ++m) {
            pocketjson::Value mode;
            pocketjson::Value& ts = mode["target"]["targetSetting"];
            ts = parse(R"({"modeType":"Calibration","brightness":{"type":"Candela","value":120},
                "blackLevel":{"type":"Candela","value":0.3},"whitePoint":{"type":"Temperature","value":6500},
                "gamut":{"type":"Coordinate","value":{"red":{"XYZ":{"x":0.68,"y":0.32}},"green":{"XYZ":{"x":0.265,"y":0.69}},
                  "blue":{"XYZ":{"x":0.15,"y":0.06}}},"clipping":true},
                "calibrationPolicy":"GrayBalance","optimizeForLimited109":false,
                "advancedSettings":{"hue":0.1,"saturation":-0.2,"blackLevel":{"red":0.01,"green":0,"blue":0}}})");
            // Gamma is added after the parse because the assignment above replaces the whole
            // targetSetting value.
            ts["gamma"]["type"] = "LUT";
            // Exponents run from 1.8 for mode 0 to 2.5 for mode 7.
            ts["gamma"]["value"] = curve(1.8 + 0.1 * m);
            ts["gamma"]["hlgSystemGamma"] = 1.2;
            mode["target"]["profilePolicy"] = parse(R"({"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":true})");
            pocketjson::Value& mp = mode["calibrationResult"]["monitorParameter"];
            mp = parse(R"({"brightness":50,"contrast":90,"hlgClipping":true,"hlgSystemGamma":1.1,
                "gain":{"red":0.987654,"green":1,"blue":0.5},"emulationMatrix":[1,0,0,0,1,0,0,0,1]})");
            // The three channels of a mode share one curve: a straight ramp for mode 0, up to
            // exponent 1.35 for mode 7.
            for (char const* c : {"red", "green", "blue"}) mp["lut"][c] = curve(1.0 + 0.05 * m);
            out.push_back(mode);
        }
        return out;
    }();
    return list;
}

// The document owns the elements it creates, so nothing is freed here; the returned string
// outlives them. The element names must match those readModes looks up.
std::string writeModes() {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* settings = doc.NewElement("ColorModeSettings");
    doc.InsertEndChild(settings);
    pocketjson::Value const& list = modes();
    for (unsigned long m = 0; m < list.size(); ++m) {
        tinyxml2::XMLElement* mode = doc.NewElement("ColorMode");
        settings->InsertEndChild(mode);
        pocketjson::Value const& target = list[m]["target"];
        xml::writeTarget(kSerial, kProduct, target["targetSetting"], mode);
        // Takes the whole target, not targetSetting, since profilePolicy sits beside
        // targetSetting.
        xml::writeProfilePolicy(kSerial, kProduct, target, mode);
        xml::writeMonitorParameter(kSerial.c_str(), kProduct.c_str(), list[m]["calibrationResult"]["monitorParameter"], mode);
    }
    return xml::printDocument(doc);
}

// Needs text as writeModes prints it: the root, Target, TargetSetting and MonitorParameter are
// used without a null test. The result mirrors the layout of modes(), one entry per ColorMode in
// document order.
pocketjson::Value readModes(std::string const& text) {
    tinyxml2::XMLDocument doc;
    doc.Parse(text.c_str(), text.size());
    pocketjson::Value out(pocketjson::Type::Array);
    for (tinyxml2::XMLElement const* mode = doc.RootElement()->FirstChildElement("ColorMode"); mode;
         mode = mode->NextSiblingElement("ColorMode")) {
        pocketjson::Value entry;
        pocketjson::Value& ts = entry["target"]["targetSetting"];
        tinyxml2::XMLElement const* setting = mode->FirstChildElement("Target")->FirstChildElement("TargetSetting");
        // The list compiles only while these readers share one signature. They all add to the same
        // ts, so the setting is gathered piece by piece.
        for (auto read : {xml::readBrightness, xml::readBlackLevel, xml::readWhitePoint, xml::readGamma, xml::readGamut,
                          xml::readGrayBalance, xml::readOptimizeForLimited109, xml::readAdvancedSettings})
            read(setting, ts);
        xml::readProfilePolicy(mode->FirstChildElement("ProfilePolicy"), entry["target"]);
        // Receives calibrationResult, the parent of the monitorParameter value that writeModes
        // passed to the writer.
        xml::readMonitorParameter(kSerial.c_str(), kProduct.c_str(), *mode->FirstChildElement("MonitorParameter"),
                                  entry["calibrationResult"]);
        out.push_back(entry);
    }
    return out;
}

void BM_WriteModes(benchmark::State& state) {
    world();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string const text = writeModes();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteModes)->Unit(benchmark::kMillisecond);

void BM_ReadModes(benchmark::State& state) {
    world();
    // Printed ahead of the loop, so only parsing and reading are timed.
    std::string const text = writeModes();
    for (auto _ : state) {
        pocketjson::Value const back = readModes(text);
        // Compares the number of modes only, not their values.
        if (back.size() != kModes) state.SkipWithError("modes missing");
        benchmark::DoNotOptimize(&back);
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ReadModes)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadModes(benchmark::State& state) {
    world();
    for (auto _ : state) {
        // The temporary text lives until the full expression ends, which covers the whole
        // readModes call.
        pocketjson::Value const back = readModes(writeModes());
        benchmark::DoNotOptimize(&back);
    }
}
BENCHMARK(BM_WriteAndReadModes)->Unit(benchmark::kMillisecond);

void BM_Tinyxml2ParseAndPrint(benchmark::State& state) {
    // Still needed here, because writeModes runs the project's writers for the simulated monitor.
    world();
    std::string const text = writeModes();
    for (auto _ : state) {
        tinyxml2::XMLDocument doc;
        doc.Parse(text.c_str(), text.size());
        tinyxml2::XMLPrinter printer;
        doc.Print(&printer);
        // The pointer belongs to the printer and is valid only within this iteration.
        benchmark::DoNotOptimize(printer.CStr());
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_Tinyxml2ParseAndPrint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
