// Monitor_MonitorInfoXML on the share's simulated monitor ("TW3240H" with its
// four modes repeated to ten, eleven calibration-data slots of 16384 bytes),
// at time scale 0, called as the shell calls it:
//   BM_Get/1: GET with every slot's cache file matching (32 digest bytes a slot);
//   BM_Get/0: GET with the cache files gone (every slot read in full);
//   BM_Put/1: PUT of a document whose every mode changed since the last PUT;
//   BM_Put/0: PUT of the document the monitor already holds (digests only).
// Counters per request: "bytesFromMonitor" and "bytesToMonitor" (slot bytes
// the libmmc stand-in moved), "slotsWritten"; "ok" is 1 when every request
// answered 200 (and GET a document).
#include <benchmark/benchmark.h>

#include <bridgehelper/bridge_helper.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <pocketjson/pocketjson.h>

#include "resources.h"
#include "runtime/path.h"
#include "sim_bench.h"
#include "twsim/twsim.h"

namespace {

char const kSerial[] = "83240001";
char const kProduct[] = "TW3240H";
constexpr int kModes = 10;
constexpr double kSlotSize = 16384;

std::string const kParams = R"({"serial": "83240001", "product": "TW3240H"})";

void writeText(std::filesystem::path const& file, std::string const& text) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary) << text;
}

void prepare() {
    share_bench::quietFolders();
    // The plug-in data the document's writer reads.
    std::string const plugins = tw7::Path::pluginsDirectory().string();
    share_bench::writeMonitorCapability(plugins, R"({"TW3240H": {}})");
    writeText(std::filesystem::path(plugins) / "html/data/ColorStandardValue.json", "{}");
    writeText(std::filesystem::path(plugins) / "html/data/StandardValueTargetSetting.json", "{}");
    static std::string const world = [] {
        pocketjson::Value doc = share_bench::worldWithModes(TW_BENCH_WORLD, kModes);
        doc["monitors"][0]["settings"]["calibrationDataSlots"] =
            pocketjson::parse("[16384, 11]", pocketjson::ParseOption());
        doc["monitors"][0]["settings"]["keyLockState"] = pocketjson::parse("[1]", pocketjson::ParseOption());
        return doc.serialize(pocketjson::SerializeOption());
    }();
    tws_load_text(world.c_str(), nullptr, 0);
    // The document names the monitor's system chromaticity.
    tws_set_supported(kSerial, kProduct, "SystemChromaticity", 1);
    double const chromaticity[] = {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329};
    tws_set_setting(kSerial, kProduct, "systemChromaticity", TWS_MODE_MONITOR, chromaticity, 8);
}

// Ten modes with names and targets; `round` changes every mode's name.
std::string document(int round) {
    pocketjson::Value doc = pocketjson::parse(R"({"syncID": "bench", "templateName": "Bench", "sensorList": {},
        "monitorInformation": {"assetInformation": ["A-1"],
          "managementPolicy": {"type": "TWValidation", "schedule": {"type": "Daily", "hour": 8, "minute": 30}}}})",
                                              pocketjson::ParseOption());
    char const* types[] = {"Standard", "SyncSignal", "Calibration", "Calibration"};
    for (int i = 0; i < kModes; ++i) {
        pocketjson::Value mode = pocketjson::parse(R"({"enable": true, "target": {"protection": false,
            "targetSetting": {"brightness": {"type": "Candela", "value": 120}, "blackLevel": {"type": "Min"},
            "whitePoint": {"type": "Temperature", "value": 6500}, "gamma": {"type": "Gamma", "value": 2.2},
            "gamut": {"type": "Native", "clipping": false}}}})", pocketjson::ParseOption());
        mode["name"] = "Mode " + std::to_string(i) + " r" + std::to_string(round);
        mode["target"]["name"] = "Target " + std::to_string(i) + " r" + std::to_string(round);
        mode["target"]["targetSetting"]["modeType"] = types[i % 4];
        if (i % 4 >= 2) mode["target"]["targetSetting"]["calibrationPolicy"] = "FixedGamma";
        doc["modes"].push_back(mode);
    }
    return doc.serialize(pocketjson::SerializeOption());
}

struct Outcome {
    int status = 0;
    bool document = false;
};

Outcome request(char const* method, std::string const& data) {
    std::string const settings = std::string(R"({"method": ")") + method + "\"}";
    uint32_t const id =
        bridge_call<tw7::bridge::Monitor_MonitorInfoXML>(settings.c_str(), kParams.c_str(), "{}", data.c_str());
    std::size_t length = 0;
    int32_t const status = BridgeHelperGetResponse(id, nullptr, &length);
    std::vector<char> text(length ? length : 1, '\0');
    BridgeHelperGetResponse(id, text.data(), &length);
    pocketjson::Value const answer = pocketjson::parse(text.data(), pocketjson::ParseOption());
    return {status, answer["value"].isObject()};
}

// Slot bytes moved by the libmmc stand-in since the call book was cleared.
void countBytes(benchmark::State& state, uint64_t requests) {
    double const fromMonitor = double(tws_call_count("MmCtrlFSGetCalDataData")) * kSlotSize +
                               double(tws_call_count("MmCtrlFSGetCalDataDataWithOffset")) * 32;
    double const written = double(tws_call_count("MmCtrlFSSetCalDataData"));
    state.counters["bytesFromMonitor"] = fromMonitor / double(requests);
    state.counters["bytesToMonitor"] = written * kSlotSize / double(requests);
    state.counters["slotsWritten"] = written / double(requests);
}

void BM_Get(benchmark::State& state) {
    bool const cacheHit = state.range(0) == 1;
    prepare();
    std::string const cache = tw7::Path::dataDirectory().appendingPathComponent("cache").string();
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
    bool ok = request("PUT", document(0)).status == 200;
    tws_clear_faults();
    uint64_t n = 0;
    for (auto _ : state) {
        if (!cacheHit) {
            state.PauseTiming();
            std::filesystem::remove_all(cache, ec);
            state.ResumeTiming();
        }
        Outcome const o = request("GET", "");
        ok = ok && o.status == 200 && o.document;
        ++n;
    }
    countBytes(state, n);
    state.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_Get)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Put(benchmark::State& state) {
    bool const changed = state.range(0) == 1;
    prepare();
    std::string const docs[2] = {document(0), document(1)};
    bool ok = request("PUT", docs[0]).status == 200;
    tws_clear_faults();
    uint64_t n = 0;
    for (auto _ : state) {
        ++n;
        ok = ok && request("PUT", docs[changed ? n % 2 : 0]).status == 200;
    }
    countBytes(state, n);
    state.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_Put)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
