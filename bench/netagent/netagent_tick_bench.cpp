// One tick of the agent with eight world monitors, sub-monitoring on and
// every check due on every tick (waits skipped, time scale 0).
//   BM_Tick/0: a tick between server cycles: profile pass, colour modes,
//     profiles and signals of the eight monitors.
//   BM_Tick/1: a tick that is also a server cycle against the fake server on
//     loopback: PC information and a detailed report of each monitor.
// CPU time is the agent thread's; the fake server runs on its own threads.
// Counter: requests (server requests per tick).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "mmlock/mmlock.h"
#include "netagent/agent_records.h"
#include "netagent/detail_config.h"
#include "netagent/log.h"
#include "netagent/tasks.h"
#include "netagent/testing/agent_world.h"
#include "netagent/testing/fake_server.h"
#include "twsim/twsim.h"

namespace {

using namespace tw::netagent;

void BM_Tick(benchmark::State& state) {
  bool const serverCycle = state.range(0) == 1;
  setenv("TINTWISE_TIME_SCALE", "0", 1);
  static std::string const base = std::filesystem::temp_directory_path();
  std::string const folder = base + "/tw_tick_bench_" + std::to_string(getpid()) + "_" + std::to_string(state.range(0));
  std::filesystem::create_directories(folder + "/appdata");
  setenv("TINTWISE_COMMON_APPDATA_DIR", (folder + "/appdata").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  setenv("TMPDIR", folder.c_str(), 1);
  std::vector<std::string> serials;
  for (int i = 1; i <= 8; ++i) serials.push_back("V500000" + std::to_string(i));
  std::string const world = testing::ReportingWorldJson(serials);
  char error[256] = {};
  if (tws_load_text(world.c_str(), error, sizeof error) != 0) {
    state.SkipWithError(error);
    return;
  }
  SetupLogger(folder + "/agent.log", false, false);
  SetLogLevel("warning");
  MMLInit();
  testing::FakeServer server;
  WriteConnectionFile((folder + "/Connection.xml").c_str(), server.url().c_str(), "network", "G", 1);
  DetailConfig& config = DetailConfig::instance();
  config.reset();
  config.ConnectionFile.set(folder + "/Connection.xml");
  config.ConfigFile.set(folder + "/config.xml");
  config.ProfileDirectory.set(folder + "/profiles");
  config.AdjustmentDataPath.set(folder + "/adjustment");
  config.EnableMonitorManagement.set(false);
  config.ColorModeCheckInterval.set(1);
  config.ProfileCheckInterval.set(1);
  config.SignalCheckInterval.set(1);
  config.PollingInterval.set(serverCycle ? 1 : 1000000);
  server.script("ClientReport", "PCInfo", -1,
                testing::Answer::document("ClientReport",
                                          std::string("<PCInfo><PollingInterval>") + (serverCycle ? "1" : "1000000") +
                                              "</PollingInterval></PCInfo>",
                                          0, "PCInfo"));
  task::MainPollingTask polling;
  polling.execute();  // files, registration and the first cycle
  size_t const before = server.requestCount();
  for (auto _ : state) benchmark::DoNotOptimize(polling.execute());
  state.counters["requests"] =
      benchmark::Counter(double(server.requestCount() - before) / double(state.iterations()));
  MMLRelease();
  ReleaseLogger();
  config.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
