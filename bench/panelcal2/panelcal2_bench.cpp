// One whole calibration-mode run of the default simulated monitor per
// iteration (waits skipped: time scale 0). Counters: the patches the run
// showed and the readings it took, and CIEDE2000 differences (against the target white) of the
// calibrated monitor read directly with the sensor afterwards: white, black
// luminance, the three primaries' chromaticity and the gray ramp (15 levels,
// 1/16 .. 15/16, mean and maximum).
//   Arg 0: the library's default target (100 cd/m2, D65, gamma 2.2, standard
//          policy, black at its minimum, native gamut).
//   Arg 1: 120 cd/m2, D65, gamma 2.2, gray balance, black 0.5 cd/m2, sRGB
//          primaries with clipping.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "calibration_check.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";

void configure(MCCalibratorHandle cal, int target) {
  if (target == 0) return;
  MCBrightness b{2, 120.0};
  MCSetTargetBrightness(cal, &b);
  MCSetTargetPolicy(cal, 2);
  MCBlackLevel black{1, 0.5, {}};
  MCSetTargetBlackLevel(cal, &black);
  MCGamut g{};
  g.red.x = 0.64, g.red.y = 0.33, g.green.x = 0.30, g.green.y = 0.60, g.blue.x = 0.15, g.blue.y = 0.06;
  MCSetTargetGamut(cal, &g, 1);
}

void BM_CalibrationRun(benchmark::State& state) {
  setenv("TINTWISE_TIME_SCALE", "0", 1);
  int target = int(state.range(0));
  calcheck::Counter counter;
  calcheck::Report report{};
  int runs = 0;
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    tws_load_default();
    GDHandle sensor = nullptr;
    GDOpen(20, &sensor);
    MCCalibratorHandle cal = MCCreateCalibrator(kSerial, kProduct, sensor, 0);
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, nullptr, &counter);
    configure(cal, target);
    state.ResumeTiming();

    failed |= MCExecuteCalibration(cal) != MC_OK;
    ++runs;

    state.PauseTiming();
    MCCalibrationResult result{};
    MCGetCalibrationResult(cal, &result);
    calcheck::Target t{calcheck::xyY(0.3127, 0.3290, target == 0 ? 100.0 : 120.0),
                       target == 0 ? result.colours.black.Y : 0.5, MCGamut{}, 2.2};
    if (target == 1) {
      t.gamut.red = calcheck::xyY(0.64, 0.33, 0);
      t.gamut.green = calcheck::xyY(0.30, 0.60, 0);
      t.gamut.blue = calcheck::xyY(0.15, 0.06, 0);
    }
    std::vector<double> grays;
    for (int i = 1; i < 16; ++i) grays.push_back(i / 16.0);
    report = calcheck::check(kSerial, kProduct, sensor, t, grays);
    MCReleaseCalibrator(cal);
    GDClose(&sensor);
    state.ResumeTiming();
  }
  if (failed) state.SkipWithError("a calibration run failed");
  state.counters["patches"] = double(counter.patches) / runs;
  state.counters["readings"] = double(counter.measurements) / runs;
  state.counters["dE_white"] = report.whiteDE;
  state.counters["dE_black"] = report.blackDE;
  state.counters["dE_red"] = report.redDE;
  state.counters["dE_green"] = report.greenDE;
  state.counters["dE_blue"] = report.blueDE;
  state.counters["dE_gray_mean"] = report.grayMeanDE;
  state.counters["dE_gray_max"] = report.grayMaxDE;
}
BENCHMARK(BM_CalibrationRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
