// The two post-process stages of the network agent on a ten-mode monitor,
// waits skipped (time scale 0).
//   BM_PostProcess/0: fifth generation, ten colour modes, two of them
//     calibration modes prepared by the pre-process (61000), the others
//     standard modes with a parameter setting.
//   BM_PostProcess/1: G5Plus by Claritone value, ten values (three
//     calibration modes); every entry looks its Claritone value up, and the
//     monitor's Claritone list is read again for each lookup.
//   BM_ResultStage/0, /1: the result stage on the same monitors after the
//     first stage.
// Counters: libmmcCalls (every call of the stand-ins per stage) and
// claritoneReads (MmCtrlEnumClaritone calls per stage).
// Our limit: each stage at most 600 libmmc calls on ten modes, and below
// 10 ms a run in the sanitised debug tree (the world's calls dominate).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "libmmc_self_calibration.h"
#include "libmmc_selfcal_v5.h"
#include "netagent/device/generations.h"
#include "netagent/log.h"
#include "twsim/twsim.h"

namespace {

using namespace tw::netagent;
using namespace tw::netagent::device;

// Commas go before the items from the second on, so none trails: repeat("0", 3) gives 0,0,0. A
// count of zero gives an empty string.
std::string repeat(std::string const& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// Gives the inside of a JSON array, without its brackets: modes(2) is two objects named M0 and M1,
// alike in their settings.
std::string modes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
           R"(", "settings": {"flavor": 1, "brightness": 40, "contrast": 100, "colorMatrix": [1,0,0,0,1,0,0,0,1],
               "frontLUT": {"gamma": 2.2, "size": 1024}}})";
  return out;
}

// The first monitor lists claritones 0 to 9, the second 1 to 7 and then 28, 29, 30. Those last
// three sit at positions 7 to 9, which configurationXml(false) marks as calibration modes and
// prepare() fills, so the three places have to change together. The text is built during static
// initialization from the two helpers above.
std::string const kWorld = std::string(R"({"monitors": [
 {"product": "TW2750V", "serial": "V5000001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationV5": 1, "SelfCalibrationScheduleV2": 1, "Mode": 1, "Flavor": 1,
               "TargetSelection": 1, "CriticalSection": 1},
  "settings": {"mode": 0, "selfTargetPairing": [0,1,2,3,4,5,6,7,8,9], "selfTargetIndex": 0, "selfTargetEnable": 0,
               "selfCalibrationSlots": 1, "claritones": [0,1,2,3,4,5,6,7,8,9], "modeSkipAll": [)") +
                           repeat("0", 20) + R"(],
               "keyLockState": 0, "brightnessRange": [255, 0], "gammaValue": 0, "selfCalLUTSize": 256,
               "frontLutPrecision": 16, "hlgSystemGamma": 0, "hlgSystemGammaEnable": 0},
  "modes": [)" + modes(10) + R"(]},
 {"product": "TW2450P", "serial": "G5P00001",
  "supports": {"SelfCalibration": 1, "SelfCalibrationMutex": 1, "SelfCalibrationSchedule": 1,
               "SelfCalibrationScheduleV2": 1, "ColorMatrix": 1},
  "settings": {"mode": 1, "claritones": [1,2,3,4,5,6,7,28,29,30], "claritone": 1, "selfIndex": [28, 0],
               "selfIndexCount": 5, "selfQCEnable": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], "selfCalibrationSlots": 1,
               "modeSkipAll": [)" + repeat("0", 20) + R"(], "keyLockState": 0, "brightnessRange": [255, 0],
               "calibrationExecutionTime": 10, "gammaValue": 0, "sixColorsHue2": [0,0,0,0,0,0], "sixColorsSaturation2": [0,0,0,0,0,0]},
  "modes": [)" + modes(10) + R"(]}
]})";

struct Subject {
  char const* serial;
  char const* product;
};
// Serial and product must match the monitors in kWorld. Entry 0 is the fifth generation one, entry
// 1 the other, in the order of the benchmark arguments.
Subject const kSubjects[] = {{"V5000001", "TW2750V"}, {"G5P00001", "TW2450P"}};

std::string configurationXml(bool fifth) {
  std::string xml = R"(<MonitorConfiguration Version="2" MinorVersion="0"><ColorModeSettings Version="2" MinorVersion="0">)";
  for (int i = 0; i < 10; ++i) {
    // The fifth generation monitor gets calibration modes at 3 and 7, the same indices prepare()
    // selects; the other gets 7, 8 and 9. That leaves eight and seven standard modes.
    bool const calibration = fifth ? (i == 3 || i == 7) : i >= 7;
    xml += std::string("<ColorMode Type=\"") + (calibration ? "Calibration" : "Standard") + "\"><Index>" +
           std::to_string(i) + "</Index><Name>N" + std::to_string(i) + "</Name><Availability>1</Availability>";
    // Calibration entries carry no parameter setting; what belongs to them was stored on the
    // monitor by prepare().
    if (!calibration)
      xml += R"(<ParameterSetting Version="2" MinorVersion="0"><Brightness Type="Percent"><Value>50</Value>)"
             R"(</Brightness><Gamma Type="Value"><Value>220</Value></Gamma></ParameterSetting>)";
    xml += "</ColorMode>";
  }
  xml += "</ColorModeSettings><StandardModeCalibration>1</StandardModeCalibration><KeyLock>1</KeyLock>"
         "</MonitorConfiguration>";
  return xml;
}

// The calibration modes as the pre-process and the monitor's own run leave them.
void prepare(Subject const& m, bool fifth) {
  if (fifth) {
    for (uint32_t i : {3u, 7u}) {
      // Comes first in the round because the following calls name the monitor but no index:
      // target, result, settings and time go to the index selected here.
      MmCtrlSetSelfTargetIndex(m.serial, m.product, i);
      MmCtrlSelfCalHandle t = MmCtrlCreateSelfCalTargetV5(m.serial, m.product);
      MmCtrlSelfCalTargetV5SetIDInt16(t, kIdPreProcess);
      MmCtrlSelfCalTargetV5SetLuminance(t, 120);
      MmCtrlSelfCalTargetV5SetColorTemperature(t, 6500);
      MmCtrlSetCurrentSelfCalTargetV5(m.serial, m.product, t);
      // The handle is released once it was set as current, and the result and setting handles
      // below follow the same create, fill, set, release order, so a round leaves none open.
      MmCtrlReleaseSelfCalTargetV5(t);
      MmCtrlSelfCalHandle r = MmCtrlCreateSelfCalResultV5(m.serial, m.product);
      colour white{};
      white.X = 95;
      white.Y = 100;
      white.Z = 108;
      MmCtrlSelfCalResultV5SetWhite(r, &white);
      MmCtrlSetCurrentSelfCalResultV5(m.serial, m.product, r);
      MmCtrlReleaseSelfCalResultV5(r);
      MmCtrlSelfCalHandle s = MmCtrlCreateSelfCalResultSettingV5(m.serial, m.product);
      MmCtrlSelfCalResultSettingV5SetTargetGammaValue(s, 2.2);
      MmCtrlSelfCalResultSettingV5SetBrightness(s, 60);
      MmCtrlSelfCalResultSettingV5SetContrast(s, 100);
      MmCtrlSetCurrentSelfCalResultSettingV5(m.serial, m.product, s);
      MmCtrlReleaseSelfCalResultSettingV5(s);
      MmSelfCalibrationResultTime const time{2026, 1, 2, 3, 4};
      MmCtrlSetSelfCalibrationResultTime(m.serial, m.product, &time);
    }
    return;
  }
  for (uint32_t k : {28u, 29u, 30u}) {
    // The same pattern for the other monitor: select the claritone value, then store target,
    // result and time, which are passed as plain structs without handles.
    MmCtrlSetSelfIndex(m.serial, m.product, k, 1);
    // The empty braces zero the fields that are not assigned below; the result struct is treated
    // alike.
    MmCtrlSelfCalibrationTargetV3 t{};
    t.id = kIdPreProcess;
    t.enable = 1;
    t.luminance = 120;
    MmCtrlSetSelfCalibrationTargetV3(m.serial, m.product, t);
    MmCtrlSelfCalibrationResultV4 r{};
    r.gamma = 9;
    r.white.Y = 100;
    MmCtrlSetSelfCalibrationResultV4(m.serial, m.product, r);
    MmSelfCalibrationResultTime const time{2026, 1, 2, 3, 4};
    MmCtrlSetSelfCalibrationResultTime(m.serial, m.product, &time);
  }
}

data::RemoteCommand::Response recordOf(Subject const& m, bool fifth) {
  data::RemoteCommand::Response r;
  r.MonitorSerial = m.serial;
  r.MonitorProduct = m.product;
  r.MonitorConfiguration.value.fromXMLString(configurationXml(fifth));
  // The text is read straight into value, so the flag that marks the configuration as given is set
  // by hand.
  r.MonitorConfiguration.present = true;
  return r;
}

// The calls since the book was cleared: every name the last 4096 calls hold,
// counted in full.
uint64_t callsSinceClear() {
  // Collects the distinct quoted names, then asks for the count of each. A sequence of "A", "B",
  // "A" yields the names A and B, and their counts 2 and 1 add up to 3. Adding a count per
  // occurrence instead would count A twice.
  std::vector<char> buffer(1 << 20);
  tws_call_sequence(buffer.data(), uint32_t(buffer.size()));
  std::vector<std::string> names;
  for (char const* c = buffer.data(); *c; ++c) {
    if (*c != '"') continue;
    char const* end = std::strchr(c + 1, '"');
    // A name without its closing quote, as at the end of a full buffer, ends the scan and is left
    // out.
    if (!end) break;
    std::string name(c + 1, end);
    bool seen = false;
    for (auto const& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
    // Continues from the closing quote, which the loop's increment then skips; otherwise it would
    // be taken for the opening quote of another name.
    c = end;
  }
  uint64_t total = 0;
  for (auto const& n : names) total += tws_call_count(n.c_str());
  return total;
}

void load() {
  // A static initializer runs once per process, so the environment and the logger are set up on
  // the first call and left alone afterwards.
  static bool const quiet = [] {
    // The last argument replaces a value already in the environment, so the waits are skipped
    // whatever the caller had set.
    setenv("TINTWISE_TIME_SCALE", "0", 1);
    // When the variable is set, its value goes to SetupLogger() and debug logging is on, which
    // then adds to the measured times.
    if (getenv("TW_BENCH_LOG")) {
      SetupLogger(getenv("TW_BENCH_LOG"), false, false);
      SetLogLevel("debug");
    } else {
      SetLogLevel("none");
    }
    return true;
  }();
  (void)quiet;
  // Outside the static block, so each call loads kWorld again and a run does not build on the
  // settings its predecessor wrote.
  tws_load_text(kWorld.c_str(), nullptr, 0);
}

void BM_PostProcess(benchmark::State& state) {
  bool const fifth = state.range(0) == 0;
  Subject const& m = kSubjects[fifth ? 0 : 1];
  uint64_t calls = 0, claritone = 0;
  for (auto _ : state) {
    // Loading the world, preparing the modes and creating the control happen with the clock
    // stopped, in each iteration, because the stage changes the monitor it works on.
    state.PauseTiming();
    load();
    prepare(m, fifth);
    MonitorControlPtr c = CreateMonitorControl(m.serial, m.product);
    auto const record = recordOf(m, fifth);
    // Starts the call count afresh, as callsSinceClear() relies on; it must follow the
    // preparation, whose own calls would otherwise be added to the stage's.
    tws_clear_faults();
    state.ResumeTiming();
    int32_t const r = c->postProcess(record);
    // Stops the clock before the counts are gathered, since scanning the call sequence is work of
    // the benchmark and not of the stage.
    state.PauseTiming();
    if (r != 0) {
      state.SkipWithError(("post-process failed: " + std::to_string(r)).c_str());
      break;
    }
    // Assigned, not added: the counters show the calls of the last completed iteration, whatever
    // the number of iterations.
    calls = callsSinceClear();
    claritone = tws_call_count("MmCtrlEnumClaritone");
    state.ResumeTiming();
  }
  state.counters["libmmcCalls"] = double(calls);
  state.counters["claritoneReads"] = double(claritone);
}

void BM_ResultStage(benchmark::State& state) {
  bool const fifth = state.range(0) == 0;
  Subject const& m = kSubjects[fifth ? 0 : 1];
  // Set up once, unlike in BM_PostProcess: the iterations collect from the same monitor, in the
  // state the first stage left.
  load();
  prepare(m, fifth);
  MonitorControlPtr c = CreateMonitorControl(m.serial, m.product);
  auto const record = recordOf(m, fifth);
  // The result stage needs a finished first stage. If that fails, the run is reported as an error
  // and the loop is not entered.
  if (int32_t const r = c->postProcess(record); r != 0) {
    state.SkipWithError(("post-process failed: " + std::to_string(r)).c_str());
    return;
  }
  tw::CorrelationInfo const correlation;
  uint64_t calls = 0, claritone = 0;
  size_t records = 0;
  int32_t agentError = 0;
  for (auto _ : state) {
    // Cleared in each iteration, so the counts cover one collection and exclude the first stage.
    tws_clear_faults();
    // A new result object per iteration keeps entries from adding up, so records is the number
    // from a single collection.
    tw::CalibrationModeResult results;
    if (int32_t const r = c->collectModeResults(record.MonitorConfiguration.value, correlation, results, agentError);
        r != 0) {
      state.SkipWithError(("result stage failed: " + std::to_string(r)).c_str());
      break;
    }
    state.PauseTiming();
    records = results.entries.size();
    calls = callsSinceClear();
    claritone = tws_call_count("MmCtrlEnumClaritone");
    state.ResumeTiming();
  }
  state.counters["libmmcCalls"] = double(calls);
  state.counters["claritoneReads"] = double(claritone);
  state.counters["records"] = double(records);
  // Shown beside the return code: a run can return 0 and still leave a value here, which the
  // report then makes visible.
  state.counters["agentError"] = double(agentError);
}

// Argument 0 selects the fifth generation monitor, and another value the second one, here and in
// the result stage.
BENCHMARK(BM_PostProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultStage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
