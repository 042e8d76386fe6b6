// One ICC profile of a standard colour mode per iteration, written through
// CreateICCProfileForSTD from the display model's colours of the default
// simulated monitor.
//   Arg 0: gamma 2.2, a 256-entry table (matrix and curves only).
//   Arg 1: the same mode as HLG (system gamma 1.2): the emulation computes
//          the colours of a 33 x 33 x 33 patch grid (35,937 patches) and adds
//          its lookup table.
//   Arg 2: HLG with 10-bit curves (the curves written again after the emulation).
// Counters: the profile's size in bytes and the patches emulated.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "monitorinfo/parameter_setting.h"
#include "monitorinfo/profile_data.h"
#include "monitorinfo/profile_policy.h"
#include "productcommon/twcommon.h"
#include "twsim/twsim.h"

namespace {

colour model(double r, double g, double b) {
    double xyz[3] = {};
    tws_model_xyz("71203001", "TW2740X", r, g, b, xyz);
    colour c{};
    c.X = xyz[0];
    c.Y = xyz[1];
    c.Z = xyz[2];
    return c;
}

void BM_StandardModeProfile(benchmark::State& state) {
    int const form = static_cast<int>(state.range(0));
    tws_load_default();
    tw::ProfileData data;
    data.description.set("TW2740X(71203001)_TW_HLG");
    data.setMeasuredXYZ(model(1, 0, 0), model(0, 1, 0), model(0, 0, 1), model(1, 1, 1), model(0, 0, 0));
    for (auto* c : {&data.redTargetCurve, &data.greenTargetCurve, &data.blueTargetCurve}) {
        c->type = "Formula";
        c->formula = 2200000;
        c->present = true;
    }
    tw::ProfilePolicy policy;
    policy.profileVersion.set("4.2");
    policy.toneCurve.set("LUT");
    policy.reflectBlackLevels.set(true);
    tw::ParameterSetting parameter;
    parameter.gamma.type = form == 0 ? "Value" : "Fixed";
    parameter.gamma.value = 220;
    parameter.gamma.fixed = "HLG";
    parameter.gamma.hlgSystemGamma = 120;
    parameter.gamma.present = true;
    parameter.writeHlgSystemGamma = true;
    std::string const dataXml = data.toXMLString(true), policyXml = policy.toXMLString(true),
                      parameterXml = parameter.toXMLString(true);
    char folder[] = "/tmp/tw_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string const path = std::string(folder) + "/mode.icc";
    for (auto _ : state) {
        IccProfError const result = tw::profile::CreateICCProfileForSTD(path.c_str(), dataXml.c_str(),
                                                                         policyXml.c_str(), parameterXml.c_str(),
                                                                         form == 2 ? 1 : 0);
        if (result != IccProfSuccess) {
            state.SkipWithError("the profile was not written");
            break;
        }
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    long size = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        size = std::ftell(f);
        std::fclose(f);
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["patches"] = form == 0 ? 0 : 35937;
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_StandardModeProfile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
