// sRGB to a wide-gamut RGB profile, 4096 colours per call: the export
// converts records to 16 bits and back around the same Little CMS transform
// that the direct case runs on packed 16-bit data.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmmsweep/cmmsweep.h"

namespace {

struct Profiles {
  Profiles() {
    folder = (std::filesystem::temp_directory_path() / ("cmmsweep_bench_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    ::setenv("TINTWISE_COMMON_APPDATA_DIR", folder.c_str(), 1);
    source = folder + "/srgb.icc";
    target = folder + "/wide.icc";
    cmsHPROFILE s = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(s, source.c_str());
    cmsCloseProfile(s);
    cmsCIExyY const white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE const primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE w = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(w, target.c_str());
    cmsCloseProfile(w);
    cmsFreeToneCurve(gamma);
  }
  ~Profiles() { std::filesystem::remove_all(folder); }
  std::string folder, source, target;
};

Profiles& profiles() {
  static Profiles p;
  return p;
}

constexpr int kColours = 4096;

void BM_CmswTransformColors(benchmark::State& state) {
  char const* paths[] = {profiles().source.c_str(), profiles().target.c_str()};
  int32_t const intents[] = {0, 0};
  CmswTransform* t = CmswCreateTransform(0x6C636D73, paths, intents, 2);
  if (!t) {
    state.SkipWithError("no transform");
    return;
  }
  std::vector<CmswColour> in(kColours), out(kColours);
  for (int i = 0; i < kColours; ++i) {
    in[i].R = (i % 16) / 15.0;
    in[i].G = (i / 16 % 16) / 15.0;
    in[i].B = (i / 256) / 15.0;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CmswTransformColors(t, in.data(), out.data(), kColours));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  CmswReleaseTransform(t);
}
BENCHMARK(BM_CmswTransformColors);

void BM_LittleCMSDirect(benchmark::State& state) {
  cmsHPROFILE chain[] = {cmsOpenProfileFromFile(profiles().source.c_str(), "r"),
                         cmsOpenProfileFromFile(profiles().target.c_str(), "r")};
  cmsUInt32Number intents[] = {0, 0};
  cmsBool bpc[] = {FALSE, FALSE};
  cmsFloat64Number adaptation[] = {1.0, 1.0};
  cmsHTRANSFORM t = cmsCreateExtendedTransform(nullptr, 2, chain, bpc, intents, adaptation, nullptr, 0, TYPE_RGB_16,
                                               TYPE_RGB_16, cmsFLAGS_HIGHRESPRECALC);
  std::vector<cmsUInt16Number> in(kColours * 3), out(kColours * 3);
  for (int i = 0; i < kColours; ++i) {
    in[i * 3] = cmsUInt16Number((i % 16) * 4369);
    in[i * 3 + 1] = cmsUInt16Number((i / 16 % 16) * 4369);
    in[i * 3 + 2] = cmsUInt16Number((i / 256) * 4369);
  }
  for (auto _ : state) {
    cmsDoTransform(t, in.data(), out.data(), kColours);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kColours);
  cmsDeleteTransform(t);
  for (auto p : chain) cmsCloseProfile(p);
}
BENCHMARK(BM_LittleCMSDirect);

}  // namespace

BENCHMARK_MAIN();
