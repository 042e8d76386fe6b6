// The monitor information document of a monitor with 16 calibration modes,
// each with a calibration result of 1024-entry LUTs and 30 measurements, on
// the share's simulated monitor ("TW3240H" given 16 modes), one record:
//   BM_MonitorInfoToXml: tw7::xml::monitorInfoToXml of the page's JSON.
//   BM_MonitorInfoFromXml: tw7::xml::monitorInfoFromXml of that text.
//   BM_MonitorInfoRoundTrip: both, one after the other.
//   BM_Tinyxml2ParsePrint: tinyxml2 alone parsing the same text and printing
//     it with its own printer, for scale.
// Counter "textBytes": the size of the document text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <pocketjson/pocketjson.h>
#include <tinyxml2.h>

#include "bridge/bridge_result.h"
#include "monitor/capability_test.h"
#include "monitor/standard_values.h"
#include "twsim/twsim.h"
#include "xml/monitor_info.h"

namespace {

char const kSerial[] = "83240001";
char const kProduct[] = "TW3240H";
// Shared by loadWorld and request, so the simulated monitor and the request both have 16 modes;
// BM_MonitorInfoFromXml reads the last one at index kModes - 1.
constexpr int kModes = 16;

pocketjson::Value parse(std::string const& text) { return pocketjson::parse(text, pocketjson::ParseOption()); }

// A plug-ins folder with no capability entry and empty standard values
// documents, as the XML model's tests have.
void usePluginsFolder() {
    // Both statics are set up once, although loadWorld calls this for every benchmark. The folder
    // is declared first because the lambda writes into it, and it is static so that it stays alive
    // as long as StandardValues may read from its path.
    static twtest::TempDir const folder;
    static bool const ready = [] {
        monitor_test::writeCapability(folder.path(), "{}");
        twtest::write_file(folder.path() + "/html/data/ColorStandardValue.json", "{}");
        twtest::write_file(folder.path() + "/html/data/StandardValueTargetSetting.json", "{}");
        tw7::StandardValues::setFolderForTesting(tw7::Path(folder.path()));
        return true;
    }();
    (void)ready;
}

// The share's world with its first monitor given 16 calibration modes.
void loadWorld() {
    usePluginsFolder();
    std::ifstream in(TW_BENCH_WORLD);
    std::stringstream s;
    s << in.rdbuf();
    pocketjson::Value world = parse(s.str());
    pocketjson::Value& monitor = world["monitors"][0];
    // A copy, not a reference: the modes member it comes from is replaced below. The third mode of
    // the world serves as the pattern for the 16 new ones.
    pocketjson::Value const calibration = monitor["modes"][2];
    pocketjson::Value modes(pocketjson::Type::Array);
    for (int i = 0; i < kModes; ++i) {
        pocketjson::Value mode = calibration;
        // The names run from CAL1 to CAL16, one higher than the loop index.
        mode["name"] = "CAL" + std::to_string(i + 1);
        modes.push_back(mode);
    }
    monitor["modes"] = modes;
    pocketjson::Value skips(pocketjson::Type::Array);
    // One zero per mode, so that the skip list is as long as the new mode list.
    for (int i = 0; i < kModes; ++i) skips.push_back(pocketjson::Value(0));
    monitor["settings"]["modeSkip"] = skips;
    monitor["settings"]["modeSkipAll"] = pocketjson::Value(pocketjson::Type::Array);
    // Three copies of the 16-entry list, which makes modeSkipAll an array of 3 by 16 zeros.
    for (int i = 0; i < 3; ++i) monitor["settings"]["modeSkipAll"].push_back(skips);
    monitor["settings"]["keyLockState"] = parse("[0]");
    // Zero-filled, so that the message printed below is a valid string even if the call writes
    // nothing into it.
    char error[512] = {};
    if (tws_load_text(world.serialize(pocketjson::SerializeOption()).c_str(), error, sizeof error) != 0)
        std::fprintf(stderr, "world: %s\n", error);
}

// Builds one mode of the request. The fixed parts come from a JSON text; the bulky ones, the
// measurements and the lookup tables, are computed and appended, because they set the size of the
// document being measured.
pocketjson::Value calibrationMode(int index) {
    pocketjson::Value mode = parse(R"({"target":{"name":"Cal","profileUpdateRule":"Everytime",
        "profilePolicy":{"profileVersion":"4.2","toneCurve":"GammaValue","reflectBlackLevels":false},
        "targetSetting":{"modeType":"Calibration","brightness":{"type":"Candela","value":160},"blackLevel":{"type":"Min"},
          "whitePoint":{"type":"Temperature","value":6500},"gamma":{"type":"Gamma","value":2.2},
          "gamut":{"type":"Native","clipping":true},"calibrationPolicy":"GrayBalance","optimizeForLimited109":false}},
      "calibrationResult":{"basicData":{"executedDate":"2026-12-01 10:00:00","executor":{"type":"TW"},
          "monitorInformation":{"usageHours":10,"usageMinutes":5,"evnPriority":"Brightness"},
          "sensorInformation":{"colorSensorID":20,"colorSensorSerial":"GD-1","colorSensorCorrection":"MultiMonitorMatching"}},
        "monitorParameter":{"brightness":70,"contrast":100,"emulationMatrix":[1,0,0,0,1,0,0,0,1]}}})");
    mode["target"]["name"] = "Cal" + std::to_string(index);
    // A reference into mode, so that the appends below land in the value that is returned.
    pocketjson::Value& result = mode["calibrationResult"];
    // 30 patches: the grey ramp, the primaries and the secondaries.
    for (int i = 0; i < 30; ++i) {
        // Ten steps from 0 to 1: i = 13 gives 3 / 9.0 = 0.333. The divisor is a double, since
        // integer division would give 0 for every step but the last.
        double const level = (i % 10) / 9.0;
        // Each block of ten raises two channels together and keeps the third at 0: red and green
        // for 0 to 9, green and blue for 10 to 19, red and blue for 20 to 29. At i = 13, R is 0
        // while G and B are 0.333.
        double const r = i < 10 || i >= 20 ? level : 0, g = i < 20 ? level : 0, b = i >= 10 ? level : 0;
        pocketjson::Value m;
        m["RGB"]["R"] = r;
        m["RGB"]["G"] = g;
        m["RGB"]["B"] = b;
        // The usual linear sRGB to XYZ matrix scaled to a white of Y = 100 (21.26 + 71.52 + 7.22),
        // with 0.1 added so that black is not zero. For i = 9, where R = G = 1 and B = 0, this
        // gives X 77.10, Y 92.88 and Z 13.95.
        m["XYZ"]["X"] = 41.24 * r + 35.76 * g + 18.05 * b + 0.1;
        m["XYZ"]["Y"] = 21.26 * r + 71.52 * g + 7.22 * b + 0.1;
        m["XYZ"]["Z"] = 1.93 * r + 11.92 * g + 95.05 * b + 0.1;
        result["measurementData"].push_back(m);
    }
    // A straight ramp for each channel, from 0 at i = 0 to exactly 1 at i = 1023. That is 3072
    // numbers a mode and 49152 for the 16 modes.
    for (char const* channel : {"red", "green", "blue"})
        for (int i = 0; i < 1024; ++i) result["monitorParameter"]["lut"][channel].push_back(pocketjson::Value(i / 1023.0));
    return mode;
}

// Built on the first call and handed out by reference. documentText makes that first call before a
// timed loop starts, so the cost of building the request is not measured.
pocketjson::Value const& request() {
    static pocketjson::Value const r = [] {
        pocketjson::Value r = parse(R"({"syncID":"bench","templateName":"Studio","isSelfStandardCalibrationEnable":false,
          "sensorList":{},"monitorInformation":{"assetInformation":["A-1","room 3"],
             "managementPolicy":{"type":"TWCalibration","schedule":{"type":"Weekly","weekday":"Monday","hour":8,"minute":0}}}})");
        for (int i = 0; i < kModes; ++i) r["modes"].push_back(calibrationMode(i));
        return r;
    }();
    return r;
}

// The stored text, or empty with the reason on stderr when the world cannot
// give one.
std::string const& documentText() {
    // Converted once and shared by the four benchmarks, so a world has to be loaded before the
    // first call. An empty text from a failed conversion is kept as well: later calls return it
    // without trying again.
    static std::string const text = [] {
        try {
            return tw7::xml::monitorInfoToXml(kSerial, kProduct, request())[0];
        } catch (BridgeResultError const& e) {
            // Only this error type is turned into an empty text. Another exception leaves the
            // static uninitialised and passes on to the caller.
            std::fprintf(stderr, "monitorInfoToXml: %s %s\n", e.error.name.c_str(), e.error.message.c_str());
            return std::string();
        }
    }();
    return text;
}

void BM_MonitorInfoToXml(benchmark::State& state) {
    loadWorld();
    // Skipping has to happen before the loop is entered. The call also has the side effect of
    // building the request and the text outside the timing.
    if (documentText().empty()) return state.SkipWithError("no document");
    size_t bytes = 0;
    for (auto _ : state) {
        // The result lives inside the loop, so freeing it is part of the measured time.
        std::vector<std::string> texts = tw7::xml::monitorInfoToXml(kSerial, kProduct, request());
        bytes = texts[0].size();
        benchmark::DoNotOptimize(texts);
    }
    state.counters["textBytes"] = double(bytes);
}
BENCHMARK(BM_MonitorInfoToXml)->Unit(benchmark::kMillisecond);

void BM_MonitorInfoFromXml(benchmark::State& state) {
    loadWorld();
    if (documentText().empty()) return state.SkipWithError("no document");
    std::string const& text = documentText();
    // One untimed conversion as a check: a document that had lost its tables or measurements would
    // be quicker to read and give a flattering time. The last mode stands for the others, with
    // 1024 red entries and 30 measurements expected.
    pocketjson::Value const read = tw7::xml::monitorInfoFromXml(text);
    pocketjson::Value const& last = read["modes"][static_cast<unsigned long>(kModes - 1)]["calibrationResult"];
    if (last["monitorParameter"]["lut"]["red"].size() != 1024 || last["measurementData"].size() != 30)
        return state.SkipWithError("the document lost a calibration result");
    for (auto _ : state) {
        pocketjson::Value back = tw7::xml::monitorInfoFromXml(text);
        benchmark::DoNotOptimize(back);
    }
    state.counters["textBytes"] = double(text.size());
}
BENCHMARK(BM_MonitorInfoFromXml)->Unit(benchmark::kMillisecond);

void BM_MonitorInfoRoundTrip(benchmark::State& state) {
    loadWorld();
    if (documentText().empty()) return state.SkipWithError("no document");
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> texts = tw7::xml::monitorInfoToXml(kSerial, kProduct, request());
        // Reads the text written just above rather than the shared one, so each iteration is a
        // complete round trip.
        pocketjson::Value back = tw7::xml::monitorInfoFromXml(texts[0]);
        bytes = texts[0].size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["textBytes"] = double(bytes);
}
BENCHMARK(BM_MonitorInfoRoundTrip)->Unit(benchmark::kMillisecond);

void BM_Tinyxml2ParsePrint(benchmark::State& state) {
    loadWorld();
    if (documentText().empty()) return state.SkipWithError("no document");
    std::string const& text = documentText();
    for (auto _ : state) {
        // Document and printer are made anew in each iteration, so their allocation and release
        // count towards the time. Parse works on its own copy of the characters, which leaves the
        // shared text intact for the next pass.
        tinyxml2::XMLDocument document;
        document.Parse(text.c_str(), text.size());
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        benchmark::DoNotOptimize(printer.CStr());
    }
    state.counters["textBytes"] = double(text.size());
}
BENCHMARK(BM_Tinyxml2ParsePrint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
