// The monitor bridge over the default simulated world, resources run in this
// process as the shell's exports run them.
//   BM_Transfer/0 and /1: one firmware transfer of 1000 blocks per iteration
//     (block size 16 bytes), without and with an event callback registered
//     with the bridge helper; items are "transferFirmwareData" events.
//   BM_SelfQCCalibrationResult: GET SelfQC/Calibration/Result (a 10 KB record
//     with the matrix, primaries and colour scale check parts) per item.
//   BM_MmcByName and BM_MmcLinked: one libmmc support question, looked up by
//     export name at each call (as the by-name functions are) and linked.
#include <benchmark/benchmark.h>
#include <bridgehelper/bridge_helper.h>
#include <libmmc.h>
#include <libmmc_selfqc.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "firmware_files.h"
#include "firmware_update.h"
#include "mmc.h"
#include "self_quality_control.h"
#include "twsim/twsim.h"

namespace {

constexpr char kSerial[] = "71203001";
constexpr char kProduct[] = "TW2740X";
constexpr char kParams[] = R"({"product":"TW2740X","serial":"71203001"})";
constexpr int kBlocks = 1000;

std::atomic<long> g_events{0};

void countEvent(char const*, char const*, void*) { ++g_events; }

BridgeResult run(BridgeTemplate& resource, char const* method, char const* query, char const* data) {
  std::string const settings = std::string(R"({"method":")") + method + "\"}";
  return resource.execute(settings.c_str(), kParams, query, data);
}

// A package of kBlocks blocks for the default monitor, in a temporary folder.
class Package {
 public:
  Package() {
    std::string pattern = (std::filesystem::temp_directory_path() / "twbench.XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    path_ = folder_ + "/bench.mfw";
    std::ofstream(path_) << "package\nproduct TW2740X\nversion 9 0 0 0 0\ndata " << 16 * kBlocks << "\n"
                         << std::string(16 * kBlocks, 'x');
  }
  ~Package() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string const& path() const { return path_; }

 private:
  std::string folder_, path_;
};

void BM_Transfer(benchmark::State& state) {
  tws_load_default();
  double const block = 16;
  tws_set_setting(kSerial, kProduct, "firmwareBlockSize", TWS_MODE_MONITOR, &block, 1);
  Package package;
  brioche::bridge::FileSystemMfwFile2 files;
  pocketjson::Value data(pocketjson::Type::Object);
  data["path"] = package.path();
  BridgeResult const opened = run(files, "POST", "", data.serialize(0).c_str());
  std::string const id = opened.value["id"].toString("");
  std::string const transferData = R"({"mfwFile":")" + id + "\"}";
  static int user;
  if (state.range(0)) BridgeHelperAddEventCallback(&countEvent, &user);
  g_events = 0;
  for (auto _ : state) {
    brioche::bridge::FirmwareUpdateTransfer transfer("FirmwareUpdate/Transfer");
    BridgeResult const r = run(transfer, "POST", "", transferData.c_str());
    if (r.statusCode != 200) state.SkipWithError(r.error.message.c_str());
  }
  if (state.range(0)) BridgeHelperRemoveEventCallback(&user);
  state.SetItemsProcessed(state.iterations() * kBlocks);
  state.counters["received"] = benchmark::Counter(double(g_events.load()));
  brioche::bridge::FileSystemMfwFile2 closing;
  std::string const params = R"({"id":")" + id + "\"}";
  closing.execute(R"({"method":"DELETE"})", params.c_str(), "", "");
}
BENCHMARK(BM_Transfer)->Arg(0)->Arg(1);

void BM_SelfQCCalibrationResult(benchmark::State& state) {
  tws_load_default();
  MmCtrlSelfQCCalResult result{};
  result.brightness = 120;
  tws_set_record(kSerial, kProduct, "selfQCCalResult", reinterpret_cast<uint8_t const*>(&result), sizeof result);
  MmCtrlSelfQCCSCResultColorMeasurement patches[8] = {};
  tws_set_record(kSerial, kProduct, "selfQCCalResultCSCMeasurements", reinterpret_cast<uint8_t const*>(patches),
                 sizeof patches);
  for (auto _ : state) {
    brioche::bridge::SelfQCCalibrationResult resource("SelfQC/Calibration/Result");
    BridgeResult const r = run(resource, "GET", "", "");
    if (r.statusCode != 200) state.SkipWithError(r.error.message.c_str());
    benchmark::DoNotOptimize(r.value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelfQCCalibrationResult);

void BM_MmcByName(benchmark::State& state) {
  tws_load_default();
  for (auto _ : state)
    benchmark::DoNotOptimize(brioche::mmc::call<int32_t>("MmCtrlSupportedSelfQCCalTargetGamut", kSerial, kProduct));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MmcByName);

void BM_MmcLinked(benchmark::State& state) {
  tws_load_default();
  for (auto _ : state) benchmark::DoNotOptimize(MmCtrlSupportedSelfQCCalTargetGamut(kSerial, kProduct));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MmcLinked);

}  // namespace

BENCHMARK_MAIN();
