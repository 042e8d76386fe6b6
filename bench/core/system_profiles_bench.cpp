// System_ICCProfiles over 500 installed profiles (400 display profiles of
// version 2, 100 printer profiles with conversion tables) in the colour
// folder, one information summary each, per iteration:
//   BM_SystemICCProfilesAll: GET without filters (500 answered).
//   BM_SystemICCProfilesDisplays: GET with "class" "mntr" (400 answered).
// The counter "profiles" is the answer's length.
#include <benchmark/benchmark.h>

#include <iccwrap/IccWrap.h>

#include <filesystem>
#include <string>

#include "files/sample_display_record.h"
#include "resources/system_resources.h"
#include "../share/sim_bench.h"

namespace {

constexpr int kDisplays = 400;
constexpr int kPrinters = 100;

bool install() {
    std::string const& root = share_bench::quietFolders();
    if (root.empty()) return false;
    std::string const folder = root + "/Mirelo/profiles";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kDisplays; ++i) {
        std::string const name = "Display " + std::to_string(i);
        IccProfExtDisplayData const record = core_test::displayRecord(80.0 + i, core_test::gammaCurve(2.2));
        int32_t const h = IccProfExtCreateDisplayProfileUTF8(ICCPROF_EXT_VERSION2, name.c_str(), nullptr, record, 0, 0);
        if (h == 0 || IccProfSaveUTF8(h, (folder + "/" + name + ".icc").c_str()) != IccProfSuccess) return false;
        IccProfClose(h);
    }
    for (int i = 0; i < kPrinters; ++i) {
        int32_t h = 0;
        int32_t const in[4] = {9, 9, 9, 9}, out[3] = {17, 17, 17};
        std::string const name = "Press " + std::to_string(i);
        using core_test::sig;
        bool const ok = IccProfCreate(&h) == IccProfSuccess && IccProfSetProfClass(h, sig("prtr")) == IccProfSuccess &&
                        IccProfSetColorSpace(h, sig("CMYK")) == IccProfSuccess &&
                        IccProfSetAToB0TagBasic(h, 4, in, 3, sig("mft2"), 0) == IccProfSuccess &&
                        IccProfSetBToA0TagBasic(h, 3, out, 4, sig("mft2"), 0) == IccProfSuccess &&
                        IccProfV4SetDESCtagUTF8(h, 0x656E, 0x5553, name.c_str()) == IccProfSuccess &&
                        IccProfSaveUTF8(h, (folder + "/" + name + ".icm").c_str()) == IccProfSuccess;
        IccProfClose(h);
        if (!ok) return false;
    }
    return true;
}

bool prepared() {
    static bool const done = install();
    return done;
}

void run(benchmark::State& state, char const* query) {
    if (!prepared()) {
        state.SkipWithError("profiles could not be installed");
        return;
    }
    std::size_t profiles = 0;
    for (auto _ : state) {
        tw7::bridge::System_ICCProfiles resource;
        BridgeResult const result = resource.execute(R"({"method":"GET"})", "", query, "");
        if (result.statusCode != 200) state.SkipWithError("profile list failed");
        profiles = result.value.size();
        benchmark::DoNotOptimize(result.value);
    }
    state.counters["profiles"] = static_cast<double>(profiles);
}

void BM_SystemICCProfilesAll(benchmark::State& state) { run(state, ""); }
void BM_SystemICCProfilesDisplays(benchmark::State& state) { run(state, R"({"class":"mntr"})"); }
BENCHMARK(BM_SystemICCProfilesAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemICCProfilesDisplays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
