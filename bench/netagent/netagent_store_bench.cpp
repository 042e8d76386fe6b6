// Loading a ten-mode stored document from the monitor's eleven
// calibration-data slots, waits skipped (time scale 0).
//   BM_LoadStoredDocument/0: every slot has a matching local copy: only the
//     512-byte heads are read from the monitor, the texts come from the
//     enciphered copies.
//   BM_LoadStoredDocument/1: no local copies: every slot is read whole.
// Counters: bytesFromMonitor (bytes asked of the monitor per load),
// slotReads (MmCtrlFSGetCalDataData calls per load).
// Our limit: the copies must cut the bytes read from the monitor at least
// fivefold for a document whose modes carry a 1024-value curve each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "libmmc_caldata.h"
#include "netagent/detail_config.h"
#include "netagent/device/caldata_blocks.h"
#include "netagent/device/monitor_control.h"
#include "twsim/twsim.h"

namespace {

using namespace tw::netagent;
using namespace tw::netagent::device;

constexpr char S[] = "MD000001";
constexpr char P[] = "TW27MD8";

std::string document() {
  std::string settings, results;
  for (int k = 0; k < 10; ++k) {
    std::string const i = std::to_string(k);
    std::string curve;
    for (int v = 0; v < 1024; ++v) curve += (v ? "|" : "") + std::to_string((v * 977 + k * 131) % 1000000);
    settings += "<ColorMode><Type>Calibration</Type><Index>" + i + "</Index><Name>CAL" + i + "</Name></ColorMode>";
    results += "<ColorMode><Index>" + i + "</Index><ProfileData><RedTargetCurve><Values>" + curve +
               "</Values></RedTargetCurve></ProfileData></ColorMode>";
  }
  return "<MonitorInfo Version=\"2\" MinorVersion=\"2\"><MonitorConfiguration Version=\"2\" MinorVersion=\"0\">"
         "<ColorModeSettings Version=\"2\" MinorVersion=\"1\">" +
         settings + "</ColorModeSettings></MonitorConfiguration><CalibrationModeResult>" + results +
         "</CalibrationModeResult></MonitorInfo>";
}

void BM_LoadStoredDocument(benchmark::State& state) {
  setenv("TINTWISE_TIME_SCALE", "0", 1);
  tws_load_text(R"({"monitors": [{"product": "TW27MD8", "serial": "MD000001",
    "supports": {"SelfCalibration": 1, "Mode": 1},
    "settings": {"calibrationDataSlots": [65536, 11], "keyLockState": 0}}]})",
                nullptr, 0);
  std::string const folder = (std::filesystem::temp_directory_path() / "tw_store_bench").string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  DetailConfig::instance().AdjustmentDataPath.set(folder);
  MonitorControlPtr const control = CreateMonitorControl(S, P);
  if (!control || control->saveMonitorInfoModeData(document()) != 0) {
    state.SkipWithError("The document could not be stored.");
    return;
  }
  bool const copies = state.range(0) == 0;
  // Bytes of the whole slots, for the load without copies.
  uint64_t whole = 0;
  for (uint32_t i = 0; i < kModeDataSlots; ++i) {
    std::string head(7, '\0');
    MmCtrlFSGetCalDataData(S, P, i, reinterpret_cast<uint8_t*>(head.data()), 7);
    auto const [h, length] = SlotLengths(head, false);
    whole += h + length;
    if (!copies) std::filesystem::remove(GetAdjustmentDataFilePath(S, P, i));
  }
  tws_clear_faults();
  std::string text;
  for (auto _ : state) {
    text.clear();
    benchmark::DoNotOptimize(control->loadMonitorInfoModeData(text));
  }
  double const runs = double(state.iterations());
  double const reads = double(tws_call_count("MmCtrlFSGetCalDataData"));
  state.counters["slotReads"] = reads / runs;
  // With copies: one head per slot. Without: the head for the digest, the
  // head again for the lengths, then the slot's head and payload.
  state.counters["bytesFromMonitor"] =
      copies ? double(kModeDataSlots * kSlotHeadRead) : double(2 * kModeDataSlots * kSlotHeadRead + whole);
  state.counters["documentBytes"] = double(text.size());
  if (text.empty()) state.SkipWithError("The document did not load.");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadStoredDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
