// Reads of the share's simulated monitor (src/outside/sim/worlds/
// monitor_share.json, "TW3240H") per iteration, with the libmmc calls one
// read makes as the counter "libmmcCalls":
//   BM_GetPictureParameters/<mode>: tw7::monitor::getPictureParameters of the
//     mode shown (-1 given as 0 below) or of mode 1 (inside both guards).
//   BM_GetSixColors/<mode>: tw7::monitor::getSixColors, the same two cases.
//   BM_PepperPictureReads: the monitor bridge's requests for the same values
//     of the mode shown (Brightness, Contrast, ColorMatrix, HLGSystemGamma,
//     Limited109Setting), called by export name as the shell calls them.
//   BM_PepperSixColourReads: its six-colour requests (hue, saturation,
//     lightness, each with its range).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/picture_parameters.h"
#include "monitor/six_colors.h"
#include "sim_bench.h"
#include "twsim/twsim.h"

namespace {

using share_bench::callsSinceClear;
using share_bench::quietFolders;

std::string const kSerial = "83240001";
std::string const kProduct = "TW3240H";

void loadWorld() {
    static std::string const text = [] {
        std::ifstream in(TW_BENCH_WORLD);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    tws_load_text(text.c_str(), nullptr, 0);
    tws_clear_faults();
}

// libpepper opened by file name; its answers taken through the helper.
struct Pepper {
    using Resource = uint32_t (*)(char const*, char const*, char const*, char const*);
    using GetResponse = int32_t (*)(uint32_t, char*, size_t*);
    Pepper() {
        std::string const dir = TW_BENCH_LIB_DIR;
        helper = dlopen((dir + "/WebShellBridgeHelper_x64.so").c_str(), RTLD_NOW);
        library = dlopen((dir + "/libpepper_x64.so").c_str(), RTLD_NOW);
        if (helper) getResponse = reinterpret_cast<GetResponse>(dlsym(helper, "BridgeHelperGetResponse"));
    }
    bool ok() const { return helper && library && getResponse; }
    int32_t get(char const* resource, char const* query) const {
        auto fn = reinterpret_cast<Resource>(dlsym(library, resource));
        if (!fn) return -1;
        static std::string const params = R"({"product":")" + kProduct + R"(","serial":")" + kSerial + R"("})";
        uint32_t const id = fn(R"({"method":"GET"})", params.c_str(), query, "");
        size_t length = 0;
        int32_t const status = getResponse(id, nullptr, &length);
        std::vector<char> text(length ? length : 1);
        getResponse(id, text.data(), &length);
        return status;
    }
    void* helper = nullptr;
    void* library = nullptr;
    GetResponse getResponse = nullptr;
};

Pepper& pepper() {
    static Pepper p;
    return p;
}

template <class Read>
void run(benchmark::State& state, Read read) {
    quietFolders();
    loadWorld();
    read();
    double const calls = double(callsSinceClear());
    for (auto _ : state) read();
    state.counters["libmmcCalls"] = calls;
}

int32_t modeOf(benchmark::State const& state) { return state.range(0) == 0 ? -1 : int32_t(state.range(0)); }

void BM_GetPictureParameters(benchmark::State& state) {
    int32_t const mode = modeOf(state);
    run(state, [&] { benchmark::DoNotOptimize(tw7::monitor::getPictureParameters(kSerial, kProduct, mode)); });
}

void BM_GetSixColors(benchmark::State& state) {
    int32_t const mode = modeOf(state);
    run(state, [&] { benchmark::DoNotOptimize(tw7::monitor::getSixColors(kSerial, kProduct, mode)); });
}

void BM_PepperPictureReads(benchmark::State& state) {
    if (!pepper().ok()) {
        state.SkipWithError("libpepper not found");
        return;
    }
    run(state, [] {
        int32_t sum = 0;
        sum += pepper().get("Brightness", "");
        sum += pepper().get("Contrast", "");
        sum += pepper().get("ColorMatrix", R"({"index": 1})");
        sum += pepper().get("HLGSystemGamma", "");
        sum += pepper().get("Limited109Setting", "");
        benchmark::DoNotOptimize(sum);
    });
}

void BM_PepperSixColourReads(benchmark::State& state) {
    if (!pepper().ok()) {
        state.SkipWithError("libpepper not found");
        return;
    }
    run(state, [] {
        int32_t sum = 0;
        for (char const* r : {"SixColorsHue", "SixColorsSaturation", "SixColorsLightness"}) {
            sum += pepper().get(r, "");
            sum += pepper().get(r, R"({"range": true})");
        }
        benchmark::DoNotOptimize(sum);
    });
}

}  // namespace

BENCHMARK(BM_GetPictureParameters)->Arg(0)->Arg(1);
BENCHMARK(BM_GetSixColors)->Arg(0)->Arg(1);
BENCHMARK(BM_PepperPictureReads);
BENCHMARK(BM_PepperSixColourReads);
BENCHMARK_MAIN();
