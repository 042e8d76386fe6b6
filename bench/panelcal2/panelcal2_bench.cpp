// One whole calibration-mode run of a simulated monitor per iteration (waits
// skipped: time scale 0), first on the built-in world, whose panel and sensor
// are ideal, then on each world file of worlds/ (BM_CalibrationRun/<file
// name>/<arg>). Those keep the built-in monitor and colorimeter but not their
// ideal behaviour (seeded sensor noise, channels on curves of their own, a
// tinted black), so the same figures show how the calibration holds up
// against real panels and sensors. Counters: the patches the run showed and
// the readings it took, and CIEDE2000 differences (against the target white)
// of the calibrated monitor read directly with the sensor afterwards, its
// noise switched off: white, black luminance, the three primaries'
// chromaticity and the gray ramp (15 levels, 1/16 .. 15/16, mean and maximum).
//   Arg 0: the library's default target (100 cd/m2, D65, gamma 2.2, standard
//          policy, black at its minimum, native gamut).
//   Arg 1: 120 cd/m2, D65, gamma 2.2, gray balance, black 0.5 cd/m2, sRGB
//          primaries with clipping.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calibration_check.h"
#include "twtest/twtest.h"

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

// An empty world text: the built-in world.
void calibrationRun(benchmark::State& state, std::string const& world) {
  setenv("TINTWISE_TIME_SCALE", "0", 1);
  int target = int(state.range(0));
  calcheck::Counter counter;
  calcheck::Report report{};
  int runs = 0;
  bool failed = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Loaded as text, so no state file is written beside the world file.
    char why[512] = "";
    if (world.empty()) {
      tws_load_default();
    } else if (tws_load_text(world.c_str(), why, sizeof why) != 0) {
      state.SkipWithError(why);
      break;
    }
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
    // The check reads what the panel emits: with the sensor's noise left on,
    // the differences would be the check's own noise as much as the
    // calibration's.
    tws_set_sensor_error("colorimeter", 0, 1, 0, 0);
    std::vector<double> grays;
    for (int i = 1; i < 16; ++i) grays.push_back(i / 16.0);
    report = calcheck::check(kSerial, kProduct, sensor, t, grays);
    MCReleaseCalibrator(cal);
    GDClose(&sensor);
    state.ResumeTiming();
  }
  if (runs == 0) return;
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
void BM_CalibrationRun(benchmark::State& state) { calibrationRun(state, {}); }
BENCHMARK(BM_CalibrationRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void registerWorldFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto const& e : fs::directory_iterator(PANELCAL2_WORLDS, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (auto const& f : files) {
    std::string name = "BM_CalibrationRun/" + f.stem().string();
    benchmark::RegisterBenchmark(name.c_str(), calibrationRun, twtest::read_file(f.string()))
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerWorldFiles();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
