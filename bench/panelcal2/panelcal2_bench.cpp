// One whole calibration-mode run of a simulated monitor per iteration (waits
// skipped: time scale 0), first on the built-in world, whose panel and sensor
// are ideal, then on each world file of worlds/ (BM_CalibrationRun/<file
// name>/<target>/<seed>). Those keep the built-in monitor and colorimeter but not their
// ideal behaviour (seeded sensor noise, channels on curves of their own, a
// tinted black), so the same figures show how the calibration holds up
// against real panels and sensors. Counters: the patches the run showed and
// the readings it took, and CIEDE2000 differences (against the target white)
// of the calibrated monitor read directly with the sensor afterwards, its
// noise switched off: white, black luminance, the three primaries'
// chromaticity and the gray ramp (15 levels, 1/16 .. 15/16, mean and maximum);
// and per adjusting step its own tolerance (<step>_tol), the difference the
// panel shows right after the step, read from the display model without the
// sensor (<step>), and the readings the step took (<step>_n).
//   Target 0: the library's default target (100 cd/m2, D65, gamma 2.2, standard
//          policy, black at its minimum, native gamut).
//   Target 1: 120 cd/m2, D65, gamma 2.2, gray balance, black 0.5 cd/m2, sRGB
//          primaries with clipping.
//   Seed: 0 the world's own sensor; 1..5 the noisy worlds' noise reseeded.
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

// The sensor noise of the noisy world files, for runs with another seed.
constexpr double kNoiseRelative = 0.003;
constexpr double kNoiseAbsolute = 0.002;

calcheck::Aim aimOf(int target) { return target == 0 ? calcheck::Aim{} : calcheck::srgbAim(true); }

// An empty world text: the built-in world. Seed 0 keeps the world's own
// sensor; any other reseeds its noise.
void calibrationRun(benchmark::State& state, std::string const& world) {
  setenv("TINTWISE_TIME_SCALE", "0", 1);
  int target = int(state.range(0));
  uint64_t seed = state.range(1);
  calcheck::Watch watch;
  calcheck::Report report{};
  std::vector<calcheck::StepCheck> steps;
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
    if (seed != 0) tws_set_sensor_error("colorimeter", 1, seed, kNoiseRelative, kNoiseAbsolute);
    GDHandle sensor = nullptr;
    GDOpen(20, &sensor);
    MCCalibratorHandle cal = MCCreateCalibrator(kSerial, kProduct, sensor, 0);
    watch.serial = kSerial;
    watch.product = kProduct;
    watch.aim = aimOf(target);
    // Every run is the same; the noise allowances (seeded draws) are worked
    // out on the first only.
    if (seed != 0 && runs == 0) watch.aim.noiseRelative = kNoiseRelative, watch.aim.noiseAbsolute = kNoiseAbsolute;
    watch.steps.clear();
    watch.checking = [&state](bool on) { on ? state.PauseTiming() : state.ResumeTiming(); };
    MCSetBaseCallback(cal, &calcheck::showPatch, &calcheck::measure, &calcheck::Watch::progress, &watch);
    if (target == 1) calcheck::setTarget(cal, watch.aim);
    state.ResumeTiming();

    failed |= MCExecuteCalibration(cal) != MC_OK;
    ++runs;

    state.PauseTiming();
    if (runs == 1) steps = watch.steps;
    MCCalibrationResult result{};
    MCGetCalibrationResult(cal, &result);
    calcheck::Target t{calcheck::xyY(0.3127, 0.3290, target == 0 ? 100.0 : 120.0),
                       target == 0 ? result.colours.black.Y : 0.5, MCGamut{}, 2.2};
    if (target == 1) t.gamut = watch.aim.gamut;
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
  state.counters["patches"] = double(watch.counter.patches) / runs;
  state.counters["readings"] = double(watch.counter.measurements) / runs;
  state.counters["dE_white"] = report.whiteDE;
  state.counters["dE_black"] = report.blackDE;
  state.counters["dE_red"] = report.redDE;
  state.counters["dE_green"] = report.greenDE;
  state.counters["dE_blue"] = report.blueDE;
  state.counters["dE_gray_mean"] = report.grayMeanDE;
  state.counters["dE_gray_max"] = report.grayMaxDE;
  // Per step, checked on the panel right after it: difference, tolerance
  // and readings of the last run.
  for (calcheck::StepCheck const& s : steps) {
    std::string key = s.name;
    std::replace(key.begin(), key.end(), ' ', '_');
    state.counters[key] = s.difference;
    if (s.tolerance > 0) state.counters[key + "_tol"] = s.tolerance;
    state.counters[key + "_n"] = double(s.readings);
    if (seed != 0) {
      state.counters[key + "_noise"] = s.noise;
      state.counters[key + "_in"] = s.within;
    }
  }
}
void BM_CalibrationRun(benchmark::State& state) { calibrationRun(state, {}); }
BENCHMARK(BM_CalibrationRun)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

void registerWorldFiles() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto const& e : fs::directory_iterator(PANELCAL2_WORLDS, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (auto const& f : files) {
    std::string name = "BM_CalibrationRun/" + f.stem().string();
    auto* b = benchmark::RegisterBenchmark(name.c_str(), calibrationRun, twtest::read_file(f.string()));
    // Worlds with a noisy sensor run with five seeds of its noise.
    bool noisy = f.stem().string().find("noisy") != std::string::npos;
    for (int target : {0, 1})
      for (int seed = noisy ? 1 : 0; seed <= (noisy ? 5 : 0); ++seed) b->Args({target, seed});
    b->Unit(benchmark::kMillisecond);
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
